/*
 * Writes a project to the log at two levels of detail: the settings with the size of each list, or
 * those followed by the records themselves. The longer dump calls the shorter one first, then
 * hands each list to one template helper, which lets the records print themselves. Settings come
 * from the project object, list contents from the data it shares with other holders.
 */
#include "runtime/model/ZoProject.h"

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
  // Goes through secret() rather than field() to keep the value out of the log; a new credential
  // setting needs the same.
  d.secret("twitterConsumerSecret", twitterConsumerSecret_);
  d.field("twitterMessageText", twitterMessageText_);
  d.field("flurryIdIos", flurryIdIos_);
  d.field("flurryIdAndroid", flurryIdAndroid_);
  d.field("gameAnalyticsGameKeyIos", gameAnalyticsGameKeyIos_);
  d.secret("gameAnalyticsSecretKeyIos", gameAnalyticsSecretKeyIos_);
  d.field("gameAnalyticsGameKeyAndroid", gameAnalyticsGameKeyAndroid_);
  d.secret("gameAnalyticsSecretKeyAndroid", gameAnalyticsSecretKeyAndroid_);
  d.field("googlePlayGameServicesAppId", googlePlayGameServicesAppId_);
  auto count = [&](const char* name, std::size_t n) {
    d.line(std::string(name) + ": " + std::to_string(n));
  };
  // data_ is used without a null check, which relies on construction and reset() both supplying
  // new data.
  count("screenList", data_->screenList.size());
  count("spriteList", data_->spriteList.size());
  count("animationList", data_->animationList.size());
  count("soundList", data_->soundList.size());
  count("variableList", data_->variableList.size());
  count("flurryEventList", data_->flurryEventList.size());
  count("leaderboardList", data_->leaderboardList.size());
  count("achievementList", data_->achievementList.size());
  count("inAppProductList", data_->inAppProductList.size());
  count("adUnitList", data_->adUnitList.size());
  count("notificationList", data_->notificationList.size());
}

namespace {

// Skips a null record, which the addto_ methods do not refuse. A record type must offer
// print(Log&) const to compile here.
template <typename T>
void printList(Log& log, const ZoNamedList<T>& list) {
  for (const auto& [name, record] : list)
    if (record) record->print(log);
}

}  // namespace

// A new list needs a call here as well as a count in print(); nothing ties the two together.
void ZoProject::printAll(Log& log) const {
  print(log);
  printList(log, data_->spriteList);
  printList(log, data_->animationList);
  printList(log, data_->soundList);
  printList(log, data_->variableList);
  printList(log, data_->flurryEventList);
  printList(log, data_->leaderboardList);
  printList(log, data_->achievementList);
  printList(log, data_->inAppProductList);
  printList(log, data_->adUnitList);
  printList(log, data_->notificationList);
  printList(log, data_->screenList);
}

}  // namespace vs
