#pragma once
// A project variable. Its value is always held as text; the typed read gives it back as the
// variable's declared type, so the type is not enforced when a value is set.
#include <string>

#include "runtime/model/ModelField.h"

namespace vs {

class ZoVariable {
 public:
  // Stores the text form of the value (a text unchanged, "true"/"false", a number with 14
  // significant digits). No value leaves the variable as it was.
  void set_variable(const Value& value);
  // The text read by `variableType`: "Number" as a decimal number, "Boolean" from exactly
  // "true" or "false", "String" as it stands; no value when the text does not fit the type
  // or the type is none of these.
  Value get_variable() const;
  // The text as held, unconverted (what a text object bound to the variable shows).
  const std::string& text() const { return variable_; }

 private:
  std::string variable_;

  VS_MODEL_FIELD(bool, edited, false)
  VS_MODEL_FIELD(OptText, variableName, "test")
  VS_MODEL_FIELD(OptText, variableType, "Number")
  VS_MODEL_FIELD(OptText, initialValue, "0")
  VS_MODEL_FIELD(bool, willBeStored, false)
  VS_MODEL_FIELD(OptText, boundedGameObjectName, "None")
  VS_MODEL_FIELD(OptText, boundedGameObjectType, "None")
  VS_MODEL_FIELD(bool, isPredefined, false)

 public:
  void print(Log& log) const;
};

}  // namespace vs
