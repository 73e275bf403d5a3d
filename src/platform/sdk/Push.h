#pragma once
// Stand-in for the push service: init with app id, sender id and the app's handler, then
// notifications delivered by a test (deliver) or by a developer from a JSON file
// (deliverFromFile). The handler runs on the event thread; notifications that arrive before
// init wait for it, as a notification that opened the app does.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sdk/SdkCall.h"

namespace vs {

class Log;

// message, the extra data (a JSON object, or null when the notification has none), and
// whether the app was active when it arrived.
using PushHandler = std::function<void(const std::string&, const nlohmann::json&, bool)>;

// A push file is a small JSON object; anything larger is a mistake.
constexpr std::size_t kMaxPushFileBytes = 1u << 20;

class Push {
 public:
  Push(Loop& loop, Log& log);

  void init(const std::string& appId, const std::string& senderId, PushHandler handler);
  bool initialised() const { return initialised_; }
  void deliver(const std::string& message, const nlohmann::json& additionalData, bool isActive);
  // A file {"message": text, "additionalData": {...}, "isActive": bool}; the last two may be
  // left out. False (and a console line naming the file and the fault) when it is unusable:
  // not a regular file of at most kMaxPushFileBytes, not JSON, nested too deep, or of the
  // wrong shape.
  bool deliverFromFile(const std::string& path);

  const std::vector<SdkCall>& calls() const { return calls_; }

 private:
  struct Pending {
    std::string message;
    nlohmann::json extra;
    bool active;
  };
  void dispatch(Pending p);

  SdkAnswers answers_;
  Log& log_;
  bool initialised_ = false;
  PushHandler handler_;
  std::vector<Pending> waiting_;
  std::vector<SdkCall> calls_;
};

}  // namespace vs
