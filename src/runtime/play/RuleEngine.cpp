/*
 * Reads a project's rule and expression trees into flat arrays and runs them when the game asks
 * for a rule or a value. Reading resolves names to indexes, pointers and enum values, and turns
 * what cannot be resolved into kinds that do nothing. execute() and evaluate() look up a node's
 * index and go through guarded(), which sets up the run and its nesting count; run() then walks
 * the rules and eval() the expressions. Timer ticks enter through guarded() later, by rule index.
 * Such indexes hold only until the next load(), which therefore cancels the timers first.
 */
#include "runtime/play/RuleEngine.h"

#include <any>
#include <cmath>
#include <map>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "platform/dialogs/Popups.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"
#include "platform/input/Input.h"
#include "platform/net/Url.h"
#include "platform/physics/Physics.h"
#include "platform/sdk/GameNetwork.h"
#include "runtime/model/GameData.h"
#include "runtime/model/ZoProject.h"
#include "runtime/play/GameSounds.h"

namespace vs {

// What an expression node is read as. BuiltIn has no type name in kExprKinds: readExpr() turns a
// Variable into it when the variable's name is listed in kBuiltIns.
enum class RuleEngine::ExprKind : std::uint8_t {
  Nil,  // "null", an unknown kind, a name that the project does not hold
  Base,
  Variable,
  BuiltIn,
  Number,
  Random,
  Boolean,
  String,
  Property,
  Event,
  Function,
};

// Nothing marks a rule that run() leaves at once, without spending a step or reading its children.
enum class RuleEngine::RuleKind : std::uint8_t { Nothing, Action, Condition, Timer, Repeat };

// Nothing covers the service actions, unknown action names, and actions whose variable, object,
// screen or sound was not found while reading.
enum class RuleEngine::Action : std::uint8_t {
  Nothing,
  EditVariable,
  EditGameObject,
  SpawnGameObject,
  DestroyGameObject,
  ChangeAnimation,
  ChangeScreen,
  PlaySound,
  StopSound,
  GoToLeaderboards,
  GoToAchievements,
  GoToUrl,
  GoToAppPage,
};

enum class RuleEngine::Property : std::uint8_t {
  XPos,
  YPos,
  XScale,
  YScale,
  Rotation,
  Alpha,
  XDirection,
  YDirection,
  XSpeed,
  YSpeed,
  AngularVelocity,
  TextText,
  Other,  // a per-object variable
};

enum class RuleEngine::EventValue : std::uint8_t {
  None,
  TouchX,
  TouchY,
  TouchStartX,
  TouchStartY,
  GravityX,
  GravityY,
  GravityZ,
};

enum class RuleEngine::BuiltIn : std::uint8_t {
  DisplayWidth,
  DisplayHalfWidth,
  DisplayHeight,
  DisplayHalfHeight,
  DeltaTime,
  GameTime,
  Language,
  OperatingSystem,
};

namespace {

// Texts of the model, whether it holds them as strings or as views.
template <typename Field>
std::optional<std::string_view> optText(const Field& f) {
  // Keeps an absent field apart from an empty one, which matters where absence alone makes a node
  // do nothing. text() below merges the two.
  return f ? std::optional<std::string_view>(std::string_view(*f)) : std::nullopt;
}
template <typename Field>
std::string_view text(const Field& f) {
  return f ? std::string_view(*f) : std::string_view();
}

template <typename T, std::size_t N>
std::optional<T> lookup(const std::pair<std::string_view, T> (&table)[N],
                        std::optional<std::string_view> name) {
  // An absent name and a name outside the table both give nothing, so callers choose the fallback
  // with value_or.
  if (!name) return std::nullopt;
  for (const auto& [key, v] : table)
    if (key == *name) return v;
  return std::nullopt;
}

using A = RuleEngine::Action;
constexpr std::pair<std::string_view, A> kActions[] = {
    {"Edit Variable", A::EditVariable},
    {"Edit Game Object", A::EditGameObject},
    {"Spawn Game Object", A::SpawnGameObject},
    {"Destroy Game Object", A::DestroyGameObject},
    {"Change Animation", A::ChangeAnimation},
    {"Change Screen", A::ChangeScreen},
    {"Play Sound", A::PlaySound},
    {"Stop Sound", A::StopSound},
    {"Go To Leaderboards", A::GoToLeaderboards},
    {"Go To Achievements", A::GoToAchievements},
    {"Go To URL", A::GoToUrl},
    {"Go To App Page", A::GoToAppPage},
    // The service actions are held as data and change nothing in the player.
    {"Log Event", A::Nothing},
    {"Set Highscore", A::Nothing},
    {"Unlock Achievement", A::Nothing},
    {"Buy Product", A::Nothing},
    {"Restore Purchases", A::Nothing},
    {"Show Ad", A::Nothing},
    {"Hide Ad", A::Nothing},
    {"Schedule Notification", A::Nothing},
    {"Cancel All Notifications", A::Nothing},
    {"Go To Share Pop Up", A::Nothing},
};

using P = RuleEngine::Property;
// A property name outside this table is not an error: it becomes Property::Other and names a
// variable kept on the object itself.
constexpr std::pair<std::string_view, P> kProperties[] = {
    {"xPos", P::XPos},
    {"yPos", P::YPos},
    {"xScale", P::XScale},
    {"yScale", P::YScale},
    {"rotation", P::Rotation},
    {"alpha", P::Alpha},
    {"xDirection", P::XDirection},
    {"yDirection", P::YDirection},
    {"xSpeed", P::XSpeed},
    {"ySpeed", P::YSpeed},
    {"angularVelocity", P::AngularVelocity},
    {"textText", P::TextText},
};

using E = RuleEngine::EventValue;
constexpr std::pair<std::string_view, E> kEventValues[] = {
    {"Touch xPos", E::TouchX},
    {"Touch yPos", E::TouchY},
    {"Touch start xPos", E::TouchStartX},
    {"Touch start yPos", E::TouchStartY},
    {"Acceleration xGravity", E::GravityX},
    {"Acceleration yGravity", E::GravityY},
    {"Acceleration zGravity", E::GravityZ},
};

using B = RuleEngine::BuiltIn;
constexpr std::pair<std::string_view, B> kBuiltIns[] = {
    {"displayWidth", B::DisplayWidth},   {"displayHalfWidth", B::DisplayHalfWidth},
    {"displayHeight", B::DisplayHeight}, {"displayHalfHeight", B::DisplayHalfHeight},
    {"deltaTime", B::DeltaTime},         {"gameTime", B::GameTime},
    {"language", B::Language},           {"operatingSystem", B::OperatingSystem},
};

using K = RuleEngine::ExprKind;
constexpr std::pair<std::string_view, K> kExprKinds[] = {
    {"ZoObject::ZoMathBase", K::Base},
    {"ZoObject::ZoMathVariable", K::Variable},
    {"ZoObject::ZoMathNumber", K::Number},
    {"ZoObject::ZoMathRandomNumber", K::Random},
    {"ZoObject::ZoMathBoolean", K::Boolean},
    {"ZoObject::ZoMathString", K::String},
    {"ZoObject::ZoMathGameObjectProperty", K::Property},
    {"ZoObject::ZoMathEvent", K::Event},
    {"ZoObject::ZoMathFunction", K::Function},
};

Value builtInOf(RuleEngine::BuiltIn b, const BuiltInState& st) {
  switch (b) {
    case B::DisplayWidth:
      return st.displayWidth;
    case B::DisplayHalfWidth:
      return st.displayWidth / 2;
    case B::DisplayHeight:
      return st.displayHeight;
    case B::DisplayHalfHeight:
      return st.displayHeight / 2;
    case B::DeltaTime:
      return st.deltaTime;
    case B::GameTime:
      return st.gameTime;
    case B::Language: {
      // Only the first two characters count, in lower case: "EN-us" gives "en". A shorter text is
      // used as far as it goes.
      std::string l = st.language.substr(0, 2);
      for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return l;
    }
    case B::OperatingSystem:
      if (st.platformName == "iPhone OS") return std::string("ios");
      if (st.platformName == "Android") return std::string("android");
      return std::string("undeterminedOS");
  }
  return {};
}

// A finite number for a numeric property: a number, or a text that reads as one.
std::optional<double> finiteNumber(const Value& v) {
  auto n = numberOfValue(v);
  if (n && std::isfinite(*n)) return n;
  return std::nullopt;
}

}  // namespace

RuleEngine::RuleEngine(RuleServices services) : s_(std::move(services)) {
  // The timers are made from s_, because `services` has already been moved from. Without a timer
  // service timers_ stays null and timer rules do nothing.
  if (s_.timers) timers_ = std::make_unique<RuleTimers>(*s_.timers);
}

RuleEngine::~RuleEngine() = default;

void RuleEngine::stop() {
  // Only the pending timers go. The trees stay read, so rules can be executed again without a
  // load().
  if (timers_) timers_->cancelAll();
}

void RuleEngine::note(const std::string& line) {
  if (s_.log) s_.log->print(line);
}

std::string RuleEngine::ruleName(const Rule& rule) {
  if (!rule.node) return "a rule";
  return "rule '" + std::string(text(rule.node->get_headName())) + "' of screen '" +
         std::string(rule.node->get_parentScreenName()) + "'";
}

// ---- reading the trees -------------------------------------------------------------------

std::uint32_t RuleEngine::screenIndex(std::string_view name) const {
  // The index is the screen's position in the project's screen list, which objectRef() later uses
  // to reach the screen directly.
  auto it = screenOf_.find(std::string(name));
  return it == screenOf_.end() ? kNone : it->second;
}

RuleEngine::ObjectRef RuleEngine::objectRef(std::string_view screenName,
                                            std::string_view elementName,
                                            std::string_view objectType) const {
  // Each early return hands back what was found so far. Callers recognise an unresolved object by
  // its element still being kNone, whatever the other fields hold.
  ObjectRef ref;
  if (!s_.project) return ref;
  ref.screen = screenIndex(screenName);
  if (ref.screen == kNone) return ref;
  const auto& screen = s_.project->get_screenList().at(ref.screen).second;
  if (!screen) return ref;
  // Counts empty entries too, so the index is the element's true position in the screen's list,
  // the number gameObjectOf() passes on.
  std::uint32_t i = 0;
  for (const auto& [name, element] : screen->get_screenElementList()) {
    if (name == elementName && element) {
      ref.element = i;
      // A located element has one clip of its own. A spawned one can have many, so the rule's
      // object type says which is meant: the related or the collided one of the context. With any
      // other type target() finds no object, although the element itself is known.
      const std::string_view creation = text(element->get_creationType());
      if (creation == "Located")
        ref.from = ObjectFrom::Located;
      else if (creation == "Spawned")
        ref.from = objectType == "related"    ? ObjectFrom::Related
                   : objectType == "collided" ? ObjectFrom::Collided
                                              : ObjectFrom::None;
      return ref;
    }
    ++i;
  }
  return ref;
}

void RuleEngine::load() {
  // Pending ticks carry an index into rules_, so they have to be gone before the arrays are
  // emptied and filled anew.
  if (timers_) timers_->cancelAll();
  rules_.clear();
  exprs_.clear();
  childList_.clear();
  ruleOf_.clear();
  exprOf_.clear();
  screenOf_.clear();
  data_.reset();
  if (!s_.project) return;
  // Remembered so that follow() can tell when the project has come to hold other data and the
  // trees must be read again.
  data_ = s_.project->data();
  std::uint32_t i = 0;
  // All screens get their index before any rule is read, since rules and object references look
  // screens up by name. Screens without a record are counted as well, which keeps the index equal
  // to the list position.
  for (const auto& entry : s_.project->get_screenList()) screenOf_.emplace(entry.first, i++);
  for (const auto& entry : s_.project->get_screenList()) {
    const auto& screen = entry.second;
    if (!screen) continue;
    for (const auto& rule : screen->get_screenECAList())
      if (rule.second) readRule(*rule.second);
    // A rule that also stands in the screen's own list is not read twice: readRule() finds it in
    // ruleOf_ and returns its first index.
    for (std::size_t l = 0; l < kEventListCount; ++l)
      for (const auto& rule : screen->eventList(static_cast<ZoEventList>(l)))
        if (rule) readRule(*rule);
  }
}

std::uint32_t RuleEngine::readExpr(const ZoScreenMath* node) {
  if (!node) return kNone;
  // Nodes are known by their address, so a node used in several places is read once and shares one
  // entry.
  if (auto it = exprOf_.find(node); it != exprOf_.end()) return it->second;
  Expr e{};
  e.kind = ExprKind::Nil;
  if (text(node->get_mathName()) != "null")
    e.kind = lookup(kExprKinds, optText(node->get_mathType())).value_or(ExprKind::Nil);
  switch (e.kind) {
    case ExprKind::Base:
      e.op = mathOperatorOf(optText(node->get_operator()));
      break;
    case ExprKind::Variable: {
      const auto name = optText(node->get_mathVariableName());
      // Built-in names win: a project variable called gameTime cannot be reached by an expression,
      // which gets the built-in value instead.
      if (auto b = lookup(kBuiltIns, name)) {
        e.kind = ExprKind::BuiltIn;
        e.builtIn = *b;
      } else {
        auto* found =
            name && s_.project ? s_.project->get_variableList().find(std::string(*name)) : nullptr;
        // A plain pointer to the project's variable is kept, so each evaluation sees the value it
        // has at that moment.
        e.variable = found ? found->get() : nullptr;
        if (!e.variable) e.kind = ExprKind::Nil;
      }
      break;
    }
    case ExprKind::Number:
      if (node->get_mathNumberValue())
        e.number = *node->get_mathNumberValue();
      else
        e.kind = ExprKind::Nil;
      break;
    case ExprKind::Random:
      // Both bounds are needed; with one of them missing the expression gives nil instead of a
      // draw from half a range.
      if (node->get_mathRandomNumberFromValue() && node->get_mathRandomNumberToValue()) {
        e.from = *node->get_mathRandomNumberFromValue();
        e.to = *node->get_mathRandomNumberToValue();
      } else {
        e.kind = ExprKind::Nil;
      }
      break;
    case ExprKind::Boolean:
      e.boolean = node->get_mathBooleanValue();
      break;
    case ExprKind::String:
      if (node->get_mathStringValue())
        e.text = std::string(*node->get_mathStringValue());
      else
        e.kind = ExprKind::Nil;
      break;
    case ExprKind::Property: {
      const auto prop = optText(node->get_mathGameObjectPropertyPropertyType());
      e.property = lookup(kProperties, prop).value_or(Property::Other);
      // textText is read like any other name: a per-object variable of that name.
      if (e.property == Property::TextText) e.property = Property::Other;
      // The name is kept for readProperty(), which looks up a per-object variable by it when the
      // property is Other.
      e.text = std::string(prop.value_or(""));
      e.object = objectRef(node->get_parentScreenName(),
                           text(node->get_mathGameObjectPropertyGameObjectName()),
                           text(node->get_mathGameObjectPropertyGameObjectType()));
      // Being known is enough here. Whether an object exists at the moment is settled by target()
      // at each evaluation.
      if (e.object.element == kNone || !prop) e.kind = ExprKind::Nil;
      break;
    }
    case ExprKind::Event:
      e.event = lookup(kEventValues, optText(node->get_mathEventType())).value_or(E::None);
      if (e.event == E::None) e.kind = ExprKind::Nil;
      break;
    case ExprKind::Function:
      e.fn = mathFunctionOf(optText(node->get_functionType()));
      break;
    default:
      break;
  }
  // The entry is added and remembered before its sides are read, so a tree that leads back to this
  // node finds its index and the reading ends.
  const std::uint32_t index = static_cast<std::uint32_t>(exprs_.size());
  exprs_.push_back(std::move(e));
  exprOf_.emplace(node, index);
  // Sides after the node itself: a side's index is only needed once it is read.
  const ExprKind kind = exprs_[index].kind;
  if (kind == ExprKind::Base || kind == ExprKind::Function) {
    // The sides go into locals first: reading them can grow exprs_ and move its elements, so the
    // entry is reached again by index afterwards. A function has only a left side.
    const std::uint32_t l = readExpr(node->get_leftSide().get());
    const std::uint32_t r = kind == ExprKind::Base ? readExpr(node->get_rightSide().get()) : kNone;
    exprs_[index].left = l;
    exprs_[index].right = r;
    // The tree's nodes, which each evaluation of it costs; a tree of the file is far smaller
    // than the bound.
    std::uint64_t nodes = 1;
    for (std::uint32_t child : {l, r})
      if (child != kNone) nodes += exprs_[child].nodes;
    // Summed in 64 bits and then capped. Two sides of 3,000,000,000 nodes each make 6,000,000,001,
    // which would wrap to a small number in 32 bits but is stored as 4,294,967,295. A shared side
    // counts once for each place it is used in.
    exprs_[index].nodes =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(nodes, std::uint32_t{0xFFFFFFFF}));
  }
  return index;
}

