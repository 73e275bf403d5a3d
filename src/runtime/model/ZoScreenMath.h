#pragma once
// An expression node: a tree of operators, numbers, random numbers, booleans, texts,
// variables, game-object properties, event values and functions that a rule evaluates.
#include <string>
#include <string_view>

#include "runtime/model/ModelField.h"
#include "runtime/model/ZoNode.h"

namespace vs {

class RuleEngine;
struct RuleContext;
class ZoScreenMath;
using ZoScreenMathPtr = ZoRef<ZoScreenMath>;

// The expression values that a "Math" rule node and an expression node both carry, kept among
// a node's `fields_`: the names in its enum `Field`, then the fields.
#define VS_MATH_VALUE_FIELD_NAMES                                                                \
  mathVariableName, mathNumberValue, mathRandomNumberFromValue, mathRandomNumberToValue,         \
      mathStringValue, mathGameObjectPropertyPropertyType, mathGameObjectPropertyGameObjectType, \
      mathGameObjectPropertyGameObjectName, mathGameObjectPropertyGameObjectScreenType,          \
      mathEventType, functionType,

#define VS_MATH_VALUE_FIELDS                                         \
  VS_NODE_FIELD_TEXT(mathVariableName, "")                           \
  VS_NODE_FIELD_NUMBER(mathNumberValue, 0.0)                         \
  VS_NODE_FIELD_NUMBER(mathRandomNumberFromValue, 0.0)               \
  VS_NODE_FIELD_NUMBER(mathRandomNumberToValue, 0.0)                 \
  VS_NODE_FIELD_TEXT(mathStringValue, "")                            \
  VS_NODE_FIELD_TEXT(mathGameObjectPropertyPropertyType, "")         \
  VS_NODE_FIELD_TEXT(mathGameObjectPropertyGameObjectType, "")       \
  VS_NODE_FIELD_TEXT(mathGameObjectPropertyGameObjectName, "")       \
  VS_NODE_FIELD_TEXT(mathGameObjectPropertyGameObjectScreenType, "") \
  VS_NODE_FIELD_TEXT(mathEventType, "")                              \
  VS_NODE_FIELD_TEXT(functionType, "")

class ZoScreenMath : public ZoNodeBase {
 public:
  // Fields start at their defaults; a value-initialised node is not zeroed first.
  ZoScreenMath() {}

 public:
  // The screen whose rule holds the node; its game objects are looked up there.
  std::string_view get_parentScreenName() const { return parentScreenName_.value(); }
  void set_parentScreenName(const char* kept) { parentScreenName_ = kept; }
  void set_parentScreenName(const std::string& name) { parentScreenName_ = keepText(name); }
  ZoScreenMathPtr get_leftSide() const { return ZoScreenMathPtr(leftSide_); }
  ZoScreenMathPtr get_rightSide() const { return ZoScreenMathPtr(rightSide_); }
  // The sides are nodes of the same project's expression store.
  void set_leftSide(ZoScreenMathPtr side) { leftSide_ = side.get(); }
  void set_rightSide(ZoScreenMathPtr side) { rightSide_ = side.get(); }

 private:
  // The fields that only some kinds read (their names in `Field` below), first: freeing a node
  // then reads one line of it.
  ZoNodeFields fields_;
  OptTextView parentScreenName_{""};

  // "null" marks the empty expression.
  VS_NODE_TEXT(mathName, "")
  VS_NODE_TEXT(mathType, "")
  VS_MODEL_FIELD(bool, mathBooleanValue, false)

  // The names of the fields kept in `fields_`.
  enum class Field : std::uint8_t { op, VS_MATH_VALUE_FIELD_NAMES };

  VS_NODE_FIELD_TEXT_AS(operator, op, "")
  VS_MATH_VALUE_FIELDS

 public:
  // This node's fields only; the whole tree is printed by ZoScreenECA::print.
  void print(Log& log) const;
  void print(Log& log, std::string_view title) const;

  // The node's value with its rule context in the game that `engine` plays; defined with the
  // engine, which the model does not include (RuleEngine.h).
  Value execute(RuleEngine& engine, const RuleContext& context) const;

 private:
  friend class ZoProjectReader;
  const ZoScreenMath* leftSide_ = nullptr;
  const ZoScreenMath* rightSide_ = nullptr;
};

// The expression values that a "Math" rule node and an expression node both carry, each
// passed to changed(name, value, a new node's value).
template <typename Node, typename Changed>
void dumpMathValues(const Node& n, const Node& defaults, Changed&& changed) {
#define VS_MATH_VALUE(name) changed(#name, n.get_##name(), defaults.get_##name())
  VS_MATH_VALUE(mathVariableName);
  VS_MATH_VALUE(mathNumberValue);
  VS_MATH_VALUE(mathRandomNumberFromValue);
  VS_MATH_VALUE(mathRandomNumberToValue);
  VS_MATH_VALUE(mathBooleanValue);
  VS_MATH_VALUE(mathStringValue);
  VS_MATH_VALUE(mathGameObjectPropertyPropertyType);
  VS_MATH_VALUE(mathGameObjectPropertyGameObjectType);
  VS_MATH_VALUE(mathGameObjectPropertyGameObjectName);
  VS_MATH_VALUE(mathGameObjectPropertyGameObjectScreenType);
  VS_MATH_VALUE(mathEventType);
  VS_MATH_VALUE(functionType);
#undef VS_MATH_VALUE
}

}  // namespace vs
