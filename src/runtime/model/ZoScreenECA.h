#pragma once
// A rule node: an event, action, condition, timer, repeat or math node, with its child rules
// and the expressions that give its values.
#include <string>
#include <string_view>

#include "runtime/model/ModelField.h"
#include "runtime/model/ZoNode.h"
#include "runtime/model/ZoScreenMath.h"

namespace vs {

class RuleEngine;
struct RuleContext;
class ZoScreenECA;
using ZoScreenECAPtr = ZoRef<ZoScreenECA>;
using ZoScreenECAList = ZoRefRange<ZoScreenECA>;

class ZoScreenECA : public ZoNodeBase {
 public:
  // Fields start at their defaults; a value-initialised node is not zeroed first.
  ZoScreenECA() {}

 public:
  // The body of an event, timer or repeat; the then-branch of a condition.
  ZoScreenECAList get_children() const { return {children_, childCount_}; }
  ZoScreenECAList get_childrenElse() const { return {childrenElse_, childElseCount_}; }

  std::string_view get_parentScreenName() const { return parentScreenName_.value(); }
  void set_parentScreenName(const char* kept) { parentScreenName_ = kept; }
  void set_parentScreenName(const std::string& name) { parentScreenName_ = keepText(name); }
  // Appends a node to the children (the then-branch) or the else-children. A node's children
  // lie side by side in the project's rule store, so a node is taken only where it follows
  // the last one appended (any node starts an empty list); false, and nothing changes, for
  // any other.
  bool addto_children(ZoScreenECAPtr node) { return append(children_, childCount_, node.get()); }
  bool addto_childrenElse(ZoScreenECAPtr node) {
    return append(childrenElse_, childElseCount_, node.get());
  }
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

  VS_NODE_TEXT(headName, "")
  VS_NODE_TEXT(headType, "")
  VS_NODE_TEXT(headSubType, "")
  VS_NODE_TEXT(operator, "+")
  VS_MODEL_FIELD(bool, mathBooleanValue, false)

  // The names of the fields kept in `fields_`.
  enum class Field : std::uint8_t {
    headSlideDirection,
    headGameObjectName,
    headGameObjectScreenType,
    headCollidedGameObjectName,
    headCollidedGameObjectScreenType,
    headVariableName,
    headGameObjectPropertyType,
    headGameObjectType,
    headAnimationName,
    headSoundName,
    headPlayType,
    headScreenName,
    headFlurryEventName,
    headLeaderboardName,
    headAchievementName,
    headInAppProductName,
    headAdUnitName,
    headNotificationName,
    VS_MATH_VALUE_FIELD_NAMES headTimerDelay,
    headTimerLoopCount,
    headTimes,
  };

  VS_NODE_FIELD_TEXT(headSlideDirection, "")
  VS_NODE_FIELD_TEXT(headGameObjectName, "")
  VS_NODE_FIELD_TEXT(headGameObjectScreenType, "")
  VS_NODE_FIELD_TEXT(headCollidedGameObjectName, "")
  VS_NODE_FIELD_TEXT(headCollidedGameObjectScreenType, "")
  VS_NODE_FIELD_TEXT(headVariableName, "")
  VS_NODE_FIELD_TEXT(headGameObjectPropertyType, "")
  VS_NODE_FIELD_TEXT(headGameObjectType, "")
  VS_NODE_FIELD_TEXT(headAnimationName, "")
  VS_NODE_FIELD_TEXT(headSoundName, "")
  VS_NODE_FIELD_TEXT(headPlayType, "")
  VS_NODE_FIELD_TEXT(headScreenName, "")
  VS_NODE_FIELD_TEXT(headFlurryEventName, "")
  VS_NODE_FIELD_TEXT(headLeaderboardName, "")
  VS_NODE_FIELD_TEXT(headAchievementName, "")
  VS_NODE_FIELD_TEXT(headInAppProductName, "")
  VS_NODE_FIELD_TEXT(headAdUnitName, "")
  VS_NODE_FIELD_TEXT(headNotificationName, std::nullopt)
  // The contents of a "Math" rule node, held as data.
  VS_MATH_VALUE_FIELDS
  // "Timer": milliseconds between ticks and the number of ticks; "Repeat X Times": passes.
  VS_NODE_FIELD_NUMBER(headTimerDelay, 0.0)
  VS_NODE_FIELD_NUMBER(headTimerLoopCount, 0.0)
  VS_NODE_FIELD_NUMBER(headTimes, 0.0)

 public:
  // The whole tree below this node, one dump per node, each titled with its path from here
  // ("Start > children[2] > leftSide").
  void print(Log& log) const;
  void print(Log& log, std::string_view title) const;
  // This node's fields only.
  void printNode(Log& log, std::string_view title) const;

  // Runs the node with its rule context in the game that `engine` plays; defined with the
  // engine, which the model does not include (RuleEngine.h).
  void execute(RuleEngine& engine, const RuleContext& context) const;

 private:
  static bool append(const ZoScreenECA*& first, std::uint32_t& count, const ZoScreenECA* node) {
    if (!node) return false;
    if (count == 0) {
      first = node;
    } else if (node != first + count) {
      return false;
    }
    ++count;
    return true;
  }

  friend class ZoProjectReader;
  // Children and else-children each lie side by side in the project's rule store, whose
  // nodes never move.
  const ZoScreenECA* children_ = nullptr;
  const ZoScreenECA* childrenElse_ = nullptr;
  std::uint32_t childCount_ = 0;
  std::uint32_t childElseCount_ = 0;
  const ZoScreenMath* leftSide_ = nullptr;
  const ZoScreenMath* rightSide_ = nullptr;
};

}  // namespace vs
