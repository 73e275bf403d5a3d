#pragma once
// A sound of the project, addressed by its file name. Loading, playing and the channel it
// holds come with the sound player.
#include "runtime/model/ModelField.h"

namespace vs {

class ZoSound {
  VS_MODEL_FIELD(OptText, soundName, "")

 public:
  void print(Log& log) const;
};

}  // namespace vs
