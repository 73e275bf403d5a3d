#pragma once
// A list of listeners with ids. Adding or removing while the list dispatches is safe: a
// listener added during dispatch first runs at the next dispatch, one removed during
// dispatch does not run again.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vs {

using ListenerId = std::uint64_t;

template <typename Event>
class ListenerList {
 public:
  // A listener returns true when it handled the event.
  using Fn = std::function<bool(Event&)>;

  ListenerId add(Fn fn) {
    ListenerId id = next_++;
    list_.push_back({id, std::make_unique<Fn>(std::move(fn)), true});
    return id;
  }
  // True when the id was registered (and still live).
  bool remove(ListenerId id) {
    bool found = false;
    for (auto& e : list_)
      if (e.id == id && e.live) e.live = false, found = true;
    if (depth_ == 0) compact();
    return found;
  }
  void clear() {
    for (auto& e : list_) e.live = false;
    if (depth_ == 0) compact();
  }
  bool empty() const {
    for (const auto& e : list_)
      if (e.live) return false;
    return true;
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& e : list_) n += e.live ? 1 : 0;
    return n;
  }

  // Calls listeners in the order they were added until one returns true; returns that.
  bool dispatchUntilHandled(Event& ev) { return run(ev, true); }
  // Calls every listener; true when any returned true.
  bool dispatchAll(Event& ev) { return run(ev, false); }

 private:
  // The listener lies apart from its entry: it stays where it is, and runs in place, while
  // the entries move as the list grows under a running listener.
  struct Entry {
    ListenerId id;
    std::unique_ptr<Fn> fn;
    bool live;
  };
  bool run(Event& ev, bool stopAtHandled) {
    ++depth_;
    bool handled = false;
    const std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!list_[i].live) continue;
      // Entries are dropped only after the outermost dispatch, so this one outlives its call.
      Fn& fn = *list_[i].fn;
      if (fn(ev)) {
        handled = true;
        if (stopAtHandled) break;
      }
    }
    --depth_;
    if (depth_ == 0) compact();
    return handled;
  }
  void compact() {
    std::erase_if(list_, [](const Entry& e) { return !e.live; });
  }
  std::vector<Entry> list_;
  ListenerId next_ = 1;
  int depth_ = 0;
};

}  // namespace vs
