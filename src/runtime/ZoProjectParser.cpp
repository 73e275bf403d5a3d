#include "runtime/ZoProjectParser.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/xml/XmlNode.h"
#include "runtime/ValueText.h"
#include "runtime/ZoProject.h"

namespace vs {

namespace {

// What went wrong during one read, told once at its end.
struct ReadNotes {
  std::size_t badNumbers = 0;
  std::string firstBadNumber;
  std::size_t cutNodes = 0;
};

class Reader {
 public:
  explicit Reader(ZoProject& project) : project_(project) {}

  void readDocument(const XmlNode& root);

 private:
  // --- the reading rules ---
  // An element's attribute. Exported files write the attributes in the order they are read,
  // so the search starts after the last one found: a read is then one comparison, not a scan.
  const std::string* find(const XmlNode& n, std::string_view attr) {
    const auto& props = n.properties;
    if (&n != cursorNode_) {
      cursorNode_ = &n;
      cursor_ = 0;
    }
    const std::size_t count = props.size();
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t i = cursor_ + k < count ? cursor_ + k : cursor_ + k - count;
      if (props[i].first == attr) {
        cursor_ = i + 1 < count ? i + 1 : 0;
        return &props[i].second;
      }
    }
    return nullptr;
  }
  OptText text(const XmlNode& n, std::string_view attr) {
    if (const std::string* v = find(n, attr)) return *v;
    return std::nullopt;
  }
  OptNumber number(const XmlNode& n, std::string_view attr) {
    const std::string* v = find(n, attr);
    if (!v) return std::nullopt;
    if (auto d = textToNumber(*v)) return d;
    if (notes_.badNumbers++ == 0) {
      // Cut long texts: the line says where, not what a hostile file wrote.
      constexpr std::size_t kShown = 80;
      std::string where = n.name + " " + std::string(attr) + "=\"" + *v + "\"";
      notes_.firstBadNumber = where.size() > kShown ? where.substr(0, kShown) + "..." : where;
    }
    return std::nullopt;
  }
  // Only exactly "true" or "false" changes the field.
  template <typename Setter>
  void boolean(const XmlNode& n, std::string_view attr, Setter set) {
    const std::string* v = find(n, attr);
    if (!v) return;
    if (*v == "true") set(true);
    if (*v == "false") set(false);
  }
  Value raw(const XmlNode& n, std::string_view attr) {
    if (const std::string* v = find(n, attr)) return *v;
    return {};
  }
  // A variable's bound object: the empty text keeps the default "None".
  template <typename Setter>
  void boundName(const XmlNode& n, std::string_view attr, Setter set) {
    const std::string* v = find(n, attr);
    if (!v) {
      set(std::nullopt);
    } else if (!v->empty()) {
      set(*v);
    }
  }

  // --- the document ---
  void readRootSettings(const XmlNode& root);
  void readScreen(const XmlNode& n);
  void readAnimation(const XmlNode& n);
  void readVariable(const XmlNode& n);
  void readAnalytics(const XmlNode& n);
  void readGameNetwork(const XmlNode& n);
  template <typename Record>
  void readIdRecords(const XmlNode& list, ZoNamedList<Record>& into);
  ZoScreenElementPtr readScreenElement(const XmlNode& n);

  // --- rules and expressions; `depth` is the level of `n` ---
  ZoScreenECAPtr readRule(const XmlNode& n, const std::string& screen, int depth);
  ZoScreenMathPtr readMath(const XmlNode& n, const std::string& screen, int depth);
  void readRuleChildren(const XmlNode& n, ZoScreenECA& rule, const std::string& screen, int depth);
  void readEventAttributes(const XmlNode& n, ZoScreenECA& rule);
  void readActionAttributes(const XmlNode& n, ZoScreenECA& rule, const std::string& screen,
                            int depth);
  void readMathRuleAttributes(const XmlNode& n, ZoScreenECA& rule, const std::string& screen,
                              int depth);
  // The value a "Math" rule node or an expression node of that kind carries; false for a
  // kind that holds no value of its own (such as "Base").
  template <typename Node>
  bool readMathValue(const XmlNode& n, Node& m, std::string_view kind, const std::string& screen,
                     int depth);
  ZoScreenMathPtr side(const XmlNode& n, std::size_t position, const std::string& screen,
                       int depth) {
    const XmlNode* c = n.childAt(position);
    return c ? readMath(*c, screen, depth + 1) : nullptr;
  }
  bool tooDeep(int depth) {
    if (depth <= kMaxRuleDepth) return false;
    ++notes_.cutNodes;
    return true;
  }

