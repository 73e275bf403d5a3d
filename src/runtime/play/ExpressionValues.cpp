/*
 * Evaluates operators, functions and comparisons on Values that the caller has already looked up.
 * The name lookups turn project text into enums, and the apply and compare functions then switch
 * on those enums. Operands are tried as numbers first and go through text only when they have to,
 * and a pair that does not fit gives an empty result instead of an error. Nothing is kept between
 * calls.
 */
#include "runtime/play/ExpressionValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "platform/core/ValueText.h"

namespace vs {

MathOperator mathOperatorOf(std::optional<std::string_view> name) {
  // The size test comes before the first character is read, so an empty name is Unknown, and so is
  // "+=", which would otherwise pass as Add.
  if (!name || name->size() != 1) return MathOperator::Unknown;
  switch ((*name)[0]) {
    case '+':
      return MathOperator::Add;
    case '-':
      return MathOperator::Subtract;
    case '*':
      return MathOperator::Multiply;
    case '/':
      return MathOperator::Divide;
    case '%':
      return MathOperator::Modulo;
    default:
      return MathOperator::Unknown;
  }
}

MathFunction mathFunctionOf(std::optional<std::string_view> name) {
  if (!name) return MathFunction::Unknown;
  struct Entry {
    std::string_view name;
    MathFunction fn;
  };
  static constexpr Entry kTable[] = {
      {"abs", MathFunction::Abs},   {"floor", MathFunction::Floor},
      {"ceil", MathFunction::Ceil}, {"round", MathFunction::Round},
      {"sqrt", MathFunction::Sqrt}, {"square", MathFunction::Square},
      {"cube", MathFunction::Cube}, {"sin", MathFunction::Sin},
      {"cos", MathFunction::Cos},
  };
  // The match is exact and case counts: "Sin" falls through to Unknown.
  for (const Entry& e : kTable)
    if (e.name == *name) return e.fn;
  return MathFunction::Unknown;
}

CompareOperator compareOperatorOf(std::optional<std::string_view> name) {
  if (!name) return CompareOperator::Unknown;
  if (*name == "==") return CompareOperator::Equal;
  if (*name == "!=") return CompareOperator::NotEqual;
  if (*name == ">") return CompareOperator::Greater;
  if (*name == ">=") return CompareOperator::GreaterEqual;
  if (*name == "<") return CompareOperator::Less;
  if (*name == "<=") return CompareOperator::LessEqual;
  return CompareOperator::Unknown;
}

// A boolean is neither a number nor a text here, so true * 2 has no value.
std::optional<double> numberOfValue(const Value& value) {
  if (const double* n = asNumber(value)) return *n;
  if (const std::string* t = asText(value)) return textToNumber(*t);
  return std::nullopt;
}

namespace {

// Appends the text form of v, as far as kMaxTextBytes allows; false when it cut.
bool appendText(std::string& out, const Value& v) {
  // Declared out here because t may point into it until the append is done.
  std::string number;
  std::string_view t;
  if (const std::string* s = asText(v))
    t = *s;
  else if (const double* n = asNumber(v))
    t = number = numberToText(*n);
  else if (const bool* b = asBool(v))
    t = *b ? "true" : "false";
  // The min keeps the unsigned subtraction from wrapping round when out is already longer than the
  // limit; room is then 0.
  const std::size_t room = kMaxTextBytes - std::min(out.size(), kMaxTextBytes);
  if (t.size() <= room) {
    out += t;
    return true;
  }
  // Not inside a character: back off over its continuation bytes.
  std::size_t end = room;
  while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
  out += t.substr(0, end);
  return false;
}

}  // namespace

namespace {

Value arithmetic(MathOperator op, double a, double b) {
  switch (op) {
    case MathOperator::Add:
      return a + b;
    case MathOperator::Subtract:
      return a - b;
    case MathOperator::Multiply:
      return a * b;
    case MathOperator::Divide:
      return a / b;
    case MathOperator::Modulo:
      if (b == 0) return std::nan("");
      // Floor, not truncation, gives the result the sign of b: -7 % 3 is -7 - (-3 * 3) = 2, and 7
      // % -3 is 7 - (-3 * -3) = -2.
      return a - std::floor(a / b) * b;
    default:
      return {};
  }
}

}  // namespace

Value applyMathOperator(MathOperator op, const Value& left, const Value& right, bool* cut) {
  // Two numbers, the common case, for every operator alike.
  if (const double* a = asNumber(left))
    if (const double* b = asNumber(right)) return arithmetic(op, *a, *b);
  // Tested before the join, so that a missing side does not become an empty text in the result.
  if (isNil(left) || isNil(right)) return {};
  if (op == MathOperator::Add) {
    // Two numbers have returned above, so this stops the pairs with a boolean and no text: true +
    // 1 has no value, while "a" + true gives "atrue".
    if (!asText(left) && !asText(right)) return {};
    std::string joined;
    // The && skips the right side once the left was cut; otherwise a short right text could slip
    // into the bytes left free by backing off over a character.
    const bool whole = appendText(joined, left) && appendText(joined, right);
    if (!whole && cut) *cut = true;
    return joined;
  }
  if (op == MathOperator::Unknown) return {};
  // Here a text must read as a number: "6" / 2 gives 3, "six" / 2 no value.
  const auto a = numberOfValue(left);
  const auto b = numberOfValue(right);
  if (!a || !b) return {};
  return arithmetic(op, *a, *b);
}

Value applyMathFunction(MathFunction fn, const Value& value) {
  if (fn == MathFunction::Unknown) return {};
  const auto n = numberOfValue(value);
  if (!n) return {};
  const double x = *n;
  switch (fn) {
    case MathFunction::Abs:
      return std::fabs(x);
    case MathFunction::Floor:
      return std::floor(x);
    case MathFunction::Ceil:
      return std::ceil(x);
    case MathFunction::Round:
      return std::round(x);
    case MathFunction::Sqrt:
      // A negative x gives NaN, which is still a number to the caller and not "no value".
      return std::sqrt(x);
    case MathFunction::Square:
      return x * x;
    case MathFunction::Cube:
      return x * x * x;
    case MathFunction::Sin:
      // Degrees to radians: 30 becomes pi / 6, whose sine is 0.5 up to rounding.
      return std::sin(std::numbers::pi * x / 180);
    case MathFunction::Cos:
      return std::cos(std::numbers::pi * x / 180);
    default:
      return {};
  }
}

double randomInRange(double from, double to, double r) {
  // Written as a negated test so that NaN, which fails every comparison, becomes 0 together with
  // the negatives.
  if (!(r >= 0))
    r = 0;
  else if (r >= 1)
    r = std::nextafter(1.0, 0.0);
  // The + 1 makes `to` reachable: from 1 to 6, r = 0.5 gives 1 + floor(3) = 4, and r = 0.99 gives
  // 1 + floor(5.94) = 6.
  return from + std::floor(r * (to + 1 - from));
}

namespace {

// A condition's side as it is compared: a number, or a text (a boolean becomes its text).
struct Side {
  // Null marks a text side. Both fields point into the compared Value, which has to outlive the
  // Side.
  const double* number = nullptr;
  std::string_view text;
};

std::optional<Side> sideOf(const Value& v) {
  if (const double* n = asNumber(v)) return Side{n, {}};
  if (const std::string* t = asText(v)) return Side{nullptr, *t};
  if (const bool* b = asBool(v)) return Side{nullptr, *b ? "true" : "false"};
  return std::nullopt;
}

}  // namespace

std::optional<bool> compareValues(CompareOperator op, const Value& left, const Value& right) {
  if (op == CompareOperator::Unknown) return std::nullopt;
  const auto a = sideOf(left);
  const auto b = sideOf(right);
  if (!a || !b) return std::nullopt;
  if (a->number && b->number) {
    const double x = *a->number, y = *b->number;
    switch (op) {
      case CompareOperator::Equal:
        return x == y;
      case CompareOperator::NotEqual:
        return x != y;
      case CompareOperator::Greater:
        return x > y;
      case CompareOperator::GreaterEqual:
        return x >= y;
      case CompareOperator::Less:
        return x < y;
      case CompareOperator::LessEqual:
        return x <= y;
      default:
        return std::nullopt;
    }
  }
  // Unlike arithmetic, a comparison does not read the text as a number: 5 == "5" is false, and 5 <
  // "7" runs neither branch.
  if (a->number || b->number) {
    // A number and a text: never equal, and not ordered.
    if (op == CompareOperator::Equal) return false;
    if (op == CompareOperator::NotEqual) return true;
    return std::nullopt;
  }
  // string_view compares bytes as unsigned char, a prefix first.
  const int c = a->text.compare(b->text);
  // Only the sign of c counts: for "10" and "9" the first bytes decide, '1' is below '9', so c is
  // negative and Less holds.
  switch (op) {
    case CompareOperator::Equal:
      return c == 0;
    case CompareOperator::NotEqual:
      return c != 0;
    case CompareOperator::Greater:
      return c > 0;
    case CompareOperator::GreaterEqual:
      return c >= 0;
    case CompareOperator::Less:
      return c < 0;
    case CompareOperator::LessEqual:
      return c <= 0;
    default:
      return std::nullopt;
  }
}

}  // namespace vs
