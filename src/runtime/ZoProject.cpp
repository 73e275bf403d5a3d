/*
 * Writes a project to the log for inspection, either as a summary or in full. The summary gives
 * the project's own settings and the size of each list; the full form starts with that summary and
 * then lets the records print themselves, list by list.
 */
#include "runtime/ZoProject.h"

namespace vs {

void ZoProject::print(Log& log) const {
  ModelDump d(log, "ZoProject");
  d.field("projectName", projectName_);
  d.field("projectPath", projectPath_);
  d.field("initialScreenName", initialScreenName_);
  d.field("projectWidth", projectWidth_);
  d.field("projectHeight", projectHeight_);
  d.field("isLandscape", isLandscape_);
  d.field("isStatusBarHidden", isStatusBarHidden_);
  d.field("isPhysicsDebug", isPhysicsDebug_);
  d.field("gravityX", gravityX_);
  d.field("gravityY", gravityY_);
  d.field("facebookAppID", facebookAppID_);
  d.field("facebookNameText", facebookNameText_);
  d.field("facebookCaptionText", facebookCaptionText_);
  d.field("facebookLinkText", facebookLinkText_);
  d.field("facebookPicturePathText", facebookPicturePathText_);
  d.field("facebookMessageText", facebookMessageText_);
  d.field("twitterConsumerKey", twitterConsumerKey_);
  // The consumer secret and the two analytics secret keys go through secret() and not field(),
  // unlike the ids and game keys around them.
  d.secret("twitterConsumerSecret", twitterConsumerSecret_);
  d.field("twitterMessageText", twitterMessageText_);
  d.field("flurryIdIos", flurryIdIos_);
  d.field("flurryIdAndroid", flurryIdAndroid_);
  d.field("gameAnalyticsGameKeyIos", gameAnalyticsGameKeyIos_);
  d.secret("gameAnalyticsSecretKeyIos", gameAnalyticsSecretKeyIos_);
  d.field("gameAnalyticsGameKeyAndroid", gameAnalyticsGameKeyAndroid_);
  d.secret("gameAnalyticsSecretKeyAndroid", gameAnalyticsSecretKeyAndroid_);
  d.field("googlePlayGameServicesAppId", googlePlayGameServicesAppId_);
  // Logs a list's size only, as in "soundList: 5". Entries without a record are counted too, so
  // this number can be higher than the number of records printAll prints.
  auto count = [&](const char* name, std::size_t n) {
    d.line(std::string(name) + ": " + std::to_string(n));
  };
  count("screenList", screenList_.size());
  count("spriteList", spriteList_.size());
  count("animationList", animationList_.size());
  count("soundList", soundList_.size());
  count("variableList", variableList_.size());
  count("flurryEventList", flurryEventList_.size());
  count("leaderboardList", leaderboardList_.size());
  count("achievementList", achievementList_.size());
  count("inAppProductList", inAppProductList_.size());
  count("adUnitList", adUnitList_.size());
  count("notificationList", notificationList_.size());
}

namespace {

// Works for any record type with a print(Log&). An entry whose record is null is passed over
// silently, and the entry's name is not printed here.
template <typename T>
void printList(Log& log, const ZoNamedList<T>& list) {
  for (const auto& [name, record] : list)
    if (record) record->print(log);
}

}  // namespace

// Screens come last here although print() counts them first, so the records of the other lists are
// already in the log when the screens follow.
void ZoProject::printAll(Log& log) const {
  print(log);
  printList(log, spriteList_);
  printList(log, animationList_);
  printList(log, soundList_);
  printList(log, variableList_);
  printList(log, flurryEventList_);
  printList(log, leaderboardList_);
  printList(log, achievementList_);
  printList(log, inAppProductList_);
  printList(log, adUnitList_);
  printList(log, notificationList_);
  printList(log, screenList_);
}

}  // namespace vs
