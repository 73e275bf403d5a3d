#include "platform/files/Json.h"

#include <exception>
#include <vector>

namespace vs {

namespace {

using Json = nlohmann::json;

// Follows only the nesting and the keys on the way; stops the parse at the first level too
// deep, and remembers where a fault was found.
struct DepthCheck : nlohmann::json_sax<Json> {
  std::size_t depth = 0, maxDepth = 0;
  bool tooDeep = false;
  std::vector<std::string> keys;  // per open level; "" inside a list
  std::string faultAt;
  bool open() {
    if (++depth > maxDepth) return tooDeep = true, false;
    keys.emplace_back();
    return true;
  }
  bool close() {
    --depth;
    keys.pop_back();
    return true;
  }
  std::string path() const {
    std::string out;
    for (const std::string& k : keys) {
      if (k.empty()) continue;
      if (!out.empty()) out += '.';
      out += k;
    }
    return out;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t& k) override {
    if (!keys.empty()) keys.back() = k;
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  // The real parse below reports syntax errors with their position.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    faultAt = path();
    return false;
  }
};

// The decoder's message without its id and without the text it last read.
std::string problem(std::string what) {
  std::size_t id = what.find("] ");
  if (what.rfind("[json.exception.", 0) == 0 && id != std::string::npos) what.erase(0, id + 2);
  std::size_t cut = what.find("; last read");
  if (cut != std::string::npos) what.erase(cut);
  // A number out of range quotes the number, which may be part of a secret.
  cut = what.find(" parsing '");
  if (cut != std::string::npos) what.erase(cut);
  return what;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string& why, std::size_t maxDepth) {
  DepthCheck check;
  check.maxDepth = maxDepth;
  try {
    Json::sax_parse(text.begin(), text.end(), &check);
    if (check.tooDeep) {
      why = "nested deeper than " + std::to_string(maxDepth) + " levels";
      return std::nullopt;
    }
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    why = problem(e.what());
    if (!check.faultAt.empty()) why += " at key \"" + check.faultAt + "\"";
  } catch (const std::exception& e) {
    why = e.what();
  }
  return std::nullopt;
}

bool jsonDepthWithin(const Json& value, std::size_t maxDepth) {
  std::vector<std::pair<const Json*, std::size_t>> todo{{&value, 0}};
  while (!todo.empty()) {
    auto [v, depth] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    if (depth + 1 > maxDepth) return false;
    for (const Json& child : *v) todo.emplace_back(&child, depth + 1);
  }
  return true;
}

}  // namespace vs
