#pragma once
// The project being played: its settings and its eleven name-keyed lists. The project reader
// empties and refills it for every launch; at run time the lists are only read. The lists,
// the rule and expression trees and the document they were read from live in one shared
// ZoProjectData, which whatever outlives the next read (a timer, a running rule) keeps.
#include <memory>
#include <string>

#include "runtime/model/ModelField.h"
#include "runtime/model/ZoProjectData.h"

namespace vs {

// Declares a name-keyed list with `addto_<name>(key, record)` and `get_<name>()`.
#define VS_MODEL_LIST(Record, name)                                           \
 public:                                                                      \
  void addto_##name(const std::string& key, std::shared_ptr<Record> record) { \
    data_->name.set(key, std::move(record));                                  \
  }                                                                           \
  ZoNamedList<Record>& get_##name() { return data_->name; }                   \
  const ZoNamedList<Record>& get_##name() const { return data_->name; }

class ZoProject {
  VS_MODEL_FIELD(OptText, projectName, "")
  VS_MODEL_FIELD(OptText, projectPath, "")
  VS_MODEL_FIELD(OptText, initialScreenName, "")
  VS_MODEL_FIELD(OptNumber, projectWidth, 0.0)
  VS_MODEL_FIELD(OptNumber, projectHeight, 0.0)
  VS_MODEL_FIELD(bool, isLandscape, true)
  VS_MODEL_FIELD(bool, isStatusBarHidden, true)
  VS_MODEL_FIELD(bool, isPhysicsDebug, false)
  VS_MODEL_FIELD(OptNumber, gravityX, 0.0)
  VS_MODEL_FIELD(OptNumber, gravityY, 0.0)
  VS_MODEL_FIELD(OptText, facebookAppID, "")
  VS_MODEL_FIELD(OptText, facebookNameText, "")
  VS_MODEL_FIELD(OptText, facebookCaptionText, "")
  VS_MODEL_FIELD(OptText, facebookLinkText, "")
  VS_MODEL_FIELD(OptText, facebookPicturePathText, "")
  VS_MODEL_FIELD(OptText, facebookMessageText, "")
  VS_MODEL_FIELD(OptText, twitterConsumerKey, "")
  // Secret: never printed.
  VS_MODEL_FIELD(OptText, twitterConsumerSecret, "")
  VS_MODEL_FIELD(OptText, twitterMessageText, "")
  VS_MODEL_FIELD(OptText, flurryIdIos, "")
  VS_MODEL_FIELD(OptText, flurryIdAndroid, "")
  VS_MODEL_FIELD(OptText, gameAnalyticsGameKeyIos, "")
  // Secret: never printed.
  VS_MODEL_FIELD(OptText, gameAnalyticsSecretKeyIos, "")
  VS_MODEL_FIELD(OptText, gameAnalyticsGameKeyAndroid, "")
  // Secret: never printed.
  VS_MODEL_FIELD(OptText, gameAnalyticsSecretKeyAndroid, "")
  // No attribute fills it.
  VS_MODEL_FIELD(OptText, googlePlayGameServicesAppId, "")

  VS_MODEL_LIST(ZoScreen, screenList)
  VS_MODEL_LIST(ZoSprite, spriteList)
  VS_MODEL_LIST(ZoAnimation, animationList)
  VS_MODEL_LIST(ZoSound, soundList)
  VS_MODEL_LIST(ZoVariable, variableList)
  VS_MODEL_LIST(ZoFlurryEvent, flurryEventList)
  VS_MODEL_LIST(ZoLeaderboard, leaderboardList)
  VS_MODEL_LIST(ZoAchievement, achievementList)
  VS_MODEL_LIST(ZoInAppProduct, inAppProductList)
  VS_MODEL_LIST(ZoAdUnit, adUnitList)
  VS_MODEL_LIST(ZoNotification, notificationList)

 public:
  // Every setting back to its initial value, every list empty (in new data: holders of the
  // old data keep it).
  void reset() { *this = ZoProject(); }

  // The data the lists and rules live in; copies keep it alive past the next read.
  const std::shared_ptr<ZoProjectData>& data() const { return data_; }

  // The settings (secrets hidden) and the size of each list.
  void print(Log& log) const;
  // The settings, then every record of every list, screens with their cameras, game objects
  // and rule trees.
  void printAll(Log& log) const;

 private:
  std::shared_ptr<ZoProjectData> data_ = std::make_shared<ZoProjectData>();
};

#undef VS_MODEL_LIST

}  // namespace vs