std::uint32_t RuleEngine::readRule(const ZoScreenECA& node) {
  // Makes reading repeatable: execute() calls this for every rule it is given and normally gets
  // the index made by load().
  if (auto it = ruleOf_.find(&node); it != ruleOf_.end()) return it->second;
  Rule r{};
  r.node = &node;
  r.kind = RuleKind::Nothing;
  const std::string_view type = text(node.get_headType());
  if (type == "Action")
    r.kind = RuleKind::Action;
  else if (type == "Condition")
    r.kind = RuleKind::Condition;
  else if (type == "Timer")
    r.kind = RuleKind::Timer;
  else if (type == "Repeat")
    r.kind = RuleKind::Repeat;
  // Kept for runTimer(), which starts the rule's timers under this screen index.
  r.screen = screenIndex(node.get_parentScreenName());
  const auto sub = optText(node.get_headSubType());

  if (r.kind == RuleKind::Action) {
    r.action = lookup(kActions, sub).value_or(Action::Nothing);
    switch (r.action) {
      case Action::EditVariable: {
        const auto name = optText(node.get_headVariableName());
        auto* found =
            name && s_.project ? s_.project->get_variableList().find(std::string(*name)) : nullptr;
        r.variable = found ? found->get() : nullptr;
        // An action without its variable becomes Nothing here, which is why runAction() can use
        // rule.variable without testing it. The target screen and the sound are treated alike.
        if (!r.variable) r.action = Action::Nothing;
        break;
      }
      case Action::EditGameObject: {
        const auto prop = optText(node.get_headGameObjectPropertyType());
        if (!prop) {
          r.action = Action::Nothing;
          break;
        }
        // Unlike in readExpr(), textText stays a property of its own, so writing it changes the
        // shown text while reading it looks up a variable of that name.
        r.property = lookup(kProperties, prop).value_or(Property::Other);
        r.text = std::string(*prop);
        [[fallthrough]];
      }
      case Action::DestroyGameObject:
      case Action::SpawnGameObject:
        r.object = objectRef(node.get_parentScreenName(), text(node.get_headGameObjectName()),
                             text(node.get_headGameObjectType()));
        if (r.object.element == kNone) r.action = Action::Nothing;
        break;
      case Action::ChangeAnimation:
        r.object = objectRef(node.get_parentScreenName(), text(node.get_headGameObjectName()),
                             text(node.get_headGameObjectType()));
        // Only the presence of an animation name is checked. Whether the sprite has such a
        // sequence shows when the action runs.
        if (r.object.element == kNone || !node.get_headAnimationName())
          r.action = Action::Nothing;
        else
          r.text = std::string(*node.get_headAnimationName());
        break;
      case Action::ChangeScreen: {
        const auto name = optText(node.get_headScreenName());
        auto* found =
            name && s_.project ? s_.project->get_screenList().find(std::string(*name)) : nullptr;
        r.targetScreen = found ? found->get() : nullptr;
        if (!r.targetScreen) r.action = Action::Nothing;
        break;
      }
      case Action::PlaySound:
      case Action::StopSound: {
        const auto name = optText(node.get_headSoundName());
        r.sound = name && s_.sounds ? s_.sounds->find(std::string(*name)) : nullptr;
        const std::string_view play = text(node.get_headPlayType());
        // Stopping needs no play type, while playing needs "once" or "forever". Any other type
        // turns the action into Nothing just below.
        r.playSound = r.action == Action::StopSound || play == "once" || play == "forever";
        r.loopSound = play == "forever";
        if (!r.sound || !r.playSound) r.action = Action::Nothing;
        break;
      }
      default:
        break;
    }
  } else if (r.kind == RuleKind::Condition) {
    r.compare = compareOperatorOf(optText(node.get_operator()));
  } else if (r.kind == RuleKind::Timer) {
    // A delay that is absent, negative or no number fires at once; a count that is absent
    // fires once, 0 until cancelled, one that is not at least 1 never.
    const auto delay = node.get_headTimerDelay();
    // A delay that is not a number fails the comparison with 0 and so becomes 0 as well. Long
    // delays are cut to kMaxTimerDelayMs.
    r.delayMs = delay && *delay > 0 ? std::min(*delay, kMaxTimerDelayMs) : 0;
    // Counts go by their whole part: 2.7 ticks twice, 0.5 turns the rule into Nothing. Zero is
    // tested before the range, because it means endless and not too small, and huge counts are cut
    // to the largest int before the cast.
    const auto count = node.get_headTimerLoopCount();
    if (!count)
      r.ticks = 1;
    else if (*count == 0)
      r.ticks = 0;
    else if (*count >= 1)
      r.ticks = static_cast<int>(std::min(std::floor(*count), 2147483647.0));
    else
      r.kind = RuleKind::Nothing;
  } else if (r.kind == RuleKind::Repeat) {
    const std::string_view kind = sub.value_or("");
    if (kind == "Repeat For Game Obj") {
      r.repeatForObjects = true;
      // No object type is passed, since the repeat goes through all instances of the element.
      // runRepeat() uses gameObjectOf() and never target(), so the missing type does no harm.
      r.object = objectRef(node.get_parentScreenName(), text(node.get_headGameObjectName()), "");
      if (r.object.element == kNone) r.kind = RuleKind::Nothing;
    } else if (kind == "Repeat X Times") {
      const auto times = node.get_headTimes();
      // An absent count, one below 1 or one that is no number gives 0 passes, and 3.9 gives 3. The
      // rule stays a Repeat in each case and its loop simply does not run.
      const double n = times && *times >= 1 ? std::floor(*times) : 0;
      if (n > kMaxRepeatPasses)
        note("WARNING: rule " + std::string(text(node.get_headName())) + " repeats " +
             numberToText(n) + " times; it runs " + numberToText(kMaxRepeatPasses));
      r.passes = static_cast<std::uint32_t>(std::min(n, kMaxRepeatPasses));
    } else {
      r.kind = RuleKind::Nothing;
    }
  }

  const std::uint32_t index = static_cast<std::uint32_t>(rules_.size());
  // Stored and remembered before the children are read, so a rule found again below itself
  // resolves to this index instead of being read without end.
  rules_.push_back(std::move(r));
  ruleOf_.emplace(&node, index);

  // Expressions only where the node reads them: service actions evaluate nothing.
  const Rule& made = rules_[index];
  const bool readsLeft =
      made.kind == RuleKind::Condition ||
      (made.kind == RuleKind::Action &&
       (made.action == Action::EditVariable || made.action == Action::EditGameObject ||
        made.action == Action::GoToUrl || made.action == Action::GoToAppPage));
  if (readsLeft) {
    const std::uint32_t l = readExpr(node.get_leftSide().get());
    // Only a condition compares two sides. An action reads its value from the left one, and its
    // right side stays kNone.
    const std::uint32_t rr =
        made.kind == RuleKind::Condition ? readExpr(node.get_rightSide().get()) : kNone;
    rules_[index].left = l;
    rules_[index].right = rr;
  }
  // Children lie side by side in childList_, so they are read first and placed after.
  if (made.kind != RuleKind::Nothing && made.kind != RuleKind::Action) {
    std::vector<std::uint32_t> kids, elseKids;
    // An empty child is stored as kNone, which runList() and runRepeat() step over.
    for (const auto& c : node.get_children()) kids.push_back(c ? readRule(*c) : kNone);
    if (rules_[index].kind == RuleKind::Condition)
      for (const auto& c : node.get_childrenElse()) elseKids.push_back(c ? readRule(*c) : kNone);
    Rule& done = rules_[index];
    // With 5 entries already in childList_, a rule with 2 children and 1 else child gets children
    // 5 and childCount 2, then childrenElse 7 and childElseCount 1. The blocks of the children's
    // own children were appended before this one.
    done.children = static_cast<std::uint32_t>(childList_.size());
    done.childCount = static_cast<std::uint32_t>(kids.size());
    childList_.insert(childList_.end(), kids.begin(), kids.end());
    done.childrenElse = static_cast<std::uint32_t>(childList_.size());
    done.childElseCount = static_cast<std::uint32_t>(elseKids.size());
    childList_.insert(childList_.end(), elseKids.begin(), elseKids.end());
  }
  return index;
}

