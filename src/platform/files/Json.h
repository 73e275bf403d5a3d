#pragma once
// Decoding JSON that comes from outside (settings, push files, the app's saved state):
// nesting is checked before any value is built, since copying, printing or freeing a value
// nested a hundred thousand deep recurses through the machine stack; and every failure of
// the decoder (malformed text, a number out of range such as 1e999) comes back as a
// reason, never as an exception.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vs {

// Deep enough for any file the app reads.
constexpr std::size_t kMaxJsonDepth = 64;

// The value, or nullopt with the reason in why (without the text last read, which may be a
// secret).
std::optional<nlohmann::json> parseJson(std::string_view text, std::string& why,
                                        std::size_t maxDepth = kMaxJsonDepth);

// True when no array or object in value nests deeper than maxDepth (checked without
// recursion).
bool jsonDepthWithin(const nlohmann::json& value, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace vs
