#pragma once
// The app's shared state: the globals every subsystem meets through, with their defaults,
// and the functions that move the stored ones between the globals and the key-value boxes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Timers.h"
#include "platform/display/DisplayObject.h"

namespace vs {

// An entry of mDownloadedFileList, keyed by the file's base name.
struct DownloadedFile {
  std::string filename;       // path relative to baseDirectory
  std::string baseDirectory;  // the platform's temporary or documents directory
};

struct Globals {
  std::string mCurrentScreenName;
  std::map<std::string, DownloadedFile> mDownloadedFileList;
  DisplayObjectPtr mExitButton;
  std::string mCurrentlyPlayingMusic;
  double mStartingXPos = 0, mStartingYPos = 0;
  double mDeltaTime = 0, mGameTime = 0, mCurrentTime = 0;

  // Cloud login.
  std::string mConsumerKey, mConsumerSecret;  // installation settings
  std::string mRoot = "sandbox";
  std::string mAccessToken, mAccessTokenSecret;
  std::string mAuthString;
  std::string mUserName, mEMail, mDropboxID;
  std::string mDropboxRequestFrom;

  std::vector<std::uint64_t> mNetworkRequestIdList;
  std::string mFacebookAppLink;  // the running platform's store link (a setting)
  std::string mSharedGameName;

  // Mirrored in the info box.
  double mBannerHeight = 50;
  bool mWifiOnly = false;
  bool mHowToVisited = false;
  bool mRateVisited = false;
  double mNumberOfExits = 0;
  double mNumberOfGamePlaysFromShowcase = 0;
  double mNumberOfGamePlaysFromMyGames = 0;

  std::string mForcedOrientation = "landscape";  // start-up sets "portrait"
  std::vector<bool> mSoundChannels = std::vector<bool>(32, false);

  // The turn-the-device overlay; mOrientationRect is set exactly while it is shown.
  DisplayObjectPtr mOrientationRect, mOrientationText, mOrientationPhone;
  std::optional<TimerId> mOrientationPhoneTimer1, mOrientationPhoneTimer2;

  // Display layers, bottom to top inside mGlobalHolder.
  GroupPtr mGlobalHolder, mGameHolder, mUserHolder, mLoadingHolder, mAlertHolder;

  // The device's installed font names, read once.
  std::vector<std::string> mFontNames;
};

// The info box ("infoBox") and the login box ("loginBox").
void loadInfoFromDisk();
void saveInfoToDisk();
void loadLoginFromDisk();
void saveLoginToDisk();

// The sound channel pool over mSoundChannels.
int mFindFreeSoundChannel();
void mFreeChannel(int channel);
// The full path of a file of mDownloadedFileList by its base name; nothing when it is not
// registered or its filename would leave its base directory.
std::optional<std::string> downloadedFilePath(const std::string& baseName);

}  // namespace vs
