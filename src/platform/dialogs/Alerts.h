#pragma once
// Native alerts: a title, a message, a list of buttons and a completion listener that gets
// the pressed button's 1-based index. They never block the loop. Alerts queue: the first one
// shown is the one on screen until it is answered. Drawn by the platform in its own top layer,
// above every layer of the app; headless runs answer them from the script or the test.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vs {

class Fonts;

struct AlertEvent {
  std::string name = "completion";
  std::string action;  // "clicked", or "cancelled" when closed by code
  int index = 0;       // the pressed button, from 1
};

struct Alert {
  std::uint64_t id = 0;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  std::function<void(const AlertEvent&)> listener;  // may be empty
};

class Alerts {
 public:
  // layer: the platform's top group that the open alert is drawn in (may be null when
  // nothing is drawn); width and height give the content size at draw time.
  Alerts(GroupPtr layer, std::function<std::pair<double, double>()> contentSize,
         std::shared_ptr<Fonts> fonts);

  std::uint64_t showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                          std::function<void(const AlertEvent&)> listener = nullptr);
  // The alert on screen, or null.
  const Alert* open() const { return queue_.empty() ? nullptr : &queue_.front(); }
  std::size_t pending() const { return queue_.size(); }
  // Presses button `index` (from 1) of the open alert. False when none is open or the
  // index is not one of its buttons.
  bool press(int index);
  // Closes an alert by code; its listener gets "cancelled".
  void cancel(std::uint64_t id);
  // Draws the open alert again (after the content was turned).
  void redraw();

 private:
  void draw();
  GroupPtr layer_;
  std::function<std::pair<double, double>()> contentSize_;
  std::shared_ptr<Fonts> fonts_;
  std::deque<Alert> queue_;
  GroupPtr view_;
  std::uint64_t nextId_ = 1;
};

}  // namespace vs
