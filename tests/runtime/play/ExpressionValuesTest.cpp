// The operators, functions, random numbers and comparisons of expressions and conditions,
// each case with the value the game must get.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/ValueText.h"
#include "runtime/play/ExpressionValues.h"

namespace vs {
namespace {

using namespace std::string_literals;

// Runs tables of inputs and wanted results through the expression code, one table per test.
// Operators, functions and comparisons start as text, are turned into an enumerator by their
// lookup function, and are then applied to values, so each row of those tables checks the lookup
// and the evaluation together. An empty Value stands for no result, which is a different outcome
// from NaN or infinity. The tests share only the constants here and the comparison helper below.
const Value kNil{};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Equal values, NaN equal to NaN, a number compared bit for bit in its sign.
::testing::AssertionResult same(const Value& got, const Value& want) {
  const double* g = asNumber(got);
  const double* w = asNumber(want);
  // NaN is unequal to itself, so without this branch a row that wants NaN, such as 0 / 0, could
  // not pass.
  if (g && w && std::isnan(*g) && std::isnan(*w)) return ::testing::AssertionSuccess();
  if (got == want) return ::testing::AssertionSuccess();
  // The index is printed beside the text because the number 5 and the text "5" read the same while
  // being different values.
  return ::testing::AssertionFailure()
         << "got " << valueToText(got).value_or("(no value)") << " (index " << got.index()
         << "), want " << valueToText(want).value_or("(no value)") << " (index " << want.index()
         << ")";
}

TEST(ExpressionValues, OperatorsGiveTheValueOfEachPair) {
  struct Case {
    Value left;
    const char* op;
    Value right;
    Value want;
  };
  // Wanted texts show numbers at 14 significant digits: 0.1 + 0.2 is stored as 0.30000000000000004
  // yet joins as "0.3", and 1e15 needs 16 digits, so it turns to exponent form. The remainder is
  // floored: -7 % 3 is -7 - 3 * floor(-7 / 3) = -7 + 9 = 2, where C++'s fmod would give -1. An
  // empty side gives no value even next to a text, so joining does not rescue it.
  const Case cases[] = {
      // "+" adds numbers and joins as soon as one side is a text.
      {"abc"s, "+", 10.0, "abc10"s},
      {"10"s, "+", 5.0, "105"s},
      {10.0, "+", 5.0, 15.0},
      {true, "+", 1.0, kNil},
      {true, "+", false, kNil},
      {true, "+", "x"s, "truex"s},
      {"x"s, "+", false, "xfalse"s},
      {0.1 + 0.2, "+", ""s, "0.3"s},
      {1.0 / 3, "+", ""s, "0.33333333333333"s},
      {1e15, "+", ""s, "1e+15"s},
      {"a"s, "+", "b"s, "ab"s},
      {kInf, "+", ""s, "inf"s},
      // "-", "*", "/" read texts as numbers.
      {"10"s, "-", 5.0, 5.0},
      {" 2.5e1 "s, "*", 2.0, 50.0},
      {"abc"s, "-", 1.0, kNil},
      {"0x10"s, "-", 1.0, kNil},
      {"inf"s, "*", 1.0, kNil},
      {true, "-", 1.0, kNil},
      {7.0, "/", 2.0, 3.5},
      {1.0, "/", 0.0, kInf},
      {-1.0, "/", 0.0, -kInf},
      {0.0, "/", 0.0, kNaN},
      {1e308, "*", 10.0, kInf},
      // "%" takes the sign of the right side.
      {-7.0, "%", 3.0, 2.0},
      {7.0, "%", -3.0, -2.0},
      {5.5, "%", 2.0, 1.5},
      {"9"s, "%", 4.0, 1.0},
      {1.0, "%", 0.0, kNaN},
      {kNaN, "+", 1.0, kNaN},
      // A missing side or an operator outside the five.
      {kNil, "+", 1.0, kNil},
      {1.0, "-", kNil, kNil},
      {kNil, "+", "x"s, kNil},
      {1.0, "^", 2.0, kNil},
      {1.0, "", 2.0, kNil},
      {1.0, "++", 2.0, kNil},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(
        same(applyMathOperator(mathOperatorOf(std::string_view(c.op)), c.left, c.right), c.want))
        << valueToText(c.left).value_or("nil") << " " << c.op << " "
        << valueToText(c.right).value_or("nil");
  // The table holds only texts, so an operator that is absent altogether is checked apart from the
  // empty one.
  EXPECT_EQ(mathOperatorOf(std::nullopt), MathOperator::Unknown);
}

TEST(ExpressionValues, AJoinedTextIsCutAtItsBoundAtTheStartOfACharacter) {
  // One byte short of the bound, so a single further byte fits and a second does not.
  const std::string almost(kMaxTextBytes - 1, 'x');
  struct Case {
    const char* what;
    Value left, right;
    std::size_t size;
    bool cut;
  };
  // The two-byte character is dropped whole, leaving the text one byte under the bound instead of
  // ending in half a character. Of 12345 only the "1" fits, since each digit is a character of its
  // own.
  const Case cases[] = {
      {"just fits", almost, "y"s, kMaxTextBytes, false},
      {"a character of two bytes does not fit in one", almost, "\xC3\xA9"s, kMaxTextBytes - 1,
       true},
      {"a number past the bound", almost, 12345.0, kMaxTextBytes, true},
      {"a long text joined with itself", std::string(kMaxTextBytes, 'a'),
       std::string(kMaxTextBytes, 'a'), kMaxTextBytes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each row, so a flag set by an earlier cut cannot carry over.
    bool cut = false;
    const Value v = applyMathOperator(MathOperator::Add, c.left, c.right, &cut);
    // Must stop the test here, because the next check dereferences the text.
    ASSERT_TRUE(asText(v));
    EXPECT_EQ(asText(v)->size(), c.size);
    EXPECT_EQ(cut, c.cut);
  }
}

TEST(ExpressionValues, FunctionsOfNumbersAndOfTextsThatReadAsNumbers) {
  struct Case {
    const char* fn;
    Value x;
    Value want;
  };
  // Angles are in degrees. Results are compared exactly, so the rows hold the rounding of doubles:
  // cos 90 is about 6.1e-17, not 0, as half of pi has no exact double. Halves round away from
  // zero, so -2.5 gives -3. Names are case-sensitive, and the root of -1 is NaN, a number, while
  // an unreadable argument gives no value.
  const Case cases[] = {
      {"abs", -3.0, 3.0},
      {"abs", "-3"s, 3.0},
      {"floor", -2.5, -3.0},
      {"ceil", -2.5, -2.0},
      {"floor", 2.7, 2.0},
      {"round", 2.5, 3.0},
      {"round", -2.5, -3.0},
      {"round", 2.4, 2.0},
      {"sqrt", 16.0, 4.0},
      {"sqrt", -1.0, kNaN},
      {"square", -3.0, 9.0},
      {"cube", -2.0, -8.0},
      {"sin", 90.0, 1.0},
      {"sin", 30.0, 0.49999999999999994},
      {"cos", 90.0, 6.123233995736766e-17},
      {"cos", "0"s, 1.0},
      {"abs", "abc"s, kNil},
      {"abs", true, kNil},
      {"abs", kNil, kNil},
      {"log", 1.0, kNil},
      {"", 1.0, kNil},
      {"ABS", 1.0, kNil},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(same(applyMathFunction(mathFunctionOf(std::string_view(c.fn)), c.x), c.want))
        << c.fn << " " << valueToText(c.x).value_or("nil");
  EXPECT_EQ(mathFunctionOf(std::nullopt), MathFunction::Unknown);
}

TEST(ExpressionValues, RandomNumbersStayWithinTheirBounds) {
  // The largest double below 1, the highest draw of a generator whose range excludes 1.
  const double top = std::nextafter(1.0, 0.0);
  struct Case {
    double from, to, r, want;
  };
  // The wanted values follow from + floor(r * (to - from + 1)): for 1 to 6 and r = 0.5 that is 1 +
  // floor(3) = 4. A draw of exactly 1 would give 7 and is held at 6, and a NaN draw gives the
  // start. With 5 to 2 the factor is -2, so r = 0.1 gives 5 + floor(-0.2) = 4 and the top draw
  // gives 3. A fractional start keeps its fraction, so 0.5 to 2 can reach 2.5.
  const Case cases[] = {
      {1, 6, 0, 1},       {1, 6, 0.5, 4},     {1, 6, top, 6}, {1, 6, 1.0, 6},
      {5, 2, 0, 5},       {5, 2, 0.1, 4},     {5, 2, top, 3}, {0.5, 2, 0, 0.5},
      {0.5, 2, 0.5, 1.5}, {0.5, 2, top, 2.5}, {3, 3, top, 3}, {1, 6, kNaN, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(randomInRange(c.from, c.to, c.r), c.want) << c.from << ".." << c.to << " r " << c.r;
  // Every value of a die comes up.
  bool seen[7] = {};
  // Evenly spaced draws from 0 up to 599/600, about a hundred for each face. The face is the index
  // itself, so slot 0 stays unused.
  for (int i = 0; i < 600; ++i) seen[static_cast<int>(randomInRange(1, 6, i / 600.0))] = true;
  for (int v = 1; v <= 6; ++v) EXPECT_TRUE(seen[v]) << v;
}

TEST(ExpressionValues, ConditionsRunThenElseOrNeither) {
  // Three outcomes need an optional: false runs the else branch, while an empty result runs
  // nothing.
  const std::optional<bool> kThen = true, kElse = false, kNeither = std::nullopt;
  struct Case {
    Value left;
    const char* op;
    Value right;
    std::optional<bool> want;
  };
  // A boolean compares as its text, so true equals "true", and true > 0 is a text against a
  // number. A number and a text are merely unequal under "==" and "!=", even 1 and "1". Two texts
  // compare byte by byte, so "10" comes before "9" although 10 < 9 is false. A missing side runs
  // neither branch, even for "!=".
  const Case cases[] = {
      {true, "==", "true"s, kThen},
      {false, "==", "false"s, kThen},
      {true, "==", "false"s, kElse},
      {true, "==", true, kThen},
      {true, "!=", false, kThen},
      {1.0, "==", "1"s, kElse},
      {1.0, "!=", "1"s, kThen},
      {1.0, "==", 1.0, kThen},
      {"a"s, "==", "a"s, kThen},
      {"a"s, "==", "A"s, kElse},
      {"10"s, "<", "9"s, kThen},
      {10.0, "<", 9.0, kElse},
      {"ab"s, "<", "abc"s, kThen},
      {""s, "<", "a"s, kThen},
      {"b"s, ">=", "a"s, kThen},
      {"\xc3\xa9"s, ">", "z"s, kThen},  // bytes compare unsigned
      {2.0, ">", 1.0, kThen},
      {2.0, ">=", 2.0, kThen},
      {2.0, "<=", 1.0, kElse},
      {-0.0, "==", 0.0, kThen},
      {kNaN, "==", kNaN, kElse},
      {kNaN, "!=", 1.0, kThen},
      {kNaN, "<", 1.0, kElse},
      {kInf, ">", 1e308, kThen},
      // Ordering a number with a text (a boolean's included) runs neither branch.
      {1.0, "<", "2"s, kNeither},
      {true, ">", 0.0, kNeither},
      {kNil, "==", 1.0, kNeither},
      {1.0, "!=", kNil, kNeither},
      {1.0, "=", 1.0, kNeither},
      {1.0, "+", 1.0, kNeither},
      {1.0, "", 1.0, kNeither},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compareValues(compareOperatorOf(std::string_view(c.op)), c.left, c.right), c.want)
        << valueToText(c.left).value_or("nil") << " " << c.op << " "
        << valueToText(c.right).value_or("nil");
  // Equal operands, so the empty result can come only from the missing operator.
  EXPECT_EQ(compareValues(compareOperatorOf(std::nullopt), 1.0, 1.0), kNeither);
}

}  // namespace
}  // namespace vs
