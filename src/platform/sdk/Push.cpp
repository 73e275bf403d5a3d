#include "platform/sdk/Push.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace vs {

Push::Push(Loop& loop, Log& log) : answers_(loop), log_(log) {}

void Push::init(const std::string& appId, const std::string& senderId, PushHandler handler) {
  // The ids are settings of the installation; only whether they were given is recorded.
  calls_.push_back({"init", {{"hasAppId", !appId.empty()}, {"hasSenderId", !senderId.empty()}}});
  handler_ = std::move(handler);
  initialised_ = true;
  std::vector<Pending> waiting;
  waiting.swap(waiting_);
  for (auto& p : waiting) dispatch(std::move(p));
}

void Push::dispatch(Pending p) {
  answers_.post([this, p = std::move(p)] {
    auto fn = handler_;
    if (fn) fn(p.message, p.extra, p.active);
  });
}

void Push::deliver(const std::string& message, const nlohmann::json& additionalData,
                   bool isActive) {
  calls_.push_back(
      {"deliver",
       {{"message", message}, {"additionalData", additionalData}, {"isActive", isActive}}});
  Pending p{message, additionalData.is_object() ? additionalData : nlohmann::json(), isActive};
  if (initialised_)
    dispatch(std::move(p));
  else
    waiting_.push_back(std::move(p));
}

bool Push::deliverFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log_.print("Push: cannot read " + path);
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  auto bad = [&](const std::string& why) {
    log_.print("Push: " + path + ": " + why);
    return false;
  };
  if (j.is_discarded() || !j.is_object()) return bad("not a JSON object");
  if (j.contains("message") && !j["message"].is_string()) return bad("\"message\" is not a text");
  if (j.contains("additionalData") && !j["additionalData"].is_object() &&
      !j["additionalData"].is_null())
    return bad("\"additionalData\" is not an object");
  if (j.contains("isActive") && !j["isActive"].is_boolean())
    return bad("\"isActive\" is not true or false");
  deliver(j.value("message", std::string()),
          j.contains("additionalData") ? j["additionalData"] : nlohmann::json(),
          j.value("isActive", false));
  return true;
}

}  // namespace vs
