/*
 * Prints a rule tree as text and hands a rule to the engine to run. print walks from one node
 * through its expressions and child rules, keeping the nodes still to be visited on a stack of its
 * own, and has each one write a complete dump: printNode for rules, ZoScreenMath::print for
 * expressions. The path built up on the way becomes the title, so a dump can be traced back to its
 * place in the tree. execute holds no rule logic and passes the node and its context on.
 */
#include "runtime/ZoScreenECA.h"

#include <variant>

#include "runtime/RuleEngine.h"

namespace vs {

void ZoScreenECA::printNode(Log& log, std::string_view title) const {
  // A rule node has some forty fields and reads a handful: the others are shown only when
  // they differ from a new node's.
  static const ZoScreenECA defaults;
  // The closing ruler is written when d goes out of scope, so one node's block is complete before
  // print starts the next.
  ModelDump d(log, title);
  // A field with no value differs from a default of "", so it is shown as nil, while an empty text
  // prints nothing. For headNotificationName, whose default is no value, it is the other way
  // round.
  auto changed = [&d](std::string_view name, const auto& value, const auto& initial) {
    if (value != initial) d.field(name, value);
  };
  if (childCount_ > 0) d.line("children: " + std::to_string(childCount_));
  if (childElseCount_ > 0) d.line("childrenElse: " + std::to_string(childElseCount_));
  d.field("parentScreenName", get_parentScreenName());
  d.field("headName", headName_);
  d.field("headType", headType_);
  d.field("headSubType", headSubType_);
  changed("headSlideDirection", headSlideDirection_, defaults.headSlideDirection_);
  changed("headGameObjectName", headGameObjectName_, defaults.headGameObjectName_);
  changed("headGameObjectScreenType", headGameObjectScreenType_,
          defaults.headGameObjectScreenType_);
  changed("headCollidedGameObjectName", headCollidedGameObjectName_,
          defaults.headCollidedGameObjectName_);
  changed("headCollidedGameObjectScreenType", headCollidedGameObjectScreenType_,
          defaults.headCollidedGameObjectScreenType_);
  changed("operator", operator_, defaults.operator_);
  // Only marks that the side is there; print gives the expression a dump of its own.
  if (leftSide_) d.line("leftSide: (expression)");
  if (rightSide_) d.line("rightSide: (expression)");
  changed("headVariableName", headVariableName_, defaults.headVariableName_);
  changed("headGameObjectPropertyType", headGameObjectPropertyType_,
          defaults.headGameObjectPropertyType_);
  changed("headGameObjectType", headGameObjectType_, defaults.headGameObjectType_);
  changed("headAnimationName", headAnimationName_, defaults.headAnimationName_);
  changed("headSoundName", headSoundName_, defaults.headSoundName_);
  changed("headPlayType", headPlayType_, defaults.headPlayType_);
  changed("headScreenName", headScreenName_, defaults.headScreenName_);
  changed("headFlurryEventName", headFlurryEventName_, defaults.headFlurryEventName_);
  changed("headLeaderboardName", headLeaderboardName_, defaults.headLeaderboardName_);
  changed("headAchievementName", headAchievementName_, defaults.headAchievementName_);
  changed("headInAppProductName", headInAppProductName_, defaults.headInAppProductName_);
  changed("headAdUnitName", headAdUnitName_, defaults.headAdUnitName_);
  changed("headNotificationName", headNotificationName_, defaults.headNotificationName_);
  dumpMathValues(*this, defaults, changed);
  changed("headTimerDelay", headTimerDelay_, defaults.headTimerDelay_);
  changed("headTimerLoopCount", headTimerLoopCount_, defaults.headTimerLoopCount_);
  changed("headTimes", headTimes_, defaults.headTimes_);
}

// A rule whose name holds no value starts its path with nil.
void ZoScreenECA::print(Log& log) const { print(log, headName_.value_or("nil")); }

void ZoScreenECA::print(Log& log, std::string_view title) const {
  // Walked with an explicit stack, in document order, so that no tree is too deep to print.
  using Node = std::variant<const ZoScreenECA*, const ZoScreenMath*>;
  std::vector<std::pair<Node, std::string>> pending{{Node(this), std::string(title)}};
  while (!pending.empty()) {
    // Moved out before pop_back destroys the entry, so node and path stay usable for the rest of
    // the pass.
    auto [node, path] = std::move(pending.back());
    pending.pop_back();
    std::vector<std::pair<Node, std::string>> next;
    if (auto* rule = std::get_if<const ZoScreenECA*>(&node)) {
      const ZoScreenECA& r = **rule;
      r.printNode(log, "ZoScreenECA " + path);
      if (auto m = r.get_leftSide()) next.emplace_back(m.get(), path + " > leftSide");
      if (auto m = r.get_rightSide()) next.emplace_back(m.get(), path + " > rightSide");
      const ZoScreenECAList children = r.get_children();
      // Titles count from 1: the entry at index 0 is printed as children[1].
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
    // The last entry pushed is the first popped, so next goes on backwards: for leftSide,
    // children[1], children[2] the stack gets children[2] first and leftSide last. leftSide and
    // everything below it are then printed before children[1].
    for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_back(std::move(*it));
  }
}

void ZoScreenECA::execute(RuleEngine& engine, const RuleContext& context) const {
  engine.execute(*this, context);
}

}  // namespace vs
