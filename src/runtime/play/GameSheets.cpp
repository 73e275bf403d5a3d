/*
 * Turns a project's animations into image sheets and frame sequences in two passes. The first
 * groups the animations under a text key made of sheet stem, frame size and frame count; the
 * second takes that key apart again, makes one sheet per group and stores it with the group's
 * sequences under a shorter key. The grouped map holds plain pointers to the project's animations,
 * so the project has to stay alive and unchanged until the second pass is done.
 */
#include "runtime/play/GameSheets.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"

namespace vs {

namespace {

// A number field of an animation as the project file gave it ("32", "32.0").
std::string fieldText(const Value& v) { return valueToText(v).value_or(""); }

// A number passes as it is and a text is parsed. Other types and unreadable texts give nothing, so
// each caller picks its own fallback.
std::optional<double> fieldNumber(const Value& v) {
  if (const double* d = asNumber(v)) return *d;
  if (const std::string* t = asText(v)) return textToNumber(*t);
  return std::nullopt;
}

// The whole part of a number from 1 to max, or nothing.
std::optional<int> wholeInRange(std::optional<double> v, double max) {
  // The bounds are checked before the cast, because casting a double that int cannot hold is
  // undefined. They apply to the number before rounding: 0.5 is refused and not cut to 0, while
  // 16.5 gives 16.
  if (!v || !std::isfinite(*v) || *v < 1 || *v > max) return std::nullopt;
  return static_cast<int>(std::floor(*v));
}

// Text pieces between the separators.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    // After the last separator `at` is npos, and substr clamps the huge length to the rest of the
    // text. An empty text therefore gives one empty piece, not an empty list.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

struct GroupParts {
  std::string stem, w, h, n;
};

GroupParts partsOf(const ZoAnimation& a) {
  return GroupParts{sheetStem(textOf(a.get_baseSpriteName())), fieldText(a.get_frameWidth()),
                    fieldText(a.get_frameHeight()), fieldText(a.get_totalNumberOfFrames())};
}

// Frame sizes and counts past these are no sheet a phone can hold.
constexpr double kMaxFrameSide = 8192;
constexpr double kMaxFrames = 100000;

SequenceData sequenceOf(const ZoAnimation& a, const ImageSheetPtr& sheet, const std::string& key,
                        Log& log) {
  SequenceData d;
  d.name = textOf(a.get_animationName());
  d.sheet = sheet;
  d.sheetKey = key;
  const double time = fieldNumber(a.get_animationTime()).value_or(0);
  d.time = std::isfinite(time) && time > 0 ? time : 0;
  const double loops = fieldNumber(a.get_animationLoop()).value_or(0);
  // The upper bound keeps the cast within int. A count of 2.9 becomes 2; a negative, unreadable or
  // too large one becomes 0.
  d.loopCount = std::isfinite(loops) && loops > 0 && loops < 1e9 ? static_cast<int>(loops) : 0;
  if (a.get_isCustom()) {
    for (const std::string& f : a.get_customAnimationFrames()) {
      if (auto n = wholeInRange(textToNumber(f), kMaxFrames))
        d.frames.push_back(*n);
      else
        log.print("WARNING: animation " + d.name + ": custom frame '" + f +
                  "' is no frame of its sheet; it is left out");
    }
    // A custom sequence is not left without frames: when no entry was given or all were refused,
    // it shows frame 1.
    if (d.frames.empty()) d.frames.push_back(1);
  } else {
    d.start = wholeInRange(fieldNumber(a.get_startingFrame()), kMaxFrames).value_or(1);
    d.count = wholeInRange(fieldNumber(a.get_numberOfFrames()), kMaxFrames).value_or(1);
  }
  return d;
}

}  // namespace

std::string sheetStem(const std::string& fileName) {
  const std::size_t at = fileName.find(".png");
  return at == std::string::npos ? fileName : fileName.substr(0, at);
}

std::string sheetKey(const std::string& stem, const std::string& w, const std::string& h) {
  return stem + w + "x" + h;
}

void analyzeAnimations(const ZoProject& project, AnalyzedAnimations& analyzed, Log& log) {
  analyzed.clear();
  for (const auto& entry : project.get_animationList()) {
    const ZoAnimation* a = recordOf(entry.second);
    if (!a) continue;
    const GroupParts p = partsOf(*a);
    // hero.png with 32, 48 and 8 gives hero/32x48x8. The parts are compared as texts, so 32 and
    // 32.0 make two groups although they denote the same size.
    const std::string group = p.stem + "/" + p.w + "x" + p.h + "x" + p.n;
    if (!analyzed.contains(group)) analyzed.set(group, {});
    analyzed.find(group)->set(textOf(a->get_animationName()), a);
  }
  for (const auto& [group, animations] : analyzed) {
    log.print(group);
    for (const auto& named : animations) log.print("  " + named.first);
  }
}

// The log, both result maps and makeSheet must be set, as they are used unchecked; resolveFile and
// registeredName may be empty.
void loadAnimations(const AnalyzedAnimations& analyzed, SheetServices& s) {
  for (const auto& [group, animations] : analyzed) {
    if (animations.empty()) continue;
    // 1. The stem before the key's first "/", then width, height and count split at "x".
    const std::size_t slash = group.find('/');
    const std::string stem = group.substr(0, slash);
    const std::vector<std::string> size = slash == std::string::npos
                                              ? std::vector<std::string>{}
                                              : splitAt(group.substr(slash + 1), 'x');
    // 2.
    const std::string fileName = stem + ".png";
    auto path = s.resolveFile ? s.resolveFile(fileName) : std::nullopt;
    auto registered = path && s.registeredName ? s.registeredName(fileName) : path;
    s.log->print(fileName + " " + registered.value_or("nil"));
    if (!path) continue;  // nothing is stored under the key
    // 3.
    auto number = [&size](std::size_t i, double max) {
      return size.size() == 3 ? wholeInRange(textToNumber(size[i]), max) : std::nullopt;
    };
    auto w = number(0, kMaxFrameSide), h = number(1, kMaxFrameSide), n = number(2, kMaxFrames);
    if (!w || !h || !n) {
      s.log->print("WARNING: sheet " + group + " has no usable frame size or count");
      continue;
    }
    ImageSheetPtr sheet = s.makeSheet(*path, *w, *h, *n);
    if (!sheet) continue;
    // The key is built from the texts, not from the whole numbers: 32.5 by 48 is cut in frames 32
    // wide but stored under hero32.5x48.
    const std::string key = sheetKey(stem, size[0], size[1]);
    // 4.
    std::vector<SequenceData> sequences;
    for (const auto& named : animations)
      sequences.push_back(sequenceOf(*named.second, sheet, key, *s.log));
    (*s.spriteSheets)[key] = sheet;
    (*s.spriteSets)[key] = std::move(sequences);
  }
}

}  // namespace vs
