/*
 * Turns model fields into the lines of a console dump. The typed field overloads wrap their
 * argument in a Value, an empty one when the field holds nothing, and end in the Value overload,
 * where dumpText picks the written form. A ModelDump keeps a reference to its log and writes to it
 * until its destructor, so the log must outlive it.
 */
#include "runtime/model/ModelField.h"

#include <ostream>

#include "platform/core/Log.h"
#include "platform/core/ValueText.h"

namespace vs {

std::string dumpText(const Value& v) {
  // Texts are tried first to get their quotes: the text 5 prints as "5", the number 5 without
  // quotes.
  if (const std::string* t = asText(v)) return "\"" + *t + "\"";
  if (auto t = valueToText(v)) return *t;
  return "nil";
}

std::ostream& operator<<(std::ostream& out, const OptTextView& v) {
  if (!v) return out << "nullopt";
  return out << '"' << *v << '"';
}

ModelDump::ModelDump(Log& log, std::string_view title) : log_(log) {
  log_.print(std::string(kDumpRuler));
  log_.print(std::string(title));
}

ModelDump::~ModelDump() { log_.print(std::string(kDumpRuler)); }

void ModelDump::field(std::string_view name, const OptText& v) {
  field(name, v ? Value(*v) : Value());
}
void ModelDump::field(std::string_view name, OptTextView v) {
  field(name, v ? Value(std::string(*v)) : Value());
}
void ModelDump::field(std::string_view name, const std::string& v) { field(name, Value(v)); }
void ModelDump::field(std::string_view name, const OptNumber& v) {
  field(name, v ? Value(*v) : Value());
}
void ModelDump::field(std::string_view name, double v) { field(name, Value(v)); }
void ModelDump::field(std::string_view name, bool v) { field(name, Value(v)); }
void ModelDump::field(std::string_view name, const Value& v) {
  log_.print("  " + std::string(name) + ": " + dumpText(v));
}

void ModelDump::secret(std::string_view name, const OptText& v) {
  // An empty text still counts as a value and shows "(hidden)".
  log_.print("  " + std::string(name) + ": " + (v ? "(hidden)" : "nil"));
}

void ModelDump::line(std::string_view text) { log_.print("  " + std::string(text)); }

}  // namespace vs