// ---- running them ------------------------------------------------------------------------

bool RuleEngine::enter() {
  // Two depths are limited: chain_, the guarded calls nested in one another, and levels_, the
  // rules nested within them. Each true result must be matched by one --levels_ in the caller;
  // after false the count is unchanged and must not be lowered.
  if (chain_ <= kMaxRuleChain && levels_ < kMaxRuleLevels) {
    ++levels_;
    return true;
  }
  // One warning per chain is enough; guarded() clears the flag when a new outermost call begins.
  if (!chainCut_) {
    chainCut_ = true;
    note("WARNING: rules set each other off too deeply; the rest of this chain is left out");
  }
  return false;
}

void RuleEngine::follow() {
  // Reloading waits until no rule is running, because running ones hold indexes and references
  // into the arrays that load() empties.
  if (chain_ == 0 && s_.project && s_.project->data() != data_) load();
}

// The model's nodes run in the engine that plays them.
void ZoScreenECA::execute(RuleEngine& engine, const RuleContext& context) const {
  engine.execute(*this, context);
}

Value ZoScreenMath::execute(RuleEngine& engine, const RuleContext& context) const {
  return engine.evaluate(*this, context);
}

// Ties endRun() to the end of the block, so it follows beginRun() on every way out, early return
// and exception included.
struct RuleEngine::RunScope {
  explicit RunScope(RuleEngine& e) : engine(e) { engine.beginRun(); }
  ~RunScope() { engine.endRun(); }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  RuleEngine& engine;
};

