#include "runtime/ZoProjectParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/ValueText.h"
#include "runtime/ZoProject.h"

namespace vs {

namespace {

using Node = pugi::xml_node;
static_assert(sizeof(Node) == sizeof(std::uintptr_t) &&
              sizeof(pugi::xml_attribute) == sizeof(std::uintptr_t));

// What went wrong during one read, told once at its end.
struct ReadNotes {
  std::size_t badNumbers = 0;
  std::string firstBadNumber;
  std::size_t cutNodes = 0;
};

bool named(Node n, const char* name) { return std::strcmp(n.name(), name) == 0; }
bool same(const char* text, const char* word) { return std::strcmp(text, word) == 0; }

// Element children only: text, comments and instructions between them do not count.
// Nodes are single pointers: tested as such, without a library call.
bool isNull(Node n) { return std::bit_cast<std::uintptr_t>(n) == 0; }
bool isNull(pugi::xml_attribute a) { return std::bit_cast<std::uintptr_t>(a) == 0; }
Node firstElement(Node n) {
  Node c = n.first_child();
  while (!isNull(c) && c.type() != pugi::node_element) c = c.next_sibling();
  return c;
}
Node nextElement(Node c) {
  c = c.next_sibling();
  while (!isNull(c) && c.type() != pugi::node_element) c = c.next_sibling();
  return c;
}
#define VS_FOR_ELEMENTS(c, parent) \
  for (Node c = firstElement(parent); !isNull(c); c = nextElement(c))

// The element child at a 1-based position, or none.
Node elementAt(Node n, std::size_t oneBased) {
  if (oneBased == 0) return {};
  Node c = firstElement(n);
  for (std::size_t i = 1; !isNull(c) && i < oneBased; ++i) c = nextElement(c);
  return c;
}

// An element's text: its text and CDATA children, joined.
std::string elementText(Node n) {
  std::string text;
  for (Node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
  return text;
}

OptText owned(const char* v) { return v ? OptText(v) : std::nullopt; }

std::size_t countElements(Node n) {
  std::size_t count = 0;
  VS_FOR_ELEMENTS(c, n) { ++count; }
  return count;
}

// The root attributes that fill project settings; a root with none of them and none of the
// list elements is not a project file.
constexpr std::array<std::string_view, 19> kRootAttributes{
    "name",
    "path",
    "initialScreenName",
    "width",
    "height",
    "isLandscape",
    "isStatusBarHidden",
    "isPhysicsDebug",
    "gravityX",
    "gravityY",
    "facebookAppID",
    "facebookNameText",
    "facebookCaptionText",
    "facebookLinkText",
    "facebookPicturePathText",
    "facebookMessageText",
    "twitterConsumerKey",
    "twitterConsumerSecret",
    "twitterMessageText",
};
constexpr std::array<std::string_view, 10> kListElements{
    "ScreenList", "SpriteList",  "AnimationList", "SoundList", "VariableList",
    "Analytics",  "GameNetwork", "InAppProducts", "AdUnits",   "Notifications",
};

bool looksLikeProject(Node root) {
  for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
    for (auto k : kRootAttributes)
      if (a.name() == k) return true;
  VS_FOR_ELEMENTS(c, root)
  for (auto e : kListElements)
    if (c.name() == e) return true;
  return false;
}

// A condition's operator as the XML reader delivers it: comparison operators may come escaped
// once or twice.
OptTextView decodeOperator(OptTextView op) {
  if (!op) return op;
  static constexpr std::array<std::pair<std::string_view, const char*>, 8> kEscaped{{
      {"&gt;", ">"},
      {"&amp;gt;", ">"},
      {"&gt;=", ">="},
      {"&amp;gt;=", ">="},
      {"&lt;", "<"},
      {"&amp;lt;", "<"},
      {"&lt;=", "<="},
      {"&amp;lt;=", "<="},
  }};
  for (const auto& [from, to] : kEscaped)
    if (*op == from) return to;
  return op;
}

}  // namespace

// Reads one document into a project and its data. A friend of the node classes: it lays the
// nodes out and links them by index.
class ZoProjectReader {
 public:
  ZoProjectReader(ZoProject& project, ZoProjectData& data) : project_(project), data_(data) {}

  void readDocument(Node root);
  const ReadNotes& notes() const { return notes_; }

