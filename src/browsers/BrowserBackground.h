#pragma once
// The backdrop both browsers are drawn on.
#include "platform/display/DisplayObject.h"

namespace vs {

// Sets the stage's background to the browsers' colour and puts a full-screen rectangle of it
// into the screens' layer.
DisplayObjectPtr drawBrowserBackground();

}  // namespace vs
