#pragma once
// The installation settings reader: a JSON file (one object giving any subset of a schema's
// keys; the rest keep their defaults) read against a schema of keys, types and defaults.
// The app's own table of settings lives with the app (shell/AppSettings.h), which reads them
// into typed fields.
//
// What counts as a good file: a regular file of at most kMaxSettingsFileBytes, JSON nested
// at most kMaxJsonDepth deep, one object whose keys are all in the schema with values of
// the schema's types (and passing a row's further rule). Anything else is refused with an
// error that names the file and the key; the settings are then left unchanged. Listing
// stops at the first unknown key (a file of a million stray keys gives one line); every
// known key is still checked.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;

struct SettingRow {
  std::string name;
  // Its JSON type is the setting's type; for an object, the members it may have and each
  // member's type and default.
  nlohmann::json defaultValue;
  bool secret = false;
  // A further rule for the value, and its wording in an error message.
  bool (*valid)(const nlohmann::json&) = nullptr;
  const char* validText = nullptr;
};

using SettingsSchema = std::vector<SettingRow>;

class Settings {
 public:
  // Every setting at its default. The schema must outlive the settings.
  explicit Settings(const SettingsSchema& schema);

  const SettingsSchema& schema() const { return *schema_; }

  // Reads a settings file over the current values. False when the file is not a good one
  // (see above); error then names the file and each bad key.
  bool loadFile(const std::string& path, std::string& error);
  // The same for JSON text; source names it in messages.
  bool loadText(std::string_view json, const std::string& source, std::string& error);

  // A setting's value. Asking for an unknown name or the wrong type is a bug of the caller
  // and throws std::logic_error.
  const std::string& text(std::string_view name) const;
  double number(std::string_view name) const;
  bool boolean(std::string_view name) const;
  const nlohmann::json& object(std::string_view name) const;
  // A text member of an object setting: member("ids", "newplayer").
  const std::string& member(std::string_view name, std::string_view key) const;

  // The settings as JSON, secret values that are set shown as "<hidden>".
  std::string dump() const;

 private:
  const nlohmann::json& value(std::string_view name) const;
  const SettingsSchema* schema_;
  nlohmann::json values_;
};

}  // namespace vs