 public:
  const ReadNotes& notes() const { return notes_; }

 private:
  ZoProject& project_;
  ReadNotes notes_;
  const XmlNode* cursorNode_ = nullptr;
  std::size_t cursor_ = 0;
};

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

bool looksLikeProject(const XmlNode& root) {
  for (const auto& [k, v] : root.properties)
    for (auto a : kRootAttributes)
      if (k == a) return true;
  for (const auto& c : root.child)
    for (auto e : kListElements)
      if (c && c->name == e) return true;
  return false;
}

void Reader::readDocument(const XmlNode& root) {
  readRootSettings(root);
  for (const auto& cp : root.child) {
    if (!cp) continue;
    const XmlNode& c = *cp;
    if (c.name == "ScreenList") {
      for (const auto& s : c.child)
        if (s) readScreen(*s);
    } else if (c.name == "SpriteList") {
      for (const auto& s : c.child) {
        if (!s) continue;
        auto sprite = std::make_shared<ZoSprite>();
        sprite->set_spriteName(text(*s, "name"));
        if (auto key = sprite->get_spriteName()) project_.addto_spriteList(*key, sprite);
      }
    } else if (c.name == "AnimationList") {
      for (const auto& a : c.child)
        if (a) readAnimation(*a);
    } else if (c.name == "SoundList") {
      for (const auto& s : c.child) {
        if (!s) continue;
        auto sound = std::make_shared<ZoSound>();
        sound->set_soundName(text(*s, "name"));
        if (auto key = sound->get_soundName()) project_.addto_soundList(*key, sound);
      }
    } else if (c.name == "VariableList") {
      for (const auto& v : c.child)
        if (v) readVariable(*v);
    } else if (c.name == "Analytics") {
      readAnalytics(c);
    } else if (c.name == "GameNetwork") {
      readGameNetwork(c);
    } else if (c.name == "InAppProducts") {
      readIdRecords(c, project_.get_inAppProductList());
    } else if (c.name == "AdUnits") {
      for (const auto& u : c.child) {
        if (!u) continue;
        auto unit = std::make_shared<ZoAdUnit>();
        unit->set_name(text(*u, "name"));
        unit->set_type(text(*u, "type"));
        unit->set_network(text(*u, "network"));
        unit->set_iosId(text(*u, "iosId"));
        unit->set_androidId(text(*u, "androidId"));
        if (auto key = unit->get_name()) project_.addto_adUnitList(*key, unit);
      }
    } else if (c.name == "Notifications") {
      for (const auto& u : c.child) {
        if (!u) continue;
        auto note = std::make_shared<ZoNotification>();
        note->set_name(text(*u, "name"));
        if (auto key = note->get_name()) project_.addto_notificationList(*key, note);
      }
    }
  }
}

void Reader::readRootSettings(const XmlNode& r) {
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

void Reader::readAnimation(const XmlNode& n) {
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
  const std::string* custom = find(n, "isCustom");
  if (custom && *custom == "true") {
    if (const XmlNode* frames = n.childAt(1))
      for (const auto& f : frames->child)
        if (f && !f->value.empty()) a->addto_customAnimationFrames(f->value);
  }
  if (auto key = a->get_animationName()) project_.addto_animationList(*key, a);
}

void Reader::readVariable(const XmlNode& n) {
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

void Reader::readAnalytics(const XmlNode& n) {
  ZoProject& p = project_;
  p.set_flurryIdIos(text(n, "flurryIdIos"));
  p.set_flurryIdAndroid(text(n, "flurryIdAndroid"));
  p.set_gameAnalyticsGameKeyIos(text(n, "gameAnalyticsGameKeyIos"));
  p.set_gameAnalyticsSecretKeyIos(text(n, "gameAnalyticsSecretKeyIos"));
  p.set_gameAnalyticsGameKeyAndroid(text(n, "gameAnalyticsGameKeyAndroid"));
  p.set_gameAnalyticsSecretKeyAndroid(text(n, "gameAnalyticsSecretKeyAndroid"));
  for (const auto& e : n.child) {
    if (!e) continue;
    auto event = std::make_shared<ZoFlurryEvent>();
    event->set_name(text(*e, "name"));
    if (auto key = event->get_name()) p.addto_flurryEventList(*key, event);
  }
}

template <typename Record>
void Reader::readIdRecords(const XmlNode& list, ZoNamedList<Record>& into) {
  for (const auto& c : list.child) {
    if (!c) continue;
    auto r = std::make_shared<Record>();
    r->set_name(text(*c, "name"));
    r->set_iosId(text(*c, "iosId"));
    r->set_androidId(text(*c, "androidId"));
    if (auto key = r->get_name()) into.set(*key, r);
  }
}

void Reader::readGameNetwork(const XmlNode& n) {
  // By position: leaderboards first, achievements second; further children are skipped.
  if (const XmlNode* boards = n.childAt(1)) readIdRecords(*boards, project_.get_leaderboardList());
  if (const XmlNode* achievements = n.childAt(2))
    readIdRecords(*achievements, project_.get_achievementList());
}

void Reader::readScreen(const XmlNode& n) {
  auto screen = std::make_shared<ZoScreen>();
  screen->set_screenName(text(n, "name"));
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
  if (!screen->get_screenName()) return;
  const std::string screenName = *screen->get_screenName();

  for (const auto& cp : n.child) {
    if (!cp) continue;
    const XmlNode& c = *cp;
    if (c.name == "ScreenElementList") {
      for (const auto& e : c.child) {
        if (!e) continue;
        ZoScreenElementPtr element = readScreenElement(*e);
        if (auto key = element->get_screenElementName())
          screen->addto_screenElementList(*key, element);
      }
    } else if (c.name == "ScreenECAList") {
      for (const auto& r : c.child) {
        if (!r) continue;
        ZoScreenECAPtr rule = readRule(*r, screenName, 1);
        if (!rule || !rule->get_headName()) continue;
        screen->addto_screenECAList(*rule->get_headName(), rule);
        if (const auto& sub = rule->get_headSubType())
          if (auto list = eventListForSubType(*sub)) screen->eventList(*list).push_back(rule);
      }
    }
  }
  project_.addto_screenList(screenName, screen);
}

ZoScreenElementPtr Reader::readScreenElement(const XmlNode& n) {
  auto e = std::make_shared<ZoScreenElement>();
  e->set_screenElementName(text(n, "name"));
  e->set_mainType(text(n, "mainType"));
  e->set_parentScreen(text(n, "parentScreen"));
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
  e->set_physicsBodyType(text(n, "physicsBodyType"));
  e->set_physicsBodyShape(text(n, "physicsBodyShape"));
  // Absent gives 2; present but not a number gives no value.
  if (find(n, "coarsness")) {
    e->set_coarsnessInTexel(number(n, "coarsness"));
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
  e->set_creationType(text(n, "creationType"));
  e->set_onScreenType(text(n, "onScreenType"));

  const OptText& type = e->get_mainType();
  if (type == "ZoScreenSprite") {
    e->set_baseSpriteName(text(n, "baseSpriteName"));
  } else if (type == "ZoScreenAnimation") {
    e->set_animationBaseSpriteName(text(n, "animationBaseSpriteName"));
    e->set_idleAnimationName(text(n, "idleAnimationName"));
  } else if (type == "ZoScreenText") {
    e->set_textType(text(n, "textType"));
    e->set_textText(text(n, "textText"));
    e->set_textFont(text(n, "textFont"));
    e->set_textSize(raw(n, "textSize"));
    e->set_textColor(text(n, "textColor"));
  }
  return e;
}

// A condition's operator as the XML reader delivers it: comparison operators may come escaped
// once or twice.
OptText decodeOperator(const OptText& op) {
  if (!op) return op;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kEscaped{{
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
    if (*op == from) return std::string(to);
  return op;
}

ZoScreenECAPtr Reader::readRule(const XmlNode& n, const std::string& screen, int depth) {
  if (tooDeep(depth)) return nullptr;
  auto rule = std::make_shared<ZoScreenECA>();
  ZoScreenECA& r = *rule;
  r.set_parentScreenName(screen);
  r.set_headName(text(n, "headName"));
  r.set_headType(text(n, "headType"));
  const OptText& type = r.get_headType();
  if (type == "Event") {
    r.set_headSubType(text(n, "headSubType"));
    readRuleChildren(n, r, screen, depth);
    readEventAttributes(n, r);
  } else if (type == "Action") {
    r.set_headSubType(text(n, "headSubType"));
    readActionAttributes(n, r, screen, depth);
  } else if (type == "Condition") {
    r.set_operator(decodeOperator(text(n, "operator")));
    r.set_leftSide(side(n, 1, screen, depth));
    r.set_rightSide(side(n, 2, screen, depth));
    for (std::size_t i = 2; i < n.child.size(); ++i) {
      const XmlNode* c = n.child[i].get();
      if (!c) continue;
      if (c->name == "ScreenECA") {
        if (auto child = readRule(*c, screen, depth + 1)) r.addto_children(child);
      } else if (c->name == "ScreenECAElse") {
        if (auto child = readRule(*c, screen, depth + 1)) r.addto_childrenElse(child);
      }
    }
  } else if (type == "Math") {
    r.set_headSubType(text(n, "headSubType"));
    readMathRuleAttributes(n, r, screen, depth);
  } else if (type == "Timer") {
    r.set_headTimerDelay(number(n, "headTimerDelay"));
    r.set_headTimerLoopCount(number(n, "headTimerLoopCount"));
    readRuleChildren(n, r, screen, depth);
  } else if (type == "Repeat") {
    r.set_headSubType(text(n, "headSubType"));
    const OptText& sub = r.get_headSubType();
    if (sub == "Repeat For Game Obj") {
      r.set_headGameObjectName(text(n, "headGameObjectName"));
      r.set_headGameObjectScreenType(text(n, "headGameObjectScreenType"));
    } else if (sub == "Repeat X Times") {
      r.set_headTimes(number(n, "headTimes"));
    }
    readRuleChildren(n, r, screen, depth);
  }
  return rule;
}

void Reader::readRuleChildren(const XmlNode& n, ZoScreenECA& rule, const std::string& screen,
                              int depth) {
  for (const auto& c : n.child)
    if (c)
      if (auto child = readRule(*c, screen, depth + 1)) rule.addto_children(child);
}

void Reader::readEventAttributes(const XmlNode& n, ZoScreenECA& r) {
  const OptText& sub = r.get_headSubType();
  if (!sub) return;
  const std::string& s = *sub;
  if (s == "Screen Slide") {
    r.set_headSlideDirection(text(n, "headSlideDirection"));
  } else if (s == "Game Obj Pressed" || s == "Game Obj Released" || s == "Game Obj Moved" ||
             s == "Game Obj Spawned" || s == "Game Obj Removed") {
    r.set_headGameObjectName(text(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(text(n, "headGameObjectScreenType"));
  } else if (s == "Game Obj Collided") {
    r.set_headGameObjectName(text(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(text(n, "headGameObjectScreenType"));
    r.set_headCollidedGameObjectName(text(n, "headCollidedGameObjectName"));
    r.set_headCollidedGameObjectScreenType(text(n, "headCollidedGameObjectScreenType"));
  } else if (s == "In App Product Purchased") {
    r.set_headInAppProductName(text(n, "headInAppProductName"));
  } else if (s == "Ads Watched") {
    r.set_headAdUnitName(text(n, "headAdUnitName"));
  } else if (s == "Notification Clicked") {
    r.set_headNotificationName(text(n, "headNotificationName"));
  }
}

void Reader::readActionAttributes(const XmlNode& n, ZoScreenECA& r, const std::string& screen,
                                  int depth) {
  const OptText& sub = r.get_headSubType();
  if (!sub) return;
  const std::string& s = *sub;
  auto object = [&] {
    r.set_headGameObjectName(text(n, "headGameObjectName"));
    r.set_headGameObjectScreenType(text(n, "headGameObjectScreenType"));
  };
  auto left = [&] { r.set_leftSide(side(n, 1, screen, depth)); };
  if (s == "Edit Variable") {
    r.set_headVariableName(text(n, "headVariableName"));
    left();
  } else if (s == "Edit Game Object") {
    object();
    r.set_headGameObjectType(text(n, "headGameObjectType"));
    r.set_headGameObjectPropertyType(text(n, "headGameObjectPropertyType"));
    left();
  } else if (s == "Spawn Game Object") {
    object();
  } else if (s == "Destroy Game Object") {
    object();
    r.set_headGameObjectType(text(n, "headGameObjectType"));
  } else if (s == "Change Animation") {
    object();
    r.set_headGameObjectType(text(n, "headGameObjectType"));
    r.set_headAnimationName(text(n, "headAnimationName"));
  } else if (s == "Change Screen") {
    r.set_headScreenName(text(n, "headScreenName"));
  } else if (s == "Go To URL" || s == "Go To App Page" || s == "Go To Share Pop Up") {
    left();
  } else if (s == "Play Sound") {
    r.set_headSoundName(text(n, "headSoundName"));
    r.set_headPlayType(text(n, "headPlayType"));
  } else if (s == "Stop Sound") {
    r.set_headSoundName(text(n, "headSoundName"));
  } else if (s == "Log Event") {
    r.set_headFlurryEventName(text(n, "flurryEventName"));
    left();
  } else if (s == "Set Highscore") {
    r.set_headLeaderboardName(text(n, "leaderboardName"));
    left();
  } else if (s == "Unlock Achievement") {
    r.set_headAchievementName(text(n, "achievementName"));
  } else if (s == "Buy Product") {
    r.set_headInAppProductName(text(n, "inAppProductName"));
  } else if (s == "Show Ad" || s == "Hide Ad") {
    r.set_headAdUnitName(text(n, "adName"));
  } else if (s == "Schedule Notification") {
    r.set_headNotificationName(text(n, "notificationName"));
    left();
    r.set_rightSide(side(n, 2, screen, depth));
  }
}

template <typename Node>
bool Reader::readMathValue(const XmlNode& n, Node& m, std::string_view kind,
                           const std::string& screen, int depth) {
  if (kind == "Variable") {
    m.set_mathVariableName(text(n, "mathVariableName"));
  } else if (kind == "Number") {
    m.set_mathNumberValue(number(n, "mathNumberValue"));
  } else if (kind == "RandomNumber") {
    m.set_mathRandomNumberFromValue(number(n, "mathRandomNumberFromValue"));
    m.set_mathRandomNumberToValue(number(n, "mathRandomNumberToValue"));
  } else if (kind == "Boolean") {
    boolean(n, "mathBooleanValue", [&](bool b) { m.set_mathBooleanValue(b); });
  } else if (kind == "String") {
    m.set_mathStringValue(text(n, "mathStringValue"));
  } else if (kind == "GameObjectProperty") {
    m.set_mathGameObjectPropertyPropertyType(text(n, "mathGameObjectPropertyPropertyType"));
    m.set_mathGameObjectPropertyGameObjectType(text(n, "mathGameObjectPropertyGameObjectType"));
    m.set_mathGameObjectPropertyGameObjectName(text(n, "mathGameObjectPropertyGameObjectName"));
    m.set_mathGameObjectPropertyGameObjectScreenType(
        text(n, "mathGameObjectPropertyGameObjectScreenType"));
  } else if (kind == "Event") {
    m.set_mathEventType(text(n, "mathEventType"));
  } else if (kind == "Function") {
    m.set_functionType(text(n, "functionType"));
    m.set_leftSide(side(n, 1, screen, depth));
  } else {
    return false;
  }
  return true;
}

void Reader::readMathRuleAttributes(const XmlNode& n, ZoScreenECA& r, const std::string& screen,
                                    int depth) {
  const OptText& sub = r.get_headSubType();
  if (!sub) return;
  if (*sub == "Base") {
    r.set_leftSide(side(n, 1, screen, depth));
    r.set_rightSide(side(n, 2, screen, depth));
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
  readMathValue(n, r, kind, screen, depth);
}

ZoScreenMathPtr Reader::readMath(const XmlNode& n, const std::string& screen, int depth) {
  if (tooDeep(depth)) return nullptr;
  auto math = std::make_shared<ZoScreenMath>();
  ZoScreenMath& m = *math;
  m.set_parentScreenName(screen);
  m.set_mathName(text(n, "mathName"));
  if (m.get_mathName() == "null") return math;
  m.set_mathType(text(n, "mathType"));
  const OptText& type = m.get_mathType();
  if (!type) return math;
  constexpr std::string_view kPrefix = "ZoObject::ZoMath";
  std::string_view t = *type;
  if (t == "ZoObject::ZoMathBase") {
    m.set_leftSide(side(n, 1, screen, depth));
    m.set_rightSide(side(n, 2, screen, depth));
    m.set_operator(text(n, "operator"));
  } else if (t.starts_with(kPrefix)) {
    readMathValue(n, m, t.substr(kPrefix.size()), screen, depth);
  }
  return math;
}

}  // namespace

bool parse(const XmlNode* root, ZoProject& project, Log& log) {
  project.reset();
  if (!root) {
    log.print("project file: no document to read");
    return false;
  }
  if (!looksLikeProject(*root)) {
    log.print("project file: root element <" + root->name +
              "> holds no project settings and no project lists");
  }
  Reader reader(project);
  reader.readDocument(*root);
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
  XmlNodePtr root = loadXmlFile(path, log);
  if (!root) {
    // The XML reader has said what was wrong.
    project.reset();
    return false;
  }
  return parse(root.get(), project, log);
}

}  // namespace vs