void RuleEngine::startRun() {
  budgetLeft_ = s_.runBudget;
  // Left open until guarded() enters the first rule, which then names the whole run in its
  // warnings.
  runRule_ = kNone;
  runCut_ = false;
  textCutNoted_ = false;
}

bool RuleEngine::overBudget() {
  // Returns false on every path, so that a failed spending can be reported and answered in one
  // expression.
  cutRun("ran past the budget of one run of rules (" + std::to_string(s_.runBudget) + " steps)");
  return false;
}

void RuleEngine::cutRun(const std::string& why) {
  // The budget drops to 0 and runCut_ is set, so the loops of runList() and runRepeat() end at
  // their next test. Later calls in the same run add no second warning.
  budgetLeft_ = 0;
  if (runCut_) return;
  runCut_ = true;
  const std::string who = runRule_ < rules_.size() ? ruleName(rules_[runRule_]) : "a rule";
  note("WARNING: " + who + " " + why + "; the rest of this run of rules is left out");
}

// The one way into running code, for rules, expressions and timer ticks alike. A call made while
// another is active, such as a screen change that sets off more rules, nests inside it and raises
// chain_.
template <typename Body>
void RuleEngine::guarded(std::uint32_t rule, Body&& body) {
  const RunScope scope(*this);
  // Built-in values are refreshed before the body runs, so its expressions see the display, time
  // and platform as they are now.
  if (s_.refreshBuiltIns) s_.refreshBuiltIns();
  // A nested call that comes after the run was cut does nothing, so a cut run cannot go on through
  // another entry.
  if (runCut_) return;
  if (runRule_ == kNone) runRule_ = rule;
  if (chain_ == 0) chainCut_ = false;
  // An exception skips the --levels_ of the rules it passes through. Without this saved count the
  // depth would stay raised and later rules would be refused too early.
  const int levels = levels_;
  ++chain_;
  try {
    body();
  } catch (const std::exception& e) {
    // A failed allocation (or any other failure) of a rule ends its run, not the program.
    levels_ = levels;
    cutRun(std::string("failed (") + e.what() + ")");
  }
  --chain_;
}

