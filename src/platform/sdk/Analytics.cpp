/*
 * Records every call and appends the events logged after init to a file as JSON lines. The file is
 * opened for each event, so nothing stays open between them.
 */
#include "platform/sdk/Analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace vs {

Analytics::Analytics(std::string folder, Log& log)
    : folder_(std::move(folder)), path_(folder_ + "/analytics-events.jsonl"), log_(log) {}

void Analytics::init(const std::string& apiKey) {
  calls_.push_back({"init", {{"hasKey", !apiKey.empty()}}});
  key_ = apiKey;
  initialised_ = true;
}

void Analytics::logEvent(const std::string& name, const nlohmann::json& params) {
  calls_.push_back({"logEvent", {{"name", name}, {"params", params}}});
  if (!initialised_) return;
  nlohmann::json line = {
      {"event", name},
      {"time",
       std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()}};
  // Null params leave the key out of the line instead of writing a null.
  if (!params.is_null()) line["params"] = params;
  // The folder error is not examined: if the folder is unusable, opening the file fails and the
  // check below reports it, once per object.
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::ofstream out(path_, std::ios::app);
  out << line.dump() << '\n';
  if (!out && !warned_) {
    warned_ = true;
    log_.print("Analytics: cannot write the event log " + path_);
  }
}

}  // namespace vs
