/*
 * Turns each pop-up request into a recorded call and one open sheet, and hands links to the
 * opener. The show methods check availability first and end in present, which keeps the sheet in
 * open_ and has draw build its view from there. A tap on a drawn button and a direct answerSheet
 * take the same path: the sheet closes, its listener runs, then a link kept with the sheet goes to
 * openURL. The sheet is held apart from its view, so it can be answered even when no layer is
 * attached.
 */
#include "platform/dialogs/Popups.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/net/Url.h"

extern char** environ;

namespace vs {

namespace {

std::string joined(const std::vector<std::string>& v, const std::string& sep) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : sep) + s;
  return out;
}

const char* activityKindName(ActivityItem::Kind k) {
  switch (k) {
    case ActivityItem::Kind::Image:
      return "image";
    case ActivityItem::Kind::Text:
      return "string";
    case ActivityItem::Kind::Url:
      return "url";
  }
  return "string";
}

class XdgOpener : public UrlOpener {
 public:
  // Collects a child that has already exited; one still running is left to finish by itself.
  ~XdgOpener() override { running(); }
  bool start(const std::string& url) override {
    // pid_ has room for one child, so a finished one is reaped here before its id is overwritten.
    running();
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number, not -1, so anything but 0 is a failure, and pid_ then
    // stays as it was.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
      return false;
    pid_ = pid;
    return true;
  }
  // waitpid gives 0 while the child runs, its id once it has exited and -1 on an error. Both of
  // the latter clear pid_, so that id is not asked about again.
  bool running() override {
    // Reaped without waiting; other children of the process are none of its business.
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) != 0) pid_ = 0;
    return pid_ > 0;
  }

 private:
  pid_t pid_ = 0;
};

}  // namespace

std::unique_ptr<UrlOpener> makeSystemOpener() { return std::make_unique<XdgOpener>(); }

Popups::~Popups() {
  // The layer can outlive this object and the buttons' tap listeners hold its this pointer, so the
  // view has to leave the layer here.
  if (view_) view_->removeSelf();
}

// Draws nothing by itself: a sheet that is already open appears with the next redraw.
void Popups::attachLayer(GroupPtr layer, std::function<std::pair<double, double>()> contentSize,
                         std::shared_ptr<Fonts> fonts) {
  layer_ = std::move(layer);
  contentSize_ = std::move(contentSize);
  fonts_ = std::move(fonts);
}

bool Popups::canShowPopup(const std::string& name) const {
  // A name that was never switched on or off counts as available.
  auto it = unavailable_.find(name);
  return it == unavailable_.end() || !it->second;
}

bool Popups::showPopup(const std::string& name, std::map<std::string, std::string> options,
                       std::map<std::string, std::vector<std::string>> lists) {
  if (!canShowPopup(name)) return false;
  std::string url;
  if (name == "appStore") {
    // The desktop has no store: show the app's page on the web when its address is known.
    auto it = options.find("url");
    // Copied out now because options is moved into the call below.
    if (it != options.end()) url = it->second;
  }
  std::vector<std::string> buttons{name == "appStore" ? "Done" : "Cancel"};
  present(PopupCall{name, std::move(options), std::move(lists)}, std::move(buttons), nullptr, "");
  if (!url.empty()) openURL(url);
  return true;
}

bool Popups::showMail(const MailMessage& mail, PopupListener listener) {
  if (!canShowPopup("mail")) return false;
  PopupCall call{"mail", {{"subject", mail.subject}, {"body", mail.body}}, {{"to", mail.to}}};
  return present(std::move(call), {"Cancel", "Send"}, std::move(listener), mailtoUrl(mail));
}

bool Popups::showSocial(const SocialShare& share) {
  if (!canShowPopup("social")) return false;
  PopupCall call{"social",
                 {{"service", share.service}, {"message", share.message}},
                 {{"image", share.images}, {"url", share.urls}}};
  return present(std::move(call), {"Cancel", "Share"}, share.listener, "");
}

bool Popups::showActivity(const ActivityShare& share) {
  if (!canShowPopup("activity")) return false;
  std::vector<std::string> items;
  for (const auto& item : share.items)
    items.push_back(std::string(activityKindName(item.kind)) + ":" + item.value);
  PopupCall call{"activity", {}, {{"items", items}}};
  return present(std::move(call), {"Cancel", "Share"}, share.listener, "");
}