void RuleEngine::execute(const ZoScreenECA& node, const RuleContext& context) {
  // Comes before the index is looked up, since a reload gives the nodes new indexes.
  follow();
  const std::uint32_t index = readRule(node);
  guarded(index, [&] { run(index, context); });
}

Value RuleEngine::evaluate(const ZoScreenMath& node, const RuleContext& context) {
  follow();
  const std::uint32_t index = readExpr(&node);
  // Stays nil when the run is cut or the body throws, so the caller gets no half-made value.
  Value v;
  guarded(kNone, [&] { v = value(index, context); });
  return v;
}

void RuleEngine::runList(std::uint32_t first, std::uint32_t count, const RuleContext& ctx) {
  // The cut is tested before each child: once the run is over, the remaining siblings are left out
  // as well.
  for (std::uint32_t i = 0; i < count && !runCut_; ++i) {
    const std::uint32_t child = childList_[first + i];
    if (child != kNone) run(child, ctx);
  }
}

void RuleEngine::run(std::uint32_t index, const RuleContext& ctx) {
  const Rule& rule = rules_[index];
  if (rule.kind == RuleKind::Nothing) return;
  // The order matters: spend() comes first because a successful enter() raises levels_, which only
  // the end of this method lowers. The other way round, a refused step would leave the depth one
  // too high.
  if (!spend(1) || !enter()) return;
  switch (rule.kind) {
    case RuleKind::Action:
      runAction(rule, ctx);
      break;
    case RuleKind::Condition: {
      // Both sides are evaluated before the comparison, left first, so an expression that draws a
      // random number does so in a fixed order.
      const Value left = value(rule.left, ctx);
      const Value right = value(rule.right, ctx);
      // Values that cannot be compared give no result, and then neither the children nor the else
      // children run.
      if (auto holds = compareValues(rule.compare, left, right)) {
        if (*holds)
          runList(rule.children, rule.childCount, ctx);
        else
          runList(rule.childrenElse, rule.childElseCount, ctx);
      }
      break;
    }
    case RuleKind::Timer:
      runTimer(index, ctx);
      break;
    case RuleKind::Repeat:
      runRepeat(rule, ctx);
      break;
    case RuleKind::Nothing:
      break;
  }
  --levels_;
}

