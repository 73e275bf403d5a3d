/*
 * Moves display objects from their current values to target values, with an easing curve shaping
 * the progress. to() files an entry under a rising id, and update() waits out its delay, records
 * the starting values, then writes interpolated ones until the time is up. Entries hold their
 * object weakly, so a running transition does not keep it alive.
 */
#include "platform/display/Transition.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace vs {

double applyEase(Ease e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  constexpr double pi = std::numbers::pi;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // Both halves meet at t = 0.5: 2 * 0.25 = 0.5 and -1 + 3 * 0.5 = 0.5.
      return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      double u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic:
      return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::InExpo:
      // The power alone gives about 0.001 at t = 0, so the end point is set exactly; OutExpo does
      // the same at 1.
      return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? 0.5 * std::pow(2, 20 * t - 10) : 1 - 0.5 * std::pow(2, -20 * t + 10);
    case Ease::InSine:
      return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
      return std::sin(t * pi / 2);
    case Ease::InOutSine:
      return -(std::cos(pi * t) - 1) / 2;
  }
  return t;
}

TransitionId Transitions::to(const DisplayObjectPtr& obj, const TransitionParams& params,
                             OnComplete onComplete) {
  if (!obj || obj->isRemoved()) return 0;
  TransitionId id = next_++;
  Entry e;
  e.obj = obj;
  e.p = params;
  // A negative, infinite or NaN time becomes 0, which makes the transition finish at the first
  // update that reaches its start.
  if (!std::isfinite(e.p.time) || e.p.time < 0) e.p.time = 0;
  if (!std::isfinite(e.p.delay) || e.p.delay < 0) e.p.delay = 0;
  e.done = std::move(onComplete);
  e.start = clock_.nowMs() + e.p.delay;
  running_.emplace(id, std::move(e));
  return id;
}

bool Transitions::cancel(TransitionId id) { return running_.erase(id) != 0; }

// Also drops entries whose object no longer exists, without counting them.
int Transitions::cancelAll(const DisplayObject& obj) {
  int n = 0;
  for (auto it = running_.begin(); it != running_.end();) {
    auto o = it->second.obj.lock();
    if (!o || o.get() == &obj) {
      if (o) ++n;
      it = running_.erase(it);
    } else {
      ++it;
    }
  }
  return n;
}

void Transitions::cancelAll() { running_.clear(); }

void Transitions::update(double nowMs) {
  // Works on a copy of the ids because onComplete may start or cancel transitions. The map yields
  // them in ascending order, which is starting order, and ones added meanwhile wait for the next
  // update.
  std::vector<TransitionId> ids;
  ids.reserve(running_.size());
  for (const auto& [id, e] : running_) ids.push_back(id);
  for (TransitionId id : ids) {
    auto it = running_.find(id);
    if (it == running_.end()) continue;  // cancelled by an earlier onComplete
    Entry& e = it->second;
    auto obj = e.obj.lock();
    if (!obj || obj->isRemoved()) {
      running_.erase(it);  // silently
      continue;
    }
    if (nowMs + 1e-9 < e.start) continue;
    if (!e.started) {
      e.started = true;
      e.from =
          From{obj->x(), obj->y(), obj->alpha(), obj->rotation(), obj->xScale(), obj->yScale()};
    }
    // With start 1000, time 500 and nowMs 1250, raw is 0.5; InQuad makes k 0.25, so x going from
    // 100 to 200 is set to 125.
    const double raw = e.p.time <= 0 ? 1.0 : (nowMs - e.start) / e.p.time;
    const bool finished = raw >= 1.0 - 1e-9;
    const double k = finished ? 1.0 : applyEase(e.p.ease, raw);
    auto lerp = [k](double a, double b) { return a + (b - a) * k; };
    const auto& p = e.p;
    if (p.x) obj->setX(lerp(e.from.x, *p.x));
    if (p.y) obj->setY(lerp(e.from.y, *p.y));
    if (p.alpha) obj->setAlpha(lerp(e.from.alpha, *p.alpha));
    if (p.rotation) obj->setRotation(lerp(e.from.rotation, *p.rotation));
    if (p.xScale) obj->setXScale(lerp(e.from.xScale, *p.xScale));
    if (p.yScale) obj->setYScale(lerp(e.from.yScale, *p.yScale));
    if (finished) {
      // The callback is moved out and the entry erased first, so onComplete sees this transition
      // as no longer running and may change running_ freely. e and p are dangling after the erase;
      // obj is a separate strong reference.
      OnComplete done = std::move(e.done);
      running_.erase(it);
      if (done) done(obj);
    }
  }
}

}  // namespace vs
