/*
 * Builds the cloud client by copying the addresses out of the settings and wrapping the app's own
 * functions as callbacks, so the client needs no knowledge of the screens. The callbacks hold the
 * app by reference, so the client must not outlive it. The loop, net, web pop-up and files must be
 * made before this call.
 */
#include "shell/Cloud.h"

#include "browsers/ScreenSimulator.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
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
  c.contentSize = [&a] {
    return std::pair<double, double>{a.stage->contentWidth(), a.stage->contentHeight()};
  };
  c.saveLoginToDisk = [] { saveLoginToDisk(); };
  c.cancelAllNotifications = [&a] { a.mNotifications->cancelAll(); };
  c.unlockAchievement = [](const std::string& name) { unlockAppAchievement(name); };
  // A screen takes part in the login once it offers the requester's members.
  c.requester = [&a](const std::string& from) -> DropboxRequester* {
    // Looked up at each request, so a screen may be made after the client. A screen that is not
    // there yet, or is no requester, gives null.
    if (from == "simulator") return dynamic_cast<DropboxRequester*>(a.mScreenSimulator.get());
    if (from == "user") return dynamic_cast<DropboxRequester*>(a.mScreenUser.get());
    if (from == "howTo") return dynamic_cast<DropboxRequester*>(a.mScreenHowTo.get());
    return nullptr;
  };
  c.currentScreenName = [&a] { return a.g.mCurrentScreenName; };
  Globals& g = a.g;
  // Filled by position: the order must match the struct's members, as two swapped values of one
  // type would still compile.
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
