#pragma once
// A value as the app and the games pass it around: a number, a boolean, a text, or nothing.
#include <optional>
#include <string>
#include <variant>

namespace vs {

using Value = std::variant<std::monostate, double, bool, std::string>;

inline bool isNil(const Value& v) { return std::holds_alternative<std::monostate>(v); }
inline const double* asNumber(const Value& v) { return std::get_if<double>(&v); }
inline const bool* asBool(const Value& v) { return std::get_if<bool>(&v); }
inline const std::string* asText(const Value& v) { return std::get_if<std::string>(&v); }

}  // namespace vs
