#pragma once
// The run-time side of the project's screens (ZoScreen): loading a screen into its camera and
// HUD layers, the measure of its world for the camera, the frame loop (clock, bound texts,
// camera follow, frame rules, object motion), the listeners of screen touches, collisions and
// tilt, the one dispatch rule by which every event list fires, and the tear-down.
//
// Contract:
// - Every listener and every dispatch works on the current screen (setCurrent), never on the
//   screen that registered it. A "Change Screen" made by a rule swaps the current screen at
//   once; the rest of that dispatch runs against the new one, up to the length read first.
// - Listeners live from a screen's load to its tear-down; touch, collision and accelerometer
//   ones only when the screen's top-level rules hold such an event.
// - Walk order: elements and rules in the project's document order. A record that replaced an
//   earlier one of the same name sits at the earlier one's position, so of elements sharing a
//   zPos the one found last in that order takes it, and of equal world edges the one found
//   first keeps the bound's name.
// - A load whose "Game Init" rules changed the screen ends there: the new screen is loaded and
//   the left one registers nothing. Screen changes that set each other off stop after
//   kMaxScreenChain nested changes, with one console line; the screen then shown stays. A
//   change to a screen that is not one of this game's is refused the same way, and so is one
//   asked while a screen is being removed (by its "Game End" rules). A loaded screen is not
//   loaded again; each loaded screen has one frame listener.
// - After stop() nothing of the game runs: no listener, no pending collision timer, and
//   loads and changes do nothing.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FrameEvents.h"
#include "platform/core/Timers.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "runtime/play/GameObject.h"

namespace vs {

class ZoProject;
class ZoScreen;
class ZoScreenECA;
enum class ZoEventList;

// Nested screen changes (a "Game Init" that changes the screen, whose own changes it back...).
inline constexpr int kMaxScreenChain = 16;
// mDeltaTime when the timer jumped back or more than a second passed.
inline constexpr double kDefaultDeltaMs = 16.666666666666668;
// The travel along one axis beyond which a release is a slide that way.
inline constexpr double kSlideTravel = 20;

// The frame clock and the touch start point: the app's globals, or the runtime's own.
struct ScreenGlobals {
  double* mStartingXPos = nullptr;
  double* mStartingYPos = nullptr;
  double* mDeltaTime = nullptr;
  double* mGameTime = nullptr;
  double* mCurrentTime = nullptr;
};

// What a load is told: the app screen to return to (by its module name), for the exit button.
struct LoadOptions {
  std::optional<std::string> returnTo;
};

struct ScreenServices {
  // stage, physics, input, log, sheets, resolveFile, fontName and builtIns for the game
  // objects; their currentScreen and execute are this runtime's own.
  GameObjectServices objects;
  ZoProject* project = nullptr;
  FrameEvents* frames = nullptr;
  Timers* timers = nullptr;
  // mGameHolder: where a loaded screen's root group goes.
  GroupPtr gameHolder;
  ScreenGlobals globals;
  // The platform's millisecond timer.
  std::function<double()> millis;
  // Runs one rule node with its context (ZoScreenECA::execute).
  std::function<void(const ZoScreenECA&, const RuleContext&)> execute;
  // clear_timerList of the screen at that position of the project's screens.
  std::function<void(std::size_t screen)> clearTimerList;
  // Step 8 of a load: the exit button, made by the hook when there is none yet.
  std::function<void(const LoadOptions&)> exitButton;
};

// A display object of the current screen as the layers hold it.
struct LayeredObject {
  DisplayObjectPtr object;
  const char* layer;  // "camera" or "hud"
};

class GameScreens {
 public:
  // One runtime screen per screen of the project, each with a game object per element.
  explicit GameScreens(ScreenServices services);
  ~GameScreens();
  GameScreens(const GameScreens&) = delete;
  GameScreens& operator=(const GameScreens&) = delete;

  // mGameManager.currentScreen.
  const ZoScreen* currentScreen() const;
  void setCurrent(const ZoScreen* screen);
  // The current screen's position in the project's screens.
  std::optional<std::size_t> currentIndex() const { return current_; }

  // loadScreen and removeScreen of the current screen.
  void loadScreen(const LoadOptions& options = {});
  void removeScreen();
  // removeScreen, then `between` (the memory log), then the new current screen's load. Not
  // carried out while a screen is being removed (its "Game End" rules asked for it), with a
  // console line naming `askedBy` (the rule).
  void changeScreen(const ZoScreen& screen, const std::function<void()>& between = {},
                    std::string_view askedBy = {});
  // Whether the current screen is loaded (and not yet torn down).
  bool isLoaded() const;

  // Fires an event list of the current screen by the dispatch rule.
  void fire(ZoEventList list, const RuleContext& context,
            const std::function<bool(const ZoScreenECA&)>& filter = {});

  void onEnterFrame();
  void onScreenTouch(const TouchEvent& event);
  void onCollision(const CollisionEvent& event);
  void onAccelerometer(const AccelerometerEvent& event);
  // updateObjectMotion, for one display object.
  void updateObjectMotion(DisplayObject& object, double deltaMs);

  // The game was left: tear-down of nothing, but every listener and pending timer goes and
  // nothing of the game runs later.
  void stop();
  bool stopped() const { return stopped_; }

  // The run-time side of an element (positions in document order), or nullptr.
  GameObject* gameObject(std::size_t screen, std::size_t element);
  // Whether the screen at that position is loaded (and not yet torn down).
  bool isScreenLoaded(std::size_t screen) const;
  // The current screen's groups (nullptr while it is not loaded).
  GroupPtr screenHolder() const;
  GroupPtr cameraHolder() const;
  // The current screen's display objects in layer order: the camera layer bottom to top
  // (spawned instances in their holder's order), then the HUD layer.
  std::vector<LayeredObject> displayObjects() const;

  // Listeners registered now (frame, touch, collision, accelerometer), for tests.
  struct Registered {
    bool frame = false, touch = false, collision = false, accelerometer = false;
  };
  Registered registered() const;
  std::size_t pendingCollisionTimers() const { return collisionTimers_.size(); }

 private:
  struct Screen;
  Screen* cur() const;
  void unregister(Screen& screen);
  void followCamera(Screen& screen);
  void updateBoundTexts(Screen& screen);
  void measureWorld(Screen& screen);
  void layer(Screen& screen);
  void note(const std::string& line) const;

  ScreenServices s_;
  ScreenGlobals own_;
  double ownValues_[5] = {0, 0, 0, 0, 0};
  std::vector<std::unique_ptr<Screen>> screens_;
  std::optional<std::size_t> current_;
  std::vector<TimerId> collisionTimers_;
  int chain_ = 0;
  // Above 0 while a screen's "Game End" rules run.
  int removing_ = 0;
  // The game's first frame has been counted.
  bool clockStarted_ = false;
  bool stopped_ = false;
  // Timer listeners hold it weakly: they do nothing once this runtime is gone.
  std::shared_ptr<GameScreens*> self_ = std::make_shared<GameScreens*>(this);
};

}  // namespace vs
