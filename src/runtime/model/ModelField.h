#pragma once
// What every class of the project model shares: fields that may hold no value, the
// set_/get_ pair of a plain field, and the console dump between dashed rulers.
#include <cstring>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Value.h"

namespace vs {

class Log;

// A text or number field read from the project file; an absent attribute leaves it without a
// value, which is not its default.
using OptText = std::optional<std::string>;
using OptNumber = std::optional<double>;

// A text field of a rule or expression node: a view of a text that outlives the node (a text
// of the project's kept XML document, one kept in the project's arena, or a literal), or no
// value. Eight bytes where an OptText takes forty; compared and read like an OptText.
class OptTextView {
 public:
  constexpr OptTextView() = default;
  constexpr OptTextView(std::nullopt_t) {}
  // `kept` must outlive every node that holds the view; nullptr is no value.
  constexpr OptTextView(const char* kept) : p_(kept) {}

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  // Only when it holds a value.
  std::string_view operator*() const { return p_; }
  std::string_view value() const { return p_ ? std::string_view(p_) : std::string_view(); }
  std::string value_or(std::string_view fallback) const {
    return std::string(p_ ? std::string_view(p_) : fallback);
  }
  // The text as held, nullptr for no value (what a setter may be given back).
  const char* data() const { return p_; }

  friend bool operator==(OptTextView a, OptTextView b) {
    if (!a.p_ || !b.p_) return a.p_ == b.p_;
    return a.p_ == b.p_ || std::strcmp(a.p_, b.p_) == 0;
  }
  friend bool operator==(OptTextView a, const char* b) { return a == OptTextView(b); }
  friend bool operator==(OptTextView a, std::string_view b) { return a.p_ && *a == b; }
  friend bool operator==(OptTextView a, const std::string& b) { return a.p_ && *a == b; }
  friend bool operator==(OptTextView a, std::nullopt_t) { return !a.p_; }
  friend bool operator==(OptTextView a, const OptText& b) {
    return b ? a == std::string_view(*b) : !a.p_;
  }

 private:
  const char* p_ = nullptr;
};

// Test failures print the text, or nullopt.
std::ostream& operator<<(std::ostream& out, const OptTextView& v);

// Declares a plain field with its default and its accessors: `set_<name>` stores the value
// unchanged, `get_<name>` returns it. Expands to a private member `<name>_`.
#define VS_MODEL_FIELD(Type, name, ...)                       \
 public:                                                      \
  const Type& get_##name() const { return name##_; }          \
  void set_##name(Type value) { name##_ = std::move(value); } \
                                                              \
 private:                                                     \
  Type name##_{__VA_ARGS__};

// Writes one dump: a ruler and a title line, "name: value" lines, and a closing ruler when it
// goes out of scope. Texts are quoted so that the empty text and no value ("nil") differ.
class ModelDump {
 public:
  ModelDump(Log& log, std::string_view title);
  ~ModelDump();
  ModelDump(const ModelDump&) = delete;
  ModelDump& operator=(const ModelDump&) = delete;

  void field(std::string_view name, const OptText& v);
  void field(std::string_view name, OptTextView v);
  void field(std::string_view name, std::string_view v) { field(name, std::string(v)); }
  void field(std::string_view name, const std::string& v);
  // Without it a literal would take the bool overload.
  void field(std::string_view name, const char* v) { field(name, std::string(v)); }
  void field(std::string_view name, const OptNumber& v);
  void field(std::string_view name, double v);
  void field(std::string_view name, bool v);
  void field(std::string_view name, const Value& v);
  // A field whose value must never reach the console: only whether it holds one is shown.
  void secret(std::string_view name, const OptText& v);
  // A line as it stands (list sizes, names of entries).
  void line(std::string_view text);

 private:
  Log& log_;
};

inline constexpr std::string_view kDumpRuler = "----------------------------------------";

// The dump's form of a value: a quoted text, a number's text form, true/false, or nil.
std::string dumpText(const Value& v);

}  // namespace vs
