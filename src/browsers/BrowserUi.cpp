/*
 * Turns the app's loaded sheets, fonts and pop-up services into ready-made pieces for the browser
 * screens. Lookups go through `app()` at each call and nothing is kept here between calls. Missing
 * art comes back as null or as empty fields, so callers test sprites before using them.
 */
#include "browsers/BrowserUi.h"

#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

// The sheet and its sequence set are stored in two maps under one key, and both must be there.
// Frames are picked as named sequences, so a button changes its look later with `setSequence`.
SpritePtr uiSprite(const std::string& sheetKey, const std::string& frame, const GroupPtr& parent) {
  App& a = app();
  auto sheet = a.spriteSheets.find(sheetKey);
  auto set = a.spriteSets.find(sheetKey);
  if (sheet == a.spriteSheets.end() || set == a.spriteSets.end()) return nullptr;
  auto s = a.stage->newSprite(sheet->second, set->second, parent);
  if (s) s->setSequence(frame);
  return s;
}

// A null pointer and an object that is not a `Sprite` both fail the cast and give "".
std::string frameOf(const DisplayObjectPtr& sprite) {
  auto s = std::dynamic_pointer_cast<Sprite>(sprite);
  return s ? s->sequence() : std::string();
}

ImagePtr uiImage(const std::string& name, double w, double h, const GroupPtr& parent) {
  App& a = app();
  return a.stage->newImageRect(a.resourcePath(name), w, h, parent);
}

TextPtr uiText(const std::string& text, const std::string& font, double size, Color color,
               const GroupPtr& parent) {
  auto t = app().stage->newText(text, FontChoice::installedOr(font), size, parent);
  t->setColor(color);
  return t;
}

namespace {

// A key missing from either map leaves that field of the art at its default; the menu options are
// still returned.
MenuPieceArt pieceArt(const std::string& key) {
  App& a = app();
  MenuPieceArt art;
  if (auto s = a.spriteSheets.find(key); s != a.spriteSheets.end()) art.sheet = s->second;
  if (auto s = a.spriteSets.find(key); s != a.spriteSets.end()) art.sequences = s->second;
  return art;
}

}  // namespace

NativeMenuOptions browserMenuOptions(std::vector<MenuItem> items, double dimAlphaAndroid,
                                     double dimAlphaOther) {
  App& a = app();
  NativeMenuOptions o;
  o.style = a.isAndroid() ? MenuStyle::Anchored : MenuStyle::ActionSheet;
  o.screenWidth = getCurrentScreenWidth();
  o.screenHeight = getCurrentScreenHeight();
  o.dimAlpha = a.isAndroid() ? dimAlphaAndroid : dimAlphaOther;
  o.items = std::move(items);
  o.androidTop = pieceArt("nativeAndroidTopButtonBackgroundsSS");
  o.androidCenter = pieceArt("nativeAndroidCenterButtonBackgroundsSS");
  o.sheetPieces = pieceArt("nativeButtonBackgroundsSS");
  o.anchoredFont = getFontName("SFUIText-Light");
  o.sheetFont = getFontName("SFUIText-Regular");
  o.cancelFont = getFontName("SFUIText-Semibold");
  return o;
}

// Availability is tested first, and each refusal returns early, which keeps the achievement at the
// end for calls that did open a pop-up.
void showSharePopup(const std::string& text, const std::string& image, const std::string& link) {
  App& a = app();
  if (a.isAndroid()) {
    if (!a.popups->canShowPopup("social")) {
      a.alerts->showAlert("Cannot access the social plugin",
                          "You have to upgrade to newer Android version", {"OK"});
      return;
    }
    a.popups->showSocial(SocialShare{"share", text, {image}, {link}, sharePopupListener});
  } else {
    if (!a.popups->canShowPopup("activity")) {
      a.alerts->showAlert("Cannot access the activity controller.", "Are you using iOS 7 or later?",
                          {"OK"});
      return;
    }
    a.popups->showActivity(ActivityShare{{{ActivityItem::Kind::Image, image},
                                          {ActivityItem::Kind::Text, text},
                                          {ActivityItem::Kind::Url, link}},
                                         sharePopupListener});
  }
  // Unlocked as soon as the pop-up has been requested: the listener only logs, so a share the user
  // then abandons counts as well.
  unlockAppAchievement("sharewithfriends");
}

void sharePopupListener(const PopupEvent& event) {
  App& a = app();
  std::string line =
      "Share popup: name " + event.name + ", type " + event.type + ", action " + event.action;
  // The two pop-ups report different details: the line ends with `limitReached` on Android and
  // with the chosen `activity` elsewhere.
  if (a.isAndroid())
    line += std::string(", limitReached ") + (event.limitReached ? "true" : "false");
  else
    line += ", activity " + event.activity;
  a.log.print(line);
}

void showStorePage(const std::string& storeLink) {
  // One string fills the first two fields, since the caller has already picked the link for the
  // running platform.
  app().popups->showAppStore(AppStorePage{storeLink, storeLink, {"google"}, ""});
}

}  // namespace vs
