#pragma once
// The two conversions between numbers and texts that the whole app shares: the text form of a
// value (what a variable holds, what "+" joins, what a text object shows, a number on the
// console) and the reading of a text as a number (number attributes of the project file,
// Number variables, arithmetic on texts, numbers kept in a box as texts). Both are
// locale-independent and exact.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace vs {

// Significant digits of a number's text form.
inline constexpr int kNumberTextDigits = 14;

// General notation with 14 significant digits, trailing zeros of the fraction and a trailing
// point dropped, exponent notation (at least two exponent digits) when the decimal exponent
// is below -4 or at least 14: 320, 0.33333333333333, 0.3 for 0.1 + 0.2, 1e+15, 1e-05, -0.
// Not-a-number is "nan" and the infinities are "inf" and "-inf"; none of those reads back as
// a number.
std::string numberToText(double number);

// The text form of a value: a text unchanged, a boolean as "true" or "false", a number as
// numberToText. No value has no text form.
std::optional<std::string> valueToText(const Value& value);

// A decimal number: blanks around it, an optional sign, digits with an optional fraction (at
// least one digit in all), an optional exponent. Anything else ("", "0x10", "inf", "nan",
// "1e5x", "1 2") is no number. A number too large for a double ("1e999") is no number either,
// so every number read is finite; one too small for a double reads as zero of its sign.
std::optional<double> textToNumber(std::string_view text);

}  // namespace vs
