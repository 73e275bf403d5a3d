#include "runtime/model/ZoProjectData.h"

#include "platform/xml/XmlDocument.h"

namespace vs {

// Appending to a deque leaves its existing strings in place, so pointers returned earlier stay
// valid as more texts are kept.
const char* ZoProjectData::keep(std::string_view text) { return texts.emplace_back(text).c_str(); }

const char* ZoNodeBase::keepText(std::string_view text) {
  if (owner_) return owner_->keep(text);
  if (!ownTexts_) ownTexts_ = std::make_shared<std::deque<std::string>>();
  return ownTexts_->emplace_back(text).c_str();
}

}  // namespace vs