bool Popups::showAppStore(const AppStorePage& page) {
  return showPopup("appStore",
                   {{"iOSAppId", page.iOSAppId},
                    {"androidAppPackageName", page.androidAppPackageName},
                    {"supportedAndroidStores", joined(page.supportedAndroidStores, ",")},
                    {"url", page.url}},
                   {{"supportedAndroidStores", page.supportedAndroidStores}});
}

bool Popups::present(PopupCall call, std::vector<std::string> buttons, PopupListener listener,
                     std::string sendUrl) {
  // Recorded as a copy before the call is moved into the sheet, and before the replaced sheet's
  // listener runs, so that listener already finds the new call in calls().
  calls_.push_back(call);
  if (open_) closeSheet("cancelled", "");
  open_ = std::make_unique<Sheet>(
      Sheet{std::move(call), std::move(buttons), std::move(listener), std::move(sendUrl)});
  draw();
  return true;
}

std::vector<std::string> Popups::sheetButtons() const {
  return open_ ? open_->buttons : std::vector<std::string>{};
}

bool Popups::answerSheet(const std::string& button) {
  if (!open_) return false;
  const auto& b = open_->buttons;
  if (std::find(b.begin(), b.end(), button) == b.end()) return false;
  if (button == "Cancel") {
    closeSheet("cancelled", "");
    return true;
  }
  // Copied because closeSheet destroys the sheet. The link is opened last, after the listener has
  // run.
  std::string url = open_->sendUrl;
  const bool done = button == "Done";
  closeSheet(done ? "done" : "sent", done ? "" : "share");
  if (!url.empty()) openURL(url);
  return true;
}

void Popups::closeSheet(const std::string& action, const std::string& activity) {
  if (!open_) return;
  // Taken out of open_ before the listener runs, so the listener sees no open sheet and may show a
  // new pop-up without touching the one being closed.
  auto sheet = std::move(open_);
  open_.reset();
  draw();
  if (sheet->listener) {
    PopupEvent ev;
    ev.type = sheet->call.name;
    ev.action = action;
    ev.activity = activity;
    sheet->listener(ev);
  }
}

void Popups::redraw() { draw(); }

