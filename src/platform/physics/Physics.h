#pragma once
// The physics world: one Box2D world for the app's lifetime, bodies attached to display
// objects, and the collision events of each step.
//
// Contract:
// - Units: content units at the boundary (30 per metre, kUnitsPerMetre), y down as on the
//   screen, rotation and angular velocity in degrees. A body lives in the coordinates of its
//   object's parent (its layer).
// - Only finite numbers and shapes with area reach Box2D (its assertions are on and abort the
//   process). A refused body or value writes one console line naming the object and changes
//   nothing.
// - step() runs once per frame outside every listener: objects moved by the app since the last
//   step carry their bodies along, the world steps, then every moving body carries its object.
// - Collision events ("began", "ended") are queued during the step, one per pair of bodies
//   however many fixtures touch, and handed to the listeners by dispatchCollisions() after it.
// - A body goes with its object (removal, or the last handle dropped); never inside a step:
//   a removal during the step waits until the step has ended.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Listeners.h"
#include "platform/display/DisplayObject.h"

namespace vs {

class Log;

inline constexpr double kUnitsPerMetre = 30.0;

enum class BodyType { Static, Dynamic, Kinematic };
// Normal: the app's drawing only; Debug: the bodies' outlines only; Hybrid: the outlines over
// the app's drawing.
enum class DrawMode { Normal, Debug, Hybrid };

// The body's shape in its object's unscaled local units, relative to the object's anchor
// point (which is the body's origin).
struct BodyShape {
  enum class Kind { Box, Circle, Polygons };
  Kind kind = Kind::Box;
  double width = 0, height = 0;              // Box
  double radius = 0;                         // Circle
  Point centre;                              // Box and Circle: centre relative to the anchor point
  std::vector<std::vector<Point>> polygons;  // Polygons: convex, at most 8 points each

  static BodyShape box(double w, double h, Point centre = {});
  // The box over an object's bounds: w x h with the anchor's offset.
  static BodyShape boxForAnchor(double w, double h, double anchorX, double anchorY);
  static BodyShape circle(double r, Point centre = {});
  static BodyShape polygonList(std::vector<std::vector<Point>> pieces);
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  BodyShape shape;
  double density = 1, friction = 0, bounce = 0;
  bool sleepingAllowed = false, fixedRotation = false, bullet = false, sensor = false;
};

struct CollisionEvent {
  std::string name = "collision";
  std::string phase;  // "began" or "ended"
  DisplayObjectPtr object1, object2;
};

// Smallest and largest box side or circle diameter, and the largest position, in content
// units that a body may have.
inline constexpr double kMinBodySize = 0.5;
inline constexpr double kMaxBodySize = 1.0e4;
// How far (in multiples of its size) a shape may lie from its body's origin.
inline constexpr double kMaxShapeOffset = 100.0;
inline constexpr double kMaxPosition = 1.0e6;
// Contacts the world keeps at once (pairs of bodies whose boxes overlap); a new pair past it
// does not collide, with one console line.
inline constexpr std::size_t kMaxContacts = 20000;

class Physics {
 public:
  explicit Physics(Log& log);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Starts the world; later calls do nothing (it is never stopped).
  void start();
  bool isStarted() const;

  // Metres per second squared, as projects give it ((0, 9.8) pulls down). Non-finite values
  // are refused (false).
  bool setGravity(double gx, double gy);
  Point gravity() const;

  DrawMode drawMode() const { return drawMode_; }
  void setDrawMode(DrawMode mode);
  // The group the debug outlines are drawn in (content coordinates); the app places it above
  // its layers. Refreshed by updateDebugDrawing while the mode is Debug or Hybrid.
  const GroupPtr& debugLayer() const { return debugLayer_; }
  void updateDebugDrawing(double contentWidth, double contentHeight);

  // Gives obj a body at its current position and rotation. False (and a console line naming
  // `name`) when the world is not started, the object is removed or already has a body, or
  // the definition holds a number or shape Box2D cannot take.
  bool addBody(const DisplayObjectPtr& obj, const BodyDef& def, std::string_view name);
  bool hasBody(const DisplayObject& obj) const;
  // Destroys the body now, or after the running step.
  void removeBody(const DisplayObject& obj);
  std::size_t bodyCount() const;

  // An object's body found once, for a run of reads and writes of it (the frame loop's motion
  // step): no lookup per call. Valid until a body is added or removed or a step runs; empty
  // (false) for an object without a body.
  class Body {
   public:
    explicit operator bool() const { return rec_ != nullptr; }
    bool isAwake() const;
    // Content units per second.
    Point linearVelocity() const;
    // As Physics::setLinearVelocity.
    bool setLinearVelocity(double vx, double vy);

   private:
    friend class Physics;
    Physics* physics_ = nullptr;
    void* rec_ = nullptr;
  };
  Body body(const DisplayObject& obj);

  // Content units per second; nullopt without a body.
  std::optional<Point> linearVelocity(const DisplayObject& obj) const;
  bool setLinearVelocity(const DisplayObject& obj, double vx, double vy);
  // Degrees per second.
  std::optional<double> angularVelocity(const DisplayObject& obj) const;
  bool setAngularVelocity(const DisplayObject& obj, double degreesPerSecond);
  std::optional<BodyType> bodyType(const DisplayObject& obj) const;
  bool setBodyType(const DisplayObject& obj, BodyType type);
  bool isAwake(const DisplayObject& obj) const;

  // What the body was made with (its shape in local units, its flags), for tests and the
  // debug drawing.
  std::optional<BodyDef> bodyDef(const DisplayObject& obj) const;

  // One step of dtSeconds (does nothing before start()).
  void step(double dtSeconds);
  bool inStep() const { return inStep_; }
  // Hands the events queued by the last steps to the listeners, in their order.
  void dispatchCollisions();
  ListenerId addCollisionListener(std::function<bool(CollisionEvent&)> fn);
  bool removeCollisionListener(ListenerId id);
  std::size_t pendingCollisions() const { return queue_.size(); }

 private:
  struct Impl;
  Log& log_;
  std::unique_ptr<Impl> impl_;
  DrawMode drawMode_ = DrawMode::Normal;
  GroupPtr debugLayer_;
  bool inStep_ = false;
  std::vector<CollisionEvent> queue_;
  std::vector<CollisionEvent> handedOut_;  // the last events handed out, emptied
  ListenerList<CollisionEvent> listeners_;
};

}  // namespace vs
