#pragma once
// Turns SDL events into Input calls: the mouse is touch id 1 (mapped from window to content
// coordinates), SDL finger events are real multitouch (ids from 100), Escape is the "back"
// key, F5 turns the device (Stage::rotate fires the resize event), the arrow keys and
// PageUp/PageDown tilt it (accelerometer), closing the window calls the quit callback.
// The window standing for the phone's screen, its minimizing or losing the focus is the app
// going to the background: the system event "applicationSuspend"; restoring it or giving it
// the focus again brings the app back: "applicationResume". Each change is raised once, however
// many window events carry it. Resizing the window is no device event at all (the window
// only zooms); F5 turns the device.
#include <SDL.h>

#include <functional>
#include <map>

#include "platform/input/Input.h"
#include "platform/render/Viewport.h"

namespace vs {

class DesktopInput {
 public:
  static constexpr TouchId kMouseTouch = 1;
  static constexpr TouchId kFirstFingerTouch = 100;
  static constexpr double kTiltStep = 0.1;

  // viewport() gives the current window-to-content mapping (the window's).
  DesktopInput(Input& input, Stage& stage, std::function<Viewport()> viewport);

  void setQuitCallback(std::function<void()> fn) { onQuit_ = std::move(fn); }
  // Called after F5 turned the device (the window refits itself there).
  void setRotateCallback(std::function<void()> fn) { onRotate_ = std::move(fn); }
  // Handles one event; true when it was used.
  bool handle(const SDL_Event& e);
  // Drains SDL's queue through handle().
  void pollAll();
  // True between "applicationSuspend" and the next "applicationResume".
  bool suspended() const { return suspended_; }

 private:
  Input& input_;
  Stage& stage_;
  std::function<Viewport()> viewport_;
  std::function<void()> onQuit_, onRotate_;
  bool handleWindow(const SDL_WindowEvent& e);
  bool mouseDown_ = false;
  bool suspended_ = false;
  std::map<SDL_FingerID, TouchId> fingers_;
  TouchId nextFinger_ = kFirstFingerTouch;
};

// The key name a listener sees for an SDL key: "back" for Escape, else SDL's name in lower
// case ("a", "left", "space", "return").
std::string keyNameFor(SDL_Keycode key);

}  // namespace vs
