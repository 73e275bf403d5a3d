/*
 * Moves display objects through a Box2D world: addBody turns an object's position and a checked
 * definition into a body, step carries the app's own moves into the world, advances it and writes
 * the results back, and dispatchCollisions later hands the queued contacts to the listeners. Impl
 * owns the world and one record per body, and is itself the world's contact listener and filter.
 * Content units become metres and degrees become radians on the way in, and the reverse on the way
 * out. While inStep_ is set no body is added or destroyed: a removal only marks its record, and
 * step destroys marked records at its end.
 */
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/display/Shapes.h"
#include "platform/physics/Outline.h"

namespace vs {

namespace {

// Multiplying by this gives radians, dividing by it gives degrees: 90 * kRadPerDeg is about 1.571.
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2BodyType toBox2D(BodyType t) {
  switch (t) {
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

BodyType fromBox2D(b2BodyType t) {
  if (t == b2_staticBody) return BodyType::Static;
  if (t == b2_kinematicBody) return BodyType::Kinematic;
  return BodyType::Dynamic;
}

// Serves velocities as well as positions, since content units per second scale to metres per
// second by the same factor.
b2Vec2 toMetres(double x, double y) {
  return b2Vec2(static_cast<float>(x / kUnitsPerMetre), static_cast<float>(y / kUnitsPerMetre));
}

bool finite(double v) { return std::isfinite(v); }

// Counts by a key that is never 0, in one open-addressing table: entering and dropping keys
// allocates nothing once the table has grown to the most keys held at once (the pairs of bodies
// in contact, entered and dropped every frame).
class PairCounts {
 public:
  // Enters a missing key with count 0. The reference points into the table, so it holds only until
  // the next entry or erase.
  int& operator[](std::uint64_t key) {
    // Keeps at least half of the slots empty, which is what ends the probe loops in find and
    // erase. With 64 slots, the call made while 32 keys are held doubles the table to 128.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t i = find(key);
    if (slots_[i].key != key) {
      slots_[i] = Slot{key, 0};
      ++used_;
    }
    return slots_[i].count;
  }
  // Closes the gap instead of leaving a marker, because find stops at the first empty slot and
  // would miss entries behind a bare hole.
  void erase(std::uint64_t key) {
    if (slots_.empty()) return;
    const std::size_t i = find(key);
    if (slots_[i].key != key) return;
    // The entries after it in its run move up where their probe still reaches them.
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; slots_[j].key != 0; j = (j + 1) & mask) {
      const std::size_t home = spread(slots_[j].key) & mask;
      // Compares how far the entry sits from its home slot with how far it sits from the hole,
      // both modulo the table size. With the hole at 11, an entry at 12 whose home is 10 has 2 >=
      // 1 and moves; one whose home is 12 has 0 >= 1, which is false, and stays, since a probe
      // from 12 would never look at 11.
      if (((j - home) & mask) >= ((j - hole) & mask)) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = Slot{};
    --used_;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    int count = 0;
  };
  // Mixes the high bits into the low ones, as only the low bits pick a slot. Without it the pairs
  // (1, 2) and (3, 2), which differ only in the upper 32 bits of the key, would start at the same
  // slot.
  static std::size_t spread(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return static_cast<std::size_t>(k);
  }
  // The slot of key, or the empty one where it would go; the table is not empty.
  std::size_t find(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = spread(key) & mask;
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    // The size starts at 64 and only doubles, so it stays a power of two and size - 1 works as a
    // bit mask.
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    used_ = 0;
    for (const Slot& e : old)
      if (e.key != 0) {
        // Slots are placed anew because the wider mask changes where keys belong; the counts
        // travel with them.
        slots_[find(e.key)] = e;
        ++used_;
      }
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace

BodyShape BodyShape::box(double w, double h, Point centre) {
  BodyShape s;
  s.kind = Kind::Box;
  s.width = w;
  s.height = h;
  s.centre = centre;
  return s;
}

// The body's origin is the object's anchor point, so the box is shifted by the distance from
// anchor to middle. A 100 x 40 box with anchor (0, 0) gets its centre at (50, 20); with anchor
// (0.5, 0.5) it is (0, 0).
BodyShape BodyShape::boxForAnchor(double w, double h, double anchorX, double anchorY) {
  return box(w, h, Point{(0.5 - anchorX) * w, (0.5 - anchorY) * h});
}

BodyShape BodyShape::circle(double r, Point centre) {
  BodyShape s;
  s.kind = Kind::Circle;
  s.radius = r;
  s.centre = centre;
  return s;
}

BodyShape BodyShape::polygonList(std::vector<std::vector<Point>> pieces) {
  BodyShape s;
  s.kind = Kind::Polygons;
  s.polygons = std::move(pieces);
  return s;
}

struct Physics::Impl : public b2ContactListener, public b2ContactFilter {
  struct Rec {
    // Weak, so that a body does not keep its object alive; obj may be followed only while this has
    // not expired.
    std::weak_ptr<DisplayObject> handle;
    DisplayObject* obj = nullptr;
    b2Body* body = nullptr;
    BodyDef def;
    // The object's position and rotation as step or addBody last saw them. A difference at the
    // next step means that the app moved the object.
    double lastX = 0, lastY = 0, lastRot = 0;
    ListenerId removedId = 0;
    // Names the body in contact pair keys. It counts up from 1 and is not handed on when a body
    // goes, unlike an address, which a later record could get again.
    std::uint32_t serial = 0;
    // This record's place in recs, kept current by destroy so that removal needs no search.
    std::size_t index = 0;
    // The body is to be destroyed once the step allows it; until then find treats the object as
    // having no body.
    bool doomed = false;
  };

  explicit Impl(Physics& p) : owner(p) {}

  Physics& owner;
  std::unique_ptr<b2World> world;
  b2World* box2dWorld = nullptr;
  // In metres per second squared, not content units. It is kept here so that a value set before
  // start reaches the world when it is made.
  b2Vec2 gravity{0, 9.8f};
  std::vector<std::unique_ptr<Rec>> recs;
  std::unordered_map<const DisplayObject*, Rec*> byObj;
  // Fixture contacts touching per pair of bodies: an event only when the first begins and
  // when the last ends.
  PairCounts touching;
  std::uint32_t nextSerial = 1;
  bool destroying = false;
  // The contact bound cut and said so; said again once the contacts fell to half of it.
  bool contactsCut = false;
  // Debug drawing objects, reused frame to frame.
  std::vector<RectPtr> segments;
  std::vector<CirclePtr> circles;
  RectPtr backdrop;

  Rec* find(const DisplayObject& obj) const {
    auto it = byObj.find(&obj);
    return it == byObj.end() || it->second->doomed ? nullptr : it->second;
  }

  static Rec* recOf(b2Fixture* f) {
    return reinterpret_cast<Rec*>(f->GetBody()->GetUserData().pointer);
  }

  // The smaller serial goes into the upper half, so both orders of a pair give one key: serials 7
  // and 3 give (3 << 32) | 7 either way. Serials start at 1, which keeps the key from being 0, the
  // mark of an empty slot.
  static std::uint64_t pairKey(const Rec* a, const Rec* b) {
    std::uint32_t x = a->serial, y = b->serial;
    if (x > y) std::swap(x, y);
    return (static_cast<std::uint64_t>(x) << 32) | y;
  }

  // Runs inside Box2D's callbacks, where the world is locked, so it only counts and queues. An
  // outline of three pieces landing on a floor takes the count through 1, 2, 3 and queues one
  // "began"; lifting off takes it back to 0 and queues one "ended".
  void contact(b2Contact* c, bool begin) {
    Rec* a = recOf(c->GetFixtureA());
    Rec* b = recOf(c->GetFixtureB());
    if (!a || !b) return;
    const std::uint64_t key = pairKey(a, b);
    int& n = touching[key];
    bool edge = false;
    if (begin) {
      edge = ++n == 1;
    } else {
      // The test for n > 0 keeps an end without a counted begin from going negative or raising an
      // event.
      edge = n > 0 && --n == 0;
      // n refers into the table and must not be read after this; edge already holds the answer.
      // Dropping the key keeps finished pairs from filling the table.
      if (n == 0) touching.erase(key);
    }
    // A body destroyed by its object's removal ends its contacts silently.
    if (!edge || destroying) return;
    auto o1 = a->handle.lock();
    auto o2 = b->handle.lock();
    if (!o1 || !o2) return;
    owner.queue_.push_back(CollisionEvent{"collision", begin ? "began" : "ended", o1, o2});
  }

  // New pairs past the bound are refused: bodies piled in one spot would otherwise make a
  // contact for every pair of them.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    // Called for every new pair of overlapping boxes: the count is read without detours.
    const auto count = static_cast<std::size_t>(box2dWorld->GetContactCount());
    if (count < kMaxContacts) {
      // The notice is armed again only below half the bound, so a count that hovers around the
      // bound does not print over and over.
      if (contactsCut && count < kMaxContacts / 2) contactsCut = false;
      // The base class applies the fixtures' category, mask and group filter.
      return b2ContactFilter::ShouldCollide(a, b);
    }
    if (!contactsCut) {
      contactsCut = true;
      owner.log_.print("physics: " + std::to_string(kMaxContacts) +
                       " contacts, as many as the world keeps; further pairs do not collide");
    }
    return false;
  }

  void BeginContact(b2Contact* c) override { contact(c, true); }
  void EndContact(b2Contact* c) override { contact(c, false); }

  // Frees the body and its record. The world must be unlocked, as DestroyBody may not run during a
  // step.
  void destroy(Rec* rec) {
    if (rec->body) {
      destroying = true;
      // Box2D calls EndContact for the contacts that still touch. The counts are lowered there as
      // usual, while the flag holds back the events.
      world->DestroyBody(rec->body);
      destroying = false;
      rec->body = nullptr;
    }
    if (auto obj = rec->handle.lock()) obj->removeRemovedListener(rec->removedId);
    auto it = byObj.find(rec->obj);
    // addBody overwrites the entry of an address whose old record is doomed, so the entry is
    // erased only if it still leads to this record.
    if (it != byObj.end() && it->second == rec) byObj.erase(it);
    const std::size_t i = rec->index;
    if (i + 1 != recs.size()) {
      // The last record fills the gap, which makes removal constant in time but changes the order
      // of recs. The assignment frees rec, so its index was read beforehand and rec is not used
      // again.
      recs[i] = std::move(recs.back());
      recs[i]->index = i;
    }
    recs.pop_back();
  }
};

Physics::Physics(Log& log) : log_(log), impl_(std::make_unique<Impl>(*this)) {
  debugLayer_ = Group::create();
}

Physics::~Physics() {
  // The removal listeners capture this Physics, so they have to be taken off objects that live on
  // after it.
  for (auto& rec : impl_->recs)
    if (auto obj = rec->handle.lock()) obj->removeRemovedListener(rec->removedId);
  // The world goes first: its destructor calls no listener, and the records go after it.
  if (impl_->world) {
    impl_->world->SetContactListener(nullptr);
    impl_->world->SetContactFilter(nullptr);
  }
  impl_->world.reset();
}

// A second call does nothing, so bodies and contacts of a running world are kept.
void Physics::start() {
  if (impl_->world) return;
  impl_->world = std::make_unique<b2World>(impl_->gravity);
  impl_->world->SetContactListener(impl_.get());
  impl_->world->SetContactFilter(impl_.get());
  impl_->box2dWorld = impl_->world.get();
}

bool Physics::isStarted() const { return impl_->world != nullptr; }

bool Physics::setGravity(double gx, double gy) {
  if (!finite(gx) || !finite(gy) || std::abs(gx) > kMaxPosition || std::abs(gy) > kMaxPosition) {
    log_.print("physics: gravity refused (not a finite number)");
    return false;
  }
  impl_->gravity = b2Vec2(static_cast<float>(gx), static_cast<float>(gy));
  if (impl_->world) impl_->world->SetGravity(impl_->gravity);
  return true;
}

Point Physics::gravity() const { return Point{impl_->gravity.x, impl_->gravity.y}; }

void Physics::setDrawMode(DrawMode mode) {
  drawMode_ = mode;
  if (mode == DrawMode::Normal) {
    // The pools are emptied together with the layer. Shapes left in them would be reused by the
    // next drawing without being in the layer, and would not show.
    debugLayer_->removeAll();
    impl_->segments.clear();
    impl_->circles.clear();
    impl_->backdrop.reset();
  }
}

namespace {

// Why a definition cannot reach Box2D, or nothing when it can.
std::optional<std::string> checkDef(const BodyDef& d) {
  if (!finite(d.density) || !finite(d.friction) || !finite(d.bounce) || d.density < 0 ||
      d.friction < 0 || d.bounce < 0)
    return "density, friction and bounce must be finite and not negative";
  const BodyShape& s = d.shape;
  auto sizeOk = [](double v) { return finite(v) && v >= kMinBodySize && v <= kMaxBodySize; };
  auto pointOk = [](Point p) {
    return finite(p.x) && finite(p.y) && std::abs(p.x) <= kMaxBodySize &&
           std::abs(p.y) <= kMaxBodySize;
  };
  // A shape far from its body's origin against its size loses the body's rotational inertia
  // to rounding, which Box2D asserts on.
  auto nearOrigin = [](Point c, double size) {
    // The limit grows with the shape: the same offset can be fine for a large shape and too far
    // for a small one.
    return std::hypot(c.x, c.y) <= kMaxShapeOffset * size;
  };
  switch (s.kind) {
    case BodyShape::Kind::Box:
      if (!sizeOk(s.width) || !sizeOk(s.height) || !pointOk(s.centre))
        return "the box has no usable size";
      if (!nearOrigin(s.centre, std::max(s.width, s.height)))
        return "the box lies too far from its anchor point";
      break;
    case BodyShape::Kind::Circle:
      // The size limits apply to the diameter, so a radius of 5 is tested as 10.
      if (!finite(s.radius) || !sizeOk(2 * s.radius) || !pointOk(s.centre))
        return "the circle has no usable radius";
      if (!nearOrigin(s.centre, 2 * s.radius))
        return "the circle lies too far from its anchor point";
      break;
    case BodyShape::Kind::Polygons:
      if (s.polygons.empty()) return "the outline has no polygon";
      for (const auto& poly : s.polygons) {
        for (Point p : poly)
          if (!pointOk(p)) return "an outline point is not a finite number";
        // Must come before poly[0] is read below: it guarantees at least 3 points, and at most 8,
        // which also bounds the vertex array in addBody.
        if (!polygonFitsBox2D(poly)) return "an outline polygon has no area or is not convex";
        // Size is the longer side of the bounding box, and far the distance of the farthest corner
        // from the origin. A square from (0, 0) to (10, 10) has size 10 and far about 14.1.
        double minX = poly[0].x, maxX = minX, minY = poly[0].y, maxY = minY, far = 0;
        for (Point p : poly) {
          minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
          minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
          far = std::max(far, std::hypot(p.x, p.y));
        }
        if (far > kMaxShapeOffset * std::max(maxX - minX, maxY - minY))
          return "an outline polygon lies too far from its anchor point";
      }
      break;
  }
  return std::nullopt;
}

}  // namespace

// All checks come before CreateBody, so a refusal leaves neither a body nor a record behind, only
// a line in the log.
bool Physics::addBody(const DisplayObjectPtr& obj, const BodyDef& def, std::string_view name) {
  auto refuse = [&](std::string_view why) {
    log_.print("physics: no body for " + std::string(name) + ": " + std::string(why));
    return false;
  };
  if (!impl_->world) return refuse("the physics world is not started");
  if (!obj || obj->isRemoved()) return refuse("the object is removed");
  if (impl_->find(*obj)) return refuse("the object has a body already");
  if (inStep_) return refuse("bodies cannot be added during a step");
  const double x = obj->x(), y = obj->y(), rot = obj->rotation();
  if (!finite(x) || !finite(y) || !finite(rot) || std::abs(x) > kMaxPosition ||
      std::abs(y) > kMaxPosition)
    return refuse("its position or rotation is not a usable number");
  if (auto why = checkDef(def)) return refuse(*why);

  auto rec = std::make_unique<Impl::Rec>();
  b2BodyDef bd;
  bd.type = toBox2D(def.type);
  bd.position = toMetres(x, y);
  bd.angle = static_cast<float>(rot * kRadPerDeg);
  bd.allowSleep = def.sleepingAllowed;
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.bullet;
  // The record lives on the heap and only its owning pointer moves into recs, so this address
  // stays good for as long as the body exists.
  bd.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
  b2Body* body = impl_->world->CreateBody(&bd);

  b2FixtureDef fd;
  fd.density = static_cast<float>(def.density);
  fd.friction = static_cast<float>(def.friction);
  fd.restitution = static_cast<float>(def.bounce);
  fd.isSensor = def.sensor;
  const BodyShape& s = def.shape;
  if (s.kind == BodyShape::Kind::Box) {
    b2PolygonShape box;
    // SetAsBox takes half the width and height, hence the division by 2.
    box.SetAsBox(static_cast<float>(s.width / 2 / kUnitsPerMetre),
                 static_cast<float>(s.height / 2 / kUnitsPerMetre),
                 toMetres(s.centre.x, s.centre.y), 0);
    // CreateFixture copies the shape, so a local one is enough and fd can be used again for the
    // next piece.
    fd.shape = &box;
    body->CreateFixture(&fd);
  } else if (s.kind == BodyShape::Kind::Circle) {
    b2CircleShape circle;
    circle.m_radius = static_cast<float>(s.radius / kUnitsPerMetre);
    circle.m_p = toMetres(s.centre.x, s.centre.y);
    fd.shape = &circle;
    body->CreateFixture(&fd);
  } else {
    for (const auto& poly : s.polygons) {
      b2Vec2 pts[b2_maxPolygonVertices];
      for (std::size_t i = 0; i < poly.size(); ++i) pts[i] = toMetres(poly[i].x, poly[i].y);
      b2PolygonShape shape;
      shape.Set(pts, static_cast<int32>(poly.size()));
      fd.shape = &shape;
      body->CreateFixture(&fd);
    }
  }

  rec->handle = obj;
  rec->obj = obj.get();
  rec->body = body;
  rec->def = def;
  rec->lastX = x;
  rec->lastY = y;
  rec->lastRot = rot;
  rec->serial = impl_->nextSerial++;
  rec->index = impl_->recs.size();
  DisplayObject* raw = obj.get();
  // Holds a plain pointer: a shared one, stored in the object's own listener, would keep the
  // object alive forever.
  rec->removedId = obj->addRemovedListener([this, raw](DisplayObject&) { removeBody(*raw); });
  impl_->byObj[raw] = rec.get();
  impl_->recs.push_back(std::move(rec));
  return true;
}

bool Physics::hasBody(const DisplayObject& obj) const { return impl_->find(obj) != nullptr; }

// During a step the body stays in the world until the step ends, but hasBody, bodyCount and the
// other queries count it as gone at once.
void Physics::removeBody(const DisplayObject& obj) {
  Impl::Rec* rec = impl_->find(obj);
  if (!rec) return;
  if (inStep_ || (impl_->world && impl_->world->IsLocked())) {
    rec->doomed = true;  // destroyed once the step is over
    return;
  }
  impl_->destroy(rec);
}

std::size_t Physics::bodyCount() const {
  std::size_t n = 0;
  for (const auto& r : impl_->recs) n += r->doomed ? 0 : 1;
  return n;
}

// Returns a handle that saves repeated lookups. It is empty when the object has no body and must
// be tested before use, as its methods follow the record unchecked. It holds a plain pointer, so
// it is good only until the body is removed.
Physics::Body Physics::body(const DisplayObject& obj) {
  Body b;
  if (Impl::Rec* rec = impl_->find(obj)) {
    b.physics_ = this;
    b.rec_ = rec;
  }
  return b;
}

bool Physics::Body::isAwake() const { return static_cast<const Impl::Rec*>(rec_)->body->IsAwake(); }

Point Physics::Body::linearVelocity() const {
  const b2Vec2 v = static_cast<const Impl::Rec*>(rec_)->body->GetLinearVelocity();
  return Point{v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}

bool Physics::Body::setLinearVelocity(double vx, double vy) {
  auto* rec = static_cast<Impl::Rec*>(rec_);
  if (!finite(vx) || !finite(vy) || std::abs(vx) > kMaxPosition || std::abs(vy) > kMaxPosition) {
    physics_->log_.print("physics: velocity of " + rec->obj->name() +
                         " refused (not a finite number)");
    return false;
  }
  // Box2D wakes the body for a velocity other than zero and ignores the call for a static body, so
  // true means that the value was accepted, not that the body moves.
  rec->body->SetLinearVelocity(toMetres(vx, vy));
  return true;
}

std::optional<Point> Physics::linearVelocity(const DisplayObject& obj) const {
  const Impl::Rec* rec = impl_->find(obj);
  if (!rec) return std::nullopt;
  b2Vec2 v = rec->body->GetLinearVelocity();
  return Point{v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}

bool Physics::setLinearVelocity(const DisplayObject& obj, double vx, double vy) {
  Body b = body(obj);
  return b && b.setLinearVelocity(vx, vy);
}

std::optional<double> Physics::angularVelocity(const DisplayObject& obj) const {
  const Impl::Rec* rec = impl_->find(obj);
  if (!rec) return std::nullopt;
  return rec->body->GetAngularVelocity() / kRadPerDeg;
}

bool Physics::setAngularVelocity(const DisplayObject& obj, double degreesPerSecond) {
  Impl::Rec* rec = impl_->find(obj);
  if (!rec) return false;
  if (!finite(degreesPerSecond) || std::abs(degreesPerSecond) > kMaxPosition) {
    log_.print("physics: angular velocity of " + obj.name() + " refused (not a finite number)");
    return false;
  }
  rec->body->SetAngularVelocity(static_cast<float>(degreesPerSecond * kRadPerDeg));
  return true;
}

std::optional<BodyType> Physics::bodyType(const DisplayObject& obj) const {
  const Impl::Rec* rec = impl_->find(obj);
  if (!rec) return std::nullopt;
  return fromBox2D(rec->body->GetType());
}

// Box2D drops the body's contacts when the type really changes. Pairs that touched then queue
// "ended", and may queue "began" again in a later step.
bool Physics::setBodyType(const DisplayObject& obj, BodyType type) {
  Impl::Rec* rec = impl_->find(obj);
  if (!rec || inStep_) return false;
  rec->body->SetType(toBox2D(type));
  rec->def.type = type;
  return true;
}

bool Physics::isAwake(const DisplayObject& obj) const {
  const Impl::Rec* rec = impl_->find(obj);
  return rec && rec->body->IsAwake();
}

std::optional<BodyDef> Physics::bodyDef(const DisplayObject& obj) const {
  const Impl::Rec* rec = impl_->find(obj);
  if (!rec) return std::nullopt;
  return rec->def;
}

void Physics::step(double dtSeconds) {
  if (!impl_->world || inStep_ || !finite(dtSeconds) || dtSeconds <= 0) return;
  auto& recs = impl_->recs;
  bool anyGone = false;
  // Objects the app moved since the last step carry their bodies along.
  for (auto& rp : recs) {
    Impl::Rec& r = *rp;
    // An object can be freed without its removal having reached removeBody. Its obj pointer is
    // then dead, so the record is marked before anything reads it.
    if (r.doomed || r.handle.expired()) {
      r.doomed = true;
      anyGone = true;
      continue;
    }
    const DisplayObject& o = *r.obj;
    if (o.x() == r.lastX && o.y() == r.lastY && o.rotation() == r.lastRot) continue;
    if (!finite(o.x()) || !finite(o.y()) || !finite(o.rotation()) ||
        std::abs(o.x()) > kMaxPosition || std::abs(o.y()) > kMaxPosition) {
      log_.print("physics: position of " + o.name() + " refused (not a usable number)");
    } else {
      r.body->SetTransform(toMetres(o.x(), o.y()), static_cast<float>(o.rotation() * kRadPerDeg));
      // SetTransform does not wake a body; one asleep would otherwise hang where the app put it.
      if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
    }
    // Recorded after a refusal too, so a finite position out of range is reported once and not
    // again at each step while it stays unchanged.
    r.lastX = o.x();
    r.lastY = o.y();
    r.lastRot = o.rotation();
  }

  // Set around the world's step alone, so that addBody, removeBody and setBodyType know that
  // Box2D's lists are in use.
  inStep_ = true;
  impl_->world->Step(static_cast<float>(dtSeconds), kVelocityIterations, kPositionIterations);
  inStep_ = false;

  // Every body that moved carries its object (static and sleeping bodies did not move).
  for (auto& rp : recs) {
    Impl::Rec& r = *rp;
    if (r.doomed) {
      anyGone = true;
      continue;
    }
    b2Body* b = r.body;
    if (b->GetType() == b2_staticBody || !b->IsAwake()) continue;
    const b2Vec2& p = b->GetPosition();
    DisplayObject& o = *r.obj;
    o.setPosition(p.x * kUnitsPerMetre, p.y * kUnitsPerMetre);
    // With fixed rotation the body does not turn, so the object keeps the exact angle that the app
    // gave it.
    if (!r.def.fixedRotation) o.setRotation(b->GetAngle() / kRadPerDeg);
    // Read back from the object rather than taken from the body, so a value that changes in
    // conversion or in the setter is not mistaken for a move by the app.
    r.lastX = o.x();
    r.lastY = o.y();
    r.lastRot = o.rotation();
  }

  if (anyGone)
    for (std::size_t i = recs.size(); i-- > 0;)
      if (i < recs.size() && recs[i]->doomed) impl_->destroy(recs[i].get());
}

// Runs the listeners outside the step, so they may add and remove bodies. Events queued while they
// run go into queue_ and wait for the next call.
void Physics::dispatchCollisions() {
  if (queue_.empty()) return;
  // The queue and the list handed out trade places: both keep their room for the next frames.
  std::vector<CollisionEvent> events = std::move(handedOut_);
  events.clear();
  events.swap(queue_);
  for (auto& ev : events) listeners_.dispatchAll(ev);
  events.clear();
  handedOut_ = std::move(events);
}

ListenerId Physics::addCollisionListener(std::function<bool(CollisionEvent&)> fn) {
  return listeners_.add(std::move(fn));
}

bool Physics::removeCollisionListener(ListenerId id) { return listeners_.remove(id); }

void Physics::updateDebugDrawing(double contentWidth, double contentHeight) {
  if (drawMode_ == DrawMode::Normal || debugLayer_->isRemoved()) return;
  Impl& m = *impl_;
  if (drawMode_ == DrawMode::Debug) {
    // Only the outlines show: an opaque backdrop covers the app's drawing below the layer.
    if (!m.backdrop) {
      m.backdrop = Rect::create(contentWidth, contentHeight);
      m.backdrop->setFillColor(Color{0, 0, 0, 1});
      m.backdrop->setAnchor(0, 0);
      debugLayer_->insert(0, m.backdrop);
    }
    m.backdrop->setSize(contentWidth, contentHeight);
  } else if (m.backdrop) {
    m.backdrop->removeSelf();
    m.backdrop.reset();
  }
  // Counts of pooled shapes used in this frame. The pools grow to the largest frame so far, and
  // shapes left over are hidden at the end.
  std::size_t nSeg = 0, nCirc = 0;
  // Draws a line as a thin rectangle about its midpoint. From (0, 0) to (30, 40) it is 50 long,
  // sits at (15, 20) and is turned by about 53.1 degrees.
  auto segment = [&](Point a, Point b, Color c) {
    if (nSeg == m.segments.size()) {
      auto r = Rect::create(1, 1);
      debugLayer_->insert(r);
      m.segments.push_back(r);
    }
    RectPtr& r = m.segments[nSeg++];
    const double dx = b.x - a.x, dy = b.y - a.y;
    r->setVisible(true);
    r->setSize(std::hypot(dx, dy), 1.5);
    r->setFillColor(c);
    r->setPosition((a.x + b.x) / 2, (a.y + b.y) / 2);
    r->setRotation(std::atan2(dy, dx) / kRadPerDeg);
  };
  for (const auto& rp : m.recs) {
    const Impl::Rec& r = *rp;
    if (r.doomed || r.handle.expired()) continue;
    auto parent = r.obj->parent();
    // Body positions are in the coordinates of the object's parent, so they pass through the
    // parent to land where the object appears on screen.
    auto toContent = [&](b2Vec2 w) {
      Point p{w.x * kUnitsPerMetre, w.y * kUnitsPerMetre};
      return parent ? parent->localToContent(p.x, p.y) : p;
    };
    const b2Body* b = r.body;
    Color c = b->GetType() == b2_staticBody      ? Color{0.5, 0.9, 0.5, 1}
              : b->GetType() == b2_kinematicBody ? Color{0.5, 0.5, 0.9, 1}
              : b->IsAwake()                     ? Color{0.9, 0.7, 0.7, 1}
                                                 : Color{0.6, 0.6, 0.6, 1};
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (f->GetType() == b2Shape::e_circle) {
        const auto* cs = static_cast<const b2CircleShape*>(f->GetShape());
        if (nCirc == m.circles.size()) {
          auto circle = Circle::create(1);
          circle->setFill(Paint::none());
          debugLayer_->insert(circle);
          m.circles.push_back(circle);
        }
        CirclePtr& ci = m.circles[nCirc++];
        Point centre = toContent(b->GetWorldPoint(cs->m_p));
        // A point on the rim is converted like the centre, so the drawn radius follows the
        // parent's scale. The line between the two also shows how far the circle has turned.
        Point edge = toContent(b->GetWorldPoint(cs->m_p + b2Vec2(cs->m_radius, 0)));
        ci->setVisible(true);
        ci->setRadius(std::hypot(edge.x - centre.x, edge.y - centre.y));
        ci->setStroke(c, 1.5);
        ci->setPosition(centre.x, centre.y);
        segment(centre, edge, c);
      } else if (f->GetType() == b2Shape::e_polygon) {
        const auto* ps = static_cast<const b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < ps->m_count; ++i) {
          Point a = toContent(b->GetWorldPoint(ps->m_vertices[i]));
          // The modulo joins the last corner to the first and closes the outline.
          Point z = toContent(b->GetWorldPoint(ps->m_vertices[(i + 1) % ps->m_count]));
          segment(a, z, c);
        }
      }
    }
  }
  for (std::size_t i = nSeg; i < m.segments.size(); ++i) m.segments[i]->setVisible(false);
  for (std::size_t i = nCirc; i < m.circles.size(); ++i) m.circles[i]->setVisible(false);
}

}  // namespace vs
