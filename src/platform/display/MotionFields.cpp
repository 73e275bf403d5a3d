#include "platform/display/MotionFields.h"

namespace vs {

namespace {

constexpr std::array<std::string_view, kMotionFieldCount> kNames{
    "hasBody",       "xSpeed",        "ySpeed",          "xDirection",       "yDirection",
    "xSpeedUpdated", "ySpeedUpdated", "rotationUpdated", "directionUpdated",
};

}  // namespace

std::string_view motionFieldName(MotionField f) { return kNames[static_cast<std::size_t>(f)]; }

std::optional<MotionField> motionFieldNamed(std::string_view name) {
  // Told apart by length first: most names asked for are of no slot.
  if (name.size() < 6 || name.size() > 16) return std::nullopt;
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<MotionField>(i);
  return std::nullopt;
}

}  // namespace vs
