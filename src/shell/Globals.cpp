/*
 * Moves the persistent globals to and from two key-value boxes, and binds the sound, sprite-sheet
 * and game-data helpers to the running app. A load replaces what the globals held, then writes the
 * results back and saves, so the box ends up with the full set of keys in the globals' own types.
 * A save writes the globals as they stand. A key has to be spelled alike in its load and its store
 * function, or the value is back at its default after the next load.
 */
#include "shell/Globals.h"

#include <filesystem>

#include "runtime/GameData.h"
#include "runtime/ValueText.h"
#include "shell/App.h"

namespace vs {

namespace {

// Reads a stored value into a global. A value of another type than expected is used as it
// stands, as far as a typed global can hold it: for a flag, any value but false counts as
// set; a number may come as a text holding a number; a text may come as a number (its text
// form). What a global cannot hold (a flag where a counter belongs) leaves the default.
void readNumber(const Box& box, const char* key, double& global, double def) {
  Value v = box.retrieve(key);
  // Set first, so that a failed conversion below leaves the default: a stored text "60" gives 60,
  // a text without a number gives def.
  global = def;
  if (auto d = asNumber(v)) {
    global = *d;
  } else if (auto t = asText(v)) {
    if (auto n = textToNumber(*t)) global = *n;
  }
}

void readBool(const Box& box, const char* key, bool& global, bool def) {
  Value v = box.retrieve(key);
  // Absence has to be told apart first, because the last branch turns whatever is no flag into
  // true.
  if (isNil(v))
    global = def;
  else if (auto b = asBool(v))
    global = *b;
  else
    global = true;
}

void readText(const Box& box, const char* key, std::string& global) {
  Value v = box.retrieve(key);
  global = "";
  if (auto t = asText(v))
    global = *t;
  else if (auto d = asNumber(v))
    global = numberToText(*d);
}

// Fills the box only; the caller still has to call save().
void storeInfo(Box& box, const Globals& g) {
  box.store("bannerHeight", g.mBannerHeight);
  box.store("wifiOnly", g.mWifiOnly);
  box.store("howToVisited", g.mHowToVisited);
  box.store("rateVisited", g.mRateVisited);
  box.store("numberOfExits", g.mNumberOfExits);
  box.store("numberOfGamePlaysFromShowcase", g.mNumberOfGamePlaysFromShowcase);
  box.store("numberOfGamePlaysFromMyGames", g.mNumberOfGamePlaysFromMyGames);
}

void storeLogin(Box& box, const Globals& g) {
  box.store("dropboxAccessToken", g.mAccessToken);
  box.store("dropboxAccessTokenSecret", g.mAccessTokenSecret);
  box.store("userName", g.mUserName);
  box.store("eMail", g.mEMail);
  box.store("dropboxID", g.mDropboxID);
}

}  // namespace

// Changes to these globals that were not saved before are overwritten by the stored values.
void loadInfoFromDisk() {
  App& a = app();
  Globals& g = a.g;
  Box box = a.store->open(BoxKind::App, "infoBox");
  readNumber(box, "bannerHeight", g.mBannerHeight, 50);
  readBool(box, "wifiOnly", g.mWifiOnly, false);
  readBool(box, "howToVisited", g.mHowToVisited, false);
  readBool(box, "rateVisited", g.mRateVisited, false);
  readNumber(box, "numberOfExits", g.mNumberOfExits, 0);
  readNumber(box, "numberOfGamePlaysFromShowcase", g.mNumberOfGamePlaysFromShowcase, 0);
  readNumber(box, "numberOfGamePlaysFromMyGames", g.mNumberOfGamePlaysFromMyGames, 0);
  storeInfo(box, g);
  box.save();
}

void saveInfoToDisk() {
  App& a = app();
  Box box = a.store->open(BoxKind::App, "infoBox");
  storeInfo(box, a.g);
  box.save();
}

void loadLoginFromDisk() {
  App& a = app();
  Globals& g = a.g;
  Box box = a.store->open(BoxKind::Protected, "loginBox");
  readText(box, "dropboxAccessToken", g.mAccessToken);
  readText(box, "dropboxAccessTokenSecret", g.mAccessTokenSecret);
  readText(box, "userName", g.mUserName);
  readText(box, "eMail", g.mEMail);
  readText(box, "dropboxID", g.mDropboxID);
  storeLogin(box, g);
  box.save();
}

void saveLoginToDisk() {
  App& a = app();
  Box box = a.store->open(BoxKind::Protected, "loginBox");
  storeLogin(box, a.g);
  box.save();
}

}  // namespace vs

namespace vs {

void loadDataFromDisk(ZoVariable& variable, const std::optional<std::string>& projectName) {
  App& a = app();
  // Resolves to the four-argument overload, which takes the store and log explicitly.
  loadDataFromDisk(*a.store, a.log, variable, projectName);
}

void saveDataToDisk(ZoVariable& variable, const std::optional<std::string>& projectName) {
  App& a = app();
  saveDataToDisk(*a.store, a.log, variable, projectName);
}

int mFindFreeSoundChannel() {
  App& a = app();
  // The pool object lasts for this call only; the held flags live in mSoundChannels, where
  // mFreeChannel finds them again.
  return SoundChannelPool(a.g.mSoundChannels, a.log).mFindFreeSoundChannel();
}

void mFreeChannel(int channel) {
  App& a = app();
  SoundChannelPool(a.g.mSoundChannels, a.log).mFreeChannel(channel);
}

std::optional<std::string> downloadedFilePath(const std::string& baseName) {
  const auto& list = app().g.mDownloadedFileList;
  auto it = list.find(baseName);
  if (it == list.end()) return std::nullopt;
  // Normalising first lets harmless detours through: "a/../b.png" becomes "b.png", while
  // "a/../../b.png" becomes "../b.png" and is refused. The empty test must precede *rel.begin(),
  // which an empty path does not have, and an absolute path would replace the base directory when
  // joined.
  const std::filesystem::path rel = std::filesystem::path(it->second.filename).lexically_normal();
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return std::nullopt;
  return (std::filesystem::path(it->second.baseDirectory) / rel).string();
}

SoundServices soundServices() {
  App& a = app();
  // The pointers lead into the App, so the result must not be used after it is gone.
  return SoundServices{a.audio.get(), &a.log, &a.g.mSoundChannels, &a.g.mCurrentlyPlayingMusic,
                       downloadedFilePath};
}

SheetServices sheetServices() {
  App& a = app();
  return SheetServices{&a.log,
                       &a.spriteSheets,
                       &a.spriteSets,
                       downloadedFilePath,
                       [&a](const std::string& path, int w, int h, int n) {
                         return a.stage->newImageSheet(path, w, h, n);
                       },
                       [&a](const std::string& name) -> std::optional<std::string> {
                         // Gives the registered filename as it is, relative to its base directory,
                         // where downloadedFilePath gives the full path.
                         auto it = a.g.mDownloadedFileList.find(name);
                         if (it == a.g.mDownloadedFileList.end()) return std::nullopt;
                         return it->second.filename;
                       }};
}

}  // namespace vs
