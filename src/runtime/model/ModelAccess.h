#pragma once
// Reading the project model from the game runtime: the list entries may be held by pointer, by
// node handle or by value, texts as strings or views. These overloads keep the runtime's code
// independent of which, so it reads records in one way only.
#include <memory>
#include <optional>
#include <string>

#include "runtime/model/ZoNode.h"

namespace vs {

template <typename T>
const T* recordOf(const std::shared_ptr<T>& p) {
  return p.get();
}
template <typename T>
const T* recordOf(const T* p) {
  return p;
}
template <typename T>
const T* recordOf(const ZoRef<T>& r) {
  return r.get();
}
template <typename T>
const T* recordOf(const T& r) {
  return &r;
}

// An optional text field as a string ("" when it holds no value).
template <typename Opt>
std::string textOf(const Opt& field) {
  return field ? std::string(*field) : std::string();
}

}  // namespace vs
