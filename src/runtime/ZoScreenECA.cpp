#include "runtime/ZoScreenECA.h"

#include <variant>

namespace vs {

void ZoScreenECA::printNode(Log& log, std::string_view title) const {
  ModelDump d(log, title);
  d.line("children: " + std::to_string(children_.size()));
  d.line("childrenElse: " + std::to_string(childrenElse_.size()));
  d.field("parentScreenName", parentScreenName_);
  d.field("headName", headName_);
  d.field("headType", headType_);
  d.field("headSubType", headSubType_);
  d.field("headSlideDirection", headSlideDirection_);
  d.field("headGameObjectName", headGameObjectName_);
  d.field("headGameObjectScreenType", headGameObjectScreenType_);
  d.field("headCollidedGameObjectName", headCollidedGameObjectName_);
  d.field("headCollidedGameObjectScreenType", headCollidedGameObjectScreenType_);
  d.field("operator", operator_);
  d.line(std::string("leftSide: ") + (leftSide_ ? "(expression)" : "nil"));
  d.line(std::string("rightSide: ") + (rightSide_ ? "(expression)" : "nil"));
  d.field("headVariableName", headVariableName_);
  d.field("headGameObjectPropertyType", headGameObjectPropertyType_);
  d.field("headGameObjectType", headGameObjectType_);
  d.field("headAnimationName", headAnimationName_);
  d.field("headSoundName", headSoundName_);
  d.field("headPlayType", headPlayType_);
  d.field("headScreenName", headScreenName_);
  d.field("headFlurryEventName", headFlurryEventName_);
  d.field("headLeaderboardName", headLeaderboardName_);
  d.field("headAchievementName", headAchievementName_);
  d.field("headInAppProductName", headInAppProductName_);
  d.field("headAdUnitName", headAdUnitName_);
  d.field("headNotificationName", headNotificationName_);
  d.field("mathVariableName", mathVariableName_);
  d.field("mathNumberValue", mathNumberValue_);
  d.field("mathRandomNumberFromValue", mathRandomNumberFromValue_);
  d.field("mathRandomNumberToValue", mathRandomNumberToValue_);
  d.field("mathBooleanValue", mathBooleanValue_);
  d.field("mathStringValue", mathStringValue_);
  d.field("mathGameObjectPropertyPropertyType", mathGameObjectPropertyPropertyType_);
  d.field("mathGameObjectPropertyGameObjectType", mathGameObjectPropertyGameObjectType_);
  d.field("mathGameObjectPropertyGameObjectName", mathGameObjectPropertyGameObjectName_);
  d.field("mathGameObjectPropertyGameObjectScreenType",
          mathGameObjectPropertyGameObjectScreenType_);
  d.field("mathEventType", mathEventType_);
  d.field("functionType", functionType_);
  d.field("headTimerDelay", headTimerDelay_);
  d.field("headTimerLoopCount", headTimerLoopCount_);
  d.field("headTimes", headTimes_);
}

void ZoScreenECA::print(Log& log) const {
  print(log, "ZoScreenECA " + headName_.value_or("nil"));
}

void ZoScreenECA::print(Log& log, std::string_view title) const {
  // Walked with an explicit stack, in document order, so that no tree is too deep to print.
  using Node = std::variant<const ZoScreenECA*, const ZoScreenMath*>;
  std::vector<std::pair<Node, std::string>> pending{{Node(this), std::string(title)}};
  while (!pending.empty()) {
    auto [node, path] = std::move(pending.back());
    pending.pop_back();
    std::vector<std::pair<Node, std::string>> next;
    if (auto* rule = std::get_if<const ZoScreenECA*>(&node)) {
      const ZoScreenECA& r = **rule;
      r.printNode(log, path);
      if (r.leftSide_) next.emplace_back(r.leftSide_.get(), path + " > leftSide");
      if (r.rightSide_) next.emplace_back(r.rightSide_.get(), path + " > rightSide");
      for (std::size_t i = 0; i < r.children_.size(); ++i)
        if (r.children_[i])
          next.emplace_back(r.children_[i].get(),
                            path + " > children[" + std::to_string(i + 1) + "]");
      for (std::size_t i = 0; i < r.childrenElse_.size(); ++i)
        if (r.childrenElse_[i])
          next.emplace_back(r.childrenElse_[i].get(),
                            path + " > childrenElse[" + std::to_string(i + 1) + "]");
    } else {
      const ZoScreenMath& m = *std::get<const ZoScreenMath*>(node);
      m.print(log, path);
      if (m.get_leftSide()) next.emplace_back(m.get_leftSide().get(), path + " > leftSide");
      if (m.get_rightSide()) next.emplace_back(m.get_rightSide().get(), path + " > rightSide");
    }
    for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_back(std::move(*it));
  }
}

}  // namespace vs
