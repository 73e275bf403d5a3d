/*
 * Feeds SDL's events into Input and Stage. pollAll() drains the queue through handle(), which maps
 * pointer positions to content coordinates with the current viewport and leaves window events to
 * handleWindow(). mouseDown_ and fingers_ remember which presses were passed on, so moves and
 * releases without one are dropped, and suspended_ folds several window events into one change of
 * state.
 */
#include "platform/input/sdl/DesktopInput.h"

#include <algorithm>
#include <cctype>

namespace vs {

// A key that SDL has no name for gives an empty string.
std::string keyNameFor(SDL_Keycode key) {
  if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "back";
  std::string n = SDL_GetKeyName(key);
  std::transform(n.begin(), n.end(), n.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return n;
}

DesktopInput::DesktopInput(Input& input, Stage& stage, std::function<Viewport()> viewport)
    : input_(input), stage_(stage), viewport_(std::move(viewport)) {}

void DesktopInput::pollAll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

bool DesktopInput::handleWindow(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      if (onQuit_) onQuit_();
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      if (e.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        // The button may come up elsewhere, unseen: the touch ends here.
        mouseDown_ = false;
        int x = 0, y = 0;
        // A window event carries no pointer position, so SDL is asked for it.
        SDL_GetMouseState(&x, &y);
        Point p = viewport_().windowToContent(x, y);
        // Sent before the suspend event, so the app has no mouse touch open when it goes to the
        // background.
        input_.touch("cancelled", kMouseTouch, p.x, p.y);
      }
      if (!suspended_) {
        suspended_ = true;
        input_.system("applicationSuspend");
      }
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      if (suspended_) {
        suspended_ = false;
        input_.system("applicationResume");
      }
      return true;
    default:
      return false;
  }
}

bool DesktopInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      if (onQuit_) onQuit_();
      return true;
    case SDL_WINDOWEVENT:
      return handleWindow(e.window);
    case SDL_MOUSEBUTTONDOWN:
      // Touch screens also send mouse events; the finger events below serve those.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      {
        mouseDown_ = true;
        Point p = viewport_().windowToContent(e.button.x, e.button.y);
        input_.touch("began", kMouseTouch, p.x, p.y);
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      {
        Point p = viewport_().windowToContent(e.motion.x, e.motion.y);
        input_.touch("moved", kMouseTouch, p.x, p.y);
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      // A release after a focus loss finds mouseDown_ already false and is dropped, so a cancelled
      // touch does not end a second time.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
        return false;
      {
        mouseDown_ = false;
        Point p = viewport_().windowToContent(e.button.x, e.button.y);
        input_.touch("ended", kMouseTouch, p.x, p.y);
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Viewport vp = viewport_();
      // Finger positions are fractions of the window.
      Point p = vp.windowToContent(e.tfinger.x * vp.windowWidth, e.tfinger.y * vp.windowHeight);
      if (e.type == SDL_FINGERDOWN) {
        // Every press takes a new id, even if SDL uses a finger id again: the first finger is 100,
        // and the next press is 101 although the first has lifted.
        TouchId id = nextFinger_++;
        fingers_[e.tfinger.fingerId] = id;
        input_.touch("began", id, p.x, p.y);
      } else {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) return false;
        TouchId id = it->second;
        // The id was copied out above because erasing invalidates the iterator.
        if (e.type == SDL_FINGERUP) fingers_.erase(it);
        input_.touch(e.type == SDL_FINGERUP ? "ended" : "moved", id, p.x, p.y);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_F5) {
        // Holding F5 turns the device once. Its repeats and its release are used up here too, so
        // key listeners do not see F5.
        if (down && !e.key.repeat) {
          stage_.rotate();
          if (onRotate_) onRotate_();
        }
        return true;
      }
      if (down) {
        // Tilting starts from the current gravity, and key repeats count, so holding an arrow
        // keeps tilting until the clamp stops it.
        double gx = input_.xGravity(), gy = input_.yGravity(), gz = input_.zGravity();
        bool tilt = true;
        switch (k) {
          case SDLK_LEFT:
            gx -= kTiltStep;
            break;
          case SDLK_RIGHT:
            gx += kTiltStep;
            break;
          case SDLK_UP:
            gy += kTiltStep;
            break;
          case SDLK_DOWN:
            gy -= kTiltStep;
            break;
          case SDLK_PAGEUP:
            gz += kTiltStep;
            break;
          case SDLK_PAGEDOWN:
            gz -= kTiltStep;
            break;
          default:
            tilt = false;
        }
        if (tilt) {
          AccelerometerEvent ev;
          ev.xGravity = std::clamp(gx, -1.0, 1.0);
          ev.yGravity = std::clamp(gy, -1.0, 1.0);
          ev.zGravity = std::clamp(gz, -1.0, 1.0);
          // Taken after the clamp, so pushing on at the limit gives no change: 1 plus a step is
          // cut back to 1, and xInstant is 0. It must also come before accelerometer(), which
          // overwrites the gravity read here.
          ev.xInstant = ev.xGravity - input_.xGravity();
          ev.yInstant = ev.yGravity - input_.yGravity();
          ev.zInstant = ev.zGravity - input_.zGravity();
          // deltaTime is left at 0 for Input to fill in. The key is not used up by tilting and
          // goes on to the key listeners below.
          input_.accelerometer(ev);
        }
      }
      // A held back key counts as one press; other keys pass their repeats on as further "down"
      // events.
      if (e.key.repeat && keyNameFor(k) == "back") return true;
      KeyEvent ev;
      ev.keyName = keyNameFor(k);
      ev.phase = down ? "down" : "up";
      const Uint16 mod = e.key.keysym.mod;
      ev.isShiftDown = (mod & KMOD_SHIFT) != 0;
      ev.isCtrlDown = (mod & KMOD_CTRL) != 0;
      ev.isAltDown = (mod & KMOD_ALT) != 0;
      input_.key(ev);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vs
