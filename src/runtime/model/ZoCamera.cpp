/*
 * Writes a camera record to the log field by field, each value under its own name.
 */
#include "runtime/model/ZoCamera.h"

namespace vs {

void ZoCamera::print(Log& log) const {
  ModelDump d(log, "ZoCamera");
  d.field("boundedGameObjectName", boundedGameObjectName_);
  d.field("leftBound", leftBound_);
  d.field("rightBound", rightBound_);
  d.field("topBound", topBound_);
  d.field("bottomBound", bottomBound_);
  // The project reader sets none of the fields from here on, so a dump taken right after a read
  // shows empty names and zeros.
  d.field("leftBoundObjectName", leftBoundObjectName_);
  d.field("rightBoundObjectName", rightBoundObjectName_);
  d.field("topBoundObjectName", topBoundObjectName_);
  d.field("bottomBoundObjectName", bottomBoundObjectName_);
  d.field("initialHolderLeft", initialHolderLeft_);
  d.field("initialHolderRight", initialHolderRight_);
  d.field("initialHolderTop", initialHolderTop_);
  d.field("initialHolderBottom", initialHolderBottom_);
  d.field("initialHolderWidth", initialHolderWidth_);
  d.field("initialHolderHeight", initialHolderHeight_);
}

}  // namespace vs
