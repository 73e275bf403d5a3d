/*
 * Copies a node's sparse field list and makes places for newly set fields.
 */
#include "runtime/model/ZoNode.h"

namespace vs {

ZoNodeFields::ZoNodeFields(const ZoNodeFields& other)
    : extra_(other.extra_ ? std::make_unique<std::vector<Extra>>(*other.extra_) : nullptr),
      count_(other.count_),
      heldBits_(other.heldBits_) {
  for (int i = 0; i < kInNode && i < count_; ++i) {
    values_[i] = other.values_[i];
    ids_[i] = other.ids_[i];
  }
}

ZoNodeFields& ZoNodeFields::operator=(const ZoNodeFields& other) {
  // Copied in full before the move, so a failed allocation leaves the target unchanged.
  if (this != &other) *this = ZoNodeFields(other);
  return *this;
}

int ZoNodeFields::slot(std::uint8_t field) {
  const int at = find(field);
  if (at >= 0) return at;
  if (count_ < kInNode) {
    ids_[count_] = field;
    values_[count_].text = nullptr;
    return count_++;
  }
  if (!extra_) extra_ = std::make_unique<std::vector<Extra>>();
  extra_->push_back({{nullptr}, field, false});
  ++count_;
  // The fifth distinct field gets place 4 + 1 - 1 = 4.
  return kInNode + static_cast<int>(extra_->size() - 1);
}

}  // namespace vs
