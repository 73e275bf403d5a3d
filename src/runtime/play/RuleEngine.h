#pragma once
// The rule engine and the expression engine of the game being played: running a rule node
// (an action, a condition with its two branches, a timer, a repeat) and evaluating an
// expression node, each with its rule context (related, collided, event).
//
// Contract:
// - load() reads every rule and expression tree of the project once and turns its names
//   (variables, screens, game objects, sounds, properties, operators, functions, built-in
//   values, event values) into direct references; running and evaluating do no name lookup
//   but for per-object variables, which only exist by name. A node that load() did not see
//   is read the first time it runs. A project read anew (another game) is loaded again on
//   its first run: the engine keeps the data it read, so no node of it is ever confused with
//   a node of the next.
// - Nothing is reported to the caller and the game goes on: a missing name, side, object or
//   value makes an action do nothing and a condition run neither branch.
// - Chains of rules that set each other off again (a "Game Init" that changes to its own
//   screen, spawn rules that spawn) stop at kMaxRuleChain nested runs, or at kMaxRuleLevels
//   nested rule nodes in all, with one console line per chain; the rest of that chain is left
//   out. An expression tree is as deep as the reader keeps it (kMaxTreeDepth) and never sets
//   off a rule, so its walk needs no count of its own.
// - The rule timers belong to the game (timers()): each is in the timer list of its rule's
//   screen, and all of them go when the game stops (stop()) or the engine goes.
// - Numbers that a rule gives a game object's position, scale, rotation, alpha, direction or
//   speeds must be finite; any other leaves the property unchanged, so nothing non-finite
//   reaches the display or the physics.
// - Counts and delays from the file are bounded before use: "Repeat X Times" runs at most
//   kMaxRepeatPasses passes, a timer's delay is at most kMaxTimerDelayMs.
// - A run of rules is an event's dispatch with every dispatch it sets off (bracketed by
//   beginRun and endRun; a node handed to execute outside any bracket is a run of its own), or
//   a timer's tick. Each run has a budget of work (RuleServices::runBudget, in the steps of
//   kRuleRunBudget); past it, and after an exception of any of its rules (a failed allocation),
//   the rest of the run is left out with one console line naming the rule and its screen, and
//   the game goes on. A joined text is cut at kMaxTextBytes, with one line per run.
// - Every run reads the built-in values of its moment (RuleServices::refreshBuiltIns).
// - "Go To URL" opens only http and https addresses (in any case).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Value.h"
#include "runtime/model/TreeDepth.h"
#include "runtime/play/ExpressionValues.h"
#include "runtime/play/GameObject.h"
#include "runtime/play/RuleTimers.h"

namespace vs {

class BoxStore;
class GameNetwork;
class GameObject;
class GameSound;
class GameSounds;
class Log;
class Physics;
class Popups;
class Timers;
class ZoProject;
class ZoScreen;
class ZoScreenECA;
class ZoScreenMath;
class ZoVariable;
struct SoundServices;

// Nested rule runs that set each other off (through spawning, removal, a screen change).
inline constexpr int kMaxRuleChain = 32;
// Nested rule nodes of all running trees together: room for two trees of the deepest kind the
// reader keeps.
inline constexpr int kMaxRuleLevels = 2 * kMaxTreeDepth;
// Passes of one "Repeat X Times".
inline constexpr double kMaxRepeatPasses = 100000;
// The work one run of rules may do, in steps: each rule node run and each expression node
// evaluated is one, a text value one more per kTextBytesPerStep bytes it holds, a game object
// made or removed kObjectSteps. Tens of millions of steps take about a second.
inline constexpr std::uint64_t kRuleRunBudget = 20000000;
inline constexpr std::size_t kTextBytesPerStep = 64;
inline constexpr std::uint64_t kObjectSteps = 64;
// A timer's delay (about 24 days).
inline constexpr double kMaxTimerDelayMs = 2147483647.0;

// What the engine asks of the game being played. Any of them may be left out: what needs
// it then does nothing.
struct RuleServices {
  Log* log = nullptr;
  ZoProject* project = nullptr;  // variables, screens, sounds, projectName
  BoxStore* store = nullptr;     // stored variables (saveDataToDisk)
  Timers* timers = nullptr;      // the loop's timers, for the rule timers
  Physics* physics = nullptr;    // angular velocity of bodies
  GameSounds* sounds = nullptr;  // loaded before load() is called
  SoundServices* soundServices = nullptr;
  GameNetwork* gameNetwork = nullptr;
  Popups* popups = nullptr;
  // The values behind the built-in names; refreshBuiltIns brings them up to date, and is
  // called before every node handed to execute and at every timer tick.
  const BuiltInState* builtIns = nullptr;
  std::function<void()> refreshBuiltIns;
  // The work one run of rules may do (kRuleRunBudget).
  std::uint64_t runBudget = kRuleRunBudget;
  // A uniform random number, 0 <= r < 1.
  std::function<double()> random;
  // The run-time side of the element at position `element` of the screen at position
  // `screen` of the project (document order), or nullptr while that screen's objects are
  // not made.
  std::function<GameObject*(std::size_t screen, std::size_t element)> gameObject;
  // mGameManager:changeScreen: tears the current screen down and loads the given one.
  // `rule` names the rule that asks (for the console line of a change that is refused).
  std::function<void(const ZoScreen&, std::string_view rule)> changeScreen;
};

class RuleEngine {
 public:
  explicit RuleEngine(RuleServices services);
  ~RuleEngine();
  RuleEngine(const RuleEngine&) = delete;
  RuleEngine& operator=(const RuleEngine&) = delete;

