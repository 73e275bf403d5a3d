/*
 * Keeps pending notifications in a list in memory and mirrors it to a JSON file. Construction
 * reads the file and then hooks the due check into the loop's input stage. Scheduling and
 * cancelling change the list, record the call and rewrite the whole file at once. The due check
 * moves expired entries out of the list, saves what remains and only then shows them.
 */
#include "platform/sdk/LocalNotifications.h"

#include <chrono>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/files/Json.h"
#include "platform/files/ReadFile.h"

namespace vs {

namespace {

// Wall time rather than a steady clock, because fireAt is stored in the file and must still mean
// the same moment in a later run.
double systemSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

nlohmann::json toJson(const ScheduledNotification& n) {
  return {{"id", n.id},
          {"fireAt", n.fireAt},
          {"alert", n.options.alert},
          {"badge", n.options.badge},
          {"sound", n.options.sound},
          {"custom", n.options.custom}};
}

}  // namespace

LocalNotifications::LocalNotifications(Loop& loop, Log& log, std::string dataDir,
                                       std::shared_ptr<SdkView> view, WallClock nowSeconds)
    : answers_(loop),
      log_(log),
      path_(dataDir + "/localNotifications.json"),
      view_(view ? std::move(view) : std::make_shared<SdkView>()),
      now_(nowSeconds ? std::move(nowSeconds) : WallClock(systemSeconds)) {
  load();
  // The hook captures this and may run after the object is gone. The token expires together with
  // answers_, so lock() then fails and checkDue() is not called.
  std::weak_ptr<char> alive = answers_.token();
  loop.addHook(Loop::Stage::Input, [this, alive] {
    if (alive.lock()) checkDue();
  });
}

void LocalNotifications::load() {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;  // nothing scheduled yet
  std::string why;
  std::optional<std::string> text = readRegularFile(path_, 16u << 20, why);
  std::optional<nlohmann::json> parsed;
  if (text) parsed = parseJson(*text, why);
  // A failed read and a failed parse both end as a null value here, which the is_object() test
  // below turns down.
  nlohmann::json j = parsed ? std::move(*parsed) : nlohmann::json();
  if (!j.is_object() || !j.contains("notifications") || !j["notifications"].is_array()) {
    log_.print("Local notifications: " + path_ + " is unreadable; starting with none");
    return;
  }
  // Continues the numbering of earlier runs, so ids are not handed out twice: with nextId 4 in the
  // file, the next notification is "n4".
  if (j.contains("nextId") && j["nextId"].is_number_integer()) nextId_ = j["nextId"];
  for (const auto& e : j["notifications"]) {
    // An entry needs an id and a time; one without them is skipped and disappears from the file at
    // the next save. The other fields fall back to their defaults.
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("fireAt") ||
        !e["fireAt"].is_number())
      continue;
    ScheduledNotification n;
    n.id = e["id"];
    n.fireAt = e["fireAt"];
    if (e.contains("alert") && e["alert"].is_string()) n.options.alert = e["alert"];
    if (e.contains("badge") && e["badge"].is_number()) n.options.badge = e["badge"];
    if (e.contains("sound") && e["sound"].is_string()) n.options.sound = e["sound"];
    if (e.contains("custom") && e["custom"].is_object()) n.options.custom = e["custom"];
    list_.push_back(std::move(n));
  }
}

void LocalNotifications::save() {
  nlohmann::json arr = nlohmann::json::array();
  for (const auto& n : list_) arr.push_back(toJson(n));
  nlohmann::json j = {{"nextId", nextId_}, {"notifications", arr}};
  std::string why;
  if (!atomicWrite(path_, j.dump(2) + "\n", 0644, OtherTarget::Refuse, &why))
    log_.print("Local notifications: cannot write " + path_ + ": " + why);
}

std::string LocalNotifications::schedule(double secondsAhead, const NotificationOptions& options) {
  ScheduledNotification n;
  n.id = "n" + std::to_string(nextId_++);
  n.fireAt = now_() + secondsAhead;
  n.options = options;
  // load() accepts custom data only as an object, so anything else becomes an empty one before it
  // is stored.
  if (!n.options.custom.is_object()) n.options.custom = nlohmann::json::object();
  nlohmann::json args = toJson(n);
  // The call record holds the delay the caller gave, not the computed time.
  args.erase("fireAt");
  args["secondsAhead"] = secondsAhead;
  calls_.push_back({"schedule", args});
  list_.push_back(std::move(n));
  save();
  // n was moved from above, so the id is read from the list.
  return list_.back().id;
}

void LocalNotifications::cancelAll() {
  calls_.push_back({"cancelAll", nlohmann::json::object()});
  list_.clear();
  save();
}

void LocalNotifications::checkDue() {
  if (list_.empty()) return;
  const double now = now_();
  std::vector<ScheduledNotification> due;
  for (auto it = list_.begin(); it != list_.end();) {
    // A delay of zero or less is due at the next check, as is anything that expired between runs.
    if (it->fireAt <= now) {
      due.push_back(std::move(*it));
      it = list_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  // Saved before showing, so once the file is written a run that ends midway does not show the
  // same notifications again.
  save();
  for (const auto& n : due) {
    calls_.push_back({"shown", {{"id", n.id}, {"alert", n.options.alert}}});
    log_.print("Local notification: " + n.options.alert);
    view_->showNotice(n.options.alert);
  }
}

}  // namespace vs
