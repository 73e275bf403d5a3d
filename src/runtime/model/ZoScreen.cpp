#include "runtime/model/ZoScreen.h"

#include <set>

namespace vs {

namespace {

struct EventListInfo {
  ZoEventList list;
  std::string_view name;
  std::string_view subType;
};

constexpr std::array<EventListInfo, kEventListCount> kEventLists{{
    {ZoEventList::gameUpdateEventList, "gameUpdateEventList", "Game Enter Frame"},
    {ZoEventList::gameInitEventList, "gameInitEventList", "Game Init"},
    {ZoEventList::gameEndEventList, "gameEndEventList", "Game End"},
    {ZoEventList::gameScreenFingerPressedEventList, "gameScreenFingerPressedEventList",
     "Screen Press"},
    {ZoEventList::gameScreenFingerDraggedEventList, "gameScreenFingerDraggedEventList",
     "Screen Move"},
    {ZoEventList::gameScreenFingerReleasedEventList, "gameScreenFingerReleasedEventList",
     "Screen Release"},
    {ZoEventList::gameScreenFingerSlidedEventList, "gameScreenFingerSlidedEventList",
     "Screen Slide"},
    {ZoEventList::gameScreenTiltEventList, "gameScreenTiltEventList", "Accelerometer"},
    {ZoEventList::gameObjectPressedEventList, "gameObjectPressedEventList", "Game Obj Pressed"},
    {ZoEventList::gameObjectReleasedEventList, "gameObjectReleasedEventList", "Game Obj Released"},
    {ZoEventList::gameObjectDraggedEventList, "gameObjectDraggedEventList", "Game Obj Moved"},
    {ZoEventList::gameObjectSpawnedEventList, "gameObjectSpawnedEventList", "Game Obj Spawned"},
    {ZoEventList::gameObjectRemovedEventList, "gameObjectRemovedEventList", "Game Obj Removed"},
    {ZoEventList::gameObjectHitEventList, "gameObjectHitEventList", "Game Obj Collided"},
    {ZoEventList::systemStartedEventList, "systemStartedEventList", "System Started"},
    {ZoEventList::systemSuspendedEventList, "systemSuspendedEventList", "System Suspended"},
    {ZoEventList::systemResumedEventList, "systemResumedEventList", "System Resumed"},
    {ZoEventList::systemExitedEventList, "systemExitedEventList", "System Exited"},
    {ZoEventList::inAppProductPurchasedEventList, "inAppProductPurchasedEventList",
     "In App Product Purchased"},
    {ZoEventList::adsWatchedEventList, "adsWatchedEventList", "Ads Watched"},
    {ZoEventList::notificationClickedEventList, "notificationClickedEventList",
     "Notification Clicked"},
}};

// The table is indexed by the enumeration.
static_assert([] {
  for (std::size_t i = 0; i < kEventListCount; ++i)
    if (static_cast<std::size_t>(kEventLists[i].list) != i) return false;
  return true;
}());

const EventListInfo& info(ZoEventList list) { return kEventLists[static_cast<std::size_t>(list)]; }

}  // namespace

std::string_view eventListName(ZoEventList list) { return info(list).name; }
std::string_view eventListSubType(ZoEventList list) { return info(list).subType; }

std::optional<ZoEventList> eventListForSubType(std::string_view headSubType) {
  for (const auto& e : kEventLists)
    if (e.subType == headSubType) return e.list;
  return std::nullopt;
}

void ZoScreen::print(Log& log) const {
  const std::string title = screenName_.value_or("nil");
  {
    ModelDump d(log, "ZoScreen " + title);
    d.field("screenName", screenName_);
    d.field("screenScaleAmount", screenScaleAmount_);
    d.field("screenXPos", screenXPos_);
    d.field("screenYPos", screenYPos_);
    d.line("screenElementList: " + std::to_string(screenElementList_.size()));
    d.line("screenECAList: " + std::to_string(screenECAList_.size()));
    for (const auto& e : kEventLists) {
      const EventList& rules = eventList(e.list);
      if (rules.empty()) continue;
      std::string names;
      for (const auto& r : rules) {
        if (!names.empty()) names += ", ";
        names += r && r->get_headName() ? dumpText(std::string(*r->get_headName())) : "nil";
      }
      d.line(std::string(e.name) + ": [" + names + "]");
    }
  }
  if (camera_) camera_->print(log);
  for (const auto& [name, element] : screenElementList_)
    if (element) element->print(log);
  // Every top-level rule once: those of the rule map, then those only an event list holds
  // (a rule whose name a later rule took over).
  std::set<const ZoScreenECA*> printed;
  for (const auto& [name, rule] : screenECAList_) {
    if (!rule || !printed.insert(rule.get()).second) continue;
    rule->print(log, title + " > " + name);
  }
  for (const auto& rules : eventLists_)
    for (const auto& rule : rules) {
      if (!rule || !printed.insert(rule.get()).second) continue;
      rule->print(
          log, title + " > " + rule->get_headName().value_or("nil") + " (only in its event list)");
    }
}

}  // namespace vs
