#pragma once
// Small functions every part of the app uses: the network test and its alert, cancelling the
// game-file downloads, the rate prompt, fonts, screen size, counting, file existence and text
// splitting.
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs/Alerts.h"
#include "platform/files/Files.h"

namespace vs {

bool testNetworkConnection();
// The alert every caller shows when the network test fails.
void showNoConnectionAlert();
void onNetworkAlertComplete(const AlertEvent& event);
void cancelDownloads();

// Both exit paths of a game: counts the exit and, on every tenth while the app is not rated,
// shows the rate prompt without waiting for it.
void countExitAndPromptRate();
void onRateAlertComplete(const AlertEvent& event);

std::string getFontName(const std::string& name);
double getCurrentScreenWidth();
double getCurrentScreenHeight();

template <typename Map>
std::size_t tablelength(const Map& table) {
  return table.size();
}

bool fileExists(const std::string& name, BaseDir baseDirectory);

// Splits at every occurrence of the separator, taken literally: "." is a dot, so ".png" never
// cuts "xpng" apart. Neither an empty text nor an empty separator
// loses anything: "" gives one empty piece, an empty separator the whole text.
std::vector<std::string> splitString(const std::string& text, const std::string& separator);

// The common listener of leaderboard and achievement requests: results are ignored.
void mGameNetworkRequestCallback();
// Sends "unlockAchievement" for one of the app's achievements by its name.
void unlockAppAchievement(const std::string& name);
// Sends "setHighScore" to one of the app's leaderboards by its name.
void reportAppScore(const std::string& name, double value);

}  // namespace vs
