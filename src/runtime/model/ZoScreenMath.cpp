#include "runtime/model/ZoScreenMath.h"

#include "platform/core/Log.h"

namespace vs {

void ZoScreenMath::print(Log& log) const { print(log, "ZoScreenMath"); }

void ZoScreenMath::print(Log& log, std::string_view title) const {
  // Only the fields a node's type reads are of interest: the others are shown only when they
  // differ from a new node's.
  static const ZoScreenMath defaults;
  ModelDump d(log, title);
  auto changed = [&d](std::string_view name, const auto& value, const auto& initial) {
    if (value != initial) d.field(name, value);
  };
  d.field("parentScreenName", get_parentScreenName());
  d.field("mathName", mathName_);
  d.field("mathType", mathType_);
  if (leftSide_) d.line("leftSide: (expression)");
  if (rightSide_) d.line("rightSide: (expression)");
  changed("operator", get_operator(), defaults.get_operator());
  dumpMathValues(*this, defaults, changed);
}

}  // namespace vs