  // Reads every rule of every screen of services.project (after its sounds are loaded).
  // Replaces what an earlier load read and cancels its timers.
  void load();

  // ZoScreenECA::execute: runs the node with the context.
  void execute(const ZoScreenECA& node, const RuleContext& context);
  // A run of rules begins or ends (they nest; the outermost pair holds the budget).
  void beginRun() {
    if (runDepth_++ == 0) startRun();
  }
  void endRun() {
    if (runDepth_ > 0) --runDepth_;
  }
  // ZoScreenMath::execute: the node's value with the context.
  Value evaluate(const ZoScreenMath& node, const RuleContext& context);

  // The game's timers: the game screen cancels a screen's list at its tear-down and load,
  // and starts its collision timers here.
  RuleTimers& timers() { return *timers_; }
  // The game has stopped: every timer of it is cancelled.
  void stop();

  // Read rule and expression nodes (for tests of load()).
  std::size_t ruleCount() const { return rules_.size(); }
  std::size_t expressionCount() const { return exprs_.size(); }

  enum class ExprKind : std::uint8_t;
  enum class RuleKind : std::uint8_t;
  enum class Action : std::uint8_t;
  enum class Property : std::uint8_t;
  enum class EventValue : std::uint8_t;
  enum class BuiltIn : std::uint8_t;
  // Which display object an action or property takes: a placed element's own, or one of
  // the context's.
  enum class ObjectFrom : std::uint8_t { None, Located, Related, Collided };

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // Where a game object is: positions in the project's screens and that screen's elements.
  struct ObjectRef {
    std::uint32_t screen = kNone;
    std::uint32_t element = kNone;
    ObjectFrom from = ObjectFrom::None;
  };

  struct Expr {
    ExprKind kind;
    MathOperator op = MathOperator::Unknown;
    MathFunction fn = MathFunction::Unknown;
    BuiltIn builtIn{};
    Property property{};
    EventValue event{};
    std::uint32_t left = kNone, right = kNone;
    std::uint32_t nodes = 1;  // of the tree from here down
    double number = 0, from = 0, to = 0;
    bool boolean = false;
    std::string text;  // a text value, or the name of a per-object variable
    ZoVariable* variable = nullptr;
    ObjectRef object;
  };

  struct Rule {
    const ZoScreenECA* node = nullptr;  // for the console lines that name it
    RuleKind kind;
    Action action{};
    Property property{};
    CompareOperator compare = CompareOperator::Unknown;
    std::uint32_t left = kNone, right = kNone;
    std::uint32_t children = 0, childCount = 0;
    std::uint32_t childrenElse = 0, childElseCount = 0;
    std::uint32_t screen = kNone;  // the rule's own screen
    ObjectRef object;
    ZoVariable* variable = nullptr;
    GameSound* sound = nullptr;
    const ZoScreen* targetScreen = nullptr;
    bool loopSound = false;
    bool playSound = false;
    bool repeatForObjects = false;
    double delayMs = 0;
    int ticks = 0;             // 0: until cancelled
    std::uint32_t passes = 0;  // "Repeat X Times"
    std::string text;          // animation or per-object variable name
  };

