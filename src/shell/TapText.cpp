#include "shell/TapText.h"

#include "platform/display/Text.h"

namespace vs {

namespace {

// Whether the content point lies inside the clip of every ancestor that has one.
bool insideClips(const DisplayObject& obj, Point p) {
  for (auto g = obj.parent(); g; g = g->parent()) {
    if (!g->clip()) continue;
    Point local = g->contentToLocal(p.x, p.y);
    if (!g->clip()->contains(local.x, local.y)) return false;
  }
  return true;
}

// Last drawn first: children from the top down, each subtree before the ones under it.
std::optional<Point> search(const DisplayObjectPtr& node, const std::string& text) {
  if (node->isRemoved() || !node->isVisible() || node->alpha() <= 0) return std::nullopt;
  if (node->kind() == DisplayKind::Group) {
    const auto& kids = static_cast<const Group&>(*node).children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (auto hit = search(*it, text)) return hit;
    return std::nullopt;
  }
  if (node->kind() != DisplayKind::Text) return std::nullopt;
  if (static_cast<const Text&>(*node).text() != text) return std::nullopt;
  Bounds b = node->contentBounds();
  Point centre{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  if (!insideClips(*node, centre)) return std::nullopt;
  return centre;
}

}  // namespace

std::optional<Point> findVisibleText(const Stage& stage, const std::string& text) {
  if (auto hit = search(stage.nativeLayer(), text)) return hit;
  return search(stage.root(), text);
}

}  // namespace vs