void RuleEngine::runTimer(std::uint32_t index, const RuleContext& ctx) {
  const Rule& rule = rules_[index];
  // The tick captures the index and a copy of the context, not references: it fires after this
  // call has returned, when the caller's context may be gone. The index stays valid because load()
  // cancels the timers before it renumbers the rules.
  if (!timers_) return;
  // The tick runs outside any rule: it starts a chain and a run of its own.
  timers_->start(rule.screen, rule.delayMs, rule.ticks, [this, index, ctx](const TimerEvent&) {
    // A tick has not come through run(), so it does its own enter() and lowers levels_ itself. The
    // timer rule is only looked up for its children and is not run again, which would start
    // another timer.
    guarded(index, [&] {
      if (!enter()) return;
      const Rule& r = rules_[index];
      runList(r.children, r.childCount, ctx);
      --levels_;
    });
  });
}

void RuleEngine::runRepeat(const Rule& rule, const RuleContext& ctx) {
  if (!rule.repeatForObjects) {
    for (std::uint32_t pass = 0; pass < rule.passes && !runCut_; ++pass)
      runList(rule.children, rule.childCount, ctx);
    return;
  }
  const GameObject* go = gameObjectOf(rule.object);
  if (!go) return;
  // The number of positions is fixed at the start, so instances the children spawn do not lengthen
  // the loop.
  const std::size_t k = go->get_movieClipList().size();
  // Goes from the last position to the first. With 3 instances pos is 3, 2, 1 and reads entries 2,
  // 1, 0; stopping at 1 keeps the unsigned counter from wrapping below 0.
  for (std::size_t pos = k; pos >= 1 && !runCut_; --pos) {
    for (std::uint32_t i = 0; i < rule.childCount && !runCut_; ++i) {
      const std::uint32_t child = childList_[rule.children + i];
      if (child == kNone) continue;
      // The instance standing at this position when the child runs: destroying the current
      // instance moves the next newer one (or none) into its place.
      RuleContext each{nullptr, ctx.collided, ctx.event};
      // Looked up anew for every child, since the child before may have changed the list. When the
      // position no longer exists, the child still runs but without a related object.
      if (const GameObject* now = gameObjectOf(rule.object)) {
        const auto& list = now->get_movieClipList();
        if (pos <= list.size()) each.related = list[pos - 1];
      }
      run(child, each);
    }
  }
}

GameObject* RuleEngine::gameObjectOf(const ObjectRef& ref) const {
  // Null stands for an unresolved reference as well as for a missing service, so callers need a
  // single test.
  if (ref.element == kNone || !s_.gameObject) return nullptr;
  return s_.gameObject(ref.screen, ref.element);
}

// Finds the display object a rule means right now, from the element's own clip or from the
// context. Null is an ordinary result, and each caller then does nothing or gives nil.
DisplayObjectPtr RuleEngine::target(const ObjectRef& ref, const RuleContext& ctx) const {
  switch (ref.from) {
    case ObjectFrom::Located: {
      const GameObject* go = gameObjectOf(ref);
      return go ? go->get_movieClip() : nullptr;
    }
    case ObjectFrom::Related:
      return ctx.related;
    case ObjectFrom::Collided:
      return ctx.collided;
    case ObjectFrom::None:
      break;
  }
  return nullptr;
}

