#include "runtime/model/ZoScreenECA.h"

#include <variant>

#include "platform/core/Log.h"

namespace vs {

void ZoScreenECA::printNode(Log& log, std::string_view title) const {
  // A rule node has some forty fields and reads a handful: the others are shown only when
  // they differ from a new node's.
  static const ZoScreenECA defaults;
  ModelDump d(log, title);
  auto changed = [&d](std::string_view name, const auto& value, const auto& initial) {
    if (value != initial) d.field(name, value);
  };
  if (childCount_ > 0) d.line("children: " + std::to_string(childCount_));
  if (childElseCount_ > 0) d.line("childrenElse: " + std::to_string(childElseCount_));
  d.field("parentScreenName", get_parentScreenName());
  d.field("headName", headName_);
  d.field("headType", headType_);
  d.field("headSubType", headSubType_);
  changed("headSlideDirection", get_headSlideDirection(), defaults.get_headSlideDirection());
  changed("headGameObjectName", get_headGameObjectName(), defaults.get_headGameObjectName());
  changed("headGameObjectScreenType", get_headGameObjectScreenType(),
          defaults.get_headGameObjectScreenType());
  changed("headCollidedGameObjectName", get_headCollidedGameObjectName(),
          defaults.get_headCollidedGameObjectName());
  changed("headCollidedGameObjectScreenType", get_headCollidedGameObjectScreenType(),
          defaults.get_headCollidedGameObjectScreenType());
  changed("operator", operator_, defaults.operator_);
  if (leftSide_) d.line("leftSide: (expression)");
  if (rightSide_) d.line("rightSide: (expression)");
  changed("headVariableName", get_headVariableName(), defaults.get_headVariableName());
  changed("headGameObjectPropertyType", get_headGameObjectPropertyType(),
          defaults.get_headGameObjectPropertyType());
  changed("headGameObjectType", get_headGameObjectType(), defaults.get_headGameObjectType());
  changed("headAnimationName", get_headAnimationName(), defaults.get_headAnimationName());
  changed("headSoundName", get_headSoundName(), defaults.get_headSoundName());
  changed("headPlayType", get_headPlayType(), defaults.get_headPlayType());
  changed("headScreenName", get_headScreenName(), defaults.get_headScreenName());
  changed("headFlurryEventName", get_headFlurryEventName(), defaults.get_headFlurryEventName());
  changed("headLeaderboardName", get_headLeaderboardName(), defaults.get_headLeaderboardName());
  changed("headAchievementName", get_headAchievementName(), defaults.get_headAchievementName());
  changed("headInAppProductName", get_headInAppProductName(), defaults.get_headInAppProductName());
  changed("headAdUnitName", get_headAdUnitName(), defaults.get_headAdUnitName());
  changed("headNotificationName", get_headNotificationName(), defaults.get_headNotificationName());
  dumpMathValues(*this, defaults, changed);
  changed("headTimerDelay", get_headTimerDelay(), defaults.get_headTimerDelay());
  changed("headTimerLoopCount", get_headTimerLoopCount(), defaults.get_headTimerLoopCount());
  changed("headTimes", get_headTimes(), defaults.get_headTimes());
}

void ZoScreenECA::print(Log& log) const { print(log, headName_.value_or("nil")); }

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
      r.printNode(log, "ZoScreenECA " + path);
      if (auto m = r.get_leftSide()) next.emplace_back(m.get(), path + " > leftSide");
      if (auto m = r.get_rightSide()) next.emplace_back(m.get(), path + " > rightSide");
      const ZoScreenECAList children = r.get_children();
      for (std::size_t i = 0; i < children.size(); ++i)
        next.emplace_back(children[i].get(), path + " > children[" + std::to_string(i + 1) + "]");
      const ZoScreenECAList childrenElse = r.get_childrenElse();
      for (std::size_t i = 0; i < childrenElse.size(); ++i)
        next.emplace_back(childrenElse[i].get(),
                          path + " > childrenElse[" + std::to_string(i + 1) + "]");
    } else {
      const ZoScreenMath& m = *std::get<const ZoScreenMath*>(node);
      m.print(log, "ZoScreenMath " + path);
      if (m.get_leftSide()) next.emplace_back(m.get_leftSide().get(), path + " > leftSide");
      if (m.get_rightSide()) next.emplace_back(m.get_rightSide().get(), path + " > rightSide");
    }
    for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_back(std::move(*it));
  }
}

}  // namespace vs
