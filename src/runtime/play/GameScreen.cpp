#include "runtime/play/GameScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/display/Text.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"

namespace vs {

struct GameScreens::Screen {
  const ZoScreen* record = nullptr;
  std::vector<const ZoScreenElement*> elements;
  std::vector<std::unique_ptr<GameObject>> objects;
  // The camera's target, found once: the last object named by the camera's clip name, or
  // none; `cameraClip` is the name it was found by.
  GameObject* cameraTarget = nullptr;
  std::optional<std::string> cameraClip;
  bool cameraFound = false;
  GroupPtr screenHolder, cameraHolder;
  bool loaded = false;
  // Raised by every load and tear-down: a load that finds it changed was overtaken.
  std::uint64_t generation = 0;
  std::optional<ListenerId> frame, touch, collision, accelerometer;
};

namespace {

// The element name of a clip name: all "_"-separated pieces but the last ("Ball_ZoScreenSprite"
// gives Ball; a name without "_", such as "None", gives the empty name).
std::string_view elementNameOfClip(std::string_view clipName) {
  const auto cut = clipName.rfind('_');
  return cut == std::string_view::npos ? std::string_view() : clipName.substr(0, cut);
}

// A speed at rest as a body's read gives it: the number +0.
bool atRest(const MotionFields& m, MotionField f) {
  return m.kind(f) == MotionFields::Kind::Number && m.number(f) == 0 && !std::signbit(m.number(f));
}

bool hasEvent(const ZoScreen& screen, std::initializer_list<const char*> subTypes) {
  for (const auto& entry : screen.get_screenECAList()) {
    const ZoScreenECA* rule = recordOf(entry.second);
    if (!rule || textOf(rule->get_headType()) != "Event") continue;
    const std::string sub = textOf(rule->get_headSubType());
    for (const char* s : subTypes)
      if (sub == s) return true;
  }
  return false;
}

}  // namespace

GameScreens::GameScreens(ScreenServices services) : s_(std::move(services)) {
  double* own[5] = {&ownValues_[0], &ownValues_[1], &ownValues_[2], &ownValues_[3], &ownValues_[4]};
  ScreenGlobals& g = s_.globals;
  if (!g.mStartingXPos) g.mStartingXPos = own[0];
  if (!g.mStartingYPos) g.mStartingYPos = own[1];
  if (!g.mDeltaTime) g.mDeltaTime = own[2];
  if (!g.mGameTime) g.mGameTime = own[3];
  if (!g.mCurrentTime) g.mCurrentTime = own[4];
  s_.objects.currentScreen = [this] { return currentScreen(); };
  s_.objects.execute = [this](const ZoScreenECA& rule, const RuleContext& ctx) {
    if (!stopped_ && s_.execute) s_.execute(rule, ctx);
  };
  if (!s_.project) return;
  s_.objects.project = s_.project;
  for (const auto& entry : s_.project->get_screenList()) {
    auto screen = std::make_unique<Screen>();
    screen->record = recordOf(entry.second);
    if (screen->record)
      for (const auto& el : screen->record->get_screenElementList()) {
        const ZoScreenElement* record = recordOf(el.second);
        screen->elements.push_back(record);
        screen->objects.push_back(record ? std::make_unique<GameObject>(*record, s_.objects)
                                         : nullptr);
      }
    screens_.push_back(std::move(screen));
  }
}

GameScreens::~GameScreens() { stop(); }

void GameScreens::note(const std::string& line) const {
  if (s_.objects.log) s_.objects.log->print(line);
}

GameScreens::Screen* GameScreens::cur() const {
  return current_ && *current_ < screens_.size() ? screens_[*current_].get() : nullptr;
}

const ZoScreen* GameScreens::currentScreen() const {
  const Screen* s = cur();
  return s ? s->record : nullptr;
}

void GameScreens::setCurrent(const ZoScreen* screen) {
  current_.reset();
  for (std::size_t i = 0; i < screens_.size(); ++i)
    if (screens_[i]->record && screens_[i]->record == screen) current_ = i;
}

bool GameScreens::isLoaded() const {
  const Screen* s = cur();
  return s && s->loaded;
}

bool GameScreens::isScreenLoaded(std::size_t screen) const {
  return screen < screens_.size() && screens_[screen]->loaded;
}

GameObject* GameScreens::gameObject(std::size_t screen, std::size_t element) {
  if (screen >= screens_.size() || element >= screens_[screen]->objects.size()) return nullptr;
  return screens_[screen]->objects[element].get();
}

GroupPtr GameScreens::screenHolder() const {
  const Screen* s = cur();
  return s && s->loaded ? s->screenHolder : nullptr;
}

GroupPtr GameScreens::cameraHolder() const {
  const Screen* s = cur();
  return s && s->loaded ? s->cameraHolder : nullptr;
}

// --- the dispatch rule ---

void GameScreens::fire(ZoEventList list, const RuleContext& context,
                       const std::function<bool(const ZoScreenECA&)>& filter) {
  if (stopped_) return;
  const ZoScreen* first = currentScreen();
  if (!first) return;
  const std::size_t n = first->eventList(list).size();
  const RuleRunScope run(s_.objects.runs);
  for (std::size_t i = 0; i < n && !stopped_; ++i) {
    // Looked up anew: a child may have changed the screen.
    const ZoScreen* screen = currentScreen();
    if (!screen) return;
    const auto& rules = screen->eventList(list);
    if (i >= rules.size()) continue;
    const ZoScreenECA* rule = rules[i].get();
    if (!rule || (filter && !filter(*rule))) continue;
    const auto& children = rule->get_children();
    const std::size_t m = children.size();
    for (std::size_t j = 0; j < m && !stopped_; ++j)
      if (const ZoScreenECA* child = children[j].get())
        if (s_.execute) s_.execute(*child, context);
  }
}

// --- load and tear-down ---

void GameScreens::layer(Screen& screen) {
  const std::size_t n = screen.elements.size();
  // Position i takes the element whose zPos is i; of several, the last one found.
  std::vector<std::optional<std::size_t>> position(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ZoScreenElement* el = screen.elements[i];
    if (!el || !el->get_zPos()) continue;
    const double z = *el->get_zPos();
    if (!std::isfinite(z) || z < 0 || z >= static_cast<double>(n) || z != std::floor(z)) continue;
    position[static_cast<std::size_t>(z)] = i;
  }
  auto pass = [&](const char* onScreenType, const GroupPtr& into) {
    for (const auto& p : position) {
      if (!p) break;  // the layering stops at the first empty position
      const ZoScreenElement* el = screen.elements[*p];
      GameObject* obj = screen.objects[*p].get();
      if (!obj || textOf(el->get_onScreenType()) != onScreenType) continue;
      if (obj->located()) {
        if (obj->get_movieClip()) into->insert(obj->get_movieClip());
      } else if (obj->spawned()) {
        into->insert(obj->get_movieClipHolder());
      }
    }
  };
  pass("Camera", screen.cameraHolder);
  screen.screenHolder->insert(screen.cameraHolder);
  pass("HUD", screen.screenHolder);
}

void GameScreens::measureWorld(Screen& screen) {
  if (screen.elements.empty() || !screen.record) return;
  const double inf = std::numeric_limits<double>::infinity();
  double left = inf, right = -inf, top = inf, bottom = -inf;
  std::string leftName, rightName, topName, bottomName;
  bool any = false;
  for (std::size_t i = 0; i < screen.elements.size(); ++i) {
    const ZoScreenElement* el = screen.elements[i];
    GameObject* obj = screen.objects[i].get();
    if (!el || !obj || !obj->located() || textOf(el->get_onScreenType()) != "Camera" ||
        !obj->get_movieClip())
      continue;
    const Bounds b = obj->get_movieClip()->contentBounds();
    const std::string name(obj->spec().screenElementName);
    any = true;
    // Strict comparisons: of equal edges the first found keeps the name.
    if (b.xMin < left) left = b.xMin, leftName = name;
    if (b.xMax > right) right = b.xMax, rightName = name;
    if (b.yMin < top) top = b.yMin, topName = name;
    if (b.yMax > bottom) bottom = b.yMax, bottomName = name;
  }
  if (!any) return;
  ZoCamera* cam = screen.record->get_camera().get();
  if (!cam) return;
  cam->set_leftBoundObjectName(leftName);
  cam->set_rightBoundObjectName(rightName);
  cam->set_topBoundObjectName(topName);
  cam->set_bottomBoundObjectName(bottomName);
  cam->set_initialHolderLeft(left);
  cam->set_initialHolderRight(right);
  cam->set_initialHolderTop(top);
  cam->set_initialHolderBottom(bottom);
  cam->set_initialHolderWidth(right - left);
  cam->set_initialHolderHeight(bottom - top);
}

void GameScreens::loadScreen(const LoadOptions& options) {
  Screen* screen = cur();
  if (stopped_ || !screen || !screen->record) return;
  if (screen->loaded) {
    // Loading it over itself would leave two of its frame listeners and a second set of
    // objects behind.
    note("WARNING: screen '" + textOf(screen->record->get_screenName()) +
         "' is loaded already; it is not loaded again");
    return;
  }
  const std::size_t index = *current_;
  const std::uint64_t generation = ++screen->generation;
  // 1. The screen's own rule timers of an earlier load.
  if (s_.clearTimerList) s_.clearTimerList(index);
  // 2. Fresh groups at 0, 0.
  Stage* stage = s_.objects.stage;
  screen->screenHolder = Group::create();
  screen->cameraHolder = Group::create();
  if (stage) {
    auto rect = stage->newRect(stage->contentWidth(), stage->contentHeight(), screen->screenHolder);
    rect->setAnchor(0, 0);
    rect->setPosition(0, 0);
    rect->setAlpha(0);
  }
  screen->loaded = true;
  s_.objects.liveBoundNoted = false;
  // 3. The placed objects.
  for (auto& obj : screen->objects)
    if (obj) obj->loadGameObject();
  // 4 to 6. Depth order into the camera layer, then the HUD layer above it.
  layer(*screen);
  // 7. Anchored at its top-left corner.
  screen->screenHolder->setAnchor(0, 0);
  // 8. The exit button, made once per game.
  if (s_.exitButton) s_.exitButton(options);
  // 9.
  if (s_.gameHolder) s_.gameHolder->insert(screen->screenHolder);
  // 10.
  fire(ZoEventList::gameInitEventList, RuleContext{});
  if (stopped_ || cur() != screen || screen->generation != generation) {
    // Its "Game Init" rules changed the screen: the load ends here, the new screen stands.
    note("screen '" + textOf(screen->record->get_screenName()) +
         "' was left by its own Game Init rules");
    return;
  }
  // 11. Measured after the "Game Init" rules, with the camera layer still at 0, 0.
  measureWorld(*screen);
  // 12 to 15, one listener of each kind per loaded screen.
  unregister(*screen);
  if (s_.frames) screen->frame = s_.frames->add([this](const FrameEvent&) { onEnterFrame(); });
  Input* input = s_.objects.input;
  const ZoScreen& rec = *screen->record;
  if (input && hasEvent(rec, {"Screen Press", "Screen Release", "Screen Move", "Screen Slide"}))
    screen->touch = input->addTouchListener([this](TouchEvent& e) {
      onScreenTouch(e);
      return false;
    });
  if (s_.objects.physics && hasEvent(rec, {"Game Obj Collided"}))
    screen->collision = s_.objects.physics->addCollisionListener([this](CollisionEvent& e) {
      onCollision(e);
      return false;
    });
  if (input && hasEvent(rec, {"Accelerometer"})) {
    input->setAccelerometerInterval(30);
    screen->accelerometer = input->addAccelerometerListener(
        [this](const AccelerometerEvent& e) { onAccelerometer(e); });
  }
  // 16.
  *s_.globals.mGameTime = 0;
}

void GameScreens::unregister(Screen& screen) {
  if (screen.frame && s_.frames) s_.frames->remove(*screen.frame);
  if (screen.touch && s_.objects.input) s_.objects.input->removeTouchListener(*screen.touch);
  if (screen.collision && s_.objects.physics)
    s_.objects.physics->removeCollisionListener(*screen.collision);
  if (screen.accelerometer && s_.objects.input)
    s_.objects.input->removeAccelerometerListener(*screen.accelerometer);
  screen.frame.reset();
  screen.touch.reset();
  screen.collision.reset();
  screen.accelerometer.reset();
}

void GameScreens::removeScreen() {
  Screen* screen = cur();
  if (!screen || !screen->loaded) return;
  ++screen->generation;
  // 1. Its "Game End" rules (they run against the screen still shown). A screen change they
  // ask for is not carried out: it would tear this screen down again from inside its own
  // tear-down.
  ++removing_;
  fire(ZoEventList::gameEndEventList, RuleContext{});
  --removing_;
  // The rules may have changed the screen, which tore this one down already.
  if (!screen->loaded) return;
  screen->loaded = false;
  // 2 and 3.
  if (s_.clearTimerList && current_) s_.clearTimerList(*current_);
  unregister(*screen);
  // 4. Placed clips removed, instance lists emptied.
  for (auto& obj : screen->objects)
    if (obj) {
      obj->clear_movieClip();
      obj->clear_movieClipList();
    }
  // 5.
  if (screen->screenHolder) screen->screenHolder->removeSelf();
}

void GameScreens::changeScreen(const ZoScreen& screen, const std::function<void()>& between,
                               std::string_view askedBy) {
  if (stopped_) return;
  if (removing_ > 0) {
    note("WARNING: " + (askedBy.empty() ? std::string("a rule") : std::string(askedBy)) +
         " asks for screen '" + textOf(screen.get_screenName()) + "' while screen '" +
         (currentScreen() ? textOf(currentScreen()->get_screenName()) : std::string()) +
         "' is being removed; the change is not carried out");
    return;
  }
  if (chain_ >= kMaxScreenChain) {
    note("WARNING: screen changes set each other off too deep; staying on '" +
         (currentScreen() ? textOf(currentScreen()->get_screenName()) : std::string()) + "'");
    return;
  }
  const bool ours = std::any_of(screens_.begin(), screens_.end(),
                                [&](const auto& s) { return s->record == &screen; });
  if (!ours) {
    note("WARNING: screen '" + textOf(screen.get_screenName()) + "' is no screen of this game");
    return;
  }
  ++chain_;
  removeScreen();
  if (between) between();
  setCurrent(&screen);
  loadScreen();
  --chain_;
}

void GameScreens::stop() {
  stopped_ = true;
  for (auto& screen : screens_) unregister(*screen);
  if (s_.timers)
    for (TimerId id : collisionTimers_) s_.timers->cancel(id);
  collisionTimers_.clear();
}

GameScreens::Registered GameScreens::registered() const {
  Registered r;
  for (const auto& s : screens_) {
    r.frame = r.frame || s->frame;
    r.touch = r.touch || s->touch;
    r.collision = r.collision || s->collision;
    r.accelerometer = r.accelerometer || s->accelerometer;
  }
  return r;
}

// --- events ---

void GameScreens::onScreenTouch(const TouchEvent& event) {
  if (stopped_) return;
  RuleContext ctx{nullptr, nullptr, event};
  if (event.phase == "began") {
    *s_.globals.mStartingXPos = event.x;
    *s_.globals.mStartingYPos = event.y;
    fire(ZoEventList::gameScreenFingerPressedEventList, ctx);
  } else if (event.phase == "moved") {
    fire(ZoEventList::gameScreenFingerDraggedEventList, ctx);
  } else if (event.phase == "ended" || event.phase == "cancelled") {
    fire(ZoEventList::gameScreenFingerReleasedEventList, ctx);
    const double dx = event.x - *s_.globals.mStartingXPos;
    const double dy = event.y - *s_.globals.mStartingYPos;
    auto slide = [&](const char* direction) {
      fire(ZoEventList::gameScreenFingerSlidedEventList, ctx, [direction](const ZoScreenECA& r) {
        return textOf(r.get_headSlideDirection()) == direction;
      });
    };
    if (dx < -kSlideTravel && std::abs(dy) < std::abs(dx)) slide("Left");
    if (dx > kSlideTravel && std::abs(dy) < std::abs(dx)) slide("Right");
    if (dy < -kSlideTravel && std::abs(dx) < std::abs(dy)) slide("Up");
    if (dy > kSlideTravel && std::abs(dx) < std::abs(dy)) slide("Down");
  }
}

void GameScreens::onCollision(const CollisionEvent& event) {
  if (stopped_ || event.phase != "began" || !event.object1 || !event.object2) return;
  const std::string first = event.object1->name(), second = event.object2->name();
  fire(ZoEventList::gameObjectHitEventList, RuleContext{}, [&](const ZoScreenECA& rule) {
    const std::string a = textOf(rule.get_headGameObjectName()) + "_ZoScreen" +
                          textOf(rule.get_headGameObjectScreenType());
    const std::string b = textOf(rule.get_headCollidedGameObjectName()) + "_ZoScreen" +
                          textOf(rule.get_headCollidedGameObjectScreenType());
    RuleContext ctx;
    if (first == a && second == b)
      ctx = RuleContext{event.object1, event.object2, event};
    else if (second == a && first == b)
      ctx = RuleContext{event.object2, event.object1, event};
    else
      return false;
    if (!s_.timers) return false;
    // Outside the physics step: the children may make, move or remove bodies. The timer
    // belongs to the game and goes when it is left.
    std::weak_ptr<GameScreens*> self = self_;
    auto holder = std::make_shared<TimerId>(0);
    const ZoScreenECA* r = &rule;
    *holder = s_.timers->performWithDelay(0, [self, holder, r, ctx](const TimerEvent&) {
      auto me = self.lock();
      if (!me) return;
      GameScreens& gs = **me;
      std::erase(gs.collisionTimers_, *holder);
      if (gs.stopped_) return;
      const RuleRunScope run(gs.s_.objects.runs);
      const auto& children = r->get_children();
      const std::size_t m = children.size();
      for (std::size_t j = 0; j < m && !gs.stopped_; ++j)
        if (const ZoScreenECA* child = children[j].get())
          if (gs.s_.execute) gs.s_.execute(*child, ctx);
    });
    collisionTimers_.push_back(*holder);
    return false;  // the children run from the timer, not from the dispatch
  });
}

void GameScreens::onAccelerometer(const AccelerometerEvent& event) {
  if (stopped_) return;
  fire(ZoEventList::gameScreenTiltEventList, RuleContext{nullptr, nullptr, event});
}

// --- the frame ---

void GameScreens::updateBoundTexts(Screen& screen) {
  if (!s_.project) return;
  for (auto& entry : s_.project->get_variableList()) {
    ZoVariable* var = entry.second.get();
    if (!var || !var->get_edited()) continue;
    const auto& held = var->get_variableName();
    const std::string_view name = held ? std::string_view(*held) : std::string_view();
    for (auto& obj : screen.objects) {
      if (!obj || obj->spec().textText != name) continue;
      auto show = [&](const DisplayObjectPtr& o) {
        if (o && o->kind() == DisplayKind::Text) static_cast<Text&>(*o).setText(var->text());
      };
      if (obj->located())
        show(obj->get_movieClip());
      else
        for (const auto& inst : obj->get_movieClipList()) show(inst);
    }
    var->set_edited(false);
  }
}

void GameScreens::followCamera(Screen& screen) {
  ZoCamera* cam = screen.record->get_camera().get();
  const GroupPtr& c = screen.cameraHolder;
  if (!cam || !c) return;
  // The target is looked up when the camera's name is first seen (or was set anew), not every
  // frame: a screen's elements never change.
  const OptText& clipField = cam->get_boundedGameObjectName();
  if (!screen.cameraFound || clipField != screen.cameraClip) {
    screen.cameraFound = true;
    screen.cameraClip = clipField;
    screen.cameraTarget = nullptr;
    const std::string_view clip = clipField ? std::string_view(*clipField) : std::string_view();
    const std::string_view target = elementNameOfClip(clip);
    if (!clip.empty())
      for (const auto& obj : screen.objects)
        if (obj && obj->spec().screenElementName == target) screen.cameraTarget = obj.get();
  }
  GameObject* followed = screen.cameraTarget;
  if (!followed || !followed->located() || !followed->get_movieClip()) return;
  const DisplayObject& p = *followed->get_movieClip();
  Stage* stage = s_.objects.stage;
  const double w = stage ? stage->contentWidth() : 0, h = stage ? stage->contentHeight() : 0;
  auto axis = [](double offset, double pos, std::optional<double> lowBound,
                 std::optional<double> highBound, double size, double worldStart,
                 double worldSize) -> double {
    if (!lowBound || !highBound) return offset;  // an absent bound: no following
    if (offset + pos >= *highBound * size) {
      if (offset + worldSize + worldStart > size) return *highBound * size - pos;
    } else if (offset + pos <= *lowBound * size && offset + worldStart < 0) {
      return *lowBound * size - pos;
    }
    return offset;
  };
  const double x = axis(c->x(), p.x(), cam->get_leftBound(), cam->get_rightBound(), w,
                        cam->get_initialHolderLeft(), cam->get_initialHolderWidth());
  const double y = axis(c->y(), p.y(), cam->get_topBound(), cam->get_bottomBound(), h,
                        cam->get_initialHolderTop(), cam->get_initialHolderHeight());
  // A NaN bound compares false everywhere; an infinite one must not reach the display.
  if (std::isfinite(x)) c->setX(x);
  if (std::isfinite(y)) c->setY(y);
}

void GameScreens::updateObjectMotion(DisplayObject& obj, double deltaMs) {
  if (obj.isRemoved()) return;
  // The typed motion fields: no lookup by name, no allocation.
  const MotionFields& m = obj.motion();
  if (const std::optional<bool> hasBody = m.boolean(MotionField::hasBody)) {
    Physics* physics = s_.objects.physics;
    if (*hasBody && physics) {
      if (Physics::Body body = physics->body(obj)) {
        const bool xEdited = m.isTrue(MotionField::xSpeedUpdated);
        const bool yEdited = m.isTrue(MotionField::ySpeedUpdated);
        // A sleeping (or static) body has no velocity: with no speed pending and both speeds
        // already read at rest, a read would change nothing.
        const bool resting = !xEdited && !yEdited && atRest(m, MotionField::xSpeed) &&
                             atRest(m, MotionField::ySpeed) && !body.isAwake();
        if (!resting) {
          Point v = body.linearVelocity();
          if (xEdited) {
            body.setLinearVelocity(m.number(MotionField::xSpeed), v.y);
            obj.setMotionFlag(MotionField::xSpeedUpdated, false);
            v = body.linearVelocity();
          }
          if (yEdited) {
            body.setLinearVelocity(v.x, m.number(MotionField::ySpeed));
            obj.setMotionFlag(MotionField::ySpeedUpdated, false);
            v = body.linearVelocity();
          }
          obj.setMotionNumber(MotionField::xSpeed, v.x);
          obj.setMotionNumber(MotionField::ySpeed, v.y);
        }
      }
    } else if (!*hasBody) {
      const double dx = m.number(MotionField::xSpeed) * deltaMs * 0.001;
      const double dy = m.number(MotionField::ySpeed) * deltaMs * 0.001;
      if (std::isfinite(dx) && std::isfinite(dy)) obj.setPosition(obj.x() + dx, obj.y() + dy);
    }
  }
  double xd = m.number(MotionField::xDirection), yd = m.number(MotionField::yDirection);
  if (xd == 0 && yd == 0) xd = 1, yd = 0;
  constexpr double pi = std::numbers::pi;
  if (m.isTrue(MotionField::rotationUpdated)) {
    xd = std::cos(obj.rotation() * pi / 180);
    yd = std::sin(obj.rotation() * pi / 180);
    obj.setMotionFlag(MotionField::rotationUpdated, false);
  }
  if (m.isTrue(MotionField::directionUpdated)) {
    const double r = std::fmod(std::atan2(yd, xd) * 180 / pi + 720, 360);
    if (std::isfinite(r)) obj.setRotation(r);
    obj.setMotionFlag(MotionField::directionUpdated, false);
  }
  const double len = std::sqrt(xd * xd + yd * yd);
  if (len > 0 && std::isfinite(len)) xd /= len, yd /= len;
  obj.setMotionNumber(MotionField::xDirection, xd);
  obj.setMotionNumber(MotionField::yDirection, yd);
}

void GameScreens::onEnterFrame() {
  Screen* screen = cur();
  if (stopped_ || !screen || !screen->loaded) return;
  // 1. The clock.
  ScreenGlobals& g = s_.globals;
  const double now = s_.millis ? s_.millis() : *g.mCurrentTime + kDefaultDeltaMs;
  double delta = now - *g.mCurrentTime;
  // A game's first frame comes after the orientation wait: one frame, wherever the timer
  // started counting (the virtual clock of a script starts with the app).
  if (!clockStarted_ || delta > 1000 || delta < 0) delta = kDefaultDeltaMs;
  clockStarted_ = true;
  *g.mDeltaTime = delta;
  *g.mGameTime += delta;
  *g.mCurrentTime = s_.millis ? s_.millis() : now;
  // 2. Texts bound to edited variables.
  updateBoundTexts(*screen);
  // 3. The camera, after the positions of the last frame's motion.
  followCamera(*screen);
  // 4.
  fire(ZoEventList::gameUpdateEventList, RuleContext{});
  // 5. Motion, on the screen current now (the frame rules may have changed it).
  screen = cur();
  if (stopped_ || !screen || !screen->loaded) return;
  // The motion step runs no rule and removes nothing, so the lists are walked as they stand.
  const double frameMs = *g.mDeltaTime;
  for (auto& obj : screen->objects) {
    if (!obj) continue;
    if (obj->located()) {
      if (const DisplayObjectPtr& clip = obj->get_movieClip()) updateObjectMotion(*clip, frameMs);
    } else {
      for (const auto& inst : obj->get_movieClipList())
        if (inst) updateObjectMotion(*inst, frameMs);
    }
  }
}

std::vector<LayeredObject> GameScreens::displayObjects() const {
  std::vector<LayeredObject> out;
  const Screen* screen = cur();
  if (!screen || !screen->loaded) return out;
  auto add = [&out](const DisplayObjectPtr& o, const char* layerName) {
    if (o->kind() == DisplayKind::Group) {
      for (const auto& inst : static_cast<const Group&>(*o).children())
        out.push_back({inst, layerName});
    } else {
      out.push_back({o, layerName});
    }
  };
  for (const auto& child : screen->screenHolder->children()) {
    if (child == screen->cameraHolder) {
      for (const auto& o : screen->cameraHolder->children()) add(o, "camera");
    } else if (child != screen->screenHolder->children().front()) {
      add(child, "hud");
    }
  }
  return out;
}

}  // namespace vs