 private:
  // --- the reading rules ---
  // An element's attribute text, or nullptr. Exported files write the attributes in the
  // order they are read, so the search starts after the last one found: a read is then one
  // comparison, not a scan. (pugixml's own hinted lookup checks the hint by walking the list
  // where its assertions are on, as in the system's build.)
  const char* find(Node n, const char* attr) {
    if (std::bit_cast<std::uintptr_t>(n) != std::bit_cast<std::uintptr_t>(cursorNode_)) {
      cursorNode_ = n;
      cursor_ = n.first_attribute();
    }
    // The expected next attribute first; the name of no attribute is "".
    if (same(cursor_.name(), attr)) {
      const char* v = cursor_.value();
      cursor_ = cursor_.next_attribute();
      return v;
    }
    for (pugi::xml_attribute a = n.first_attribute(); !isNull(a); a = a.next_attribute())
      if (same(a.name(), attr)) {
        cursor_ = a.next_attribute();
        return a.value();
      }
    return nullptr;
  }
  OptText text(Node n, const char* attr) { return owned(find(n, attr)); }
  // The same as a view of the kept document.
  OptTextView view(Node n, const char* attr) { return find(n, attr); }
  OptNumber number(Node n, const char* attr) { return numberOf(n, attr, find(n, attr)); }
  // The number rule on an attribute text already found (`v`, nullptr when absent).
  OptNumber numberOf(Node n, const char* attr, const char* v) {
    if (!v) return std::nullopt;
    if (auto d = textToNumber(v)) return d;
    if (notes_.badNumbers++ == 0) {
      // Cut long texts: the line says where, not what a hostile file wrote.
      constexpr std::size_t kShown = 80;
      std::string where = std::string(n.name()) + " " + attr + "=\"" + v + "\"";
      notes_.firstBadNumber = where.size() > kShown ? where.substr(0, kShown) + "..." : where;
    }
    return std::nullopt;
  }
  // Only exactly "true" or "false" changes the field.
  template <typename Setter>
  void boolean(Node n, const char* attr, Setter set) {
    const char* v = find(n, attr);
    if (!v) return;
    if (same(v, "true")) set(true);
    if (same(v, "false")) set(false);
  }
  Value raw(Node n, const char* attr) {
    if (const char* v = find(n, attr)) return std::string(v);
    return {};
  }
  // A variable's bound object: the empty text keeps the default "None".
  template <typename Setter>
  void boundName(Node n, const char* attr, Setter set) {
    const char* v = find(n, attr);
    if (!v) {
      set(std::nullopt);
    } else if (*v != '\0') {
      set(std::string(v));
    }
  }

  // --- the document ---
  void readRootSettings(Node root);
  void readScreen(Node n);
  void readAnimation(Node n);
  void readVariable(Node n);
  void readAnalytics(Node n);
  void readGameNetwork(Node n);
  template <typename Record>
  void readIdRecords(Node list, ZoNamedList<Record>& into);
  std::shared_ptr<ZoScreenElement> readScreenElement(Node n);

  // --- rules and expressions, laid out by value and linked by index ---
  // A node still to read: its element, its place in the rule or expression list, its level.
  struct Pending {
    Node node;
    std::uint32_t index;
    int depth;
    bool isRule;
  };
  // Reads the whole tree of a top-level rule already placed at `index`.
  void readRuleTree(Node top, std::uint32_t index);
  void readRule(Node n, std::uint32_t index, int depth, std::vector<Pending>& next);
  void readMath(Node n, std::uint32_t index, int depth, std::vector<Pending>& next);
  void readEventAttributes(Node n, ZoScreenECA& r);
  // Sets what the action reads and gives the number of expression children it reads.
  int readActionAttributes(Node n, ZoScreenECA& r);
  // The value a "Math" rule node or an expression node of that kind carries, and the number
  // of expression children it reads; -1 for a kind that holds no value of its own.
  template <typename MathNode>
  int readMathValue(Node n, MathNode& m, std::string_view kind);

