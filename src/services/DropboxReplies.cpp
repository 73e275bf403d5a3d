/*
 * Turns reply text into plain structs and keeps no state between calls. The three JSON readers all
 * start with replyObject and give up when it returns nullopt. After that they copy members whose
 * JSON type matches, so a missing or mistyped optional member stays unset without failing the
 * reply. The token reader takes no status and splits its form pairs itself.
 */
#include "services/DropboxReplies.h"

#include <nlohmann/json.hpp>

#include "platform/net/Url.h"

namespace vs {

namespace {

using Json = nlohmann::json;

// The reply as a JSON object, or nullopt for an error reply.
std::optional<Json> replyObject(std::string_view text, long status) {
  if (status >= 400) return std::nullopt;
  // The final false turns off parse exceptions: malformed text yields a discarded value, which the
  // next line rejects.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || j.contains("error")) return std::nullopt;
  return j;
}

MetaEntry readEntry(const Json& j) {
  MetaEntry e;
  if (auto p = j.find("path"); p != j.end() && p->is_string()) e.path = p->get<std::string>();
  if (auto b = j.find("bytes"); b != j.end() && b->is_number()) e.bytes = b->get<double>();
  if (auto d = j.find("is_dir"); d != j.end() && d->is_boolean())
    e.isDir = d->get<bool>() ? "true" : "false";
  return e;
}

}  // namespace

MetaEntry parseMeta(std::string_view replyText, long status) {
  auto j = replyObject(replyText, status);
  if (!j) return {};
  MetaEntry entry = readEntry(*j);
  // Children go through readEntry, so nesting stops at one level; array elements that are not
  // objects are skipped.
  if (auto c = j->find("contents"); c != j->end() && c->is_array())
    for (const Json& child : *c)
      if (child.is_object()) entry.content.push_back(readEntry(child));
  return entry;
}

std::optional<AccountReply> readAccountReply(std::string_view replyText, long status) {
  auto j = replyObject(replyText, status);
  if (!j) return std::nullopt;
  AccountReply a;
  if (auto n = j->find("display_name"); n != j->end() && n->is_string())
    a.displayName = n->get<std::string>();
  if (auto m = j->find("email"); m != j->end() && m->is_string()) a.email = m->get<std::string>();
  if (auto u = j->find("uid"); u != j->end()) {
    // Unsigned is tested first because is_number_integer also holds for unsigned values. Integer
    // reads keep 9007199254740993 whole, where a double would give 9007199254740992.
    if (u->is_number_unsigned())
      a.uid = std::to_string(u->get<std::uint64_t>());
    else if (u->is_number_integer())
      a.uid = std::to_string(u->get<std::int64_t>());
    else if (u->is_string())
      a.uid = u->get<std::string>();
  }
  return a;
}

std::optional<std::string> readShareLink(std::string_view replyText, long status) {
  auto j = replyObject(replyText, status);
  if (!j) return std::nullopt;
  auto u = j->find("url");
  if (u == j->end() || !u->is_string()) return std::nullopt;
  std::string link = u->get<std::string>();
  const std::string scheme = urlScheme(link);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return link;
}

std::optional<TokenPair> readTokenReply(std::string_view replyText) {
  std::optional<std::string> token, secret;
  std::size_t start = 0;
  // For "a=1&b=2" (size 7) start goes 0, 4, 8 and the loop ends; empty text makes one harmless
  // pass.
  while (start <= replyText.size()) {
    std::size_t end = replyText.find('&', start);
    if (end == std::string_view::npos) end = replyText.size();
    std::string_view pair = replyText.substr(start, end - start);
    std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos) {
      // Decoding comes after the split, so an escaped & or = inside a value does not separate
      // anything.
      std::string name = formDecode(pair.substr(0, eq));
      std::string value = formDecode(pair.substr(eq + 1));
      // The first of each wins, as a reader of the first occurrence would have it.
      if (name == "oauth_token" && !token) token = value;
      if (name == "oauth_token_secret" && !secret) secret = value;
    }
    start = end + 1;
  }
  // An empty first occurrence still wins, so "oauth_token=&oauth_token=x" is refused.
  if (!token || !secret || token->empty() || secret->empty()) return std::nullopt;
  return TokenPair{*token, *secret};
}

}  // namespace vs
