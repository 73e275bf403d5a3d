#pragma once
// Readers of the cloud storage's JSON replies (API version 1). Replies are decoded as JSON,
// never cut as text: a file named "terror.png" lists like any other, and escaped names
// ("\u00e9", "\/") reach their true form. An error reply is one with an HTTP status of 400
// or more, one that is not a JSON object, or one with a top-level "error" member.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

// A cloud folder entry as parseMeta reads it.
struct MetaEntry {
  // From the app folder's root, as the reply gives it: "/", "/Game", "/Game/file.png".
  std::optional<std::string> path;
  std::optional<double> bytes;
  // The reply's own word as text: "true" for a folder, "false" for a file.
  std::optional<std::string> isDir;
  // A listed folder's children in reply order; empty for a file, for an entry read from
  // inside a listing, and for an error reply.
  std::vector<MetaEntry> content;
};

// A listing or metadata reply. An error reply gives an entry without path, bytes and isDir
// and with no content; callers treat an entry without a path as a failed listing.
MetaEntry parseMeta(std::string_view replyText, long status = 200);

// The members of an account reply that the app keeps.
struct AccountReply {
  std::optional<std::string> displayName;
  std::optional<std::string> email;
  // The account number's digits, whole (a JSON number may exceed a double's precision).
  std::optional<std::string> uid;
};

// nullopt for an error reply.
std::optional<AccountReply> readAccountReply(std::string_view replyText, long status = 200);

// The share reply's public link; nullopt for an error reply or a link that is not http(s).
std::optional<std::string> readShareLink(std::string_view replyText, long status = 200);

// A token reply ("oauth_token=...&oauth_token_secret=..."), form-decoded; nullopt unless
// both members are there and neither is empty.
struct TokenPair {
  std::string token, secret;
};
std::optional<TokenPair> readTokenReply(std::string_view replyText);

}  // namespace vs
