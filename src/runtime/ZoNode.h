#pragma once
// What the rule and expression nodes of a read project share. The nodes live by value in their
// project's data (ZoProjectData.h), linked by index; a handle to one is a plain pointer, valid
// as long as that data lives, spelled like the shared_ptr it stands for (`get()`, `->`, `*`, a
// bool test, `==`).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ModelField.h"

namespace vs {

class ZoProjectData;

template <typename T>
class ZoRef {
 public:
  constexpr ZoRef() = default;
  constexpr ZoRef(std::nullptr_t) {}
  explicit constexpr ZoRef(const T* node) : p_(node) {}

  const T* get() const { return p_; }
  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(ZoRef a, ZoRef b) { return a.p_ == b.p_; }
  friend bool operator==(ZoRef a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  const T* p_ = nullptr;
};

// A node's child rules, which its project keeps side by side; walked and indexed like the
// vector of handles it stands for, and convertible to one.
template <typename T>
class ZoRefRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ZoRef<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = ZoRef<T>;
    iterator() = default;
    explicit iterator(const T* p) : p_(p) {}
    ZoRef<T> operator*() const { return ZoRef<T>(p_); }
    iterator& operator++() {
      ++p_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++p_;
      return old;
    }
    friend bool operator==(iterator a, iterator b) { return a.p_ == b.p_; }

   private:
    const T* p_ = nullptr;
  };

  ZoRefRange() = default;
  ZoRefRange(const T* first, std::size_t count) : first_(first), count_(count) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  ZoRef<T> operator[](std::size_t i) const { return ZoRef<T>(first_ + i); }
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(first_ + count_); }
  operator std::vector<ZoRef<T>>() const { return std::vector<ZoRef<T>>(begin(), end()); }

 private:
  const T* first_ = nullptr;
  std::size_t count_ = 0;
};

// The nodes of one kind that a project holds, in chunks that never move, so that a node's
// links and handles stay valid while more nodes are read. A run of nodes added at once (a
// rule's children) lies side by side in one chunk. A node is made when it is added, while the
// reader is about to fill it; chunks grow from small, for small projects.
template <typename T>
class ZoNodeStore {
 public:
  ZoNodeStore() = default;
  ZoNodeStore(const ZoNodeStore&) = delete;
  ZoNodeStore& operator=(const ZoNodeStore&) = delete;
  ~ZoNodeStore() {
    std::allocator<T> memory;
    for (Chunk& c : chunks_) {
      std::destroy_n(c.nodes, c.used);
      memory.deallocate(c.nodes, c.capacity);
    }
  }

  // `count` new nodes side by side.
  T* add(std::size_t count) {
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < count) {
      const std::size_t capacity = count > nextChunk_ ? count : nextChunk_;
      chunks_.reserve(chunks_.size() + 1);
      chunks_.push_back({std::allocator<T>().allocate(capacity), 0, capacity});
      if (nextChunk_ < kLargestChunk) nextChunk_ *= 2;
    }
    Chunk& chunk = chunks_.back();
    T* first = chunk.nodes + chunk.used;
    std::uninitialized_default_construct_n(first, count);
    chunk.used += count;
    size_ += count;
    return first;
  }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kLargestChunk = 2048;
  struct Chunk {
    T* nodes;
    std::size_t used;
    std::size_t capacity;
  };
  std::vector<Chunk> chunks_;
  std::size_t nextChunk_ = 32;
  std::size_t size_ = 0;
};

// The project a node belongs to, and where the texts that its setters are given as owned
// strings are kept: the project's arena, or the node's own when it belongs to no project
// (shared by its copies, whose views point into it too).
class ZoNodeBase {
 protected:
  const char* keepText(std::string_view text);

  ZoProjectData* owner_ = nullptr;
  std::shared_ptr<std::deque<std::string>> ownTexts_;
};

// Declares a text field of a node with its default and its accessors. `set_<name>` takes a
// view of a text that outlives the node (a literal, a text of the kept document), no value, or
// an owned string, which is kept in the project's arena.
#define VS_NODE_TEXT(name, ...)                                                           \
 public:                                                                                  \
  OptTextView get_##name() const { return name##_; }                                      \
  void set_##name(OptTextView value) { name##_ = value; }                                 \
  void set_##name(const char* kept) { name##_ = kept; }                                   \
  void set_##name(std::nullopt_t) { name##_ = std::nullopt; }                             \
  void set_##name(const std::string& value) { name##_ = keepText(value); }                \
  void set_##name(const OptText& value) { name##_ = value ? keepText(*value) : nullptr; } \
                                                                                          \
 private:                                                                                 \
  OptTextView name##_{__VA_ARGS__};

}  // namespace vs
