/*
 * Builds and takes apart URL text with plain string scans, keeping no state between calls.
 * urlEscape and formDecode work byte by byte, while urlScheme, urlForLog and urlFileName cut the
 * text at its separators. Text that lacks the expected parts yields an empty string or passes
 * through, and is not reported as an error.
 */
#include "platform/net/Url.h"

#include <cctype>

namespace vs {

std::string urlEscape(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High four bits first, then the low four: "/" is 0x2F, so it becomes "%2F".
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string urlScheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string s;
  for (char c : url.substr(0, colon)) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    s.push_back(static_cast<char>(std::tolower(u)));
  }
  return s;
}

std::string urlForLog(std::string_view url) {
  // Query and fragment go first: a '@' or '/' inside them must not confuse the rest.
  url = url.substr(0, url.find_first_of("?#"));
  auto sep = url.find("://");
  if (sep == std::string_view::npos) return std::string(url);
  std::string_view scheme = url.substr(0, sep + 3);
  std::string_view rest = url.substr(sep + 3);
  auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  // The last "@" ends the user info, so "user:p@ss@host" leaves "host" and no piece of the
  // password.
  auto at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string out(scheme);
  out += authority;
  out += path;
  return out;
}

std::string urlFileName(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  auto sep = url.find("://");
  if (sep != std::string_view::npos) {
    url = url.substr(sep + 3);
    auto slash = url.find('/');
    if (slash == std::string_view::npos) return {};
    url = url.substr(slash);
  }
  auto last = url.rfind('/');
  return std::string(last == std::string_view::npos ? url : url.substr(last + 1));
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string formDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      // Both digits must lie inside the text: "%41" becomes "A", while a trailing "%4" is copied
      // unchanged.
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
               hexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace vs