// Pointers stored by readRule() are used untested here, because an action whose variable, screen
// or sound was missing was turned into Nothing. Services and display objects can be absent at any
// run and are tested each time.
void RuleEngine::runAction(const Rule& rule, const RuleContext& ctx) {
  switch (rule.action) {
    case Action::Nothing:
      return;
    case Action::EditVariable: {
      const Value v = value(rule.left, ctx);
      // Nil means the expression gave no value. The variable keeps its old one, is not marked as
      // edited and is not saved.
      if (isNil(v)) return;
      rule.variable->set_variable(v);
      rule.variable->set_edited(true);
      if (rule.variable->get_willBeStored() && s_.store && s_.log && s_.project)
        saveDataToDisk(*s_.store, *s_.log, *rule.variable, s_.project->get_projectName());
      return;
    }
    case Action::EditGameObject: {
      const DisplayObjectPtr obj = target(rule.object, ctx);
      // Tested before the expression is evaluated: without an object no steps are spent on the
      // value and no random number is drawn.
      if (!obj) return;
      const Value v = value(rule.left, ctx);
      if (!isNil(v)) setProperty(rule, *obj, v);
      return;
    }
    case Action::SpawnGameObject:
      // Paid before the object is made. Spawning costs kObjectSteps instead of a single step, so a
      // rule that spawns in a loop uses up its run's budget sooner.
      if (!spend(kObjectSteps)) return;
      if (GameObject* go = gameObjectOf(rule.object)) go->addto_movieClipList();
      return;
    case Action::DestroyGameObject: {
      const DisplayObjectPtr obj = target(rule.object, ctx);
      if (!obj || !spend(kObjectSteps)) return;
      if (GameObject* go = gameObjectOf(rule.object)) go->clear_movieClip(obj);
      return;
    }
    case Action::ChangeAnimation: {
      const DisplayObjectPtr obj = target(rule.object, ctx);
      // The kind must be tested before the cast below, which does no check of its own.
      if (!obj || obj->kind() != DisplayKind::Sprite) return;
      auto& sprite = static_cast<Sprite&>(*obj);
      // The sequence already shown goes on playing: a frame rule may ask for it every frame.
      if (sprite.sequence() == rule.text) return;
      // Playing starts only if the sequence was accepted; an unknown name leaves the sprite
      // without a call to play().
      if (sprite.setSequence(rule.text)) sprite.play();
      return;
    }
    case Action::ChangeScreen:
      if (s_.changeScreen) s_.changeScreen(*rule.targetScreen, ruleName(rule));
      return;
    case Action::PlaySound:
      if (s_.soundServices) rule.sound->play_sound(*s_.soundServices, rule.loopSound ? -1 : 0);
      return;
    case Action::StopSound:
      if (s_.soundServices) rule.sound->stop_sound(*s_.soundServices);
      return;
    case Action::GoToLeaderboards:
      if (s_.gameNetwork) s_.gameNetwork->show("leaderboards");
      return;
    case Action::GoToAchievements:
      if (s_.gameNetwork) s_.gameNetwork->show("achievements");
      return;
    case Action::GoToUrl: {
      const auto url = valueToText(value(rule.left, ctx));
      if (!url || !s_.popups) return;
      const std::string scheme = urlScheme(*url);
      // An address such as mailto:name has the scheme mailto and is answered with a console line
      // instead of being opened.
      if (scheme != "http" && scheme != "https") {
        note("Go To URL: only http and https addresses are opened");
        return;
      }
      s_.popups->openURL(*url);
      return;
    }
    case Action::GoToAppPage: {
      const auto id = valueToText(value(rule.left, ctx));
      if (!id || !s_.popups) return;
      // The stores as the list they are, and as the one text that callers read.
      s_.popups->showPopup(
          "appStore",
          {{"iOSAppId", *id}, {"androidAppPackageName", *id}, {"supportedAndroidStores", "google"}},
          {{"supportedAndroidStores", {"google"}}});
      return;
    }
  }
}

void RuleEngine::setProperty(const Rule& rule, DisplayObject& obj, const Value& v) {
  // Handled ahead of the numeric properties, because the finite number test below would drop texts
  // and booleans.
  if (rule.property == Property::Other) {
    // Per-object variables take any value as it is.
    if (BoundedVariables* vars = boundedVariableList(obj)) vars->set(rule.text, v);
    return;
  }
  // Applies to text objects only. A value without a text form empties the text and is not ignored.
  if (rule.property == Property::TextText) {
    if (obj.kind() == DisplayKind::Text)
      static_cast<Text&>(obj).setText(valueToText(v).value_or(""));
    return;
  }
  const auto n = finiteNumber(v);
  // A text such as "12" counts as a number here. Infinity, not-a-number and unreadable texts are
  // dropped, and the property keeps its value.
  if (!n) return;
  switch (rule.property) {
    case Property::XPos:
      obj.setX(*n);
      break;
    case Property::YPos:
      obj.setY(*n);
      break;
    case Property::XScale:
      obj.setXScale(*n);
      break;
    case Property::YScale:
      obj.setYScale(*n);
      break;
    case Property::Rotation:
      obj.setRotation(*n);
      obj.setField("rotationUpdated", true);
      break;
    case Property::Alpha:
      obj.setAlpha(*n);
      break;
    case Property::XDirection:
      obj.setField("xDirection", *n);
      // Both axes raise the same flag, while the two speeds below have one flag each.
      obj.setField("directionUpdated", true);
      break;
    case Property::YDirection:
      obj.setField("yDirection", *n);
      obj.setField("directionUpdated", true);
      break;
    case Property::XSpeed:
      obj.setField("xSpeed", *n);
      obj.setField("xSpeedUpdated", true);
      break;
    case Property::YSpeed:
      obj.setField("ySpeed", *n);
      obj.setField("ySpeedUpdated", true);
      break;
    case Property::AngularVelocity:
      // With a physics body the velocity is the body's; without one it is held in a field of the
      // object. readProperty() looks in the same order, so a rule reads back from where it wrote.
      if (s_.physics && s_.physics->hasBody(obj))
        s_.physics->setAngularVelocity(obj, *n);
      else if (!obj.isRemoved())
        obj.setField("angularVelocity", *n);
      break;
    default:
      break;
  }
}

