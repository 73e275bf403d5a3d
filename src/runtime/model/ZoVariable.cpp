/*
 * Converts between a project variable's held text and the typed Value that callers work with.
 * Writing accepts a value of another type than the declared one; a mismatch shows only when the
 * variable is read.
 */
#include "runtime/model/ZoVariable.h"

#include "platform/core/ValueText.h"

namespace vs {

void ZoVariable::set_variable(const Value& value) {
  // The old text stays when there is no text form, so a failed evaluation cannot blank the
  // variable.
  if (auto text = valueToText(value)) variable_ = std::move(*text);
}

Value ZoVariable::get_variable() const {
  if (!variableType_) return {};
  const std::string& type = *variableType_;
  if (type == "Number") {
    // A "Number" holding "abc" reads as no value, not as 0.
    if (auto n = textToNumber(variable_)) return *n;
    return {};
  }
  if (type == "Boolean") {
    if (variable_ == "true") return true;
    if (variable_ == "false") return false;
    return {};
  }
  if (type == "String") return variable_;
  return {};
}

void ZoVariable::print(Log& log) const {
  ModelDump d(log, "ZoVariable");
  d.field("variable", variable_);
  d.field("edited", edited_);
  d.field("variableName", variableName_);
  d.field("variableType", variableType_);
  d.field("initialValue", initialValue_);
  d.field("willBeStored", willBeStored_);
  d.field("boundedGameObjectName", boundedGameObjectName_);
  d.field("boundedGameObjectType", boundedGameObjectType_);
  d.field("isPredefined", isPredefined_);
}

}  // namespace vs
