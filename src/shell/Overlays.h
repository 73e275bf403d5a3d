#pragma once
// The two overlays the whole app shares: the touch-swallowing loading overlay and the
// turn-the-device overlay shown while the content's shape does not match mForcedOrientation.
#include "platform/display/Stage.h"

namespace vs {

void showLoading();
void hideLoading();
bool isLoadingShown();
void checkOrientation();
void onResize(const ResizeEvent& event);

}  // namespace vs