Value RuleEngine::readProperty(const Expr& e, const DisplayObject& obj) const {
  switch (e.property) {
    case Property::XPos:
      return obj.x();
    case Property::YPos:
      return obj.y();
    case Property::XScale:
      return obj.xScale();
    case Property::YScale:
      return obj.yScale();
    case Property::Rotation:
      return obj.rotation();
    case Property::Alpha:
      return obj.alpha();
    case Property::XDirection:
      return obj.field("xDirection");
    case Property::YDirection:
      return obj.field("yDirection");
    case Property::XSpeed:
      return obj.field("xSpeed");
    case Property::YSpeed:
      return obj.field("ySpeed");
    case Property::AngularVelocity:
      // Falls through to the field when there is no body or the physics gives no velocity for it.
      if (s_.physics && s_.physics->hasBody(obj))
        if (auto w = s_.physics->angularVelocity(obj)) return *w;
      return obj.field("angularVelocity");
    default: {
      // The cast is needed only because boundedVariableList() takes a changeable object; the list
      // is just searched here. A variable that was never set reads as nil.
      auto* vars = boundedVariableList(const_cast<DisplayObject&>(obj));
      const Value* v = vars ? vars->find(e.text) : nullptr;
      return v ? *v : Value{};
    }
  }
}

Value RuleEngine::join(const Value& left, const Value& right) {
  bool cut = false;
  Value joined = applyMathOperator(MathOperator::Add, left, right, &cut);
  // Noted once per run, so a rule that keeps lengthening a text does not fill the console.
  if (cut && !textCutNoted_) {
    textCutNoted_ = true;
    note("WARNING: " + (runRule_ < rules_.size() ? ruleName(rules_[runRule_]) : "a rule") +
         " joins a text of more than " + std::to_string(kMaxTextBytes) + " bytes; it is cut there");
  }
  // The joined text is charged by its final length, after any cut. If the budget cannot cover it
  // the result is nil, not a shorter text.
  if (const std::string* t = asText(joined); t && !spendText(t->size())) return {};
  return joined;
}

Value RuleEngine::eval(std::uint32_t index, const RuleContext& ctx) {
  const Expr& e = exprs_[index];
  // Texts cost by their length where they are made or copied: copying long ones is what a
  // runaway rule does.
  switch (e.kind) {
    case ExprKind::Nil:
      return {};
    case ExprKind::Number:
      return e.number;
    case ExprKind::Boolean:
      return e.boolean;
    case ExprKind::String:
      if (!spendText(e.text.size())) return {};
      return e.text;
    case ExprKind::Variable: {
      Value v = e.variable->get_variable();
      // When the budget cannot pay for the copy, the expression gives nil; the variable itself is
      // untouched.
      if (const std::string* t = asText(v); t && !spendText(t->size())) v = Value{};
      return v;
    }
    case ExprKind::BuiltIn:
      return s_.builtIns ? builtInOf(e.builtIn, *s_.builtIns) : Value{};
    case ExprKind::Random:
      // Without a random source the draw is taken as 0.0, so the result is the same on each
      // evaluation.
      return randomInRange(e.from, e.to, s_.random ? s_.random() : 0.0);
    case ExprKind::Base: {
      // Both sides, left first, whatever the first gives: each may draw a random number.
      const Value left = side(e.left, ctx);
      const Value right = side(e.right, ctx);
      // Only an addition with a text on either side takes the way through join(), where the length
      // is charged. Two numbers go straight to the operator.
      if (e.op == MathOperator::Add && (asText(left) || asText(right))) return join(left, right);
      return applyMathOperator(e.op, left, right);
    }
    case ExprKind::Function:
      return applyMathFunction(e.fn, side(e.left, ctx));
    case ExprKind::Property: {
      const DisplayObjectPtr obj = target(e.object, ctx);
      // A removed object has no properties to give.
      if (!obj || obj->isRemoved()) return {};
      Value v = readProperty(e, *obj);
      if (const std::string* t = asText(v); t && !spendText(t->size())) v = Value{};
      return v;
    }
    case ExprKind::Event: {
      // The pointer form of any_cast gives null for another event type instead of throwing. Touch
      // values asked for during an accelerometer event, or the reverse, therefore end as nil.
      if (const auto* t = std::any_cast<TouchEvent>(&ctx.event)) {
        switch (e.event) {
          case E::TouchX:
            return t->x;
          case E::TouchY:
            return t->y;
          case E::TouchStartX:
            return t->xStart;
          case E::TouchStartY:
            return t->yStart;
          default:
            return {};
        }
      }
      if (const auto* a = std::any_cast<AccelerometerEvent>(&ctx.event)) {
        switch (e.event) {
          case E::GravityX:
            return a->xGravity;
          case E::GravityY:
            return a->yGravity;
          case E::GravityZ:
            return a->zGravity;
          default:
            return {};
        }
      }
      return {};
    }
  }
  return {};
}

}  // namespace vs
