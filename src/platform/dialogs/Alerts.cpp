/*
 * Keeps alerts in a first-in, first-out queue and draws only the front one. Showing, pressing and
 * cancelling change the queue first and then call draw() if the front has changed, which throws
 * away the old view and builds a new one from the queue. Listeners run last, when the queue and
 * the screen already agree, so a listener may show or cancel alerts itself.
 */
#include "platform/dialogs/Alerts.h"

#include <algorithm>

#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

namespace vs {

Alerts::Alerts(GroupPtr layer, std::function<std::pair<double, double>()> contentSize,
               std::shared_ptr<Fonts> fonts)
    : layer_(std::move(layer)), contentSize_(std::move(contentSize)), fonts_(std::move(fonts)) {}

std::uint64_t Alerts::showAlert(std::string title, std::string message,
                                std::vector<std::string> buttons,
                                std::function<void(const AlertEvent&)> listener) {
  if (buttons.empty()) buttons.push_back("OK");  // an alert nobody can close would trap the user
  std::uint64_t id = nextId_++;
  queue_.push_back(
      Alert{id, std::move(title), std::move(message), std::move(buttons), std::move(listener)});
  // With others already waiting, the front alert stays on screen and nothing needs drawing.
  if (queue_.size() == 1) draw();
  return id;
}

bool Alerts::press(int index) {
  if (queue_.empty()) return false;
  // A copy, because pop_front destroys the queued alert before its listener is called.
  Alert a = queue_.front();
  if (index < 1 || index > static_cast<int>(a.buttons.size())) return false;
  queue_.pop_front();
  draw();
  if (a.listener) a.listener(AlertEvent{"completion", "clicked", index});
  return true;
}

// Works on waiting alerts as well as the open one. An id that is unknown or already answered is
// ignored, so a listener hears at most one completion.
void Alerts::cancel(std::uint64_t id) {
  auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Alert& a) { return a.id == id; });
  if (it == queue_.end()) return;
  Alert a = *it;
  // Must be worked out before erase, which makes the iterator invalid.
  bool wasOpen = it == queue_.begin();
  queue_.erase(it);
  if (wasOpen) draw();
  if (a.listener) a.listener(AlertEvent{"completion", "cancelled", 0});
}

void Alerts::redraw() { draw(); }

void Alerts::draw() {
  // Done before the early return, so that answering the last alert also clears the screen.
  removeAndReset(view_);
  if (!layer_ || queue_.empty()) return;
  auto [w, h] = contentSize_ ? contentSize_() : std::pair<double, double>{640, 960};
  const Alert& a = queue_.front();
  view_ = Group::create();
  layer_->insert(view_);

  // A dim layer that takes every touch, so nothing under an alert can be pressed.
  auto dim = Rect::create(w, h);
  dim->setPosition(w / 2, h / 2);
  dim->setFillColor(rgb(0, 0, 0, 0.4));
  swallowTouches(*dim);
  view_->insert(dim);

  // A content width of 640 gives a box of 512; from 675 up it stays at 540.
  const double boxW = std::min(w * 0.8, 540.0);
  const double rowH = 80;
  auto title = Text::create(a.title, "Roboto-Regular", 30, fonts_, boxW - 40);
  title->setAlign("center");
  title->setColor(rgb(0, 0, 0));
  auto message = Text::create(a.message, "Roboto-Regular", 24, fonts_, boxW - 40);
  message->setAlign("center");
  message->setColor(rgb(0.2, 0.2, 0.2));
  // The 60 is three gaps of 20: above the title, between title and message, and below the message.
  const double textH = title->height() + message->height() + 60;
  const double boxH = textH + rowH * static_cast<double>(a.buttons.size());
  const double top = h / 2 - boxH / 2;

  auto box = Rect::create(boxW, boxH);
  box->setPosition(w / 2, h / 2);
  box->setFillColor(rgb(0.97, 0.97, 0.97));
  view_->insert(box);
  title->setPosition(w / 2, top + 20 + title->height() / 2);
  view_->insert(title);
  message->setPosition(w / 2, top + 40 + title->height() + message->height() / 2);
  view_->insert(message);

  for (std::size_t i = 0; i < a.buttons.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    // Rows are 80 high, so the button centres lie 40, 120, 200 and so on below the text part.
    const double cy = top + textH + rowH * (static_cast<double>(i) + 0.5);
    // Two units short of the row, so the box's grey shows between buttons as a dividing line.
    auto button = Rect::create(boxW, rowH - 2);
    button->setPosition(w / 2, cy);
    button->setFillColor(rgb(1, 1, 1));
    button->addTapListener([this, index](TapEvent&) {
      press(index);
      return true;
    });
    view_->insert(button);
    auto label = Text::create(a.buttons[i], "Roboto-Regular", 28, fonts_);
    label->setColor(rgb(0.06, 0.5, 0.87));
    label->setPosition(w / 2, cy);
    view_->insert(label);
  }
}

}  // namespace vs
