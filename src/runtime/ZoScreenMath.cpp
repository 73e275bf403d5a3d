/*
 * Prints one expression node as a dump of its own fields, without going down into its two sides.
 * The screen, name and type are written even when they are empty, and the remaining values are
 * compared with those of a default node that is built on the first call and kept for later ones.
 */
#include "runtime/ZoScreenMath.h"

namespace vs {

void ZoScreenMath::print(Log& log) const { print(log, "ZoScreenMath"); }

void ZoScreenMath::print(Log& log, std::string_view title) const {
  // Only the fields a node's type reads are of interest: the others are shown only when they
  // differ from a new node's.
  static const ZoScreenMath defaults;
  ModelDump d(log, title);
  // A mathNumberValue of 0 equals the default and prints no line, 5 prints its value, and a field
  // without a value differs from 0 and prints nil.
  auto changed = [&d](std::string_view name, const auto& value, const auto& initial) {
    if (value != initial) d.field(name, value);
  };
  d.field("parentScreenName", parentScreenName_);
  d.field("mathName", mathName_);
  d.field("mathType", mathType_);
  // A side is only marked as present; its contents appear when print is called on that node, as
  // the walk in ZoScreenECA::print does.
  if (leftSide_) d.line("leftSide: (expression)");
  if (rightSide_) d.line("rightSide: (expression)");
  changed("operator", operator_, defaults.operator_);
  changed("mathVariableName", mathVariableName_, defaults.mathVariableName_);
  changed("mathNumberValue", mathNumberValue_, defaults.mathNumberValue_);
  changed("mathRandomNumberFromValue", mathRandomNumberFromValue_,
          defaults.mathRandomNumberFromValue_);
  changed("mathRandomNumberToValue", mathRandomNumberToValue_, defaults.mathRandomNumberToValue_);
  changed("mathBooleanValue", mathBooleanValue_, defaults.mathBooleanValue_);
  changed("mathStringValue", mathStringValue_, defaults.mathStringValue_);
  changed("mathGameObjectPropertyPropertyType", mathGameObjectPropertyPropertyType_,
          defaults.mathGameObjectPropertyPropertyType_);
  changed("mathGameObjectPropertyGameObjectType", mathGameObjectPropertyGameObjectType_,
          defaults.mathGameObjectPropertyGameObjectType_);
  changed("mathGameObjectPropertyGameObjectName", mathGameObjectPropertyGameObjectName_,
          defaults.mathGameObjectPropertyGameObjectName_);
  changed("mathGameObjectPropertyGameObjectScreenType", mathGameObjectPropertyGameObjectScreenType_,
          defaults.mathGameObjectPropertyGameObjectScreenType_);
  changed("mathEventType", mathEventType_, defaults.mathEventType_);
  changed("functionType", functionType_, defaults.functionType_);
}

}  // namespace vs
