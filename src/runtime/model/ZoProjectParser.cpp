#include "runtime/model/ZoProjectParser.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlTree.h"
#include "runtime/model/ZoProject.h"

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

// Whether `text` is exactly the known `word`, compared in place: the first differing character
// (at the latest the text's end) stops it.
template <std::size_t N>
bool isWord(const char* text, const char (&word)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (text[i] != word[i]) return false;
  return true;
}
// A field's text to compare, "" for no value.
const char* textOf(OptTextView v) { return v ? v.data() : ""; }

// Nodes are single pointers: tested as such, without a library call.
bool isNull(Node n) { return XmlTree::isNull(n); }
bool isNull(pugi::xml_attribute a) { return XmlTree::isNull(a); }
// Element children only: text, comments and instructions between them do not count.
#define VS_FOR_ELEMENTS(c, parent) \
  for (Node c = tree_.firstElement(parent); !isNull(c); c = tree_.nextElement(c))

OptText owned(const char* v) { return v ? OptText(v) : std::nullopt; }

// The common number attribute, a plain decimal of at most 15 digits ("0.5", "-12", "480"):
// its digits as an integer and the power of ten below them are both exact as doubles, so one
// division gives the correctly rounded value, the one textToNumber gives. False for anything
// else, which textToNumber reads. The value comes back through `out`: an optional returned
// through memory costs more than the reading.
bool plainDecimal(const char* v, double& out) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = v;
  const bool negative = *p == '-';
  if (negative) ++p;
  // The digits are counted once at the end: more than 15 give no answer here, whatever an
  // integer of that many digits wrapped to.
  std::uint64_t digits = 0;
  unsigned d;
  const char* const start = p;
  while ((d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10) {
    digits = digits * 10 + d;
    ++p;
  }
  const std::ptrdiff_t whole = p - start;
  if (whole == 0) return false;
  std::ptrdiff_t fraction = 0;
  if (*p == '.') {
    const char* const first = ++p;
    while ((d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10) {
      digits = digits * 10 + d;
      ++p;
    }
    fraction = p - first;
    if (fraction == 0) return false;
  }
  if (*p != '\0' || whole + fraction > 15) return false;
  const double value =
      fraction == 0 ? static_cast<double>(digits) : static_cast<double>(digits) / kPowers[fraction];
  out = negative ? -value : value;
  return true;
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

bool looksLikeProject(const XmlTree& tree_, Node root) {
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
  const std::string_view text = *op;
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
    if (text == from) return to;
  return op;
}

}  // namespace

// Reads one document into a project and its data. A friend of the node classes: it lays the
// nodes out and links them by their places.
class ZoProjectReader {
 public:
  ZoProjectReader(ZoProject& project, ZoProjectData& data) : project_(project), data_(data) {
    if (data.document) {
      bufferBegin_ = reinterpret_cast<std::uintptr_t>(data.document->buffer.get());
      bufferEnd_ = bufferBegin_ + data.document->bufferSize;
    }
  }

  void readDocument(Node root);
  const ReadNotes& notes() const { return notes_; }

 private:
  // --- the reading rules ---
  // Whether `text` is exactly the known `word`. A file's texts lie in the buffer it was parsed
  // in: where the word's length, its end included, fits in that buffer from `text` on, all its
  // bytes are compared at once; elsewhere one by one, stopping at the text's end.
  template <std::size_t N>
  [[gnu::always_inline]] bool is(const char* text, const char (&word)[N]) const {
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    if (at >= bufferBegin_ && at < bufferEnd_ && bufferEnd_ - at >= N)
      return std::memcmp(text, word, N) == 0;
    return isWord(text, word);
  }
  // Whether `text` begins with the known `prefix`.
  template <std::size_t N>
  bool startsWith(const char* text, const char (&prefix)[N]) const {
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    if (at >= bufferBegin_ && at < bufferEnd_ && bufferEnd_ - at >= N - 1)
      return std::memcmp(text, prefix, N - 1) == 0;
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (text[i] != prefix[i]) return false;
    return true;
  }
  // An element's attribute text, or nullptr. Exported files write the attributes in the
  // order they are read, so the search starts after the last one found: a read is then one
  // comparison, not a scan. (pugixml's own hinted lookup checks the hint by walking the list
  // where its assertions are on, as in the system's build.)
  // Inlined where it is used: a call's entry and exit cost more than the lookup.
  template <std::size_t N>
  [[gnu::always_inline]] const char* find(Node n, const char (&attr)[N]) {
    if (std::bit_cast<std::uintptr_t>(n) != std::bit_cast<std::uintptr_t>(cursorNode_)) {
      cursorNode_ = n;
      cursor_ = tree_.firstAttribute(n);
    }
    // The expected next attribute first; the name of no attribute is "". Names are compared
    // in place against the known word, without a library call.
    if (is(tree_.name(cursor_), attr)) {
      const char* v = tree_.value(cursor_);
      cursor_ = tree_.nextAttribute(cursor_);
      return v;
    }
    for (pugi::xml_attribute a = tree_.firstAttribute(n); !isNull(a); a = tree_.nextAttribute(a))
      if (is(tree_.name(a), attr)) {
        cursor_ = tree_.nextAttribute(a);
        return tree_.value(a);
      }
    return nullptr;
  }
  template <std::size_t N>
  [[gnu::always_inline]] OptText text(Node n, const char (&attr)[N]) {
    return owned(find(n, attr));
  }
  // The same as a view of the kept document.
  template <std::size_t N>
  [[gnu::always_inline]] OptTextView view(Node n, const char (&attr)[N]) {
    return find(n, attr);
  }
  template <std::size_t N>
  [[gnu::always_inline]] OptNumber number(Node n, const char (&attr)[N]) {
    return numberOf(n, attr, find(n, attr));
  }
  // The number rule on an attribute text already found (`v`, nullptr when absent).
  OptNumber numberOf(Node n, const char* attr, const char* v) {
    double d;
    if (v && plainDecimal(v, d)) return d;
    return otherNumber(n, attr, v);
  }
  // The same, written straight into a node's field: an optional built apart and copied in is
  // read back before its last byte is stored, which stalls.
  template <std::size_t N>
  [[gnu::always_inline]] void numberInto(Node n, const char (&attr)[N], OptNumber& field) {
    numberInto(n, attr, find(n, attr), field);
  }
  void numberInto(Node n, const char* attr, const char* v, OptNumber& field) {
    double d;
    if (v && plainDecimal(v, d)) {
      field = d;
    } else {
      field = otherNumber(n, attr, v);
    }
  }
  // The same for a number kept among a rule or expression node's fields.
  template <std::size_t N, typename RuleNode>
  [[gnu::always_inline]] void numberInto(Node n, const char (&attr)[N], RuleNode& node,
                                         typename RuleNode::Field field) {
    const auto id = static_cast<std::uint8_t>(field);
    const char* v = find(n, attr);
    double d;
    if (v && plainDecimal(v, d)) {
      node.fields_.setNumber(id, d);
    } else {
      node.fields_.setNumber(id, otherNumber(n, attr, v));
    }
  }
  // The rest of the number rule, for texts that are not plain decimals.
  OptNumber otherNumber(Node n, const char* attr, const char* v);
  // Only exactly "true" or "false" changes the field.
  template <std::size_t N, typename Setter>
  void boolean(Node n, const char (&attr)[N], Setter set) {
    const char* v = find(n, attr);
    if (!v) return;
    if (is(v, "true")) set(true);
    if (is(v, "false")) set(false);
  }
  template <std::size_t N>
  Value raw(Node n, const char (&attr)[N]) {
    if (const char* v = find(n, attr)) return std::string(v);
    return {};
  }
  // A variable's bound object: the empty text keeps the default "None".
  template <std::size_t N, typename Setter>
  void boundName(Node n, const char (&attr)[N], Setter set) {
    const char* v = find(n, attr);
    if (!v) {
      set(std::nullopt);
    } else if (*v != '\0') {
      set(std::string(v));
    }
  }

  bool named(Node n, const char* name) const { return std::strcmp(tree_.name(n), name) == 0; }
  // The element child at a 1-based position, or none.
  Node elementAt(Node n, std::size_t oneBased) const {
    if (oneBased == 0) return {};
    Node c = tree_.firstElement(n);
    for (std::size_t i = 1; !isNull(c) && i < oneBased; ++i) c = tree_.nextElement(c);
    return c;
  }
  // An element's text: its text and CDATA children, joined.
  std::string elementText(Node n) const {
    std::string text;
    for (Node c = tree_.firstChild(n); !isNull(c); c = tree_.nextSibling(c))
      if (tree_.type(c) == pugi::node_pcdata || tree_.type(c) == pugi::node_cdata)
        text += tree_.value(c);
    return text;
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

  // --- rules and expressions, laid out by value and linked by their places ---
  // A node still to read: its element, its place in the rule or expression store, its level.
  struct Pending {
    Pending(Node n, void* p, int d, bool rule) : node(n), place(p), depth(d), isRule(rule) {}
    Node node;
    void* place;
    int depth;
    bool isRule;
  };
  // Reads the whole tree of a top-level rule already placed at `top`.
  void readRuleTree(Node n, ZoScreenECA& top);
  void readRule(Node n, ZoScreenECA& r, int depth, std::vector<Pending>& next);
  void readMath(Node n, ZoScreenMath& m, int depth, std::vector<Pending>& next);
  void readEventAttributes(Node n, ZoScreenECA& r);
  // Sets what the action reads and gives the number of expression children it reads.
  int readActionAttributes(Node n, ZoScreenECA& r);
  // The value a "Math" rule node or an expression node of that kind carries, and the number
  // of expression children it reads; -1 for a kind that holds no value of its own.
  template <typename MathNode>
  int readMathValue(Node n, MathNode& m, const char* kind);

  ZoScreenECA* newRules(std::size_t count) {
    ZoScreenECA* first = data_.rules.add(count);
    for (std::size_t i = 0; i < count; ++i) first[i].owner_ = &data_;
    return first;
  }
  ZoScreenMath* newMath() {
    ZoScreenMath* m = data_.maths.add(1);
    m->owner_ = &data_;
    return m;
  }
  // Links the expression children at positions 1 to `count` (left, then right) of `node`,
  // which sits at `depth`.
  template <typename Owner>
  void sides(Node n, Owner& node, int count, int depth, std::vector<Pending>& next) {
    Node c;
    for (int i = 0; i < count; ++i) {
      c = i == 0 ? tree_.firstElement(n) : tree_.nextElement(c);
      if (isNull(c)) return;
      if (tooDeep(depth + 1)) continue;
      ZoScreenMath* m = newMath();
      if (i == 0)
        node.set_leftSide(ZoScreenMathPtr(m));
      else
        node.set_rightSide(ZoScreenMathPtr(m));
      tree_.prefetchAttributes(c);
      next.emplace_back(c, m, depth + 1, false);
    }
  }
  // Places the rule children of `r` side by side: `elements` are the child elements in
  // document order, `elseBranch` says which list they fill. The first of them, or nullptr
  // when there are none or they lie too deep.
  ZoScreenECA* placeRules(const std::vector<Node>& elements, ZoScreenECA& r, bool elseBranch,
                          int depth) {
    if (elements.empty()) return nullptr;
    if (depth + 1 > kMaxRuleDepth) {
      notes_.cutNodes += elements.size();
      return nullptr;
    }
    ZoScreenECA* first = newRules(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const ZoScreenECAPtr child(first + i);
      if (elseBranch)
        r.addto_childrenElse(child);
      else
        r.addto_children(child);
    }
    return first;
  }
  // The same, each child then queued to be read.
  void ruleChildren(const std::vector<Node>& elements, ZoScreenECA& r, int depth,
                    std::vector<Pending>& next) {
    if (ZoScreenECA* first = placeRules(elements, r, false, depth))
      for (std::size_t i = 0; i < elements.size(); ++i) {
        tree_.prefetchAttributes(elements[i]);
        next.emplace_back(elements[i], first + i, depth + 1, true);
      }
  }
  bool tooDeep(int depth) {
    if (depth <= kMaxRuleDepth) return false;
    ++notes_.cutNodes;
    return true;
  }

  ZoProject& project_;
  ZoProjectData& data_;
  XmlTree tree_;
  // Where the document's buffer lies (empty for a document not parsed in place).
  std::uintptr_t bufferBegin_ = 0;
  std::uintptr_t bufferEnd_ = 0;
  ReadNotes notes_;
  Node cursorNode_;
  pugi::xml_attribute cursor_;
  // The name of the screen being read, as kept in the document.
  const char* screen_ = "";
  std::vector<Pending> work_;
  std::vector<Node> childScratch_;
  std::vector<Node> elseScratch_;
  std::vector<bool> branchScratch_;
  // The children of the node being read, in document order.
  std::vector<Pending> fresh_;
};

OptNumber ZoProjectReader::otherNumber(Node n, const char* attr, const char* v) {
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
  if (custom && is(custom, "true")) {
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
      VS_FOR_ELEMENTS(e, c) {
        tree_.prefetchAttributes(tree_.nextElement(e));
        std::shared_ptr<ZoScreenElement> element = readScreenElement(e);
        if (auto key = element->get_screenElementName())
          screen->addto_screenElementList(std::string(*key), std::move(element));
      }
    } else if (named(c, "ScreenECAList")) {
      VS_FOR_ELEMENTS(r, c) {
        tree_.prefetchAttributes(tree_.nextElement(r));
        ZoScreenECA* rule = newRules(1);
        readRuleTree(r, *rule);
        // Filed at once: nodes never move, and the rule's texts are still at hand.
        if (auto head = rule->get_headName()) {
          const ZoScreenECAPtr ref(rule);
          screen->addto_screenECAList(std::string(*head), ref);
          if (auto sub = rule->get_headSubType())
            if (auto list = eventListForSubType(*sub)) screen->eventList(*list).push_back(ref);
        }
      }
    }
  }
  project_.addto_screenList(name, screen);
}

std::shared_ptr<ZoScreenElement> ZoProjectReader::readScreenElement(Node n) {
  // In the data's store, by value: no allocation of its own.
  ZoScreenElement* const e = data_.elements->add(1);
  e->owner_ = &data_;
  e->set_screenElementName(view(n, "name"));
  e->set_mainType(view(n, "mainType"));
  e->set_parentScreen(view(n, "parentScreen"));
  numberInto(n, "xAnchor", e->xAnchor_);
  numberInto(n, "yAnchor", e->yAnchor_);
  numberInto(n, "xPos", e->xPos_);
  numberInto(n, "yPos", e->yPos_);
  numberInto(n, "zPos", e->zPos_);
  numberInto(n, "originalWidth", e->originalWidth_);
  numberInto(n, "originalHeight", e->originalHeight_);
  numberInto(n, "xScale", e->xScale_);
  numberInto(n, "yScale", e->yScale_);
  numberInto(n, "rotation", e->rotation_);
  numberInto(n, "alpha", e->alpha_);
  e->set_physicsBodyType(view(n, "physicsBodyType"));
  e->set_physicsBodyShape(view(n, "physicsBodyShape"));
  // Absent gives 2; present but not a number gives no value.
  if (const char* coarseness = find(n, "coarsness")) {
    numberInto(n, "coarsness", coarseness, e->coarsenessInTexel_);
  } else {
    e->coarsenessInTexel_ = 2.0;
  }
  numberInto(n, "density", e->density_);
  numberInto(n, "friction", e->friction_);
  numberInto(n, "bounce", e->bounce_);
  boolean(n, "isSleepingAllowed", [&](bool b) { e->set_isSleepingAllowed(b); });
  boolean(n, "isFixedRotation", [&](bool b) { e->set_isFixedRotation(b); });
  boolean(n, "isBullet", [&](bool b) { e->set_isBullet(b); });
  boolean(n, "isSensor", [&](bool b) { e->set_isSensor(b); });
  e->set_creationType(view(n, "creationType"));
  e->set_onScreenType(view(n, "onScreenType"));

  const char* type = textOf(e->get_mainType());
  if (is(type, "ZoScreenSprite")) {
    e->set_baseSpriteName(view(n, "baseSpriteName"));
  } else if (is(type, "ZoScreenAnimation")) {
    e->set_animationBaseSpriteName(view(n, "animationBaseSpriteName"));
    e->set_idleAnimationName(view(n, "idleAnimationName"));
  } else if (is(type, "ZoScreenText")) {
    e->set_textType(view(n, "textType"));
    e->set_textText(view(n, "textText"));
    e->set_textFont(view(n, "textFont"));
    e->set_textSize(raw(n, "textSize"));
    e->set_textColor(view(n, "textColor"));
  }
  return std::shared_ptr<ZoScreenElement>(data_.elements, e);
}

void ZoProjectReader::readRuleTree(Node n, ZoScreenECA& top) {
  // Depth first in document order, as a recursive reader would go, but on a stack of our own.
  work_.clear();
  work_.emplace_back(n, &top, 1, true);
  while (!work_.empty()) {
    // Taken field by field: a whole copy would read the entry back before all of its stores
    // have landed, which stalls.
    const Pending& p = work_.back();
    const Node node = p.node;
    void* const place = p.place;
    const int depth = p.depth;
    const bool isRule = p.isRule;
    work_.pop_back();
    fresh_.clear();
    if (isRule) {
      readRule(node, *static_cast<ZoScreenECA*>(place), depth, fresh_);
    } else {
      readMath(node, *static_cast<ZoScreenMath*>(place), depth, fresh_);
    }
    // The node's children go on top, the first of them last, so that it is read next.
    for (std::size_t i = fresh_.size(); i-- > 0;) {
      const Pending& c = fresh_[i];
      work_.emplace_back(c.node, c.place, c.depth, c.isRule);
    }
  }
}

void ZoProjectReader::readRule(Node n, ZoScreenECA& r, int depth, std::vector<Pending>& next) {
  r.set_parentScreenName(screen_);
  r.set_headName(view(n, "headName"));
  r.set_headType(view(n, "headType"));
  const char* type = r.get_headType().data();
  if (!type) return;
  std::vector<Node>& children = childScratch_;
  children.clear();
  if (is(type, "Event")) {
    r.set_headSubType(view(n, "headSubType"));
    readEventAttributes(n, r);
    VS_FOR_ELEMENTS(c, n) children.push_back(c);
    ruleChildren(children, r, depth, next);
  } else if (is(type, "Action")) {
    r.set_headSubType(view(n, "headSubType"));
    sides(n, r, readActionAttributes(n, r), depth, next);
  } else if (is(type, "Condition")) {
    r.set_operator(decodeOperator(view(n, "operator")));
    sides(n, r, 2, depth, next);
    // The third and later children, by name, each to its branch.
    std::vector<Node>& elseChildren = elseScratch_;
    elseChildren.clear();
    std::vector<bool>& isElse = branchScratch_;
    isElse.clear();
    std::size_t position = 0;
    VS_FOR_ELEMENTS(c, n) {
      if (++position <= 2) continue;
      if (is(tree_.name(c), "ScreenECA")) {
        children.push_back(c);
        isElse.push_back(false);
      } else if (is(tree_.name(c), "ScreenECAElse")) {
        elseChildren.push_back(c);
        isElse.push_back(true);
      }
    }
    // Both branches are read in document order, as the file interleaves them.
    ZoScreenECA* then = placeRules(children, r, false, depth);
    ZoScreenECA* otherwise = placeRules(elseChildren, r, true, depth);
    std::size_t t = 0, e = 0;
    for (bool inElse : isElse) {
      if (inElse) {
        if (otherwise) next.emplace_back(elseChildren[e], otherwise + e, depth + 1, true);
        ++e;
      } else {
        if (then) next.emplace_back(children[t], then + t, depth + 1, true);
        ++t;
      }
    }
  } else if (is(type, "Math")) {
    r.set_headSubType(view(n, "headSubType"));
    const char* sub = r.get_headSubType().data();
    if (!sub) return;
    if (is(sub, "Base")) {
      sides(n, r, 2, depth, next);
      return;
    }
    // A rule's sub-type names the kind in words.
    const char* kind = sub;
    if (is(kind, "Random Number"))
      kind = "RandomNumber";
    else if (is(kind, "Game Object Property"))
      kind = "GameObjectProperty";
    else if (is(kind, "RandomNumber") || is(kind, "GameObjectProperty"))
      return;
    const int count = readMathValue(n, r, kind);
    if (count > 0) sides(n, r, count, depth, next);
  } else if (is(type, "Timer")) {
    numberInto(n, "headTimerDelay", r, ZoScreenECA::Field::headTimerDelay);
    numberInto(n, "headTimerLoopCount", r, ZoScreenECA::Field::headTimerLoopCount);
    VS_FOR_ELEMENTS(c, n) children.push_back(c);
    ruleChildren(children, r, depth, next);
  } else if (is(type, "Repeat")) {
    r.set_headSubType(view(n, "headSubType"));
    const char* sub = textOf(r.get_headSubType());
    if (is(sub, "Repeat For Game Obj")) {
      r.set_headGameObjectName(view(n, "headGameObjectName"));
      r.set_headGameObjectScreenType(view(n, "headGameObjectScreenType"));
    } else if (is(sub, "Repeat X Times")) {
      numberInto(n, "headTimes", r, ZoScreenECA::Field::headTimes);
    }
    VS_FOR_ELEMENTS(c, n) children.push_back(c);
    ruleChildren(children, r, depth, next);
  }
}

void ZoProjectReader::readEventAttributes(Node n, ZoScreenECA& r) {
  const char* s = r.get_headSubType().data();
  if (!s) return;
  if (is(s, "Screen Slide")) {
    r.set_headSlideDirection(view(n, "headSlideDirection"));
  } else if (is(s, "Game Obj Pressed") || is(s, "Game Obj Released") || is(s, "Game Obj Moved") ||
             is(s, "Game Obj Spawned") || is(s, "Game Obj Removed")) {
    r.set_headGameObjectName(view(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(view(n, "headGameObjectScreenType"));
  } else if (is(s, "Game Obj Collided")) {
    r.set_headGameObjectName(view(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(view(n, "headGameObjectScreenType"));
    r.set_headCollidedGameObjectName(view(n, "headCollidedGameObjectName"));
    r.set_headCollidedGameObjectScreenType(view(n, "headCollidedGameObjectScreenType"));
  } else if (is(s, "In App Product Purchased")) {
    r.set_headInAppProductName(view(n, "headInAppProductName"));
  } else if (is(s, "Ads Watched")) {
    r.set_headAdUnitName(view(n, "headAdUnitName"));
  } else if (is(s, "Notification Clicked")) {
    r.set_headNotificationName(view(n, "headNotificationName"));
  }
}

int ZoProjectReader::readActionAttributes(Node n, ZoScreenECA& r) {
  const char* s = r.get_headSubType().data();
  if (!s) return 0;
  auto object = [&] {
    r.set_headGameObjectName(view(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(view(n, "headGameObjectScreenType"));
  };
  if (is(s, "Edit Variable")) {
    r.set_headVariableName(view(n, "headVariableName"));
    return 1;
  }
  if (is(s, "Edit Game Object")) {
    object();
    r.set_headGameObjectType(view(n, "headGameObjectType"));
    r.set_headGameObjectPropertyType(view(n, "headGameObjectPropertyType"));
    return 1;
  }
  if (is(s, "Spawn Game Object")) {
    object();
  } else if (is(s, "Destroy Game Object")) {
    object();
    r.set_headGameObjectType(view(n, "headGameObjectType"));
  } else if (is(s, "Change Animation")) {
    object();
    r.set_headGameObjectType(view(n, "headGameObjectType"));
    r.set_headAnimationName(view(n, "headAnimationName"));
  } else if (is(s, "Change Screen")) {
    r.set_headScreenName(view(n, "headScreenName"));
  } else if (is(s, "Go To URL") || is(s, "Go To App Page") || is(s, "Go To Share Pop Up")) {
    return 1;
  } else if (is(s, "Play Sound")) {
    r.set_headSoundName(view(n, "headSoundName"));
    r.set_headPlayType(view(n, "headPlayType"));
  } else if (is(s, "Stop Sound")) {
    r.set_headSoundName(view(n, "headSoundName"));
  } else if (is(s, "Log Event")) {
    r.set_headFlurryEventName(view(n, "flurryEventName"));
    return 1;
  } else if (is(s, "Set Highscore")) {
    r.set_headLeaderboardName(view(n, "leaderboardName"));
    return 1;
  } else if (is(s, "Unlock Achievement")) {
    r.set_headAchievementName(view(n, "achievementName"));
  } else if (is(s, "Buy Product")) {
    r.set_headInAppProductName(view(n, "inAppProductName"));
  } else if (is(s, "Show Ad") || is(s, "Hide Ad")) {
    r.set_headAdUnitName(view(n, "adName"));
  } else if (is(s, "Schedule Notification")) {
    r.set_headNotificationName(view(n, "notificationName"));
    return 2;
  }
  return 0;
}

template <typename MathNode>
int ZoProjectReader::readMathValue(Node n, MathNode& m, const char* kind) {
  if (is(kind, "Variable")) {
    m.set_mathVariableName(view(n, "mathVariableName"));
  } else if (is(kind, "Number")) {
    numberInto(n, "mathNumberValue", m, MathNode::Field::mathNumberValue);
  } else if (is(kind, "RandomNumber")) {
    numberInto(n, "mathRandomNumberFromValue", m, MathNode::Field::mathRandomNumberFromValue);
    numberInto(n, "mathRandomNumberToValue", m, MathNode::Field::mathRandomNumberToValue);
  } else if (is(kind, "Boolean")) {
    boolean(n, "mathBooleanValue", [&](bool b) { m.set_mathBooleanValue(b); });
  } else if (is(kind, "String")) {
    m.set_mathStringValue(view(n, "mathStringValue"));
  } else if (is(kind, "GameObjectProperty")) {
    m.set_mathGameObjectPropertyPropertyType(view(n, "mathGameObjectPropertyPropertyType"));
    m.set_mathGameObjectPropertyGameObjectType(view(n, "mathGameObjectPropertyGameObjectType"));
    m.set_mathGameObjectPropertyGameObjectName(view(n, "mathGameObjectPropertyGameObjectName"));
    m.set_mathGameObjectPropertyGameObjectScreenType(
        view(n, "mathGameObjectPropertyGameObjectScreenType"));
  } else if (is(kind, "Event")) {
    m.set_mathEventType(view(n, "mathEventType"));
  } else if (is(kind, "Function")) {
    m.set_functionType(view(n, "functionType"));
    return 1;
  } else {
    return -1;
  }
  return 0;
}

void ZoProjectReader::readMath(Node n, ZoScreenMath& m, int depth, std::vector<Pending>& next) {
  m.set_parentScreenName(screen_);
  m.set_mathName(view(n, "mathName"));
  if (const char* name = m.get_mathName().data(); name && is(name, "null")) return;
  m.set_mathType(view(n, "mathType"));
  const char* t = m.get_mathType().data();
  if (!t) return;
  // Every kind shares the prefix: it is compared once, then the kind's own word.
  static constexpr char kPrefix[] = "ZoObject::ZoMath";
  if (!startsWith(t, kPrefix)) return;
  const char* kind = t + sizeof kPrefix - 1;
  if (is(kind, "Base")) {
    m.set_operator(view(n, "operator"));
    sides(n, m, 2, depth, next);
  } else {
    const int count = readMathValue(n, m, kind);
    if (count > 0) sides(n, m, count, depth, next);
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
  if (!looksLikeProject(XmlTree(), root)) {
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
