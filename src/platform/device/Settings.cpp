/*
 * Holds the settings as one JSON tree that starts from the schema's defaults and takes in files on
 * top. A load parses the text, merges it into a copy of the tree while collecting errors, applies
 * the rows' own rules, and replaces the tree only if no error was found. The typed getters all go
 * through value(), which throws on an unknown name, and then check the JSON type themselves.
 */
#include "platform/device/Settings.h"

#include <optional>
#include <stdexcept>

#include "platform/files/Json.h"
#include "platform/files/ReadFile.h"

namespace vs {

// Plain objects (sorted keys): an insertion-ordered object is quadratic in its size.
using Json = nlohmann::json;

namespace {

const char* typeName(const Json& v) {
  if (v.is_string()) return "text";
  if (v.is_number()) return "number";
  if (v.is_boolean()) return "boolean";
  if (v.is_object()) return "object";
  if (v.is_array()) return "list";
  return "null";
}

// Gives the article for error messages: "a number", "an object", but plain "text" and "null".
std::string aType(const Json& v) {
  std::string t = typeName(v);
  if (t == "text" || t == "null") return t;
  return (t == "object" ? "an " : "a ") + t;
}

// JSON numbers are stored as signed, unsigned or floating, each with its own type(). Without the
// first test a default of 1 would refuse 1.5.
bool sameType(const Json& a, const Json& b) {
  return (a.is_number() && b.is_number()) || a.type() == b.type();
}

// Checks given against the shape of def and merges it in; every problem adds one line, but
// only the first unknown key is named.
void merge(Json& into, const Json& given, const Json& def, const std::string& path,
           const std::string& where, std::string& errors, std::size_t& unknownSeen) {
  for (const auto& [key, value] : given.items()) {
    const std::string name = path.empty() ? key : path + "." + key;
    // Looked up in def, not in into, so the schema alone decides which keys exist.
    auto d = def.find(key);
    if (d == def.end()) {
      if (unknownSeen++ == 0) errors += where + ": unknown key \"" + name + "\"\n";
    } else if (!sameType(value, *d)) {
      errors +=
          where + ": key \"" + name + "\" must be " + aType(*d) + ", not " + aType(value) + "\n";
    } else if (value.is_object()) {
      // Objects merge member by member, so members that are not given keep their values.
      merge(into[key], value, *d, name, where, errors, unknownSeen);
    } else {
      // A list replaces the old one whole, and its elements are not checked against the default's.
      into[key] = value;
    }
  }
}

}  // namespace

// Only a pointer to the schema is kept, and later loads and dump() read through it.
Settings::Settings(const SettingsSchema& schema) : schema_(&schema), values_(Json::object()) {
  for (const SettingRow& row : schema) values_[row.name] = row.defaultValue;
}

bool Settings::loadFile(const std::string& path, std::string& error) {
  std::string why;
  std::optional<std::string> text = readRegularFile(path, kMaxSettingsFileBytes, why);
  if (!text) {
    error = "settings file \"" + path + "\": cannot be read (" + why + ")";
    return false;
  }
  return loadText(*text, path, error);
}

// Can be called repeatedly: each load starts from the current values, so keys a later text leaves
// out keep what an earlier one set.
bool Settings::loadText(std::string_view json, const std::string& source, std::string& error) {
  const std::string where = "settings file \"" + source + "\"";
  std::string why;
  std::optional<Json> parsed = parseJson(json, why);
  if (!parsed) {
    error = where + ": malformed JSON (" + why + ")";
    return false;
  }
  const Json& given = *parsed;
  if (!given.is_object()) {
    error = where + ": expected an object of settings, found " + aType(given);
    return false;
  }
  // Types are checked against fresh defaults rather than values_, so earlier loads have no say in
  // what is accepted.
  Json defaults = Json::object();
  for (const SettingRow& row : schema()) defaults[row.name] = row.defaultValue;
  Json merged = values_;
  std::string errors;
  std::size_t unknownSeen = 0;
  merge(merged, given, defaults, "", where, errors, unknownSeen);
  if (unknownSeen > 1)
    errors += where + ": " + std::to_string(unknownSeen - 1) + " more unknown key(s) not listed\n";
  // Runs a row's rule only on a given value of the right type, so the rule may rely on that type.
  // For an object it sees just the members given, not the merged result.
  for (const SettingRow& row : schema()) {
    auto g = given.find(row.name);
    if (row.valid && g != given.end() && sameType(*g, row.defaultValue) && !row.valid(*g))
      errors += where + ": key \"" + row.name + "\" must be " + row.validText + "\n";
  }
  if (!errors.empty()) {
    // Every message ends in a newline; the last one is dropped.
    errors.pop_back();
    error = errors;
    return false;
  }
  values_ = std::move(merged);
  return true;
}

const Json& Settings::value(std::string_view name) const {
  auto it = values_.find(std::string(name));
  if (it == values_.end()) throw std::logic_error("unknown setting \"" + std::string(name) + "\"");
  return *it;
}

// The reference points into values_, and a successful load replaces that tree, so do not hold it
// across one.
const std::string& Settings::text(std::string_view name) const {
  const Json& v = value(name);
  if (!v.is_string()) throw std::logic_error("setting \"" + std::string(name) + "\" is no text");
  return v.get_ref<const std::string&>();
}

double Settings::number(std::string_view name) const {
  const Json& v = value(name);
  if (!v.is_number()) throw std::logic_error("setting \"" + std::string(name) + "\" is no number");
  return v.get<double>();
}

bool Settings::boolean(std::string_view name) const {
  const Json& v = value(name);
  if (!v.is_boolean())
    throw std::logic_error("setting \"" + std::string(name) + "\" is no boolean");
  return v.get<bool>();
}

const Json& Settings::object(std::string_view name) const {
  const Json& v = value(name);
  if (!v.is_object()) throw std::logic_error("setting \"" + std::string(name) + "\" is no object");
  return v;
}

const std::string& Settings::member(std::string_view name, std::string_view key) const {
  const Json& obj = object(name);
  auto it = obj.find(std::string(key));
  if (it == obj.end() || !it->is_string())
    throw std::logic_error("setting \"" + std::string(name) + "\" has no text member \"" +
                           std::string(key) + "\"");
  return it->get_ref<const std::string&>();
}

// Works on a copy, so hiding does not touch the real values. An empty secret text stays visible as
// empty, which shows that it is not set.
std::string Settings::dump() const {
  Json out = values_;
  for (const SettingRow& row : schema()) {
    Json& v = out[row.name];
    if (row.secret && !(v.is_string() && v.get_ref<const std::string&>().empty())) v = "<hidden>";
  }
  return out.dump();
}

}  // namespace vs
