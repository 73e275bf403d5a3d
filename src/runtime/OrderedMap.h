#pragma once
// A map that remembers the order in which keys were first entered. The project's name-keyed
// lists are walked in document order, because ties at run time depend on that order.
// Entering a key that is already held replaces its value in place: the key keeps its first
// position.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vs {

template <typename K, typename V>
class OrderedMap {
 public:
  // Keys cannot be changed through an iterator: the index would no longer find them.
  using Entry = std::pair<const K, V>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  // Enters value under key; true when the key was new.
  bool set(const K& key, V value) {
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (added) {
      entries_.emplace_back(key, std::move(value));
    } else {
      entries_[it->second].second = std::move(value);
    }
    return added;
  }

  // Room for `count` keys in all, so that filling does not grow the storage step by step.
  void reserve(std::size_t count) {
    entries_.reserve(count);
    index_.reserve(count);
  }

  // The value under key, or nullptr.
  V* find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool contains(const K& key) const { return index_.count(key) != 0; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }

  // Entry at a 0-based position in entering order.
  const Entry& at(std::size_t i) const { return entries_.at(i); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<K, std::size_t> index_;
};

}  // namespace vs