  std::uint32_t newRules(std::size_t count) {
    const std::size_t first = data_.rules.size();
    data_.rules.resize(first + count);
    for (std::size_t i = first; i < data_.rules.size(); ++i) data_.rules[i].owner_ = &data_;
    return static_cast<std::uint32_t>(first);
  }
  std::uint32_t newMath() {
    data_.maths.emplace_back().owner_ = &data_;
    return static_cast<std::uint32_t>(data_.maths.size() - 1);
  }
  // Links the expression children at positions 1 to `count` (left, then right) of the node
  // at `index`, which sits at `depth`. By index: a new expression may move the node.
  void sides(Node n, bool ofRule, std::uint32_t index, int count, int depth,
             std::vector<Pending>& next) {
    for (int i = 0; i < count; ++i) {
      Node c = elementAt(n, static_cast<std::size_t>(i) + 1);
      if (isNull(c) || tooDeep(depth + 1)) continue;
      const std::uint32_t m = newMath();
      if (ofRule) {
        ZoScreenECA& r = data_.rules[index];
        (i == 0 ? r.leftSide_ : r.rightSide_) = m;
      } else {
        ZoScreenMath& e = data_.maths[index];
        (i == 0 ? e.leftSide_ : e.rightSide_) = m;
      }
      next.push_back({c, m, depth + 1, false});
    }
  }
  // Places the rule children of the rule at `index` side by side: `elements` are the child
  // elements in document order, `elseBranch` says which list they fill.
  void ruleChildren(const std::vector<Node>& elements, std::uint32_t index, bool elseBranch,
                    int depth, std::vector<Pending>& next) {
    if (elements.empty()) return;
    if (depth + 1 > kMaxRuleDepth) {
      notes_.cutNodes += elements.size();
      return;
    }
    const std::uint32_t first = newRules(elements.size());
    ZoScreenECA& r = data_.rules[index];
    (elseBranch ? r.childrenElse_ : r.children_) = first;
    (elseBranch ? r.childElseCount_ : r.childCount_) = static_cast<std::uint32_t>(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
      next.push_back({elements[i], first + static_cast<std::uint32_t>(i), depth + 1, true});
  }
  bool tooDeep(int depth) {
    if (depth <= kMaxRuleDepth) return false;
    ++notes_.cutNodes;
    return true;
  }

  ZoProject& project_;
  ZoProjectData& data_;
  ReadNotes notes_;
  Node cursorNode_;
  pugi::xml_attribute cursor_;
  // The name of the screen being read, as kept in the document.
  const char* screen_ = "";
  std::vector<Pending> work_;
  std::vector<Pending> next_;
  std::vector<Node> childScratch_;
  std::vector<Node> elseScratch_;
  std::vector<bool> branchScratch_;
  std::vector<Pending> mergeScratch_;
  // Top-level rules in document order, filed once every node has its final place.
  struct TopRule {
    std::shared_ptr<ZoScreen> screen;
    std::uint32_t index;
  };
  std::vector<TopRule> topRules_;
};

void ZoProjectReader::readDocument(Node root) {
  readRootSettings(root);
  VS_FOR_ELEMENTS(c, root) {
    if (named(c, "ScreenList")) {
      VS_FOR_ELEMENTS(s, c) readScreen(s);
    } else if (named(c, "SpriteList")) {
      VS_FOR_ELEMENTS(s, c) {
        auto sprite = std::make_shared<ZoSprite>();
        sprite->set_spriteName(text(s, "name"));
        if (auto key = sprite->get_spriteName()) project_.addto_spriteList(*key, sprite);
      }
    } else if (named(c, "AnimationList")) {
      VS_FOR_ELEMENTS(a, c) readAnimation(a);
    } else if (named(c, "SoundList")) {
      VS_FOR_ELEMENTS(s, c) {
        auto sound = std::make_shared<ZoSound>();
        sound->set_soundName(text(s, "name"));
        if (auto key = sound->get_soundName()) project_.addto_soundList(*key, sound);
      }
    } else if (named(c, "VariableList")) {
      VS_FOR_ELEMENTS(v, c) readVariable(v);
    } else if (named(c, "Analytics")) {
      readAnalytics(c);
    } else if (named(c, "GameNetwork")) {
      readGameNetwork(c);
    } else if (named(c, "InAppProducts")) {
      readIdRecords(c, project_.get_inAppProductList());
    } else if (named(c, "AdUnits")) {
      VS_FOR_ELEMENTS(u, c) {
        auto unit = std::make_shared<ZoAdUnit>();
        unit->set_name(text(u, "name"));
        unit->set_type(text(u, "type"));
        unit->set_network(text(u, "network"));
        unit->set_iosId(text(u, "iosId"));
        unit->set_androidId(text(u, "androidId"));
        if (auto key = unit->get_name()) project_.addto_adUnitList(*key, unit);
      }
    } else if (named(c, "Notifications")) {
      VS_FOR_ELEMENTS(u, c) {
        auto note = std::make_shared<ZoNotification>();
        note->set_name(text(u, "name"));
        if (auto key = note->get_name()) project_.addto_notificationList(*key, note);
      }
    }
  }
  // Every node has its final place now: the top-level rules can be filed.
  for (const TopRule& t : topRules_) {
    ZoScreenECAPtr rule(&data_.rules[t.index]);
    t.screen->addto_screenECAList(std::string(*rule->get_headName()), rule);
    if (auto sub = rule->get_headSubType())
      if (auto list = eventListForSubType(*sub)) t.screen->eventList(*list).push_back(rule);
  }
  topRules_.clear();
}

void ZoProjectReader::readRootSettings(Node r) {
  ZoProject& p = project_;
  p.set_projectName(text(r, "name"));
  p.set_projectPath(text(r, "path"));
  p.set_initialScreenName(text(r, "initialScreenName"));
  p.set_projectWidth(number(r, "width"));
  p.set_projectHeight(number(r, "height"));
  boolean(r, "isLandscape", [&](bool b) { p.set_isLandscape(b); });
  boolean(r, "isStatusBarHidden", [&](bool b) { p.set_isStatusBarHidden(b); });
  boolean(r, "isPhysicsDebug", [&](bool b) { p.set_isPhysicsDebug(b); });
  p.set_gravityX(number(r, "gravityX"));
  p.set_gravityY(number(r, "gravityY"));
  p.set_facebookAppID(text(r, "facebookAppID"));
  p.set_facebookNameText(text(r, "facebookNameText"));
  p.set_facebookCaptionText(text(r, "facebookCaptionText"));
  p.set_facebookLinkText(text(r, "facebookLinkText"));
  p.set_facebookPicturePathText(text(r, "facebookPicturePathText"));
  p.set_facebookMessageText(text(r, "facebookMessageText"));
  p.set_twitterConsumerKey(text(r, "twitterConsumerKey"));
  p.set_twitterConsumerSecret(text(r, "twitterConsumerSecret"));
  p.set_twitterMessageText(text(r, "twitterMessageText"));
}

void ZoProjectReader::readAnimation(Node n) {
  auto a = std::make_shared<ZoAnimation>();
  a->set_animationName(text(n, "name"));
  a->set_baseSpriteName(text(n, "baseSpriteName"));
  a->set_frameWidth(raw(n, "frameWidth"));
  a->set_frameHeight(raw(n, "frameHeight"));
  a->set_animationTime(raw(n, "animationTime"));
  a->set_animationLoop(raw(n, "animationLoop"));
  boolean(n, "isCustom", [&](bool b) { a->set_isCustom(b); });
  a->set_numberOfFrames(raw(n, "numberOfFrames"));
  a->set_totalNumberOfFrames(raw(n, "totalNumberOfFrames"));
  a->set_startingFrame(raw(n, "startingFrame"));
  // The frames are read only for exactly "true", whatever the field held before.
  const char* custom = find(n, "isCustom");
  if (custom && same(custom, "true")) {
    if (Node frames = elementAt(n, 1)) VS_FOR_ELEMENTS(f, frames) {
        std::string frame = elementText(f);
        if (!frame.empty()) a->addto_customAnimationFrames(std::move(frame));
      }
  }
  if (auto key = a->get_animationName()) project_.addto_animationList(*key, a);
}

void ZoProjectReader::readVariable(Node n) {
  auto v = std::make_shared<ZoVariable>();
  v->set_variableName(text(n, "name"));
  v->set_variableType(text(n, "type"));
  v->set_initialValue(text(n, "initialValue"));
  boolean(n, "willBeStored", [&](bool b) { v->set_willBeStored(b); });
  boundName(n, "boundedGameObjectName", [&](OptText t) { v->set_boundedGameObjectName(t); });
  boundName(n, "boundedGameObjectType", [&](OptText t) { v->set_boundedGameObjectType(t); });
  v->set_isPredefined(false);
  // Without an initial value the variable keeps the empty text it was made with.
  if (const auto& init = v->get_initialValue()) v->set_variable(*init);
  if (auto key = v->get_variableName()) project_.addto_variableList(*key, v);
}

void ZoProjectReader::readAnalytics(Node n) {
  ZoProject& p = project_;
  p.set_flurryIdIos(text(n, "flurryIdIos"));
  p.set_flurryIdAndroid(text(n, "flurryIdAndroid"));
  p.set_gameAnalyticsGameKeyIos(text(n, "gameAnalyticsGameKeyIos"));
  p.set_gameAnalyticsSecretKeyIos(text(n, "gameAnalyticsSecretKeyIos"));
  p.set_gameAnalyticsGameKeyAndroid(text(n, "gameAnalyticsGameKeyAndroid"));
  p.set_gameAnalyticsSecretKeyAndroid(text(n, "gameAnalyticsSecretKeyAndroid"));
  VS_FOR_ELEMENTS(e, n) {
    auto event = std::make_shared<ZoFlurryEvent>();
    event->set_name(text(e, "name"));
    if (auto key = event->get_name()) p.addto_flurryEventList(*key, event);
  }
}

template <typename Record>
void ZoProjectReader::readIdRecords(Node list, ZoNamedList<Record>& into) {
  VS_FOR_ELEMENTS(c, list) {
    auto r = std::make_shared<Record>();
    r->set_name(text(c, "name"));
    r->set_iosId(text(c, "iosId"));
    r->set_androidId(text(c, "androidId"));
    if (auto key = r->get_name()) into.set(*key, r);
  }
}

void ZoProjectReader::readGameNetwork(Node n) {
  // By position: leaderboards first, achievements second; further children are skipped.
  if (Node boards = elementAt(n, 1)) readIdRecords(boards, project_.get_leaderboardList());
  if (Node achievements = elementAt(n, 2))
    readIdRecords(achievements, project_.get_achievementList());
}

void ZoProjectReader::readScreen(Node n) {
  auto screen = std::make_shared<ZoScreen>();
  const char* name = find(n, "name");
  screen->set_screenName(owned(name));
  screen->set_screenScaleAmount(number(n, "screenScaleAmount"));
  screen->set_screenXPos(number(n, "screenXPos"));
  screen->set_screenYPos(number(n, "screenYPos"));
  auto camera = std::make_shared<ZoCamera>();
  camera->set_boundedGameObjectName(text(n, "boundedGameObjectName"));
  camera->set_leftBound(number(n, "leftBound"));
  camera->set_rightBound(number(n, "rightBound"));
  camera->set_topBound(number(n, "topBound"));
  camera->set_bottomBound(number(n, "bottomBound"));
  screen->set_camera(camera);
  if (!name) return;
  screen_ = name;

  VS_FOR_ELEMENTS(c, n) {
    if (named(c, "ScreenElementList")) {
      screen->get_screenElementList().reserve(screen->get_screenElementList().size() +
                                              countElements(c));
      VS_FOR_ELEMENTS(e, c) {
        std::shared_ptr<ZoScreenElement> element = readScreenElement(e);
        if (auto key = element->get_screenElementName())
          screen->addto_screenElementList(std::string(*key), std::move(element));
      }
    } else if (named(c, "ScreenECAList")) {
      const std::size_t rules = countElements(c);
      screen->get_screenECAList().reserve(screen->get_screenECAList().size() + rules);
      topRules_.reserve(topRules_.size() + rules);
      VS_FOR_ELEMENTS(r, c) {
        const std::uint32_t index = newRules(1);
        readRuleTree(r, index);
        if (data_.rules[index].get_headName()) topRules_.push_back({screen, index});
      }
    }
  }
  project_.addto_screenList(name, screen);
}

std::shared_ptr<ZoScreenElement> ZoProjectReader::readScreenElement(Node n) {
  auto e = std::make_shared<ZoScreenElement>();
  e->owner_ = &data_;
  e->set_screenElementName(view(n, "name"));
  e->set_mainType(view(n, "mainType"));
  e->set_parentScreen(view(n, "parentScreen"));
  e->set_xAnchor(number(n, "xAnchor"));
  e->set_yAnchor(number(n, "yAnchor"));
  e->set_xPos(number(n, "xPos"));
  e->set_yPos(number(n, "yPos"));
  e->set_zPos(number(n, "zPos"));
  e->set_originalWidth(number(n, "originalWidth"));
  e->set_originalHeight(number(n, "originalHeight"));
  e->set_xScale(number(n, "xScale"));
  e->set_yScale(number(n, "yScale"));
  e->set_rotation(number(n, "rotation"));
  e->set_alpha(number(n, "alpha"));
  e->set_physicsBodyType(view(n, "physicsBodyType"));
  e->set_physicsBodyShape(view(n, "physicsBodyShape"));
  // Absent gives 2; present but not a number gives no value.
  if (const char* coarseness = find(n, "coarsness")) {
    e->set_coarsnessInTexel(numberOf(n, "coarsness", coarseness));
  } else {
    e->set_coarsnessInTexel(2.0);
  }
  e->set_density(number(n, "density"));
  e->set_friction(number(n, "friction"));
  e->set_bounce(number(n, "bounce"));
  boolean(n, "isSleepingAllowed", [&](bool b) { e->set_isSleepingAllowed(b); });
  boolean(n, "isFixedRotation", [&](bool b) { e->set_isFixedRotation(b); });
  boolean(n, "isBullet", [&](bool b) { e->set_isBullet(b); });
  boolean(n, "isSensor", [&](bool b) { e->set_isSensor(b); });
  e->set_creationType(view(n, "creationType"));
  e->set_onScreenType(view(n, "onScreenType"));

  const OptTextView type = e->get_mainType();
  if (type == "ZoScreenSprite") {
    e->set_baseSpriteName(view(n, "baseSpriteName"));
  } else if (type == "ZoScreenAnimation") {
    e->set_animationBaseSpriteName(view(n, "animationBaseSpriteName"));
    e->set_idleAnimationName(view(n, "idleAnimationName"));
  } else if (type == "ZoScreenText") {
    e->set_textType(view(n, "textType"));
    e->set_textText(view(n, "textText"));
    e->set_textFont(view(n, "textFont"));
    e->set_textSize(raw(n, "textSize"));
    e->set_textColor(view(n, "textColor"));
  }
  return e;
}

void ZoProjectReader::readRuleTree(Node top, std::uint32_t index) {
  // Depth first in document order, as a recursive reader would go, but on a stack of our own.
  work_.clear();
  work_.push_back({top, index, 1, true});
  while (!work_.empty()) {
    const Pending p = work_.back();
    work_.pop_back();
    next_.clear();
    if (p.isRule) {
      readRule(p.node, p.index, p.depth, next_);
    } else {
      readMath(p.node, p.index, p.depth, next_);
    }
    for (auto it = next_.rbegin(); it != next_.rend(); ++it) work_.push_back(*it);
  }
}

void ZoProjectReader::readRule(Node n, std::uint32_t index, int depth, std::vector<Pending>& next) {
  ZoScreenECA& r = data_.rules[index];
  r.set_parentScreenName(screen_);
  r.set_headName(view(n, "headName"));
  r.set_headType(view(n, "headType"));
  const OptTextView type = r.get_headType();
  if (!type) return;
  std::vector<Node>& children = childScratch_;
  children.clear();
  if (type == "Event") {
    r.set_headSubType(view(n, "headSubType"));
    readEventAttributes(n, r);
    VS_FOR_ELEMENTS(c, n) children.push_back(c);
    ruleChildren(children, index, false, depth, next);
  } else if (type == "Action") {
    r.set_headSubType(view(n, "headSubType"));
    sides(n, true, index, readActionAttributes(n, r), depth, next);
  } else if (type == "Condition") {
    r.set_operator(decodeOperator(view(n, "operator")));
    sides(n, true, index, 2, depth, next);
    // The third and later children, by name, each to its branch.
    std::vector<Node>& elseChildren = elseScratch_;
    elseChildren.clear();
    std::vector<bool>& isElse = branchScratch_;
    isElse.clear();
    std::size_t position = 0;
    VS_FOR_ELEMENTS(c, n) {
      if (++position <= 2) continue;
      if (named(c, "ScreenECA")) {
        children.push_back(c);
        isElse.push_back(false);
      } else if (named(c, "ScreenECAElse")) {
        elseChildren.push_back(c);
        isElse.push_back(true);
      }
    }
    const std::size_t sidesRead = next.size();
    ruleChildren(children, index, false, depth, next);
    ruleChildren(elseChildren, index, true, depth, next);
    // Both branches are read in document order: interleave them back as the file has them.
    if (next.size() == sidesRead + isElse.size()) {
      std::vector<Pending>& merged = mergeScratch_;
      merged.clear();
      std::size_t then = sidesRead, otherwise = sidesRead + children.size();
      for (bool e : isElse) merged.push_back(next[e ? otherwise++ : then++]);
      std::copy(merged.begin(), merged.end(),
                next.begin() + static_cast<std::ptrdiff_t>(sidesRead));
    }
  } else if (type == "Math") {
    r.set_headSubType(view(n, "headSubType"));
    const OptTextView sub = r.get_headSubType();
    if (!sub) return;
    if (sub == "Base") {
      sides(n, true, index, 2, depth, next);
      return;
    }
    // A rule's sub-type names the kind in words.
    std::string_view kind = *sub;
    if (kind == "Random Number")
      kind = "RandomNumber";
    else if (kind == "Game Object Property")
      kind = "GameObjectProperty";
    else if (kind == "RandomNumber" || kind == "GameObjectProperty")
      return;
    const int count = readMathValue(n, r, kind);
    if (count > 0) sides(n, true, index, count, depth, next);
  } else if (type == "Timer") {
    r.set_headTimerDelay(number(n, "headTimerDelay"));
    r.set_headTimerLoopCount(number(n, "headTimerLoopCount"));
    VS_FOR_ELEMENTS(c, n) children.push_back(c);
    ruleChildren(children, index, false, depth, next);
  } else if (type == "Repeat") {
    r.set_headSubType(view(n, "headSubType"));
    const OptTextView sub = r.get_headSubType();
    if (sub == "Repeat For Game Obj") {
      r.set_headGameObjectName(view(n, "headGameObjectName"));
      r.set_headGameObjectScreenType(view(n, "headGameObjectScreenType"));
    } else if (sub == "Repeat X Times") {
      r.set_headTimes(number(n, "headTimes"));
    }
    VS_FOR_ELEMENTS(c, n) children.push_back(c);
    ruleChildren(children, index, false, depth, next);
  }
}

void ZoProjectReader::readEventAttributes(Node n, ZoScreenECA& r) {
  const OptTextView sub = r.get_headSubType();
  if (!sub) return;
  const std::string_view s = *sub;
  if (s == "Screen Slide") {
    r.set_headSlideDirection(view(n, "headSlideDirection"));
  } else if (s == "Game Obj Pressed" || s == "Game Obj Released" || s == "Game Obj Moved" ||
             s == "Game Obj Spawned" || s == "Game Obj Removed") {
    r.set_headGameObjectName(view(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(view(n, "headGameObjectScreenType"));
  } else if (s == "Game Obj Collided") {
    r.set_headGameObjectName(view(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(view(n, "headGameObjectScreenType"));
    r.set_headCollidedGameObjectName(view(n, "headCollidedGameObjectName"));
    r.set_headCollidedGameObjectScreenType(view(n, "headCollidedGameObjectScreenType"));
  } else if (s == "In App Product Purchased") {
    r.set_headInAppProductName(view(n, "headInAppProductName"));
  } else if (s == "Ads Watched") {
    r.set_headAdUnitName(view(n, "headAdUnitName"));
  } else if (s == "Notification Clicked") {
    r.set_headNotificationName(view(n, "headNotificationName"));
  }
}

int ZoProjectReader::readActionAttributes(Node n, ZoScreenECA& r) {
  const OptTextView sub = r.get_headSubType();
  if (!sub) return 0;
  const std::string_view s = *sub;
  auto object = [&] {
    r.set_headGameObjectName(view(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(view(n, "headGameObjectScreenType"));
  };
  if (s == "Edit Variable") {
    r.set_headVariableName(view(n, "headVariableName"));
    return 1;
  }
  if (s == "Edit Game Object") {
    object();
    r.set_headGameObjectType(view(n, "headGameObjectType"));
    r.set_headGameObjectPropertyType(view(n, "headGameObjectPropertyType"));
    return 1;
  }
  if (s == "Spawn Game Object") {
    object();
  } else if (s == "Destroy Game Object") {
    object();
    r.set_headGameObjectType(view(n, "headGameObjectType"));
  } else if (s == "Change Animation") {
    object();
    r.set_headGameObjectType(view(n, "headGameObjectType"));
    r.set_headAnimationName(view(n, "headAnimationName"));
  } else if (s == "Change Screen") {
    r.set_headScreenName(view(n, "headScreenName"));
  } else if (s == "Go To URL" || s == "Go To App Page" || s == "Go To Share Pop Up") {
    return 1;
  } else if (s == "Play Sound") {
    r.set_headSoundName(view(n, "headSoundName"));
    r.set_headPlayType(view(n, "headPlayType"));
  } else if (s == "Stop Sound") {
    r.set_headSoundName(view(n, "headSoundName"));
  } else if (s == "Log Event") {
    r.set_headFlurryEventName(view(n, "flurryEventName"));
    return 1;
  } else if (s == "Set Highscore") {
    r.set_headLeaderboardName(view(n, "leaderboardName"));
    return 1;
  } else if (s == "Unlock Achievement") {
    r.set_headAchievementName(view(n, "achievementName"));
  } else if (s == "Buy Product") {
    r.set_headInAppProductName(view(n, "inAppProductName"));
  } else if (s == "Show Ad" || s == "Hide Ad") {
    r.set_headAdUnitName(view(n, "adName"));
  } else if (s == "Schedule Notification") {
    r.set_headNotificationName(view(n, "notificationName"));
    return 2;
  }
  return 0;
}

template <typename MathNode>
int ZoProjectReader::readMathValue(Node n, MathNode& m, std::string_view kind) {
  if (kind == "Variable") {
    m.set_mathVariableName(view(n, "mathVariableName"));
  } else if (kind == "Number") {
    m.set_mathNumberValue(number(n, "mathNumberValue"));
  } else if (kind == "RandomNumber") {
    m.set_mathRandomNumberFromValue(number(n, "mathRandomNumberFromValue"));
    m.set_mathRandomNumberToValue(number(n, "mathRandomNumberToValue"));
  } else if (kind == "Boolean") {
    boolean(n, "mathBooleanValue", [&](bool b) { m.set_mathBooleanValue(b); });
  } else if (kind == "String") {
    m.set_mathStringValue(view(n, "mathStringValue"));
  } else if (kind == "GameObjectProperty") {
    m.set_mathGameObjectPropertyPropertyType(view(n, "mathGameObjectPropertyPropertyType"));
    m.set_mathGameObjectPropertyGameObjectType(view(n, "mathGameObjectPropertyGameObjectType"));
    m.set_mathGameObjectPropertyGameObjectName(view(n, "mathGameObjectPropertyGameObjectName"));
    m.set_mathGameObjectPropertyGameObjectScreenType(
        view(n, "mathGameObjectPropertyGameObjectScreenType"));
  } else if (kind == "Event") {
    m.set_mathEventType(view(n, "mathEventType"));
  } else if (kind == "Function") {
    m.set_functionType(view(n, "functionType"));
    return 1;
  } else {
    return -1;
  }
  return 0;
}

void ZoProjectReader::readMath(Node n, std::uint32_t index, int depth, std::vector<Pending>& next) {
  ZoScreenMath& m = data_.maths[index];
  m.set_parentScreenName(screen_);
  m.set_mathName(view(n, "mathName"));
  if (m.get_mathName() == "null") return;
  m.set_mathType(view(n, "mathType"));
  const OptTextView type = m.get_mathType();
  if (!type) return;
  constexpr std::string_view kPrefix = "ZoObject::ZoMath";
  const std::string_view t = *type;
  if (t == "ZoObject::ZoMathBase") {
    m.set_operator(view(n, "operator"));
    sides(n, false, index, 2, depth, next);
  } else if (t.starts_with(kPrefix)) {
    const int count = readMathValue(n, m, t.substr(kPrefix.size()));
    if (count > 0) sides(n, false, index, count, depth, next);
  }
}

bool parse(std::shared_ptr<const XmlDocument> document, ZoProject& project, Log& log,
           std::shared_ptr<ZoProjectData>* previous) {
  // The model read before stays whole until the end: a caller may want to free it later.
  std::shared_ptr<ZoProjectData> old = project.data();
  project.reset();
  if (previous) *previous = std::move(old);
  if (!document) {
    log.print("project file: no document to read");
    return false;
  }
  const Node root = document->root();
  ZoProjectData& data = *project.data();
  data.document = document;
  if (!looksLikeProject(root)) {
    log.print(std::string("project file: root element <") + root.name() +
              "> holds no project settings and no project lists");
  }
  ZoProjectReader reader(project, data);
  reader.readDocument(root);
  const ReadNotes& notes = reader.notes();
  if (notes.badNumbers > 0) {
    log.print("project file: " + std::to_string(notes.badNumbers) +
              " number attribute(s) did not read as numbers and hold no value (first: " +
              notes.firstBadNumber + ")");
  }
  if (notes.cutNodes > 0) {
    log.print("project file: rules nested deeper than " + std::to_string(kMaxRuleDepth) +
              " levels were cut (" + std::to_string(notes.cutNodes) + " subtree(s) left out)");
  }
  return true;
}

bool loadProjectFile(const std::string& path, ZoProject& project, Log& log) {
  // A folder in place of the file (a manifest naming no project file) must not reach the XML
  // reader, which would take the folder's size for a file's.
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    project.reset();
    log.print("project file: " + path + " is not a file");
    return false;
  }
  XmlDocumentPtr document = loadXmlDocument(path, log);
  if (!document) {
    // The XML reader has said what was wrong.
    project.reset();
    return false;
  }
  return parse(std::move(document), project, log);
}

}  // namespace vs
