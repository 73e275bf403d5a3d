#pragma once
// URL helpers: escaping and decoding of query values, and the form of a URL that may be written to
// the console (tokens and secrets ride in queries and user info, so those never reach a log).
#include <string>
#include <string_view>

namespace vs {

// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~), upper-case hex.
std::string urlEscape(std::string_view text);

// The reverse of form encoding: "+" is a blank, "%XX" the byte XX; a "%" not followed by two
// hex digits stays as it stands.
std::string formDecode(std::string_view text);

// scheme://host[:port]/path of a URL: user info, query and fragment dropped.
std::string urlForLog(std::string_view url);

// The scheme in lower case ("http", "https", ...), empty when the text has none.
std::string urlScheme(std::string_view url);

// The last path segment of a URL ("files.xml" of ".../TodaysGame/files.xml?x=1").
std::string urlFileName(std::string_view url);

}  // namespace vs
