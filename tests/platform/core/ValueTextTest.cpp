/*
 * Pins down the text form of numbers and the strict reader that goes the other way, mostly as
 * tables of an input and its expected result. Writing rounds to fourteen significant digits;
 * reading gives an empty optional for a text that is not a plain decimal or is too large for a
 * double. The last test joins the two directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/ValueText.h"

namespace vs {
namespace {

struct NumberTextCase {
  double number;
  const char* text;
};

// Rounding hides binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and comes out as "0.3".
// Small numbers turn to exponent notation below 0.0001. Zero keeps its minus sign, while a NaN
// loses it.
TEST(ValueText, NumberToTextHasFourteenSignificantDigits) {
  const NumberTextCase cases[] = {
      {320, "320"},
      {1.0 / 3, "0.33333333333333"},
      {2.0 / 3, "0.66666666666667"},
      {0.1 + 0.2, "0.3"},
      {2.5, "2.5"},
      {4, "4"},
      {-7, "-7"},
      {100000, "100000"},
      {1e13, "10000000000000"},
      {12345678901234, "12345678901234"},
      // The decimal exponent reaches 14: exponent notation with at least two digits.
      {1e14, "1e+14"},
      {1e15, "1e+15"},
      {123456789012345678.0, "1.2345678901235e+17"},
      {1e100, "1e+100"},
      {0.0001, "0.0001"},
      {1e-5, "1e-05"},
      {-2.5e-7, "-2.5e-07"},
      {0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::max(), "1.7976931348623e+308"},
      {std::numeric_limits<double>::denorm_min(), "4.9406564584125e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberToText(c.number), c.text) << c.text;
}

TEST(ValueText, ValueToTextTakesTextsUnchangedAndBooleansAsWords) {
  EXPECT_EQ(valueToText(Value(std::string("  0.50 "))), "  0.50 ");
  EXPECT_EQ(valueToText(Value(true)), "true");
  EXPECT_EQ(valueToText(Value(false)), "false");
  EXPECT_EQ(valueToText(Value(5.0)), "5");
  // An empty value has no text at all, which callers can tell apart from an empty text.
  EXPECT_EQ(valueToText(Value()), std::nullopt);
}

struct ReadCase {
  const char* text;
  // Empty where the text must be refused.
  std::optional<double> number;
};

// Blanks around a number are dropped, but not those inside it. Too small and too large differ:
// 1e-400 reads as 0, while 1e999 is refused rather than read as infinity.
TEST(ValueText, TextToNumberReadsOnlyPlainDecimals) {
  const ReadCase cases[] = {
      {"12", 12},
      {" 7 ", 7},
      {"\t\n7\r\n", 7},
      {"+3", 3},
      {"-3", -3},
      {"2.5", 2.5},
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"1e5", 1e5},
      {"1E5", 1e5},
      {"1e+5", 1e5},
      {"2.5e-3", 0.0025},
      {"007", 7},
      {"0.1", 0.1},
      {"320", 320},
      {"1e-400", 0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1e5x", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"Infinity", std::nullopt},
      {"nan", std::nullopt},
      {"NaN", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"+-3", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"e5", std::nullopt},
      {"1 2", std::nullopt},
      {"1,5", std::nullopt},
      {"12abc", std::nullopt},
      {"1e999", std::nullopt},
      {"-1e999", std::nullopt},
      {"1e99999999999999999999", std::nullopt},
      {"true", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(textToNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(ValueText, TinyNumbersKeepTheirSign) {
  auto n = textToNumber("-1e-400");
  ASSERT_TRUE(n);
  // Zero and minus zero compare equal, so only signbit can show that the sign was kept.
  EXPECT_EQ(*n, 0);
  EXPECT_TRUE(std::signbit(*n));
  auto z = textToNumber("-0");
  ASSERT_TRUE(z);
  EXPECT_TRUE(std::signbit(*z));
}

TEST(ValueText, TextOfEveryNumberReadsBackToTheSameText) {
  // The text form and the reader meet: what a variable stores, a Number variable reads back.
  for (double d : {1.0 / 3, 0.1 + 0.2, 1e15, 1e-5, -0.0, 320.0, 6.02214076e23, -1e-300}) {
    std::string t = numberToText(d);
    auto back = textToNumber(t);
    ASSERT_TRUE(back) << t;
    // The texts are compared and not the doubles, because digits past the fourteenth are lost: 1/3
    // reads back as 0.33333333333333, a slightly different number.
    EXPECT_EQ(numberToText(*back), t);
  }
}

}  // namespace
}  // namespace vs
