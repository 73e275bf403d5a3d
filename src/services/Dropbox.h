#pragma once
// The app's client of the user's cloud storage (API version 1, OAuth 1.0 with PLAINTEXT
// signatures, confined to the app's own folder): the login through the web pop-up, the
// account, folder listings, share links and file downloads.
//
// Replies reach listeners on the event thread. A listener's event marks isError only for a
// network failure (no complete reply came); a reply with an HTTP error status arrives with
// isError false and its status, and the readers of DropboxReplies.h treat it as an error.
//
// The login's return is accepted only while a login is under way, at the configured callback
// address (scheme, host, port and path equal) and with the request token held; any other URL
// of the pop-up loads as usual. Tokens and secrets are percent-encoded per OAuth 1.0.
//
// Nothing here writes a token, a secret, an auth string, an Authorization header, a token
// reply or a full request URL to the log. Cloud hosts must be https; plain http is accepted
// only for loopback hosts (tests and the local demo).
//
// Paths: cloud names given to getMeta, shareFile and getFile must be plain segments (see
// isPlainSegment); a download lands only inside the documents directory.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/Files.h"
#include "platform/net/Net.h"
#include "services/DropboxReplies.h"

namespace vs {

class Log;
class Loop;
class WebPopup;
struct WebPopupRequest;

struct DropboxEvent {
  std::string name = "networkRequest";
  bool isError = false;  // a network failure: no complete reply
  long status = 0;       // the reply's HTTP status; 0 without a reply
  std::string response;  // the reply text
};

using DropboxListener = std::function<void(const DropboxEvent&)>;

// A downloaded file's record: where it was saved.
struct SavedFile {
  std::string filename;  // relative to baseDirectory: "<localFolder><fileName>"
  BaseDir baseDirectory = BaseDir::Documents;
};

// The one delegate of every running download: getResponse gets nothing for the events before
// a file is complete and the saved file's record when it is; failures never reach it.
struct DownloadDelegate {
  std::function<void(const std::optional<SavedFile>& response)> getResponse;
};

// What a screen that starts the cloud login offers the client.
class DropboxRequester {
 public:
  virtual ~DropboxRequester() = default;
  // The close bar over the login pop-up (off Android).
  virtual void addTopNavigationBar() = 0;
  // Closes the web pop-up and removes the close bar.
  virtual void clearWebPopUpElements() = 0;
  virtual void accountListener(const DropboxEvent& event) = 0;
  // Lists the app folder's root (My Games only).
  virtual void requestRootMetadata() {}
  // Removes the connect button, when the screen has one (the onboarding).
  virtual void removeConnectToDropboxButton() {}
};

// The app's globals that the client reads and writes; they outlive it.
struct DropboxGlobals {
  std::string& mAccessToken;
  std::string& mAccessTokenSecret;
  std::string& mAuthString;
  std::string& mUserName;
  std::string& mEMail;
  std::string& mDropboxID;
  const std::string& mDropboxRequestFrom;
  const std::string& mConsumerKey;
  const std::string& mConsumerSecret;
  const std::string& mRoot;
  std::vector<std::uint64_t>& mNetworkRequestIdList;
};

class dropboxModule {
 public:
  struct Services {
    Loop& loop;
    Net& net;
    WebPopup& webPopup;
    Files& files;
    Log& log;
  };
  struct Config {
    std::string apiUrl;      // token, account, metadata and share requests
    std::string contentUrl;  // file downloads
    std::string webUrl;      // the authorisation page
    std::string callbackUrl;
    std::string productWebSite;  // the welcome mail
    bool android = false;
    std::function<std::pair<double, double>()> contentSize;
    std::function<void()> saveLoginToDisk;
    std::function<void()> cancelAllNotifications;
    std::function<void(const std::string& name)> unlockAchievement;
    // The screen named by mDropboxRequestFrom ("howTo", "user", "simulator"); null for none.
    std::function<DropboxRequester*(const std::string& from)> requester;
    std::function<std::string()> currentScreenName;
  };

  dropboxModule(Services services, Config config, DropboxGlobals globals);
  ~dropboxModule();
  dropboxModule(const dropboxModule&) = delete;
  dropboxModule& operator=(const dropboxModule&) = delete;

  // Keeps the consumer pair and root, takes the token pair from the globals, starts the login
  // when there is no access token, and returns the auth query string (kept for the requests).
  std::string connect(const std::string& consumerKey, const std::string& consumerSecret,
                      const std::string& root);

  void getAccount(DropboxListener listener);
  // path: "" for the app folder's root, or a game folder's name.
  void getMeta(const std::string& path, DropboxListener listener);
  void shareFile(const std::string& path, DropboxListener listener);
  // Fetches "<remoteFolder><fileName>" into "<localFolder><fileName>" in the documents
  // directory; folders are "" or "<name>/". Makes delegate the download delegate and puts the
  // request id into mNetworkRequestIdList. 0 (and a console line) when a name is not safe.
  RequestId getFile(const DownloadDelegate& delegate, const std::string& remoteFolder,
                    const std::string& fileName, const std::string& localFolder,
                    const std::string& authString);

  // Stores the account's name, e-mail and id from an account reply, sends the welcome mail
  // when the e-mail is new, and saves the login box. An error reply changes nothing.
  void parseAccount(std::string_view replyText, long status = 200);

  // The login steps (public for the pop-up's listener and tests).
  void postRequestToken();
  bool authorizeListener(const WebPopupRequest& request);
  void postAccessToken();

  // The auth query string for the pair held now.
  std::string authQuery() const;
  // The Authorization header of a token request.
  std::string authHeader(const std::string& token, const std::string& tokenSecret,
                         bool withToken) const;
  bool loginUnderWay() const { return loginUnderWay_; }
  const std::string& root() const { return root_; }

  // A login is at one of its steps: a token request out, or its authorisation page open and
  // not yet returned.
  bool loginPending() const;
  // The open web pop-up is the login's authorisation page.
  bool loginPopupOpen() const;
  // The user left the login (its page closed, or the back key before the page came): its
  // token requests are dropped, so no later reply stores a token or signs the user in, and
  // its request token is forgotten; one console line. The caller closes the pop-up. Nothing
  // happens when neither a login nor its page is there.
  void cancelLogin();

 private:
  void requestToken_ret(const NetEvent& event);
  void getAccess_ret(const NetEvent& event);
  void dispatchLogin();
  // Drops the token requests still out; their listeners never run.
  void dropTokenRequests();
  // GET of the API host's path with the kept auth string.
  void apiGet(const std::string& path, DropboxListener listener);
  // The same for a cloud path under prefix, each of its pieces a plain name, escaped.
  void cloudGet(const std::string& prefix, const std::string& cloudPath, DropboxListener listener);
  void refuse(const std::string& what, DropboxListener listener);
  void onDownload(const NetEvent& event, const SavedFile& file);
  bool isCallback(const std::string& url, std::string& token) const;

  Services s_;
  Config c_;
  DropboxGlobals g_;
  std::string consumerKey_, consumerSecret_, root_ = "sandbox";
  std::string accessToken_, accessTokenSecret_;
  std::string requestToken_, requestTokenSecret_;
  std::string keptAuth_;
  DownloadDelegate delegate_;
  bool loginUnderWay_ = false;
  RequestId requestTokenRequest_ = 0, accessTokenRequest_ = 0;  // 0: none out
  std::uint64_t loginPopup_ = 0;  // the pop-up opening that shows the login's page
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether a cloud base address may be used: https, or http to a loopback host.
bool isAllowedCloudBase(const std::string& url);

}  // namespace vs
