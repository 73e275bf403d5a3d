#pragma once
// What expressions and conditions do with values, apart from where the values come from:
// the five operators, the nine functions, the random number, the comparison of a condition's
// two sides. Names read from the project file are turned into the enums here once, when a
// project is loaded, so that evaluating does no text comparison.
//
// "No value" (std::monostate) in gives no value out. A text stands for a number only where a
// number is needed ("-", "*", "/", "%", the functions), read by textToNumber; "+" joins as
// soon as one side is a text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Value.h"

namespace vs {

enum class MathOperator : std::uint8_t { Add, Subtract, Multiply, Divide, Modulo, Unknown };
enum class MathFunction : std::uint8_t {
  Abs,
  Floor,
  Ceil,
  Round,
  Sqrt,
  Square,
  Cube,
  Sin,
  Cos,
  Unknown
};
enum class CompareOperator : std::uint8_t {
  Equal,
  NotEqual,
  Greater,
  GreaterEqual,
  Less,
  LessEqual,
  Unknown
};

// "+", "-", "*", "/", "%"; anything else (no value included) is Unknown.
MathOperator mathOperatorOf(std::optional<std::string_view> name);
// "abs", "floor", "ceil", "round", "sqrt", "square", "cube", "sin", "cos".
MathFunction mathFunctionOf(std::optional<std::string_view> name);
// "==", "!=", ">", ">=", "<", "<=".
CompareOperator compareOperatorOf(std::optional<std::string_view> name);

// A number, or a text that reads as one; nullopt for anything else.
std::optional<double> numberOfValue(const Value& value);

// The longest text a join makes: a longer one is cut there (at the start of a UTF-8
// character), so a rule that doubles a text cannot take all the memory.
inline constexpr std::size_t kMaxTextBytes = std::size_t{4} << 20;

// "+": two numbers add, a text on either side joins both text forms (left first), any other
// pair gives no value; a joined text longer than kMaxTextBytes is cut to it, and `cut` (when
// given) becomes true. "-", "*", "/": IEEE arithmetic (x / 0 is an infinity, 0 / 0 NaN).
// "%": a - floor(a / b) * b, taking the sign of b; b = 0 gives NaN. Unknown: no value.
Value applyMathOperator(MathOperator op, const Value& left, const Value& right,
                        bool* cut = nullptr);

// The function of x (a number or a text read as one); sin and cos take degrees. "round" takes
// a half away from zero (2.5 gives 3, -2.5 gives -3). Unknown, or an x that is no number:
// no value.
Value applyMathFunction(MathFunction fn, const Value& x);

// from + floor(r * (to + 1 - from)) for 0 <= r < 1 (an r of 1 or more is taken as the largest
// double below 1, so the top bound is never passed).
double randomInRange(double from, double to, double r);

// The test of a condition: true runs its then branch, false its else branch, nullopt neither.
// No value on a side or an Unknown operator: nullopt. Booleans compare as their texts "true"
// and "false". "==" holds for two equal numbers or two texts of equal bytes only, so a
// number never equals a text; ordering compares two numbers by value and two texts by their
// bytes ("10" < "9"). Ordering a number with a text gives nullopt (neither branch), as for a
// missing side. A NaN side fails every test but "!=".
std::optional<bool> compareValues(CompareOperator op, const Value& left, const Value& right);

}  // namespace vs
