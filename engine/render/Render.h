#pragma once
// What the world shows: sprites, trails, particles, the orthographic camera and the follow
// camera. These components keep plain state; BuildDrawList (DrawList.h) turns what they
// show into a frame's draw list, which the SDL backend plays and headless tests read.
#include <deque>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Material {
  Color color = Color::white();
  Vector2 mainTextureOffset{};  // scrolls a repeating texture (backgrounds)
  Vector2 mainTextureScale{1, 1};
};

// Base of everything drawn in the world, drawn in ascending sortingOrder, then creation.
class Renderer : public Component {
 public:
  int sortingOrder = 0;
  Material& material() { return material_; }
  const Material& material() const { return material_; }
 protected:
  Material material_;
};

class SpriteRenderer : public Renderer {
 public:
  SpritePtr sprite;
  Color color = Color::white();
  bool flipX = false, flipY = false;
  // Draw the sprite tiled over size (world units) instead of once; for backgrounds.
  bool tiled = false;
  Vector2 size{1, 1};
  // World-space corners of the drawn sprite (after transform), for hit tests and bounds.
  Vector2 boundsMin() const;
  Vector2 boundsMax() const;
  // Whether a world point lies on the drawn rectangle (rotation and scale respected; a
  // renderer scaled to zero covers nothing). World-space buttons hit-test through this.
  bool ContainsWorldPoint(Vector2 world) const;
};

// A fading ribbon behind a moving object. Points are sampled as the object moves and
// expire after `time` seconds.
class TrailRenderer : public Renderer {
 public:
  float time = 0.35f;        // seconds a point lives
  float startWidth = 0.5f;   // metres
  float endWidth = 0.0f;
  float minVertexDistance = 0.05f;  // metres between samples
  bool emitting = true;
  struct Point { Vector2 position; float age; };
  const std::deque<Point>& points() const { return points_; }
  void Clear() { points_.clear(); }
  void MoveBy(Vector2 by);  // the ribbon already laid, with the world (ShiftWorld)

  void Awake() override;
  void OnDisable() override;  // clears the ribbon
  void OnDestroy() override;
  // Phase 6 of the frame, in scaled time: ages points, samples the position while emitting.
  void Advance(float dt);
 private:
  std::deque<Point> points_;
};

// A one-shot burst of particles emitted from a shape (the silhouette of a sprite at a
// scale). With stopAction Destroy it removes its own object when the last particle dies.
class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 0.1f;       // seconds of emission
    float startLifetime = 0.8f;  // seconds
    float startSpeedMin = 2.0f, startSpeedMax = 6.0f;  // metres per second
    float startSizeMin = 0.08f, startSizeMax = 0.2f;   // metres
    Color startColor = Color::white();
    float gravityModifier = 0.5f;  // times world gravity
    int maxParticles = 200;
    bool loop = false;
    bool playOnAwake = true;
    bool useUnscaledTime = true;  // bursts play on while play is paused
    enum class StopAction { None, Destroy } stopAction = StopAction::Destroy;
  } main;
  struct EmissionModule {
    int burstCount = 40;  // particles emitted at once when played
  } emission;
  struct ShapeModule {
    SpritePtr sprite;          // emit from this sprite's opaque pixels, when set
    Vector3 scale{1, 1, 1};    // shape scale
    float radius = 0.5f;       // used when there is no sprite: a disc of this radius
  } shape;
  SpritePtr particleSprite;  // drawn for each particle; a soft dot when null

  struct Particle { Vector2 position; Vector2 velocity; float age, lifetime, size; Color color; float rotation; };
  const std::vector<Particle>& particles() const { return particles_; }
  bool isPlaying() const { return playing_; }
  bool hasPlayed() const { return played_; }
  // Restarts the system: clears any particles and emits the burst from the shape.
  void Play();
  // Clears the particles at once; an explicit stop never triggers the stop action.
  void Stop();
  // Emits count more particles from the shape now (up to maxParticles alive).
  void Emit(int count);
  void MoveBy(Vector2 by);  // the particles in flight, with the world (ShiftWorld)

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Advance(float scaledDt, float unscaledDt);
 private:
  std::vector<Particle> particles_;
  bool playing_ = false, played_ = false;
  float elapsed_ = 0;
  EffectRandom rng_{};
};

class Camera : public Component {
 public:
  float orthographicSize = 5.0f;  // half the view height, metres
  Color backgroundColor = Color::FromBytes(20, 24, 40);
  // Width / height of the view: the design canvas is 1080x1920 portrait.
  static constexpr float kAspect = 1080.0f / 1920.0f;
  float halfWidth() const { return orthographicSize * kAspect; }
  static Camera* main();  // the first camera in the loaded scenes
  Vector2 WorldToCanvas(Vector2 world) const;  // canvas units, origin bottom-left
  Vector2 CanvasToWorld(Vector2 canvas) const;
};

// Keeps a child of the camera on an edge of what the screen shows (ScreenArea), the world's
// counterpart of an anchored UIRect: built for the design view, it moves up or down by as
// far as the safe area's top or bottom edge lies past the design view's, and a stretched one
// scales across (and up) as the screen's view is wider (or taller) than the design's. Its
// position across and its scale otherwise stay the builder's and its own code's.
class ViewAnchor : public Component {
 public:
  enum class Edge : uint8_t { None, Top, Bottom };
  Edge edge = Edge::None;
  bool stretchAcross = false, stretchUp = false;
  void LateUpdate() override;

 private:
  bool seen_ = false;
  float designY_ = 0;
  Vector3 designScale_{1, 1, 1};
  // The parent's camera as last found: still it while alive on the parent's object (a later
  // camera there would come second); none found is looked for again when the scenes or the
  // parent change.
  Ref<Camera> camera_;
  uint64_t noCameraSeen_ = 0;
  const GameObject* noCameraOn_ = nullptr;
};

// Moves its own object (normally the camera) after a target in LateUpdate; with no target
// it stays where it is.
class FollowCamera : public Component {
 public:
  Transform* Follow() const;
  void SetFollow(Transform* target);
  Vector2 offset{0, 2};          // metres from the target to the view centre
  float damping = 4.0f;          // 1/seconds; 0 snaps
  bool followX = true, followY = true;
  void LateUpdate() override;
 private:
  Ref<GameObject> target_;
};

// Moves the whole world by `by` and leaves the picture as it was: every root object that is
// not a canvas (children and bodies go with them), the trails already laid and the
// particles in flight. A run that travels without end calls it now and then to stay near
// the origin: past 65,536 m a float's steps are coarser than the physics' contact
// tolerance (5 mm), and a ball passes through the wall it lands on. `by` is best a whole
// number of metres, which moves the positions near it exactly.
void ShiftWorld(Vector2 by);
// Everything ShiftWorld has moved the world by since the process began, in doubles: a
// position minus this is where it would be had the world never moved (a scrolling pattern
// reads it, so it does not jump when the world does).
struct WorldOffset {
  double x = 0, y = 0;
};
WorldOffset WorldShifted();

}  // namespace engine
