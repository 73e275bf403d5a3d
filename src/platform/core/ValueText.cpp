#include "platform/core/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace vs {

std::string numberToText(double number) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  // 14 digits in exponent notation need at most 24 characters ("-1.2345678901234e-308").
  char buf[32];
  auto res =
      std::to_chars(buf, buf + sizeof buf, number, std::chars_format::general, kNumberTextDigits);
  return std::string(buf, res.ptr);
}

std::optional<std::string> valueToText(const Value& value) {
  if (const double* n = asNumber(value)) return numberToText(*n);
  if (const bool* b = asBool(value)) return std::string(*b ? "true" : "false");
  if (const std::string* t = asText(value)) return *t;
  return std::nullopt;
}

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> textToNumber(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  std::string_view s = text.substr(b, e - b);

  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t unsignedStart = i;

  // Decimal exponent of the leading significant digit, to tell an overflow from an underflow
  // when the conversion is out of range.
  std::int64_t leadExponent = 0;
  bool seenSignificant = false;
  std::size_t digits = 0;
  std::int64_t intDigits = 0;
  std::int64_t intValue = 0;
  while (i < s.size() && isDigit(s[i])) {
    if (digits < 18) intValue = intValue * 10 + (s[i] - '0');
    if (s[i] != '0' || seenSignificant) {
      seenSignificant = true;
      ++intDigits;
    }
    ++digits;
    ++i;
  }
  const bool integerOnly = i == s.size();
  std::int64_t fractionZeros = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      if (!seenSignificant) {
        if (s[i] == '0') {
          ++fractionZeros;
        } else {
          seenSignificant = true;
        }
      }
      ++digits;
      ++i;
    }
  }
  if (digits == 0) return std::nullopt;
  // A plain integer of up to 15 digits is exact as a double: no conversion needed.
  if (integerOnly && digits <= 15) {
    const double whole = static_cast<double>(intValue);
    return negative ? -whole : whole;
  }
  leadExponent = intDigits > 0 ? intDigits - 1 : -(fractionZeros + 1);

  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
      // Saturate: any exponent this large is out of range either way.
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
      ++expDigits;
      ++i;
    }
    if (expDigits == 0) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  double value = 0;
  const char* first = s.data() + unsignedStart;
  const char* last = s.data() + s.size();
  auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    if (!seenSignificant || leadExponent + exponent < 0) {
      value = 0;  // too small for a double
    } else {
      return std::nullopt;  // too large for a double
    }
  } else if (res.ec != std::errc() || res.ptr != last) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace vs
