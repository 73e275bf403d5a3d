#pragma once
// Pieces both browsers draw with: sprites of the interface sheets, images and texts in a
// group, and the platform's pop-ups as the browsers open them (share, mail, store page) with
// their fallbacks when the device does not offer one.
#include <string>
#include <vector>

#include "platform/dialogs/NativeMenu.h"
#include "platform/dialogs/Popups.h"
#include "platform/display/Stage.h"

namespace vs {

// A sprite of an interface sheet showing one frame; null when the sheet is not loaded.
SpritePtr uiSprite(const std::string& sheetKey, const std::string& frame, const GroupPtr& parent);
// The frame a sprite of the interface sheets shows ("" for none).
std::string frameOf(const DisplayObjectPtr& sprite);
// An image of the resource folder ("ui/line.png") at a size; null when it cannot be read.
ImagePtr uiImage(const std::string& name, double w, double h, const GroupPtr& parent);
TextPtr uiText(const std::string& text, const std::string& font, double size, Color color,
               const GroupPtr& parent);

// The art and fonts of the platform's pop-up menu, for a menu of the given items.
NativeMenuOptions browserMenuOptions(std::vector<MenuItem> items, double dimAlphaAndroid,
                                     double dimAlphaOther);

// The share pop-up: the social pop-up on Android, the activity sheet elsewhere, each with the
// text, one image (a full path) and the link; then the "sharewithfriends" achievement. When
// the platform does not offer it, its alert instead and no achievement.
void showSharePopup(const std::string& text, const std::string& image, const std::string& link);
void sharePopupListener(const PopupEvent& event);

// The mail composer when the device has a mail account; else the no-account alert. True
// when the composer opened.
bool showMailComposer(const MailMessage& mail);

// The store page of an app id (iOS) or package name (Android), from Google's store on
// Android; opened without an availability test.
void showStorePage(const std::string& storeLink);

}  // namespace vs
