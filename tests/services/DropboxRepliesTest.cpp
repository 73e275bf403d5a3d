/*
 * Literal reply texts, some with an HTTP status, go through parseMeta, readAccountReply,
 * readShareLink and readTokenReply, and the typed results are compared. No network or loop takes
 * part, so the tests are independent of each other. Refusal shows in two forms: parseMeta still
 * returns an entry, with its optional members absent and its content empty, while the other three
 * return an empty optional.
 */
#include <gtest/gtest.h>

#include "services/DropboxReplies.h"

namespace vs {
namespace {

// Used whole, with a 404, and cut short. 9007199254740992 is 2^53, which a double still holds
// exactly. The third path has quotes, a comma and a brace inside its string, so cutting the text
// at punctuation would split it.
const char* kListing = R"({"hash": "h1", "thumb_exists": false, "bytes": 0, "path": "/Space Run",
  "is_dir": true, "size": "0 bytes", "root": "app_folder", "contents": [
  {"bytes": 1204, "path": "/Space Run/files.xml", "is_dir": false, "size": "1.2 KB"},
  {"bytes": 88, "path": "/Space Run/terror.png", "is_dir": false, "size": "88 bytes"},
  {"bytes": 9007199254740992, "path": "/Space Run/contents, \"x\": 1}", "is_dir": false},
  {"bytes": 0, "path": "/Space Run/levels", "is_dir": true,
   "contents": [{"path": "/Space Run/levels/deep.png", "bytes": 1, "is_dir": false}]}]})";

TEST(ParseMeta, ReadsAListingInReplyOrder) {
  MetaEntry m = parseMeta(kListing);
  ASSERT_TRUE(m.path);
  EXPECT_EQ(*m.path, "/Space Run");
  // isDir holds text rather than a bool, so JSON true is compared as "true"; absent stays distinct
  // from "false".
  EXPECT_EQ(m.isDir, "true");
  EXPECT_EQ(m.bytes, 0.0);
  ASSERT_EQ(m.content.size(), 4u);
  EXPECT_EQ(m.content[0].path, "/Space Run/files.xml");
  EXPECT_EQ(m.content[0].bytes, 1204.0);
  EXPECT_EQ(m.content[0].isDir, "false");
  // "error" and "contents" inside names are names, not markers.
  EXPECT_EQ(m.content[1].path, "/Space Run/terror.png");
  EXPECT_EQ(m.content[2].path, "/Space Run/contents, \"x\": 1}");
  EXPECT_EQ(m.content[2].bytes, 9007199254740992.0);
  EXPECT_EQ(m.content[3].isDir, "true");
  // An entry read from inside a listing has no children of its own.
  EXPECT_TRUE(m.content[3].content.empty());
}

TEST(ParseMeta, DecodesEscapedNames) {
  MetaEntry m =
      parseMeta(R"({"path": "/Caf\u00e9", "is_dir": true, "bytes": 0, "contents": [)"
                R"({"path": "\/Caf\u00e9\/a\\b \"q\".png", "is_dir": false, "bytes": 3}]})");
  EXPECT_EQ(m.path, "/Caf\xc3\xa9");
  ASSERT_EQ(m.content.size(), 1u);
  EXPECT_EQ(m.content[0].path, "/Caf\xc3\xa9/a\\b \"q\".png");
}

TEST(ParseMeta, EmptyFolderAndSingleEntry) {
  MetaEntry empty = parseMeta(R"({"path": "/", "is_dir": true, "bytes": 0, "contents": []})");
  EXPECT_EQ(empty.path, "/");
  EXPECT_TRUE(empty.content.empty());
  MetaEntry file = parseMeta(R"({"path": "/a.txt", "is_dir": false, "bytes": 5})");
  EXPECT_EQ(file.path, "/a.txt");
  EXPECT_EQ(file.isDir, "false");
  EXPECT_TRUE(file.content.empty());
  // A member of another type than the API's is left absent.
  MetaEntry odd = parseMeta(R"({"path": 7, "is_dir": "yes", "bytes": "5"})");
  EXPECT_FALSE(odd.path);
  EXPECT_FALSE(odd.isDir);
  EXPECT_FALSE(odd.bytes);
}

