#pragma once
// A screen of the project: its camera, its game objects by name, its top-level rules by name
// and the event lists that say which rules each event fires. Loading, tear-down and event
// dispatch come with the screen runtime.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/model/ModelField.h"
#include "runtime/model/OrderedMap.h"
#include "runtime/model/ZoCamera.h"
#include "runtime/model/ZoScreenECA.h"
#include "runtime/model/ZoScreenElement.h"

namespace vs {

using ZoScreenElementPtr = std::shared_ptr<ZoScreenElement>;
using ZoCameraPtr = std::shared_ptr<ZoCamera>;

// The event lists of a screen, named as its fields. Each holds the top-level rules of one
// event subtype in document order.
enum class ZoEventList {
  gameUpdateEventList,
  gameInitEventList,
  gameEndEventList,
  gameScreenFingerPressedEventList,
  gameScreenFingerDraggedEventList,
  gameScreenFingerReleasedEventList,
  gameScreenFingerSlidedEventList,
  gameScreenTiltEventList,
  gameObjectPressedEventList,
  gameObjectReleasedEventList,
  gameObjectDraggedEventList,
  gameObjectSpawnedEventList,
  gameObjectRemovedEventList,
  gameObjectHitEventList,
  systemStartedEventList,
  systemSuspendedEventList,
  systemResumedEventList,
  systemExitedEventList,
  inAppProductPurchasedEventList,
  adsWatchedEventList,
  notificationClickedEventList,
};
inline constexpr std::size_t kEventListCount = 21;

// The field name of a list ("gameInitEventList").
std::string_view eventListName(ZoEventList list);
// The rules' headSubType that a list holds ("Game Init").
std::string_view eventListSubType(ZoEventList list);
// The list a top-level rule of that headSubType is filed in, if any.
std::optional<ZoEventList> eventListForSubType(std::string_view headSubType);

class ZoScreen {
  VS_MODEL_FIELD(OptText, screenName, "")
  VS_MODEL_FIELD(OptNumber, screenScaleAmount, 1.0)
  VS_MODEL_FIELD(OptNumber, screenXPos, 0.0)
  VS_MODEL_FIELD(OptNumber, screenYPos, 0.0)
  VS_MODEL_FIELD(ZoCameraPtr, camera, std::make_shared<ZoCamera>())

 public:
  using ElementList = OrderedMap<std::string, ZoScreenElementPtr>;
  using RuleList = OrderedMap<std::string, ZoScreenECAPtr>;
  using EventList = std::vector<ZoScreenECAPtr>;

  // A later entry under the same name replaces the earlier one.
  void addto_screenElementList(const std::string& name, ZoScreenElementPtr element) {
    screenElementList_.set(name, std::move(element));
  }
  void addto_screenECAList(const std::string& headName, ZoScreenECAPtr rule) {
    screenECAList_.set(headName, std::move(rule));
  }
  ElementList& get_screenElementList() { return screenElementList_; }
  const ElementList& get_screenElementList() const { return screenElementList_; }
  RuleList& get_screenECAList() { return screenECAList_; }
  const RuleList& get_screenECAList() const { return screenECAList_; }

  EventList& eventList(ZoEventList list) { return eventLists_[static_cast<std::size_t>(list)]; }
  const EventList& eventList(ZoEventList list) const {
    return eventLists_[static_cast<std::size_t>(list)];
  }

  // The screen's fields, its camera, its game objects and its rule trees, then the names
  // of the rules in each event list that holds any.
  void print(Log& log) const;

 private:
  ElementList screenElementList_;
  RuleList screenECAList_;
  std::array<EventList, kEventListCount> eventLists_;
};

}  // namespace vs
