#pragma once
// A map that remembers the order in which keys were first entered. The project's name-keyed
// lists are walked in document order, because ties at run time depend on that order.
// Entering a key that is already held replaces its value in place: the key keeps its first
// position.
//
// The entries lie in one vector in entering order; the index is a flat open-addressing table
// of positions in it (no node per key, no second copy of the key).
#include <cstddef>
#include <cstdint>
#include <functional>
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
    // At most half the slots in use, so that probes stay short.
    if ((entries_.size() + 1) * 2 > slots_.size()) rehash((entries_.size() + 1) * 2);
    const std::size_t hash = std::hash<K>{}(key);
    std::uint32_t& slot = slots_[probe(key, hash)];
    if (slot != kEmpty) {
      entries_[slot].second = std::move(value);
      return false;
    }
    entries_.emplace_back(key, std::move(value));
    hashes_.push_back(hash);
    slot = static_cast<std::uint32_t>(entries_.size() - 1);
    return true;
  }

  // Room for `count` keys in all, so that filling does not grow the storage step by step.
  void reserve(std::size_t count) {
    entries_.reserve(count);
    hashes_.reserve(count);
    if (count * 2 > slots_.size()) rehash(count * 2);
  }

  // The value under key, or nullptr.
  V* find(const K& key) {
    const std::uint32_t at = position(key);
    return at == kEmpty ? nullptr : &entries_[at].second;
  }
  const V* find(const K& key) const {
    const std::uint32_t at = position(key);
    return at == kEmpty ? nullptr : &entries_[at].second;
  }
  bool contains(const K& key) const { return position(key) != kEmpty; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    hashes_.clear();
    slots_.clear();
  }

  // Entry at a 0-based position in entering order.
  const Entry& at(std::size_t i) const { return entries_.at(i); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  // The slot that holds key, or the empty slot where it would go. Needs a slot in use.
  std::size_t probe(const K& key, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint32_t at = slots_[i];
      if (at == kEmpty || (hashes_[at] == hash && entries_[at].first == key)) return i;
    }
  }
  std::uint32_t position(const K& key) const {
    if (entries_.empty()) return kEmpty;
    return slots_[probe(key, std::hash<K>{}(key))];
  }
  // A table of at least `wanted` slots (a power of two), the entries entered again.
  void rehash(std::size_t wanted) {
    std::size_t size = 16;
    while (size < wanted) size *= 2;
    slots_.assign(size, kEmpty);
    const std::size_t mask = size - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      std::size_t i = hashes_[e] & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = static_cast<std::uint32_t>(e);
    }
  }

  std::vector<Entry> entries_;
  // The hash of each entry's key, by position: growing the table hashes no key again.
  std::vector<std::size_t> hashes_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace vs
