#pragma once
// Stand-in for local notifications: schedule one a number of seconds ahead with an alert, a
// badge, a sound and custom data; cancel them all. The schedule is kept across runs in
// "localNotifications.json" in the data folder (written atomically). One that comes due
// while the app runs (or came due while it was closed) is shown once as a desktop notice
// and a console line, then removed.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sdk/SdkCall.h"
#include "platform/sdk/SdkView.h"

namespace vs {

class Log;

struct NotificationOptions {
  std::string alert;
  double badge = 0;
  std::string sound;
  nlohmann::json custom = nlohmann::json::object();
};

struct ScheduledNotification {
  std::string id;
  double fireAt = 0;  // seconds since the epoch
  NotificationOptions options;
};

class LocalNotifications {
 public:
  using WallClock = std::function<double()>;  // seconds since the epoch
  // nowSeconds defaults to the system clock; tests tie it to the loop's virtual clock.
  LocalNotifications(Loop& loop, Log& log, std::string dataDir,
                     std::shared_ptr<SdkView> view = nullptr, WallClock nowSeconds = {});

  // The new notification's id.
  std::string schedule(double secondsAhead, const NotificationOptions& options);
  void cancelAll();

  const std::vector<ScheduledNotification>& scheduled() const { return list_; }
  const std::string& filePath() const { return path_; }
  const std::vector<SdkCall>& calls() const { return calls_; }
  // The loop calls it every frame; shows and removes what is due.
  void checkDue();

 private:
  void load();
  void save();

  SdkAnswers answers_;
  Log& log_;
  std::string path_;
  std::shared_ptr<SdkView> view_;
  WallClock now_;
  std::vector<ScheduledNotification> list_;
  long long nextId_ = 1;
  std::vector<SdkCall> calls_;
};

}  // namespace vs
