/*
 * Runs the cloud client as a chain of callbacks around one set of globals. connect() copies the
 * stored token pair; with none, it sets off request token, authorisation page, callback match and
 * access token, after which getAccess_ret() stores the new pair, calls connect() again and hands
 * the result to the screen that asked. Account, metadata and share calls go through apiGet() with
 * the auth string connect() kept, while getFile() takes its auth string from the caller. Network
 * callbacks and posted refusals check alive_ first, so they do nothing once the client is gone.
 */
#include "services/Dropbox.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/dialogs/WebPopup.h"
#include "platform/net/Url.h"

namespace vs {

namespace {

// An address cut up for comparison: host in lower case, path at least "/", and port filled in from
// the scheme when the address names none.
struct UrlParts {
  std::string scheme, host, path, query;
  int port = 0;
};

// Filling in the port makes an https address without one equal to the same address with ":443". A
// scheme other than https gets 80, which still compares equal when both sides carry the same
// scheme.
int defaultPort(const std::string& scheme) { return scheme == "https" ? 443 : 80; }

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// scheme://[user@]host[:port][/path][?query][#fragment]; nullopt when it has no host.
std::optional<UrlParts> splitUrl(std::string_view url) {
  UrlParts u;
  u.scheme = urlScheme(url);
  auto sep = url.find("://");
  if (u.scheme.empty() || sep == std::string_view::npos) return std::nullopt;
  std::string_view rest = url.substr(sep + 3);
  // The fragment goes first and the query second, so a "?" after "#" is not taken for a query, nor
  // a "/" inside the query for the start of the path.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  auto q = rest.find('?');
  if (q != std::string_view::npos) {
    u.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  u.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  // The host is what follows the last "@": "localhost@cloud" yields "cloud", so user text cannot
  // pass for the loopback name in isAllowedCloudBase().
  if (auto at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  auto colon = authority.rfind(':');
  // A "]" after the last colon means the colon belongs to an IPv6 literal. "[::1]" therefore keeps
  // its colons and gets the default port, while "[::1]:81" splits into host "[::1]" and port 81.
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    std::string_view digits = authority.substr(colon + 1);
    // At most five digits keeps the sum below at 99999 or less, so it cannot overflow an int. A
    // colon with nothing after it rejects the whole address.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + (c - '0');
    }
    u.port = port;
    authority = authority.substr(0, colon);
  } else {
    u.port = defaultPort(u.scheme);
  }
  u.host = lower(std::string(authority));
  if (u.host.empty()) return std::nullopt;
  return u;
}

// Every value of a query member, decoded.
std::vector<std::string> queryValues(std::string_view query, std::string_view name) {
  std::vector<std::string> values;
  std::size_t start = 0;
  // Using <= lets an empty query or a trailing "&" give one last empty piece; start then passes
  // size() and the loop ends. For "a=1&a=2" start goes 0, 4, 8 and the result is {"1", "2"}.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    std::string_view pair = query.substr(start, end - start);
    std::size_t eq = pair.find('=');
    // Names are compared after decoding, so an escaped spelling of the name also counts. A member
    // without "=" adds an empty value, which lets isCallback() notice a repeated token.
    if (formDecode(pair.substr(0, eq)) == name)
      values.push_back(eq == std::string_view::npos ? "" : formDecode(pair.substr(eq + 1)));
    start = end + 1;
  }
  return values;
}

// "" or "A/B": each piece a plain segment, escaped by itself.
std::optional<std::string> escapedCloudPath(const std::string& path) {
  // Empty stands for the app folder's root and has to return here, before the loop would test an
  // empty piece as a name.
  if (path.empty()) return std::string();
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find('/', start);
    std::string piece = path.substr(start, end == std::string::npos ? end : end - start);
    if (!isPlainSegment(piece)) return std::nullopt;
    if (!out.empty()) out += "/";
    // Escaping piece by piece keeps the "/" between pieces as a separator; escaping the whole path
    // would turn it into part of a name.
    out += urlEscape(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// "" or "<segment>/": the folder part of getFile's arguments, without its "/".
std::optional<std::string> folderName(const std::string& folder) {
  if (folder.empty()) return std::string();
  // "Game/" gives "Game", but "Game" is refused: getFile() joins folder and file name directly, so
  // a missing slash would run the two together.
  if (folder.back() != '/') return std::nullopt;
  std::string name = folder.substr(0, folder.size() - 1);
  if (!isPlainSegment(name)) return std::nullopt;
  return name;
}

// Without a space, find() returns npos and substr() yields the whole name.
std::string firstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

// Request paths here start with "/", so a base ending in slashes would double them. An empty base
// stays empty, which parseAccount() reads as no web site set.
std::string trimSlash(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

const char* kPlainHttpRefused =
    "Cloud request refused: the address must be https (plain http only on loopback)";

}  // namespace

// The test works on the parsed host, not on the text of the address. An address that cannot be
// split is refused.
bool isAllowedCloudBase(const std::string& url) {
  auto u = splitUrl(url);
  if (!u) return false;
  if (u->scheme == "https") return true;
  if (u->scheme != "http") return false;
  if (u->host == "localhost" || u->host == "[::1]") return true;
  // 127.x.y.z written as an address, not a name that merely starts so.
  int dots = 0;
  for (char c : u->host) {
    if (c == '.')
      ++dots;
    else if (c < '0' || c > '9')
      return false;
  }
  return dots == 3 && u->host.rfind("127.", 0) == 0;
}

dropboxModule::dropboxModule(Services services, Config config, DropboxGlobals globals)
    : s_(services), c_(std::move(config)), g_(globals) {
  c_.apiUrl = trimSlash(c_.apiUrl);
  c_.contentUrl = trimSlash(c_.contentUrl);
  c_.webUrl = trimSlash(c_.webUrl);
  c_.productWebSite = trimSlash(c_.productWebSite);
}

// Pending callbacks hold a weak_ptr to this flag. Clearing it covers the case where one of them
// still has the flag locked; otherwise the expired pointer stops them.
dropboxModule::~dropboxModule() { *alive_ = false; }

// An invalid root is logged and the previous one stays in use. When a login has to start, the
// string returned still carries an empty token; getAccess_ret() calls this again once the globals
// hold the new pair.
std::string dropboxModule::connect(const std::string& consumerKey,
                                   const std::string& consumerSecret, const std::string& root) {
  consumerKey_ = consumerKey;
  consumerSecret_ = consumerSecret;
  if (root == "dropbox" || root == "sandbox")
    root_ = root;
  else
    s_.log.print("Invalid 'root' value: must be 'dropbox' or 'sandbox'.");
  accessToken_ = g_.mAccessToken;
  accessTokenSecret_ = g_.mAccessTokenSecret;
  if (accessToken_.empty()) postRequestToken();
  keptAuth_ = authQuery();
  return keptAuth_;
}

// The signature is escaped twice: each secret by itself, then the joined pair, because it is a
// query value and its "&" would otherwise end the member.
std::string dropboxModule::authQuery() const {
  return "oauth_version=1.0&oauth_signature_method=PLAINTEXT&oauth_consumer_key=" +
         urlEscape(consumerKey_) + "&oauth_token=" + urlEscape(accessToken_) + "&oauth_signature=" +
         urlEscape(urlEscape(consumerSecret_) + "&" + urlEscape(accessTokenSecret_));
}

std::string dropboxModule::authHeader(const std::string& token, const std::string& tokenSecret,
                                      bool withToken) const {
  std::string h =
      "OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", "
      "oauth_consumer_key=\"" +
      urlEscape(consumerKey_) + "\", ";
  // The request token call passes withToken false and an empty secret, as no token exists yet; its
  // signature then ends in "&".
  if (withToken) h += "oauth_token=\"" + urlEscape(token) + "\", ";
  h += "oauth_signature=\"" + urlEscape(consumerSecret_) + "&" + urlEscape(tokenSecret) + "\"";
  return h;
}

// --- the login ---

void dropboxModule::postRequestToken() {
  // A new login replaces the request token pair of one that did not finish, and its
  // requests.
  dropTokenRequests();
  // The old state is cleared before the host check, so a refused start also leaves no earlier
  // login that a late return could complete.
  loginUnderWay_ = false;
  requestToken_.clear();
  requestTokenSecret_.clear();
  if (!isAllowedCloudBase(c_.apiUrl) || !isAllowedCloudBase(c_.webUrl)) {
    s_.log.print(std::string("Cloud login not started: ") + kPlainHttpRefused);
    return;
  }
  RequestParams p;
  p.headers = {{"Content-Type", "text/plain"}, {"Authorization", authHeader("", "", false)}};
  std::weak_ptr<bool> alive = alive_;
  requestTokenRequest_ = s_.net.request("POST", c_.apiUrl + "/1/oauth/request_token", std::move(p),
                                        [this, alive](const NetEvent& ev) {
                                          if (auto a = alive.lock(); a && *a) {
                                            // The id is zeroed before the handler runs, because
                                            // loginPending() reads a non-zero id as a request
                                            // still out.
                                            requestTokenRequest_ = 0;
                                            requestToken_ret(ev);
                                          }
                                        });
}

void dropboxModule::requestToken_ret(const NetEvent& event) {
  std::optional<TokenPair> pair;
  if (!event.isError) pair = readTokenReply(event.response);
  if (!pair) {
    // An error with a status below 400 means that no proper reply came. An HTTP error or an
    // unreadable reply gets the other message.
    s_.log.print(event.isError && event.status < 400
                     ? "Cloud login: the request token request failed (network error)"
                     : "Cloud login: the cloud gave no request token");
    return;
  }
  requestToken_ = pair->token;
  requestTokenSecret_ = pair->secret;
  // Set before the page opens, so authorizeListener() accepts a return from the first moment the
  // page can send one.
  loginUnderWay_ = true;
  const std::string url = c_.webUrl + "/1/oauth/authorize?oauth_token=" + urlEscape(requestToken_) +
                          "&oauth_callback=" + urlEscape(c_.callbackUrl);
  auto [w, h] = c_.contentSize ? c_.contentSize() : std::pair<double, double>{640, 960};
  std::weak_ptr<bool> alive = alive_;
  auto listener = [this, alive](const WebPopupRequest& r) {
    // Returning true lets the pop-up load the address as usual, which is all that is left to do
    // once the client is gone.
    auto a = alive.lock();
    return a && *a ? authorizeListener(r) : true;
  };
  if (c_.android) {
    s_.webPopup.showWebPopup(0, 0, w, h, url, listener);
    // The count of openings identifies this pop-up, so loginPopupOpen() does not mistake a page
    // opened later for the login's.
    loginPopup_ = s_.webPopup.openings();
  } else {
    // Off Android the page starts 108 lower and is 108 shorter, leaving a strip at the top for the
    // requester's close bar.
    s_.webPopup.showWebPopup(0, 108, w, h - 108, url, listener);
    loginPopup_ = s_.webPopup.openings();
    if (c_.requester)
      if (DropboxRequester* r = c_.requester(g_.mDropboxRequestFrom)) r->addTopNavigationBar();
  }
}

bool dropboxModule::isCallback(const std::string& url, std::string& token) const {
  auto want = splitUrl(c_.callbackUrl);
  auto got = splitUrl(url);
  if (!want || !got) return false;
  if (got->scheme != want->scheme || got->host != want->host || got->port != want->port ||
      got->path != want->path)
    return false;
  auto tokens = queryValues(got->query, "oauth_token");
  // No token or several give an empty string, which authorizeListener() rejects. The result is
  // still true, as the address itself matched.
  token = tokens.size() == 1 ? tokens.front() : std::string();
  return true;
}

// True lets the pop-up load the address, false stops it.
bool dropboxModule::authorizeListener(const WebPopupRequest& request) {
  std::string token;
  if (!isCallback(request.url, token)) return true;
  // The callback page itself is never loaded, forged or not.
  if (!loginUnderWay_ || token.empty() || token != requestToken_) {
    s_.log.print("Cloud login: a return to the callback address was ignored");
    return false;
  }
  // Cleared before the exchange starts, so a second return to the callback is ignored.
  // loginPending() stays true through accessTokenRequest_.
  loginUnderWay_ = false;
  postAccessToken();
  return false;
}

void dropboxModule::postAccessToken() {
  RequestParams p;
  p.headers = {{"Content-Type", "text/plain"},
               {"Authorization", authHeader(requestToken_, requestTokenSecret_, true)}};
  std::weak_ptr<bool> alive = alive_;
  accessTokenRequest_ = s_.net.request("POST", c_.apiUrl + "/1/oauth/access_token", std::move(p),
                                       [this, alive](const NetEvent& ev) {
                                         if (auto a = alive.lock(); a && *a) {
                                           accessTokenRequest_ = 0;
                                           getAccess_ret(ev);
                                         }
                                       });
}

void dropboxModule::dropTokenRequests() {
  for (RequestId* id : {&requestTokenRequest_, &accessTokenRequest_}) {
    if (*id) s_.net.cancel(*id);
    *id = 0;
  }
}

// Three signs are needed because the login passes from one to the next: request token out, page
// waiting for the user, access token out.
bool dropboxModule::loginPending() const {
  return loginUnderWay_ || requestTokenRequest_ != 0 || accessTokenRequest_ != 0;
}

bool dropboxModule::loginPopupOpen() const {
  return loginPopup_ != 0 && s_.webPopup.isOpen() && s_.webPopup.openings() == loginPopup_;
}

void dropboxModule::cancelLogin() {
  // Both answers are taken before the state is cleared; afterwards they would be false and the
  // console line would never appear.
  const bool pending = loginPending(), shown = loginPopupOpen();
  dropTokenRequests();
  loginUnderWay_ = false;
  requestToken_.clear();
  requestTokenSecret_.clear();
  loginPopup_ = 0;
  if (pending || shown) s_.log.print("Cloud login cancelled; nothing was stored");
}

void dropboxModule::getAccess_ret(const NetEvent& event) {
  std::optional<TokenPair> pair;
  if (!event.isError) pair = readTokenReply(event.response);
  if (!pair) {
    s_.log.print(event.isError && event.status < 400
                     ? "Cloud login: the access token request failed (network error)"
                     : "Cloud login: the cloud gave no access token");
    return;
  }
  requestToken_.clear();
  requestTokenSecret_.clear();
  // The globals come first because connect() copies the pair from them, and connect() comes before
  // dispatchLogin() because the account request uses the auth string it keeps. With a token
  // present, connect() starts no further login.
  g_.mAccessToken = pair->token;
  g_.mAccessTokenSecret = pair->secret;
  if (c_.saveLoginToDisk) c_.saveLoginToDisk();
  if (c_.cancelAllNotifications) c_.cancelAllNotifications();
  if (c_.unlockAchievement) c_.unlockAchievement("connectdropbox");
  g_.mAuthString = connect(g_.mConsumerKey, g_.mConsumerSecret, g_.mRoot);
  dispatchLogin();
}

void dropboxModule::dispatchLogin() {
  auto requester = [this](const char* from) -> DropboxRequester* {
    return c_.requester ? c_.requester(from) : nullptr;
  };
  auto account = [this](DropboxRequester* r) {
    getAccount([r](const DropboxEvent& ev) { r->accountListener(ev); });
  };
  const std::string& from = g_.mDropboxRequestFrom;
  if (from == "simulator") {
    if (DropboxRequester* r = requester("simulator")) {
      r->clearWebPopUpElements();
      r->requestRootMetadata();
      account(r);
    }
  } else if (from == "user") {
    if (DropboxRequester* r = requester("user")) {
      r->clearWebPopUpElements();
      account(r);
    }
    // The user menu lies over the current screen, so when that is the simulator screen it gets its
    // root listing too.
    if (c_.currentScreenName && c_.currentScreenName() == "Simulator")
      if (DropboxRequester* s = requester("simulator")) s->requestRootMetadata();
  } else if (from == "howTo") {
    if (DropboxRequester* r = requester("howTo")) {
      r->removeConnectToDropboxButton();
      r->clearWebPopUpElements();
      account(r);
    }
  }
}

// --- requests ---

void dropboxModule::refuse(const std::string& what, DropboxListener listener) {
  s_.log.print(what);
  std::weak_ptr<bool> alive = alive_;
  s_.loop.post([alive, listener = std::move(listener)] {
    auto a = alive.lock();
    if (!a || !*a || !listener) return;
    DropboxEvent ev;
    ev.isError = true;
    listener(ev);
  });
}

void dropboxModule::apiGet(const std::string& path, DropboxListener listener) {
  if (!isAllowedCloudBase(c_.apiUrl)) return refuse(kPlainHttpRefused, std::move(listener));
  std::weak_ptr<bool> alive = alive_;
  s_.net.request("GET", c_.apiUrl + path + "?" + keptAuth_, {},
                 [alive, listener = std::move(listener)](const NetEvent& ev) {
                   auto a = alive.lock();
                   if (!a || !*a || !listener) return;
                   DropboxEvent out;
                   // A 404 reaches the listener with isError false and status 404; a lost
                   // connection with status 0 keeps isError true.
                   out.isError = ev.isError && ev.status < 400;
                   out.status = ev.status;
                   out.response = ev.response;
                   listener(out);
                 });
}

void dropboxModule::cloudGet(const std::string& prefix, const std::string& cloudPath,
                             DropboxListener listener) {
  auto escaped = escapedCloudPath(cloudPath);
  if (!escaped)
    return refuse("Cloud request refused: \"" + cloudPath + "\" is not a plain name",
                  std::move(listener));
  // An empty path leaves a trailing slash, "/1/metadata/sandbox/", which addresses the root;
  // "Game" gives "/1/metadata/sandbox/Game".
  apiGet(prefix + "/" + *escaped, std::move(listener));
}

void dropboxModule::getAccount(DropboxListener listener) {
  apiGet("/1/account/info", std::move(listener));
}

void dropboxModule::getMeta(const std::string& path, DropboxListener listener) {
  cloudGet("/1/metadata/sandbox", path, std::move(listener));
}

void dropboxModule::shareFile(const std::string& path, DropboxListener listener) {
  cloudGet("/1/shares/sandbox", path, std::move(listener));
}

RequestId dropboxModule::getFile(const DownloadDelegate& delegate, const std::string& remoteFolder,
                                 const std::string& fileName, const std::string& localFolder,
                                 const std::string& authString) {
  auto remote = folderName(remoteFolder);
  auto local = folderName(localFolder);
  std::optional<std::string> dest;
  if (remote && local && isPlainSegment(fileName))
    dest = s_.files.path(localFolder + fileName, BaseDir::Documents);
  if (!dest) {
    s_.log.print("Cloud download refused: \"" + remoteFolder + fileName +
                 "\" is not a plain folder and file name");
    return 0;
  }
  if (!isAllowedCloudBase(c_.contentUrl)) {
    s_.log.print(kPlainHttpRefused);
    return 0;
  }
  // Replaced only after the checks have passed, so a refused call leaves the delegate of running
  // downloads in place.
  delegate_ = delegate;
  std::string url = c_.contentUrl + "/1/files/sandbox/";
  if (!remote->empty()) url += urlEscape(*remote) + "/";
  url += urlEscape(fileName) + "?" + authString;
  // The record keeps the path relative to the documents directory, while the download itself is
  // given the resolved path in dest.
  SavedFile saved{localFolder + fileName, BaseDir::Documents};
  std::weak_ptr<bool> alive = alive_;
  RequestId id = s_.net.download(url, *dest, [this, alive, saved](const NetEvent& ev) {
    if (auto a = alive.lock(); a && *a) onDownload(ev, saved);
  });
  g_.mNetworkRequestIdList.push_back(id);
  return id;
}

void dropboxModule::onDownload(const NetEvent& event, const SavedFile& file) {
  if (event.isError) {
    s_.log.print("Network error!");
    return;
  }
  // The delegate in use now, not the one of the getFile that started this download.
  DownloadDelegate d = delegate_;
  // d is a copy, so getResponse may call getFile() and replace delegate_ without destroying the
  // function that is running.
  if (!d.getResponse) return;
  if (event.phase == "ended")
    d.getResponse(file);
  else
    d.getResponse(std::nullopt);
}

// --- the account reply ---

void dropboxModule::parseAccount(std::string_view replyText, long status) {
  auto reply = readAccountReply(replyText, status);
  if (!reply) return;
  // Fields missing from the reply keep their stored values. The name is set before the e-mail step
  // because the welcome mail's address uses it.
  if (reply->displayName) g_.mUserName = *reply->displayName;
  // The new address is stored before the mail is requested, so a later reply with the same address
  // sends nothing, even if that request failed.
  if (reply->email && (g_.mEMail.empty() || g_.mEMail != *reply->email)) {
    g_.mEMail = *reply->email;
    if (c_.productWebSite.empty()) {
      s_.log.print("Welcome mail not sent: no product web site is set");
    } else if (!isAllowedCloudBase(c_.productWebSite)) {
      s_.log.print(std::string("Welcome mail not sent: ") + kPlainHttpRefused);
    } else {
      const std::string url = c_.productWebSite +
                              "/vorstelWelcomeMail/downloadMail.php?email=" + urlEscape(g_.mEMail) +
                              "&userName=" + urlEscape(firstWord(g_.mUserName));
      Log& log = s_.log;
      std::weak_ptr<bool> alive = alive_;
      s_.net.request("GET", url, {}, [&log, alive](const NetEvent& ev) {
        auto a = alive.lock();
        if (!a || !*a) return;
        log.print(ev.isError ? "Welcome mail: not sent" : "Welcome mail: sent");
      });
    }
  }
  if (reply->uid) g_.mDropboxID = *reply->uid;
  // Reached for any readable reply, including one that changed no field or sent no mail.
  if (c_.saveLoginToDisk) c_.saveLoginToDisk();
}

}  // namespace vs
