#include "runtime/ZoScreenMath.h"

namespace vs {

void ZoScreenMath::print(Log& log) const { print(log, "ZoScreenMath"); }

void ZoScreenMath::print(Log& log, std::string_view title) const {
  ModelDump d(log, title);
  d.field("parentScreenName", parentScreenName_);
  d.field("mathName", mathName_);
  d.field("mathType", mathType_);
  d.line(std::string("leftSide: ") + (leftSide_ ? "(expression)" : "nil"));
  d.line(std::string("rightSide: ") + (rightSide_ ? "(expression)" : "nil"));
  d.field("operator", operator_);
  d.field("mathVariableName", mathVariableName_);
  d.field("mathNumberValue", mathNumberValue_);
  d.field("mathRandomNumberFromValue", mathRandomNumberFromValue_);
  d.field("mathRandomNumberToValue", mathRandomNumberToValue_);
  d.field("mathBooleanValue", mathBooleanValue_);
  d.field("mathStringValue", mathStringValue_);
  d.field("mathGameObjectPropertyPropertyType", mathGameObjectPropertyPropertyType_);
  d.field("mathGameObjectPropertyGameObjectType", mathGameObjectPropertyGameObjectType_);
  d.field("mathGameObjectPropertyGameObjectName", mathGameObjectPropertyGameObjectName_);
  d.field("mathGameObjectPropertyGameObjectScreenType",
          mathGameObjectPropertyGameObjectScreenType_);
  d.field("mathEventType", mathEventType_);
  d.field("functionType", functionType_);
}

}  // namespace vs
