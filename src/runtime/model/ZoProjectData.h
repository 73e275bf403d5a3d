#pragma once
// Everything one read of a project file made, under one owner: the XML document whose texts
// the rule and expression nodes view, the texts kept for setters, the nodes themselves (by
// value, linked by index) and the eleven name-keyed lists. A timer or rule that must outlive
// the next read keeps a copy of the shared_ptr to this data, and with it all it runs.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/model/OrderedMap.h"
#include "runtime/model/ZoRecords.h"
#include "runtime/model/ZoScreen.h"
#include "runtime/model/ZoScreenECA.h"
#include "runtime/model/ZoScreenElement.h"
#include "runtime/model/ZoScreenMath.h"
#include "runtime/model/ZoSound.h"
#include "runtime/model/ZoVariable.h"

namespace vs {

struct XmlDocument;

template <typename T>
using ZoNamedList = OrderedMap<std::string, std::shared_ptr<T>>;

class ZoProjectData {
 public:
  ZoProjectData() = default;
  ZoProjectData(const ZoProjectData&) = delete;
  ZoProjectData& operator=(const ZoProjectData&) = delete;

  // A copy of `text` that lives as long as this data.
  const char* keep(std::string_view text);

  std::shared_ptr<const XmlDocument> document;
  std::deque<std::string> texts;
  ZoNodeStore<ZoScreenECA> rules;
  ZoNodeStore<ZoScreenMath> maths;
  // The game objects of every screen, side by side; a screen's handles to them share this
  // store (not the data, which holds the screens), so a handle kept past the next read keeps
  // its element.
  std::shared_ptr<ZoNodeStore<ZoScreenElement>> elements =
      std::make_shared<ZoNodeStore<ZoScreenElement>>();

  ZoNamedList<ZoScreen> screenList;
  ZoNamedList<ZoSprite> spriteList;
  ZoNamedList<ZoAnimation> animationList;
  ZoNamedList<ZoSound> soundList;
  ZoNamedList<ZoVariable> variableList;
  ZoNamedList<ZoFlurryEvent> flurryEventList;
  ZoNamedList<ZoLeaderboard> leaderboardList;
  ZoNamedList<ZoAchievement> achievementList;
  ZoNamedList<ZoInAppProduct> inAppProductList;
  ZoNamedList<ZoAdUnit> adUnitList;
  ZoNamedList<ZoNotification> notificationList;
};

}  // namespace vs
