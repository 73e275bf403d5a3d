// A project variable keeps the text form of what it is given and reads it back by its type.
#include <gtest/gtest.h>

#include <string>

#include "runtime/model/ZoVariable.h"

namespace vs {
namespace {

struct TypedReadCase {
  const char* type;
  Value set;
  std::string text;
  Value read;
};

TEST(ZoVariable, HoldsTextAndReadsItByType) {
  const TypedReadCase cases[] = {
      {"Number", 10.0, "10", 10.0},
      {"Number", 1.0 / 3, "0.33333333333333", 0.33333333333333},
      {"Number", std::string(" 7 "), " 7 ", 7.0},
      {"Number", std::string("seven"), "seven", Value()},
      {"Number", true, "true", Value()},
      {"Boolean", true, "true", true},
      {"Boolean", false, "false", false},
      {"Boolean", std::string("True"), "True", Value()},
      {"Boolean", 1.0, "1", Value()},
      {"String", 5.0, "5", std::string("5")},
      {"String", 2.5, "2.5", std::string("2.5")},
      {"String", false, "false", std::string("false")},
      {"Integer", 5.0, "5", Value()},
  };
  for (const auto& c : cases) {
    ZoVariable v;
    v.set_variableType(std::string(c.type));
    v.set_variable(c.set);
    EXPECT_EQ(v.text(), c.text) << c.type << " " << c.text;
    EXPECT_EQ(v.get_variable(), c.read) << c.type << " " << c.text;
  }
}

TEST(ZoVariable, NoValueLeavesTheTextAsItWas) {
  ZoVariable v;
  v.set_variable(4.0);
  v.set_variable(Value());
  EXPECT_EQ(v.text(), "4");
  ZoVariable typeless;
  typeless.set_variableType(std::nullopt);
  typeless.set_variable(4.0);
  EXPECT_EQ(typeless.get_variable(), Value());
}

}  // namespace
}  // namespace vs