  // Reading the trees.
  std::uint32_t readRule(const ZoScreenECA& node);
  std::uint32_t readExpr(const ZoScreenMath* node);
  std::uint32_t screenIndex(std::string_view name) const;
  ObjectRef objectRef(std::string_view screenName, std::string_view elementName,
                      std::string_view objectType) const;
  void note(const std::string& line);
  // "rule 'NAME' of screen 'SCREEN'".
  static std::string ruleName(const Rule& rule);

  // Running them.
  void run(std::uint32_t index, const RuleContext& ctx);
  void runList(std::uint32_t first, std::uint32_t count, const RuleContext& ctx);
  void runAction(const Rule& rule, const RuleContext& ctx);
  void runTimer(std::uint32_t index, const RuleContext& ctx);
  void runRepeat(const Rule& rule, const RuleContext& ctx);
  Value eval(std::uint32_t index, const RuleContext& ctx);
  // "+" of two values of which one is a text: the joined text, cut at its bound.
  Value join(const Value& left, const Value& right);
  // The value of the expression tree a rule reads, its nodes taken from the budget at once.
  Value value(std::uint32_t index, const RuleContext& ctx) {
    if (index == kNone || !spend(exprs_[index].nodes)) return {};
    return eval(index, ctx);
  }
  // The value of a side inside a tree.
  Value side(std::uint32_t index, const RuleContext& ctx) {
    return index == kNone ? Value{} : eval(index, ctx);
  }
  GameObject* gameObjectOf(const ObjectRef& ref) const;
  DisplayObjectPtr target(const ObjectRef& ref, const RuleContext& ctx) const;
  Value readProperty(const Expr& e, const DisplayObject& obj) const;
  void setProperty(const Rule& rule, DisplayObject& obj, const Value& v);
  // Counts a nested node; false (with the chain's one console line) past the bound.
  bool enter();
  // Takes steps from the run's budget; false once it is spent (the run is cut: a cut run has
  // none left).
  bool spend(std::uint64_t steps) {
    if (steps < budgetLeft_) [[likely]] {
      budgetLeft_ -= steps;
      return true;
    }
    return runCut_ ? false : overBudget();
  }
  bool spendText(std::size_t bytes) {
    return bytes < kTextBytesPerStep || spend(bytes / kTextBytesPerStep);
  }
  bool overBudget();
  void startRun();
  // Leaves out the rest of the run, with its one console line.
  void cutRun(const std::string& why);
  // Runs the node list of a rule, as one tick or one execute, catching what it throws.
  template <typename Body>
  void guarded(std::uint32_t rule, Body&& body);
  // Loads again when the project has been read anew since.
  void follow();

  RuleServices s_;
  // The project data read by load(): held so that its nodes, the keys below, stay unique.
  std::shared_ptr<const void> data_;
  std::unique_ptr<RuleTimers> timers_;
  // Deques: nodes read while others run must not move them.
  std::deque<Rule> rules_;
  std::deque<Expr> exprs_;
  std::vector<std::uint32_t> childList_;
  std::unordered_map<const ZoScreenECA*, std::uint32_t> ruleOf_;
  std::unordered_map<const ZoScreenMath*, std::uint32_t> exprOf_;
  std::unordered_map<std::string, std::uint32_t> screenOf_;
  int chain_ = 0;
  int levels_ = 0;
  bool chainCut_ = false;
  // The run of rules under way: how deep its brackets are, what is left of its budget, the
  // first rule it ran (named by its console lines), whether it was cut.
  int runDepth_ = 0;
  std::uint64_t budgetLeft_ = 0;
  std::uint32_t runRule_ = kNone;
  bool runCut_ = false;
  bool textCutNoted_ = false;
  struct RunScope;
};

}  // namespace vs