TEST(ParseMeta, ErrorRepliesGiveAFailedListing) {
  // The status outranks the body: kListing reads well at the default status but gives nothing with
  // 404. The cut at 120 characters falls after path, bytes and is_dir, so members that are already
  // complete are dropped too.
  struct Case {
    const char* what;
    std::string text;
    long status;
  } cases[] = {
      {"error member", R"({"error": "Unauthorized"})", 200},
      {"error status with a listing body", kListing, 404},
      {"server error", "<html>500</html>", 500},
      {"not JSON", "path: /x", 200},
      {"cut short", std::string(kListing).substr(0, 120), 200},
      {"not an object", R"([{"path": "/x"}])", 200},
      {"empty", "", 200},
  };
  for (const Case& c : cases) {
    MetaEntry m = parseMeta(c.text, c.status);
    EXPECT_FALSE(m.path) << c.what;
    EXPECT_FALSE(m.bytes) << c.what;
    EXPECT_FALSE(m.isDir) << c.what;
    EXPECT_TRUE(m.content.empty()) << c.what;
  }
}

TEST(ReadAccountReply, ReadsMembersWhereverTheyStand) {
  auto a = readAccountReply(
      R"({"email": "a+b&c@example.org", "display_name": "Lovelace, Ada \"Countess\"", )"
      R"("uid": 12345678901234567, "country": "GB"})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->displayName, "Lovelace, Ada \"Countess\"");
  EXPECT_EQ(a->email, "a+b&c@example.org");
  // The reply has a bare number, the result a string; by way of a double it would end in 8 instead
  // of 7.
  EXPECT_EQ(a->uid, "12345678901234567");  // more digits than a double holds
  EXPECT_FALSE(readAccountReply(R"({"error": "Unauthorized"})"));
  EXPECT_FALSE(readAccountReply(R"({"display_name": "A", "email": "a@b"})", 401));
  EXPECT_FALSE(readAccountReply("oops"));
}

TEST(ReadShareLink, OnlyWebLinks) {
  EXPECT_EQ(readShareLink(R"({"url": "https:\/\/db.example\/s\/abc", "expires": "x"})"),
            "https://db.example/s/abc");
  // The text contains a parenthesis followed by a quote, which would end a plain raw literal,
  // hence the delimiter j.
  EXPECT_FALSE(readShareLink(R"j({"url": "javascript:alert(1)"})j"));
  EXPECT_FALSE(readShareLink(R"({"expires": "x"})"));
  EXPECT_FALSE(readShareLink(R"({"error": "x", "url": "https://a"})"));
  EXPECT_FALSE(readShareLink(R"({"url": "https://a"})", 500));
}

TEST(ReadTokenReply, FormDecodedPairs) {
  // The wanted pair is token, then secret, whatever their order in the text. Decoding must follow
  // splitting: s%261 becomes s&1, which would be cut at the & if decoded first.
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, std::string>> want;
  } cases[] = {
      {"oauth_token_secret=s1&oauth_token=t1", std::pair<std::string, std::string>{"t1", "s1"}},
      {"oauth_token=t%2B1&oauth_token_secret=s%261&uid=7",
       std::pair<std::string, std::string>{"t+1", "s&1"}},
      {"oauth_token=t1", std::nullopt},
      {"oauth_token=&oauth_token_secret=s", std::nullopt},
      {"<html>oauth_token=</html>", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = readTokenReply(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->token, c.want->first) << c.text;
      EXPECT_EQ(got->secret, c.want->second) << c.text;
    }
  }
}

}  // namespace
}  // namespace vs
