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

#include "runtime/model/ModelField.h"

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
  // A node's field name as kept among its `fields_`.
  template <typename Field>
  static constexpr std::uint8_t id(Field f) {
    return static_cast<std::uint8_t>(f);
  }

  ZoProjectData* owner_ = nullptr;
  std::shared_ptr<std::deque<std::string>> ownTexts_;
};

// The fields of a node that hold other than their defaults, as (field, value) pairs. Rule and
// expression nodes of each kind set a few of the many fields that all kinds share: a node
// keeps room for four, and a list of its own (copied with it) for any further ones.
class ZoNodeFields {
 public:
  ZoNodeFields() = default;
  ZoNodeFields(const ZoNodeFields& other);
  ZoNodeFields& operator=(const ZoNodeFields& other);
  ZoNodeFields(ZoNodeFields&&) noexcept = default;
  ZoNodeFields& operator=(ZoNodeFields&&) noexcept = default;
  ~ZoNodeFields() = default;

  // What was set for `field`, or `fallback` when nothing was.
  OptTextView text(std::uint8_t field, OptTextView fallback) const {
    const int at = find(field);
    return at < 0 ? fallback : OptTextView(value(at).text);
  }
  OptNumber number(std::uint8_t field, OptNumber fallback) const {
    const int at = find(field);
    if (at < 0) return fallback;
    return held(at) ? OptNumber(value(at).number) : std::nullopt;
  }
  // A text that outlives the node, or nullptr for no value.
  void setText(std::uint8_t field, const char* text) {
    const int at = slot(field);
    value(at).text = text;
    setHeld(at, text != nullptr);
  }
  void setNumber(std::uint8_t field, double number) {
    const int at = slot(field);
    value(at).number = number;
    setHeld(at, true);
  }
  void setNumber(std::uint8_t field, const OptNumber& number) {
    const int at = slot(field);
    value(at).number = number ? *number : 0.0;
    setHeld(at, number.has_value());
  }

 private:
  union Value {
    const char* text;
    double number;
  };
  // A field past the fourth.
  struct Extra {
    Value value;
    std::uint8_t field;
    bool held;
  };
  static constexpr int kInNode = 4;

  // The place of `field`'s value (below kInNode in the node, above in the extra list), or -1.
  int find(std::uint8_t field) const {
    const int inNode = count_ < kInNode ? count_ : kInNode;
    for (int i = 0; i < inNode; ++i)
      if (ids_[i] == field) return i;
    if (extra_)
      for (std::size_t i = 0; i < extra_->size(); ++i)
        if ((*extra_)[i].field == field) return kInNode + static_cast<int>(i);
    return -1;
  }
  // The place of `field`, made when it has none.
  int slot(std::uint8_t field);
  Value& value(int at) { return at < kInNode ? values_[at] : (*extra_)[at - kInNode].value; }
  const Value& value(int at) const {
    return at < kInNode ? values_[at] : (*extra_)[at - kInNode].value;
  }
  bool held(int at) const {
    return at < kInNode ? (heldBits_ >> at & 1) != 0 : (*extra_)[at - kInNode].held;
  }
  void setHeld(int at, bool isHeld) {
    if (at >= kInNode) {
      (*extra_)[at - kInNode].held = isHeld;
    } else if (isHeld) {
      heldBits_ = static_cast<std::uint8_t>(heldBits_ | 1u << at);
    } else {
      heldBits_ = static_cast<std::uint8_t>(heldBits_ & ~(1u << at));
    }
  }

  // First, next to the node's own first members: freeing a node reads only its first line.
  std::unique_ptr<std::vector<Extra>> extra_;
  Value values_[kInNode]{};
  std::uint8_t ids_[kInNode]{};
  std::uint8_t count_ = 0;
  // Bit i: the value in place i holds a value (a text or number may be set to none).
  std::uint8_t heldBits_ = 0;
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

// The same for a text field kept among the node's `fields_`, named `field` in its enum `Field`
// (a name of its own where the field's is a keyword).
#define VS_NODE_FIELD_TEXT_AS(name, field, ...)                                           \
 public:                                                                                  \
  OptTextView get_##name() const { return fields_.text(id(Field::field), __VA_ARGS__); }  \
  void set_##name(OptTextView value) { fields_.setText(id(Field::field), value.data()); } \
  void set_##name(const char* kept) { fields_.setText(id(Field::field), kept); }          \
  void set_##name(std::nullopt_t) { fields_.setText(id(Field::field), nullptr); }         \
  void set_##name(const std::string& value) {                                             \
    fields_.setText(id(Field::field), keepText(value));                                   \
  }                                                                                       \
  void set_##name(const OptText& value) {                                                 \
    fields_.setText(id(Field::field), value ? keepText(*value) : nullptr);                \
  }
#define VS_NODE_FIELD_TEXT(name, ...) VS_NODE_FIELD_TEXT_AS(name, name, __VA_ARGS__)

// A number field kept among the node's `fields_`.
#define VS_NODE_FIELD_NUMBER(name, fallback)                                         \
 public:                                                                             \
  OptNumber get_##name() const { return fields_.number(id(Field::name), fallback); } \
  void set_##name(const OptNumber& value) { fields_.setNumber(id(Field::name), value); }

}  // namespace vs
