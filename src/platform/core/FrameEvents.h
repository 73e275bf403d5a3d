#pragma once
// Listeners of the per-frame event. Adding or removing a listener while the event is being
// dispatched is safe: a listener added during dispatch first runs next frame, one removed
// during dispatch does not run again.
#include <cstdint>
#include <functional>

#include "platform/core/Listeners.h"

namespace vs {

struct FrameEvent {
  double time = 0;  // milliseconds since the app started
  std::uint64_t frame = 0;
};

class FrameEvents {
 public:
  using Listener = std::function<void(const FrameEvent&)>;

  ListenerId add(Listener l) {
    return list_.add([fn = std::move(l)](const FrameEvent& e) {
      fn(e);
      return false;
    });
  }
  void remove(ListenerId id) { list_.remove(id); }
  bool empty() const { return list_.empty(); }
  void dispatch(const FrameEvent& ev) { list_.dispatchAll(ev); }

 private:
  ListenerList<const FrameEvent> list_;
};

}  // namespace vs
