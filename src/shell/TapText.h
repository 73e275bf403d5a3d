#pragma once
// Finding what a script presses by its label: the topmost visible text object showing
// exactly a text, as a finger would find it (the native layer above the app, later-drawn
// objects above earlier ones; hidden, transparent or clipped-away texts do not count).
#include <optional>
#include <string>

#include "platform/display/Stage.h"

namespace vs {

// The content point at the centre of that text, or nullopt when none is visible.
std::optional<Point> findVisibleText(const Stage& stage, const std::string& text);

}  // namespace vs
