#pragma once
// A JSON dump of a display tree for tests and the headless driver's "state" step: per node
// its kind, name, x, y, xScale, yScale, rotation, alpha, visibility, size, content bounds,
// and by kind the text, sequence and frame, image path; groups list their children.
#include <nlohmann/json.hpp>

#include "platform/display/DisplayObject.h"

namespace vs {

nlohmann::json dumpTree(const DisplayObject& obj);

}  // namespace vs
