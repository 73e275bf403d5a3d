/*
 * Writes a ZoSound's fields to the log through a ModelDump.
 */
#include "runtime/model/ZoSound.h"

namespace vs {

void ZoSound::print(Log& log) const {
  ModelDump d(log, "ZoSound");
  d.field("soundName", soundName_);
}

}  // namespace vs
