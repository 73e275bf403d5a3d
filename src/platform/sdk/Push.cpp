/*
 * Passes push notifications to the app's handler through the event loop. deliver records a
 * notification and either posts it or, before init, queues it; init stores the handler and then
 * posts the queue in order of arrival. deliverFromFile checks a JSON file's shape and feeds the
 * result to deliver, so both sources take the same path.
 */
#include "platform/sdk/Push.h"

#include "platform/core/Log.h"
#include "platform/files/Json.h"
#include "platform/files/ReadFile.h"

namespace vs {

Push::Push(Loop& loop, Log& log) : answers_(loop), log_(log) {}

void Push::init(const std::string& appId, const std::string& senderId, PushHandler handler) {
  // The ids are settings of the installation; only whether they were given is recorded.
  calls_.push_back({"init", {{"hasAppId", !appId.empty()}, {"hasSenderId", !senderId.empty()}}});
  handler_ = std::move(handler);
  initialised_ = true;
  std::vector<Pending> waiting;
  // Swapping empties the member queue first, so a second init does not dispatch the same
  // notifications again.
  waiting.swap(waiting_);
  for (auto& p : waiting) dispatch(std::move(p));
}

// The handler is looked up when the posted job runs, not when it is queued, so a job still pending
// at a second init goes to the new handler. Calling a copy lets the handler itself call init and
// replace handler_ without destroying the function being run.
void Push::dispatch(Pending p) {
  answers_.post([this, p = std::move(p)] {
    auto fn = handler_;
    if (fn) fn(p.message, p.extra, p.active);
  });
}

void Push::deliver(const std::string& message, const nlohmann::json& additionalData,
                   bool isActive) {
  // Recorded and handed on by copy, which recurses: a notification nested absurdly deep is
  // dropped, as a phone's push service would refuse it.
  if (!jsonDepthWithin(additionalData)) {
    log_.print("Push: a notification nested deeper than " + std::to_string(kMaxJsonDepth) +
               " levels was dropped");
    return;
  }
  calls_.push_back(
      {"deliver",
       {{"message", message}, {"additionalData", additionalData}, {"isActive", isActive}}});
  // The handler gets an object or null, whatever was passed in; the record above keeps the data as
  // given.
  Pending p{message, additionalData.is_object() ? additionalData : nlohmann::json(), isActive};
  if (initialised_)
    dispatch(std::move(p));
  else
    waiting_.push_back(std::move(p));
}

bool Push::deliverFromFile(const std::string& path) {
  std::string why;
  std::optional<std::string> text = readRegularFile(path, kMaxPushFileBytes, why);
  if (!text) {
    log_.print("Push: cannot read " + path + " (" + why + ")");
    return false;
  }
  auto bad = [&](const std::string& reason) {
    log_.print("Push: " + path + ": " + reason);
    return false;
  };
  std::optional<nlohmann::json> parsed = parseJson(*text, why);
  if (!parsed) return bad("not a JSON object (" + why + ")");
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) return bad("not a JSON object");
  // A field may be absent but not of the wrong type. These checks must precede the value() calls
  // below, which throw on a type mismatch. A null additionalData is accepted, a null message is
  // not.
  if (j.contains("message") && !j.at("message").is_string())
    return bad("\"message\" is not a text");
  if (j.contains("additionalData") && !j.at("additionalData").is_object() &&
      !j.at("additionalData").is_null())
    return bad("\"additionalData\" is not an object");
  if (j.contains("isActive") && !j.at("isActive").is_boolean())
    return bad("\"isActive\" is not true or false");
  deliver(j.value("message", std::string()),
          j.contains("additionalData") ? j.at("additionalData") : nlohmann::json(),
          j.value("isActive", false));
  return true;
}

}  // namespace vs
