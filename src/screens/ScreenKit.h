#pragma once
// Pieces the app's own screens share: sheet sprites and the app's button pattern.
#include <functional>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

namespace vs {

// A sprite of one of the interface sheets showing sequence; nullptr when the sheet is missing.
SpritePtr newSheetSprite(const std::string& key, const std::string& sequence,
                         const GroupPtr& parent);

// The app's button pattern on obj: "began" takes the touch's focus and calls look(true);
// "ended" or "cancelled" acts only for the touch that holds the focus: it releases the focus,
// calls look(false) and then act(). A touch that does not hold the focus passes on.
void addButtonBehaviour(const DisplayObjectPtr& obj, std::function<void(bool pressed)> look,
                        std::function<void()> act);

}  // namespace vs
