/*
 * Builds the cloud client from the app's settings, services and globals, and passes account
 * replies on to it. The client reaches back into the app through the callbacks set here, several
 * of which hold a reference to the App, so the App has to outlive it. The services are
 * dereferenced at once and must exist before makeDropboxModule runs.
 */
#include "shell/Cloud.h"

#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

std::unique_ptr<dropboxModule> makeDropboxModule(App& a) {
  const AppSettings& st = a.settings();
  dropboxModule::Config c;
  c.apiUrl = st.cloudApiUrl;
  c.contentUrl = st.cloudContentUrl;
  c.webUrl = st.cloudWebUrl;
  c.callbackUrl = st.cloudCallbackUrl;
  c.productWebSite = st.productWebSite;
  c.android = a.isAndroid();
  // Read from the stage at call time, so a rotation after start-up shows in the size.
  c.contentSize = [&a] {
    return std::pair<double, double>{a.stage->contentWidth(), a.stage->contentHeight()};
  };
  c.saveLoginToDisk = [] { saveLoginToDisk(); };
  c.cancelAllNotifications = [&a] { a.mNotifications->cancelAll(); };
  c.unlockAchievement = [](const std::string& name) { unlockAppAchievement(name); };
  // A screen takes part in the login once it offers the requester's members; each names
  // itself in mDropboxRequestFrom as it starts one.
  c.requester = [&a](const std::string& from) -> DropboxRequester* {
    static constexpr std::pair<std::string_view, std::string_view> kScreens[] = {
        {"simulator", "Simulator"}, {"user", "User"}, {"howTo", "HowTo"}};
    // "howTo" looks up the screen "HowTo"; a name outside the table, or a screen that is no
    // DropboxRequester, yields null.
    for (const auto& [key, screen] : kScreens)
      if (from == key) return dynamic_cast<DropboxRequester*>(a.mAppManager->findScreen(screen));
    return nullptr;
  };
  c.currentScreenName = [&a] { return a.g.mCurrentScreenName; };
  Globals& g = a.g;
  DropboxGlobals globals{
      g.mAccessToken,         g.mAccessTokenSecret,  g.mAuthString,  g.mUserName,       g.mEMail,
      g.mDropboxID,           g.mDropboxRequestFrom, g.mConsumerKey, g.mConsumerSecret, g.mRoot,
      g.mNetworkRequestIdList};
  return std::make_unique<dropboxModule>(
      dropboxModule::Services{*a.loop, *a.net, *a.webPopup, *a.files, a.log}, std::move(c),
      globals);
}

void parseAccount(std::string_view replyText, long status) {
  app().mDropbox->parseAccount(replyText, status);
}

}  // namespace vs
