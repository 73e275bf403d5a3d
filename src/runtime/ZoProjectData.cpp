/*
 * Turns the indexes stored in rule and expression nodes into pointers and lists at each call, and
 * keeps text copies for nodes. A node without an owner yields no links but can still keep text.
 */
#include "runtime/ZoProjectData.h"

#include "platform/xml/XmlDocument.h"

namespace vs {

const char* ZoProjectData::keep(std::string_view text) { return texts.emplace_back(text).c_str(); }

// Appending to a deque leaves its strings in place, so pointers returned earlier stay valid.
const char* ZoNodeBase::keepText(std::string_view text) {
  if (owner_) return owner_->keep(text);
  if (!ownTexts_) ownTexts_ = std::make_shared<std::deque<std::string>>();
  return ownTexts_->emplace_back(text).c_str();
}

// With children_ 5 and childCount_ 3 the list starts at rules[5] and ends with rules[7]; growing
// rules may move them.
ZoScreenECAList ZoScreenECA::get_children() const {
  if (!owner_ || childCount_ == 0) return {};
  return {owner_->rules.data() + children_, childCount_};
}

ZoScreenECAList ZoScreenECA::get_childrenElse() const {
  if (!owner_ || childElseCount_ == 0) return {};
  return {owner_->rules.data() + childrenElse_, childElseCount_};
}

ZoScreenMathPtr ZoScreenECA::get_leftSide() const {
  return ZoScreenMathPtr(owner_ ? owner_->math(leftSide_) : nullptr);
}

ZoScreenMathPtr ZoScreenECA::get_rightSide() const {
  return ZoScreenMathPtr(owner_ ? owner_->math(rightSide_) : nullptr);
}

ZoScreenMathPtr ZoScreenMath::get_leftSide() const {
  return ZoScreenMathPtr(owner_ ? owner_->math(leftSide_) : nullptr);
}

ZoScreenMathPtr ZoScreenMath::get_rightSide() const {
  return ZoScreenMathPtr(owner_ ? owner_->math(rightSide_) : nullptr);
}

}  // namespace vs
