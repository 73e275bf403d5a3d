#pragma once
// An expression node: a tree of operators, numbers, random numbers, booleans, texts,
// variables, game-object properties, event values and functions that a rule evaluates.
#include <memory>
#include <string>

#include "runtime/ModelField.h"

namespace vs {

class ZoScreenMath;
using ZoScreenMathPtr = std::shared_ptr<ZoScreenMath>;

class ZoScreenMath {
  // The screen whose rule holds the node; its game objects are looked up there.
  VS_MODEL_FIELD(std::string, parentScreenName, "")
  // "null" marks the empty expression.
  VS_MODEL_FIELD(OptText, mathName, "")
  VS_MODEL_FIELD(OptText, mathType, "")
  VS_MODEL_FIELD(ZoScreenMathPtr, leftSide, nullptr)
  VS_MODEL_FIELD(ZoScreenMathPtr, rightSide, nullptr)
  VS_MODEL_FIELD(OptText, operator, "")
  VS_MODEL_FIELD(OptText, mathVariableName, "")
  VS_MODEL_FIELD(OptNumber, mathNumberValue, 0.0)
  VS_MODEL_FIELD(OptNumber, mathRandomNumberFromValue, 0.0)
  VS_MODEL_FIELD(OptNumber, mathRandomNumberToValue, 0.0)
  VS_MODEL_FIELD(bool, mathBooleanValue, false)
  VS_MODEL_FIELD(OptText, mathStringValue, "")
  VS_MODEL_FIELD(OptText, mathGameObjectPropertyPropertyType, "")
  VS_MODEL_FIELD(OptText, mathGameObjectPropertyGameObjectType, "")
  VS_MODEL_FIELD(OptText, mathGameObjectPropertyGameObjectName, "")
  VS_MODEL_FIELD(OptText, mathGameObjectPropertyGameObjectScreenType, "")
  VS_MODEL_FIELD(OptText, mathEventType, "")
  VS_MODEL_FIELD(OptText, functionType, "")

 public:
  // This node's fields only; the whole tree is printed by printRuleTree (ZoScreenECA.h).
  void print(Log& log) const;
  void print(Log& log, std::string_view title) const;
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
