#pragma once
// A rule node: an event, action, condition, timer, repeat or math node, with its child rules
// and the expressions that give its values.
#include <memory>
#include <string>
#include <vector>

#include "runtime/ModelField.h"
#include "runtime/ZoScreenMath.h"

namespace vs {

class ZoScreenECA;
using ZoScreenECAPtr = std::shared_ptr<ZoScreenECA>;

class ZoScreenECA {
 public:
  void addto_children(ZoScreenECAPtr node) { children_.push_back(std::move(node)); }
  void addto_childrenElse(ZoScreenECAPtr node) { childrenElse_.push_back(std::move(node)); }
  std::vector<ZoScreenECAPtr>& get_children() { return children_; }
  const std::vector<ZoScreenECAPtr>& get_children() const { return children_; }
  std::vector<ZoScreenECAPtr>& get_childrenElse() { return childrenElse_; }
  const std::vector<ZoScreenECAPtr>& get_childrenElse() const { return childrenElse_; }

 private:
  // The body of an event, timer or repeat; the then-branch of a condition.
  std::vector<ZoScreenECAPtr> children_;
  std::vector<ZoScreenECAPtr> childrenElse_;

  VS_MODEL_FIELD(std::string, parentScreenName, "")
  VS_MODEL_FIELD(OptText, headName, "")
  VS_MODEL_FIELD(OptText, headType, "")
  VS_MODEL_FIELD(OptText, headSubType, "")
  VS_MODEL_FIELD(OptText, headSlideDirection, "")
  VS_MODEL_FIELD(OptText, headGameObjectName, "")
  VS_MODEL_FIELD(OptText, headGameObjectScreenType, "")
  VS_MODEL_FIELD(OptText, headCollidedGameObjectName, "")
  VS_MODEL_FIELD(OptText, headCollidedGameObjectScreenType, "")
  VS_MODEL_FIELD(OptText, operator, "+")
  VS_MODEL_FIELD(ZoScreenMathPtr, leftSide, nullptr)
  VS_MODEL_FIELD(ZoScreenMathPtr, rightSide, nullptr)
  VS_MODEL_FIELD(OptText, headVariableName, "")
  VS_MODEL_FIELD(OptText, headGameObjectPropertyType, "")
  VS_MODEL_FIELD(OptText, headGameObjectType, "")
  VS_MODEL_FIELD(OptText, headAnimationName, "")
  VS_MODEL_FIELD(OptText, headSoundName, "")
  VS_MODEL_FIELD(OptText, headPlayType, "")
  VS_MODEL_FIELD(OptText, headScreenName, "")
  VS_MODEL_FIELD(OptText, headFlurryEventName, "")
  VS_MODEL_FIELD(OptText, headLeaderboardName, "")
  VS_MODEL_FIELD(OptText, headAchievementName, "")
  VS_MODEL_FIELD(OptText, headInAppProductName, "")
  VS_MODEL_FIELD(OptText, headAdUnitName, "")
  VS_MODEL_FIELD(OptText, headNotificationName, std::nullopt)
  // The contents of a "Math" rule node, held as data.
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
  // "Timer": milliseconds between ticks and the number of ticks; "Repeat X Times": passes.
  VS_MODEL_FIELD(OptNumber, headTimerDelay, 0.0)
  VS_MODEL_FIELD(OptNumber, headTimerLoopCount, 0.0)
  VS_MODEL_FIELD(OptNumber, headTimes, 0.0)

 public:
  // The whole tree below this node, one dump per node, each titled with its path from here
  // ("Start > children[2] > leftSide").
  void print(Log& log) const;
  void print(Log& log, std::string_view title) const;
  // This node's fields only.
  void printNode(Log& log, std::string_view title) const;
};

}  // namespace vs
