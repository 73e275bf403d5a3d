/*
 * Turns a project's animation records into image sheets and the sequences that play on them.
 * analyzeAnimations runs first and groups the records by sheet stem, frame size and frame count;
 * loadAnimations then makes one sheet per group and stores it with its sequences under the same
 * key. The groups hold pointers to the project's records, so the project has to outlive them.
 */
#include "runtime/GameSheets.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "runtime/ModelAccess.h"
#include "runtime/ZoProject.h"

namespace vs {

namespace {

// A number field of an animation as the project file gave it ("32", "32.0").
std::string fieldText(const Value& v) { return valueToText(v).value_or(""); }

std::optional<double> fieldNumber(const Value& v) {
  if (const double* d = asNumber(v)) return *d;
  if (const std::string* t = asText(v)) return textToNumber(*t);
  return std::nullopt;
}

// A whole number from 1 to max, or nothing.
std::optional<int> wholeInRange(std::optional<double> v, double max) {
  // The finite test comes first because a NaN would pass both range comparisons. The range test
  // then keeps the cast within int. 32.0 gives 32, while 2.5 gives nothing instead of being
  // rounded.
  if (!v || !std::isfinite(*v) || *v < 1 || *v > max || std::floor(*v) != *v) return std::nullopt;
  return static_cast<int>(*v);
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

SequenceData sequenceOf(const ZoAnimation& a, const ImageSheetPtr& sheet, const std::string& key) {
  SequenceData d;
  d.name = textOf(a.get_animationName());
  d.sheet = sheet;
  d.sheetKey = key;
  const double time = fieldNumber(a.get_animationTime()).value_or(0);
  d.time = std::isfinite(time) && time > 0 ? time : 0;
  const double loops = fieldNumber(a.get_animationLoop()).value_or(0);
  // A fraction is cut off, so 2.7 loops become 2. Negative, non-finite or missing counts and those
  // from 1e9 up, which might not fit an int, become 0.
  d.loopCount = std::isfinite(loops) && loops > 0 && loops < 1e9 ? static_cast<int>(loops) : 0;
  if (a.get_isCustom()) {
    // Unusable entries are dropped, while order and repeats stay: "3", "0", "3" gives 3, 3.
    for (const std::string& f : a.get_customAnimationFrames())
      if (auto n = wholeInRange(textToNumber(f), kMaxFrames)) d.frames.push_back(*n);
    if (d.frames.empty()) d.frames.push_back(1);
  } else {
    // Start and count fall back to 1 independently, and neither is compared with the sheet's frame
    // count here.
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

// For example "hero", "32" and "48" give "hero32x48". The frame count is part of the group name
// but not of this key.
std::string sheetKey(const std::string& stem, const std::string& w, const std::string& h) {
  return stem + w + "x" + h;
}

void analyzeAnimations(const ZoProject& project, AnalyzedAnimations& analyzed, Log& log) {
  analyzed.clear();
  for (const auto& entry : project.get_animationList()) {
    const ZoAnimation* a = recordOf(entry.second);
    if (!a) continue;
    const GroupParts p = partsOf(*a);
    const std::string group = p.stem + "/" + p.w + "x" + p.h + "x" + p.n;
    // Only a new group gets an empty map, since setting an existing one again would discard the
    // animations collected so far.
    if (!analyzed.contains(group)) analyzed.set(group, {});
    analyzed.find(group)->set(textOf(a->get_animationName()), a);
  }
  for (const auto& [group, animations] : analyzed) {
    log.print(group);
    for (const auto& named : animations) log.print("  " + named.first);
  }
}

void loadAnimations(const AnalyzedAnimations& analyzed, SheetServices& s) {
  for (const auto& [group, animations] : analyzed) {
    if (animations.empty()) continue;
    // The parts are taken from the group's animation, not cut back out of the key, so a stem
    // holding "/" or "x" keeps its key.
    const GroupParts p = partsOf(*animations.at(0).second);
    const std::string fileName = p.stem + ".png";
    // Without a resolver the file counts as not found. The log and both result maps are used
    // unchecked, so they must be set.
    auto path = s.resolveFile ? s.resolveFile(fileName) : std::nullopt;
    s.log->print(fileName + " " + path.value_or("nil"));
    if (!path) continue;  // nothing is stored under the key
    // Any member could stand for the group, as all share the same size and count texts.
    const ZoAnimation& first = *animations.at(0).second;
    auto w = wholeInRange(fieldNumber(first.get_frameWidth()), kMaxFrameSide);
    auto h = wholeInRange(fieldNumber(first.get_frameHeight()), kMaxFrameSide);
    auto n = wholeInRange(fieldNumber(first.get_totalNumberOfFrames()), kMaxFrames);
    if (!w || !h || !n) {
      s.log->print("WARNING: sheet " + group + " has no usable frame size or count");
      continue;
    }
    ImageSheetPtr sheet = s.makeSheet(*path, *w, *h, *n);
    if (!sheet) continue;
    const std::string key = sheetKey(p.stem, p.w, p.h);
    std::vector<SequenceData> sequences;
    for (const auto& named : animations) sequences.push_back(sequenceOf(*named.second, sheet, key));
    (*s.spriteSheets)[key] = sheet;
    (*s.spriteSets)[key] = std::move(sequences);
  }
}

}  // namespace vs