void Popups::draw() {
  // The old view goes first in every case; with no open sheet this is all that draw does, which is
  // how closeSheet clears the screen.
  removeAndReset(view_);
  if (!layer_ || !open_) return;
  auto [w, h] = contentSize_ ? contentSize_() : std::pair<double, double>{640, 960};
  const Sheet& s = *open_;
  view_ = Group::create();
  layer_->insert(view_);

  auto dim = Rect::create(w, h);
  dim->setPosition(w / 2, h / 2);
  dim->setFillColor(rgb(0, 0, 0, 0.4));
  swallowTouches(*dim);
  view_->insert(dim);

  // What the pop-up was given, one line each.
  std::vector<std::string> lines;
  std::string title;
  const PopupCall& c = s.call;
  // A missing option reads as an empty text, and empty lines are skipped when the texts are made.
  auto opt = [&](const char* k) {
    auto it = c.options.find(k);
    return it == c.options.end() ? std::string() : it->second;
  };
  auto list = [&](const char* k) {
    auto it = c.lists.find(k);
    return it == c.lists.end() ? std::vector<std::string>{} : it->second;
  };
  if (c.name == "mail") {
    title = "New Message";
    lines = {"To: " + joined(list("to"), ", "), "Subject: " + opt("subject"), opt("body")};
  } else if (c.name == "social") {
    title = "Share";
    lines = {opt("message"), joined(list("url"), " ")};
  } else if (c.name == "activity") {
    title = "Share";
    for (const auto& item : list("items")) lines.push_back(item);
  } else if (c.name == "appStore") {
    title = "App Store";
    lines = {opt("androidAppPackageName").empty() ? opt("iOSAppId") : opt("androidAppPackageName")};
  } else {
    title = c.name;
  }

  const double boxW = std::min(w - 40, 600.0);
  const double rowH = 80;
  auto titleText = Text::create(title, "Roboto-Regular", 30, fonts_, boxW - 40);
  titleText->setAlign("center");
  titleText->setColor(rgb(0, 0, 0));
  std::vector<TextPtr> texts;
  // The texts are measured before the box is placed, because it grows upwards from 20 above the
  // bottom edge. With a title 36 high and two lines of 26, textH is 36 + 40 + 36 + 36 = 148 and
  // boxH is 228; on a height of 960 the top is then 712.
  double textH = titleText->height() + 40;
  for (const auto& line : lines) {
    if (line.empty()) continue;
    auto t = Text::create(line, "Roboto-Regular", 22, fonts_, boxW - 40);
    t->setColor(rgb(0.2, 0.2, 0.2));
    textH += t->height() + 10;
    texts.push_back(t);
  }
  const double boxH = textH + rowH;
  const double top = h - boxH - 20;
  auto box = Rect::create(boxW, boxH);
  box->setPosition(w / 2, top + boxH / 2);
  box->setFillColor(rgb(0.97, 0.97, 0.97));
  view_->insert(box);
  titleText->setPosition(w / 2, top + 20 + titleText->height() / 2);
  view_->insert(titleText);
  double y = top + 30 + titleText->height();
  for (const auto& t : texts) {
    // Anchored at the top edge, so y is where the line starts and grows by its height plus the 10
    // counted in textH.
    t->setAnchor(0.5, 0);
    t->setPosition(w / 2, y);
    view_->insert(t);
    y += t->height() + 10;
  }
  const double buttonW = boxW / static_cast<double>(s.buttons.size());
  for (std::size_t i = 0; i < s.buttons.size(); ++i) {
    // The buttons share the box width equally. At w = 640 the box is 600 wide, so two buttons get
    // 300 each, centred at 170 and 470.
    const double cx = w / 2 - boxW / 2 + buttonW * (static_cast<double>(i) + 0.5);
    const double cy = top + textH + rowH / 2;
    auto button = Rect::create(buttonW - 2, rowH - 2);
    button->setPosition(cx, cy);
    button->setFillColor(rgb(1, 1, 1));
    std::string label = s.buttons[i];
    // The label is captured by value, since the listener runs long after this loop and the sheet
    // it came from is destroyed by the answer.
    button->addTapListener([this, label](TapEvent&) {
      answerSheet(label);
      return true;
    });
    view_->insert(button);
    auto text = Text::create(label, "Roboto-Regular", 28, fonts_);
    text->setColor(rgb(0.06, 0.5, 0.87));
    text->setPosition(cx, cy);
    view_->insert(text);
  }
}

std::string Popups::mailtoUrl(const MailMessage& mail) {
  std::string to;
  // Each recipient is escaped on its own, so the commas between them stay literal separators.
  // Recipients a and b with the subject Hi and no body give "mailto:a,b?subject=Hi".
  for (const auto& r : mail.to) to += (to.empty() ? "" : ",") + urlEscape(r);
  std::string url = "mailto:" + to;
  std::string query;
  if (!mail.subject.empty()) query += "subject=" + urlEscape(mail.subject);
  if (!mail.body.empty())
    query += std::string(query.empty() ? "" : "&") + "body=" + urlEscape(mail.body);
  if (!query.empty()) url += "?" + query;
  return url;
}

bool Popups::openURL(const std::string& url) {
  // Schemes are case-insensitive.
  std::string scheme = url.substr(0, url.find(':'));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https" && scheme != "mailto") {
    log_.print("Refusing to open a link that is not http, https or mailto");
    return false;
  }
  if (opener_) {
    const double now = clock_ ? clock_->nowMs() : 0;
    const bool running = opener_->running();
    // Only a running opener moves the time forward; a dropped open does not lengthen the pause.
    // Last seen running at 5200, an open at 6100 is dropped (900 ms) and one at 6200 goes through.
    if (running) openerSeenMs_ = now;
    if (openerSeenMs_ && (running || (clock_ && now - *openerSeenMs_ < kOpenerPauseMs))) {
      if (!openDropped_)
        log_.print("A link is still being opened; further links are not opened meanwhile");
      openDropped_ = true;
      return false;
    }
    if (!opener_->start(url)) return false;
    // Reached only after a successful start, so a failed one begins no pause and is not listed in
    // opened_.
    openerSeenMs_ = now;
    openDropped_ = false;
  }
  // Without an opener an accepted link is just recorded, and the call still returns true.
  opened_.push_back(url);
  return true;
}

}  // namespace vs
