#include "platform/device/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vs {

using Json = nlohmann::ordered_json;

namespace {

bool isPort(const Json& v) {
  double d = v.get<double>();
  return std::floor(d) == d && d >= 1 && d <= 65535;
}

bool isPositive(const Json& v) {
  double d = v.get<double>();
  return std::isfinite(d) && d > 0;
}

Json gameNetworkIds() {
  Json ids = Json::object();
  for (const char* name :
       {"numberofplays", "numberofgamesdeveloped", "newplayer", "loyalplayer", "hardcoreplayer",
        "indiegamedeveloper", "gamestudio", "aaagamestudio", "sharewithfriends",
        "navigatetotheappstore", "requestpublish", "connectdropbox", "duvavazoziv"})
    ids[name] = "";
  return ids;
}

const char* typeName(const Json& v) {
  if (v.is_string()) return "text";
  if (v.is_number()) return "number";
  if (v.is_boolean()) return "boolean";
  if (v.is_object()) return "object";
  if (v.is_array()) return "list";
  return "null";
}

std::string aType(const Json& v) {
  std::string t = typeName(v);
  if (t == "text" || t == "null") return t;
  return (t == "object" ? "an " : "a ") + t;
}

bool sameType(const Json& a, const Json& b) {
  return (a.is_number() && b.is_number()) || a.type() == b.type();
}

// Checks given against the shape of def and merges it in; every problem adds one line.
void merge(Json& into, const Json& given, const Json& def, const std::string& path,
           const std::string& where, std::string& errors) {
  for (const auto& [key, value] : given.items()) {
    const std::string name = path.empty() ? key : path + "." + key;
    auto d = def.find(key);
    if (d == def.end()) {
      errors += where + ": unknown key \"" + name + "\"\n";
    } else if (!sameType(value, *d)) {
      errors +=
          where + ": key \"" + name + "\" must be " + aType(*d) + ", not " + aType(value) + "\n";
    } else if (value.is_object()) {
      merge(into[key], value, *d, name, where, errors);
    } else {
      into[key] = value;
    }
  }
}

// The parser's message without its id and without the text it last read: that text may be
// a secret's value.
std::string parseProblem(std::string what) {
  std::size_t id = what.find("] ");
  if (what.rfind("[json.exception.", 0) == 0 && id != std::string::npos) what.erase(0, id + 2);
  std::size_t cut = what.find("; last read");
  if (cut != std::string::npos) what.erase(cut);
  return what;
}

}  // namespace

const std::vector<SettingRow>& Settings::rows() {
  static const std::vector<SettingRow> table = {
      {"reachabilityHost", "example.com"},
      {"reachabilityPort", 80, false, isPort, "an integer from 1 to 65535"},
      {"gameStoreUrl", "http://127.0.0.1:8000"},
      {"pushAppId", "", true},
      {"pushSenderId", ""},
      {"analyticsKeyAndroid", "", true},
      {"analyticsKeyIos", "", true},
      {"iosAppStoreId", ""},
      {"androidPackageName", "com.kelvaro.vorstelsimulator"},
      {"productWebSite", ""},
      {"appLinkAndroid", ""},
      {"appLinkIos", ""},
      {"consumerKey", "", true},
      {"consumerSecret", "", true},
      {"caFile", ""},
      {"gameNetworkIdsAndroid", gameNetworkIds()},
      {"vungleIosAppID", ""},
      {"vungleAndroidAppID", ""},
      {"admobIosBannerAppID", ""},
      {"admobAndroidBannerAppID", ""},
      {"admobIosInterstitialAppID", ""},
      {"admobAndroidInterstitialAppID", ""},
      {"chartboostIosAppID", ""},
      {"chartboostAndroidAppID", ""},
      {"chartboostIosAppSignature", "", true},
      {"chartboostAndroidAppSignature", "", true},
      {"bannerHeight", 50, false, isPositive, "a number above 0"},
      {"cloudApiUrl", ""},
      {"cloudContentUrl", ""},
      {"cloudWebUrl", ""},
      {"cloudCallbackUrl", ""},
      {"contactAddress", ""},
      {"publishAddress", ""},
  };
  return table;
}

Settings::Settings() : values_(Json::object()) {
  for (const SettingRow& row : rows()) values_[row.name] = row.defaultValue;
}

bool Settings::loadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "settings file \"" + path + "\": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return loadText(text.str(), path, error);
}

bool Settings::loadText(std::string_view json, const std::string& source, std::string& error) {
  const std::string where = "settings file \"" + source + "\"";
  Json given;
  try {
    given = Json::parse(json);
  } catch (const Json::parse_error& e) {
    error = where + ": malformed JSON (" + parseProblem(e.what()) + ")";
    return false;
  }
  if (!given.is_object()) {
    error = where + ": expected an object of settings, found " + aType(given);
    return false;
  }
  Json defaults = Json::object();
  for (const SettingRow& row : rows()) defaults[row.name] = row.defaultValue;
  Json merged = values_;
  std::string errors;
  merge(merged, given, defaults, "", where, errors);
  for (const SettingRow& row : rows()) {
    auto g = given.find(row.name);
    if (row.valid && g != given.end() && sameType(*g, row.defaultValue) && !row.valid(*g))
      errors += where + ": key \"" + row.name + "\" must be " + row.validText + "\n";
  }
  if (!errors.empty()) {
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

std::string Settings::dump() const {
  Json out = values_;
  for (const SettingRow& row : rows()) {
    Json& v = out[row.name];
    if (row.secret && !(v.is_string() && v.get_ref<const std::string&>().empty())) v = "<hidden>";
  }
  return out.dump();
}

}  // namespace vs
