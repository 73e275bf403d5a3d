#include "screens/ScreenHowTo.h"

#include "shell/App.h"
#include "shell/ServiceSteps.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

SpritePtr newSheetSprite(const std::string& key, const std::string& sequence,
                         const GroupPtr& parent) {
  App& a = app();
  auto sheet = a.spriteSheets.find(key);
  auto set = a.spriteSets.find(key);
  if (sheet == a.spriteSheets.end() || set == a.spriteSets.end()) return nullptr;
  auto s = a.stage->newSprite(sheet->second, set->second, parent);
  if (s) s->setSequence(sequence);
  return s;
}

}  // namespace

void ScreenHowTo::screenIn(const ScreenParams&) {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  const double v = H - 220;
  a.stage->setBackgroundColor(rgb(1, 1, 1));

  if (a.g.mAccessToken.empty() || a.g.mAccessTokenSecret.empty()) {
    connectToDropboxButton =
        newSheetSprite("connectToDropboxButtonSS", "connectToDropboxIdle", a.g.mGameHolder);
    if (connectToDropboxButton) connectToDropboxButton->setPosition(W / 2, H - 125 + 75.0 / 2);
  }
  skipButton = newSheetSprite("connectToDropboxButtonSS", "skipIdle", a.g.mGameHolder);
  if (skipButton) skipButton->setPosition(W / 2, H - 220 + 75.0 / 2);

  auto panel = a.stage->newRect(W, v - 150, a.g.mGameHolder);
  panel->setPosition(W / 2, (v - 150) / 2);
  panel->setFillColor(rgb(240 / 255.0, 243 / 255.0, 245 / 255.0));
  scrollViewBackground = panel;

  howTo1Image = newSheetSprite("howToSS", "howTo1", a.g.mGameHolder);
  if (howTo1Image) howTo1Image->setPosition(W / 2, v - 150 + 18 - 266.0 / 2);

  const char* lines[] = {"On your computer, go to :", nullptr, "download & install",
                         "VT Desktop App"};
  for (int i = 0; i < 4; ++i) {
    std::string line = lines[i] ? lines[i] : a.settings().productWebSite;
    auto t = a.stage->newText(line, getFontName("SFUIText-Light"), 34, a.g.mGameHolder);
    t->setColor(rgb(51 / 255.0, 51 / 255.0, 51 / 255.0));
    t->setPosition(W / 2, (v - 580) / 2 + 20 + 60 * i);
    howTo1Texts.push_back(t);
  }

  a.g.mHowToVisited = true;
  saveInfoToDisk();
  if (a.isAndroid()) hideBannerAd();
}

void ScreenHowTo::screenOut() {
  for (auto* obj : {&connectToDropboxButton, &skipButton, &scrollViewBackground, &howTo1Image}) {
    removeAndReset(*obj);
  }
  for (auto& t : howTo1Texts) t->removeSelf();
  howTo1Texts.clear();
  if (app().isAndroid()) showBannerAd();
}

}  // namespace vs
