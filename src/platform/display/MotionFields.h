#pragma once
// The run-time fields that move an object every frame: whether it has a body, its speeds and
// direction, and the flags by which a script tells the frame loop what it edited. Each display
// object keeps them typed, so that the loop reads and writes them without a lookup by name.
//
// By name (DisplayObject::field, setField, eraseField) they are seen as any other field. A slot
// holds a number or a boolean as such; a value of any other kind (a text, or no value) set under
// a slot's name is kept with the object's other fields, and the slot then holds neither a number
// nor a boolean.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vs {

enum class MotionField : std::uint8_t {
  hasBody,
  xSpeed,
  ySpeed,
  xDirection,
  yDirection,
  xSpeedUpdated,
  ySpeedUpdated,
  rotationUpdated,
  directionUpdated,
};
inline constexpr std::size_t kMotionFieldCount = 9;

// The name of a field, and the field of a name (none for any other name).
std::string_view motionFieldName(MotionField f);
std::optional<MotionField> motionFieldNamed(std::string_view name);

class MotionFields {
 public:
  // What a slot holds: nothing, a number, a boolean, or (Other) a value of another kind, which
  // its object keeps under the slot's name with its other fields.
  enum class Kind : std::uint8_t { None, Number, Boolean, Other };

  Kind kind(MotionField f) const { return kinds_[index(f)]; }
  // The number held, or `fallback` when the slot holds no number.
  double number(MotionField f, double fallback = 0) const {
    return kind(f) == Kind::Number ? values_[index(f)] : fallback;
  }
  // Whether the slot holds the boolean true; and the boolean held, if any.
  bool isTrue(MotionField f) const { return kind(f) == Kind::Boolean && values_[index(f)] != 0; }
  std::optional<bool> boolean(MotionField f) const {
    if (kind(f) != Kind::Boolean) return std::nullopt;
    return values_[index(f)] != 0;
  }

  void setNumber(MotionField f, double v) {
    values_[index(f)] = v;
    kinds_[index(f)] = Kind::Number;
  }
  void setBoolean(MotionField f, bool v) {
    values_[index(f)] = v ? 1 : 0;
    kinds_[index(f)] = Kind::Boolean;
  }
  void setKind(MotionField f, Kind k) { kinds_[index(f)] = k; }

 private:
  static std::size_t index(MotionField f) { return static_cast<std::size_t>(f); }
  std::array<double, kMotionFieldCount> values_{};
  std::array<Kind, kMotionFieldCount> kinds_{};
};

}  // namespace vs
