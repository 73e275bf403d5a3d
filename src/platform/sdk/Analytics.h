#pragma once
// Stand-in for the analytics service: init with the platform's API key, then named events,
// each appended as one JSON line to a local event log ("analytics-events.jsonl" in the folder
// given). The key is a secret of the installation: it is kept in memory only, never written
// to that log or to the console.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sdk/SdkCall.h"

namespace vs {

class Log;

class Analytics {
 public:
  Analytics(std::string folder, Log& log);

  void init(const std::string& apiKey);
  bool initialised() const { return initialised_; }
  // Events before init are dropped, as the service does before its session starts.
  void logEvent(const std::string& name, const nlohmann::json& params = nullptr);

  const std::string& eventLogPath() const { return path_; }
  // Tests: which key init was given.
  const std::string& apiKey() const { return key_; }
  // Calls as made ("init" records only that a key was given).
  const std::vector<SdkCall>& calls() const { return calls_; }

 private:
  std::string folder_, path_;
  Log& log_;
  std::string key_;
  bool initialised_ = false;
  bool warned_ = false;
  std::vector<SdkCall> calls_;
};

}  // namespace vs
