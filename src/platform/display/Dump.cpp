/*
 * Turns a display object and everything beneath it into nested JSON. Fields common to all objects
 * are written first, then a switch on the kind adds its own, with groups recursing into their
 * children, and the run-time fields come last. The tree is only read.
 */
#include "platform/display/Dump.h"

#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"

namespace vs {

nlohmann::json dumpTree(const DisplayObject& obj) {
  nlohmann::json j;
  j["kind"] = displayKindName(obj.kind());
  if (!obj.name().empty()) j["name"] = obj.name();
  j["x"] = obj.x();
  j["y"] = obj.y();
  // Both scales appear together or not at all: 2 by 1 writes both keys, 1 by 1 neither.
  if (obj.xScale() != 1 || obj.yScale() != 1) {
    j["xScale"] = obj.xScale();
    j["yScale"] = obj.yScale();
  }
  j["rotation"] = obj.rotation();
  j["alpha"] = obj.alpha();
  j["isVisible"] = obj.isVisible();
  if (obj.isRemoved()) j["removed"] = true;
  const Bounds b = obj.contentBounds();
  j["bounds"] = {b.xMin, b.yMin, b.xMax, b.yMax};
  switch (obj.kind()) {
    case DisplayKind::Group: {
      // Set to an array up front so that an empty group gives [] and not null.
      auto& kids = j["children"] = nlohmann::json::array();
      for (const auto& c : static_cast<const Group&>(obj).children()) kids.push_back(dumpTree(*c));
      break;
    }
    case DisplayKind::Rect:
    case DisplayKind::Circle:
      j["width"] = obj.width();
      j["height"] = obj.height();
      break;
    case DisplayKind::Image:
      j["width"] = obj.width();
      j["height"] = obj.height();
      j["path"] = static_cast<const Image&>(obj).path();
      break;
    case DisplayKind::Text: {
      const auto& t = static_cast<const Text&>(obj);
      j["text"] = t.text();
      j["font"] = t.font();
      j["size"] = t.fontSize();
      break;
    }
    case DisplayKind::Sprite: {
      const auto& s = static_cast<const Sprite&>(obj);
      j["sequence"] = s.sequence();
      j["frame"] = s.frame();
      j["sheetFrame"] = s.currentSheetFrame();
      j["isPlaying"] = s.isPlaying();
      break;
    }
  }
  obj.forEachField([&j](std::string_view k, const Value& v) {
    // Indexing creates "fields" on the first visit, so an object without fields has no such key.
    auto& f = j["fields"][std::string(k)];
    if (auto* n = asNumber(v))
      f = *n;
    else if (auto* bo = asBool(v))
      f = *bo;
    else if (auto* s = asText(v))
      f = *s;
    else
      f = nullptr;
  });
  return j;
}

}  // namespace vs
