#pragma once
// Listeners of the per-frame event. Adding or removing a listener while the event is being
// dispatched is safe: a listener added during dispatch first runs next frame, one removed
// during dispatch does not run again.
#include <cstdint>
#include <functional>
#include <vector>

namespace vs {

using ListenerId = std::uint64_t;

struct FrameEvent {
  double time = 0;  // milliseconds since the app started
  std::uint64_t frame = 0;
};

class FrameEvents {
 public:
  using Listener = std::function<void(const FrameEvent&)>;

  ListenerId add(Listener l) {
    ListenerId id = next_++;
    list_.push_back({id, std::move(l), true});
    return id;
  }
  void remove(ListenerId id) {
    for (auto& e : list_)
      if (e.id == id) e.live = false;
    if (depth_ == 0) compact();
  }
  bool empty() const {
    for (const auto& e : list_)
      if (e.live) return false;
    return true;
  }

  void dispatch(const FrameEvent& ev) {
    ++depth_;
    const std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!list_[i].live) continue;
      Listener fn = list_[i].fn;  // copy: the vector may grow while it runs
      fn(ev);
    }
    --depth_;
    if (depth_ == 0) compact();
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    bool live;
  };
  void compact() {
    std::erase_if(list_, [](const Entry& e) { return !e.live; });
  }
  std::vector<Entry> list_;
  ListenerId next_ = 1;
  int depth_ = 0;
};

}  // namespace vs
