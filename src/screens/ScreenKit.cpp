/*
 * Creates sprites from the app's loaded sheets and attaches the press behaviour its buttons share,
 * using the input focus to tie a press to one touch.
 */
#include "screens/ScreenKit.h"

#include "shell/App.h"

namespace vs {

SpritePtr newSheetSprite(const std::string& key, const std::string& sequence,
                         const GroupPtr& parent) {
  App& a = app();
  auto sheet = a.spriteSheets.find(key);
  auto set = a.spriteSets.find(key);
  // A sheet and its sequence set share one key, and both must be there.
  if (sheet == a.spriteSheets.end() || set == a.spriteSets.end()) return nullptr;
  auto s = a.stage->newSprite(sheet->second, set->second, parent);
  if (s) s->setSequence(sequence);
  return s;
}

void addButtonBehaviour(const DisplayObjectPtr& obj, std::function<void(bool pressed)> look,
                        std::function<void()> act) {
  if (!obj) return;
  obj->addTouchListener([look = std::move(look), act = std::move(act)](TouchEvent& e) {
    auto self = e.targetObject();
    if (!self) return false;
    Input& input = *app().input;
    if (e.phase == "began") {
      input.setFocus(self, e.id);
      if (look) look(true);
      return true;
    }
    if (input.focus(e.id) != self) return false;
    if (e.phase == "ended" || e.phase == "cancelled") {
      // Focus is released before the callbacks run, since act may remove the object, as closing a
      // menu does. Either callback may be null.
      input.setFocus(nullptr, e.id);
      if (look) look(false);
      if (act) act();
    }
    return true;
  });
}

}  // namespace vs
