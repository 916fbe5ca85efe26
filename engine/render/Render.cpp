#include "engine/render/Render.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

// World gravity, as physics uses it, for particles (m/s², downwards).
constexpr float kGravity = 9.8f;
// Ages within this of a lifetime count as reached, so fifteen frames of 1/60 s end a
// quarter-second life on the fifteenth despite single-precision rounding.
constexpr float kTimeEpsilon = 1e-5f;
// A shape pixel counts as part of the silhouette from this alpha up (of 255).
constexpr uint8_t kOpaqueAlpha = 128;

// Live trails and particle systems, in the order they woke; the Advance phase walks these
// instead of searching the scenes every frame.
std::vector<TrailRenderer*>& Trails() {
  static std::vector<TrailRenderer*> v;
  return v;
}
std::vector<ParticleSystem*>& Particles() {
  static std::vector<ParticleSystem*> v;
  return v;
}

template <class T>
void Unregister(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The opaque pixels of a shape image, in reading order, as runs of consecutive pixel
// indices. A wall's silhouette is a few hundred runs where a list of its pixels took half a
// megabyte, which a long session paid again for every shape that first burst.
struct OpaqueRuns {
  std::vector<uint32_t> first;   // pixel index where each run starts
  std::vector<uint32_t> before;  // opaque pixels in the runs ahead of each run
  size_t count = 0;

  // The k-th opaque pixel (k < count): the k-th entry of the full list the runs stand for.
  uint32_t At(size_t k) const {
    const size_t r = static_cast<size_t>(std::upper_bound(before.begin(), before.end(), k) - before.begin()) - 1;
    return first[r] + static_cast<uint32_t>(k - before[r]);
  }
};

// Kept per sprite so a burst does not rescan its image. An entry goes with its image: a
// miss first drops the entries whose image no one holds any more, and the cache is dropped
// whole if live shapes alone ever fill it.
const OpaqueRuns& OpaquePixels(const Sprite& sprite) {
  struct Entry {
    std::weak_ptr<const Image> image;
    OpaqueRuns runs;
  };
  static std::unordered_map<uint64_t, Entry> cache;
  constexpr size_t kMaxCachedShapes = 512;
  // Keyed by the sprite's image, which a sprite painted on demand has (its size) before
  // its pixels: the runs are kept, and the pixels they came from need not be.
  auto it = cache.find(sprite.id);
  if (it != cache.end() && it->second.image.lock() == sprite.image) return it->second.runs;
  std::erase_if(cache, [](const auto& kv) { return kv.second.image.expired(); });
  if (cache.size() >= kMaxCachedShapes) cache.clear();
  Entry e;
  e.image = sprite.image;
  const std::shared_ptr<const Image> picture = sprite.PixelsOnce();
  const Image& img = *picture;
  const size_t pixels = static_cast<size_t>(img.width) * img.height;
  if (img.rgba.size() >= pixels * 4)
    for (size_t i = 0; i < pixels; ++i) {
      if (img.rgba[i * 4 + 3] < kOpaqueAlpha) continue;
      if (i == 0 || img.rgba[(i - 1) * 4 + 3] < kOpaqueAlpha) {  // a run starts
        e.runs.first.push_back(static_cast<uint32_t>(i));
        e.runs.before.push_back(static_cast<uint32_t>(e.runs.count));
      }
      ++e.runs.count;
    }
  e.runs.first.shrink_to_fit();
  e.runs.before.shrink_to_fit();
  return (cache[sprite.id] = std::move(e)).runs;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// SpriteRenderer

namespace {
// Corners of the drawn rectangle in the object's local space.
void LocalRect(const SpriteRenderer& r, Vector2& lo, Vector2& hi) {
  float w = r.size.x, h = r.size.y, px = 0.5f, py = 0.5f;
  if (r.sprite && !r.tiled) {
    w = r.sprite->width();
    h = r.sprite->height();
    px = r.sprite->pivotX;
    py = r.sprite->pivotY;
  } else if (!r.sprite && !r.tiled) {
    w = h = 0;
  }
  if (r.flipX) px = 1.0f - px;
  if (r.flipY) py = 1.0f - py;
  lo = {-px * w, -py * h};
  hi = {(1.0f - px) * w, (1.0f - py) * h};
}

void WorldBounds(const SpriteRenderer& r, Vector2& outMin, Vector2& outMax) {
  Vector2 lo, hi;
  LocalRect(r, lo, hi);
  const Transform* t = r.transform();
  Vector2 corners[4] = {t->TransformPoint(Vector3(lo.x, lo.y)), t->TransformPoint(Vector3(hi.x, lo.y)),
                        t->TransformPoint(Vector3(lo.x, hi.y)), t->TransformPoint(Vector3(hi.x, hi.y))};
  outMin = outMax = corners[0];
  for (const Vector2& c : corners) {
    outMin = {std::min(outMin.x, c.x), std::min(outMin.y, c.y)};
    outMax = {std::max(outMax.x, c.x), std::max(outMax.y, c.y)};
  }
}
}  // namespace

Vector2 SpriteRenderer::boundsMin() const {
  Vector2 lo, hi;
  WorldBounds(*this, lo, hi);
  return lo;
}

Vector2 SpriteRenderer::boundsMax() const {
  Vector2 lo, hi;
  WorldBounds(*this, lo, hi);
  return hi;
}

bool SpriteRenderer::ContainsWorldPoint(Vector2 world) const {
  const Transform* t = transform();
  Vector3 s = t->lossyScale();
  constexpr float kDegenerate = 1e-6f;
  if (std::fabs(s.x) < kDegenerate || std::fabs(s.y) < kDegenerate) return false;
  Vector2 lo, hi;
  LocalRect(*this, lo, hi);
  Vector2 p = t->InverseTransformPoint(Vector3(world.x, world.y, t->position().z));
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// ---------------------------------------------------------------------------------------
// TrailRenderer

void TrailRenderer::Awake() { Trails().push_back(this); }
void TrailRenderer::OnDestroy() { Unregister(Trails(), this); }
// A switched-off trail does not keep a stale ribbon to show when it comes back.
void TrailRenderer::OnDisable() { points_.clear(); }

void TrailRenderer::Advance(float dt) {
  for (Point& p : points_) p.age += dt;
  if (emitting) {
    Vector2 here = transform()->position();
    if (points_.empty() || Vector2::Distance(points_.back().position, here) >= minVertexDistance)
      points_.push_back(Point{here, 0.0f});
  }
  // Oldest first: expired points are all at the front.
  while (!points_.empty() && points_.front().age + kTimeEpsilon >= time) points_.pop_front();
}

void TrailRenderer::MoveBy(Vector2 by) {
  for (Point& p : points_) p.position += by;
}

// ---------------------------------------------------------------------------------------
// ParticleSystem

void ParticleSystem::Awake() { Particles().push_back(this); }

void ParticleSystem::Start() {
  if (main.playOnAwake && !played_) Play();
}

void ParticleSystem::OnDestroy() { Unregister(Particles(), this); }

void ParticleSystem::Play() {
  particles_.clear();
  playing_ = true;
  played_ = true;
  elapsed_ = 0;
  // Each system draws its own sequence, so two bursts never look identical.
  rng_ = EffectRandom(0x9E3779B97F4A7C15ull ^ (instanceId() * 0xBF58476D1CE4E5B9ull));
  Emit(emission.burstCount);
}

void ParticleSystem::Stop() {
  particles_.clear();
  playing_ = false;
}

void ParticleSystem::Emit(int count) {
  count = std::min(count, main.maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  const Transform* t = transform();
  const Vector2 centre = t->position();
  const Quaternion rot = t->rotation();
  const Vector2 shapeScale{shape.scale.x, shape.scale.y};
  const OpaqueRuns* opaque = nullptr;
  if (shape.sprite && shape.sprite->image && shape.sprite->image->width > 0) {
    opaque = &OpaquePixels(*shape.sprite);
    if (opaque->count == 0) opaque = nullptr;  // a fully clear sprite: fall back to the disc
  }
  particles_.reserve(particles_.size() + count);
  for (int i = 0; i < count; ++i) {
    Vector2 local;
    if (opaque) {
      const Sprite& sp = *shape.sprite;
      const int w = sp.image->width, h = sp.image->height;
      const uint32_t idx = opaque->At(static_cast<size_t>(rng_.Next() % opaque->count));
      float u = ((idx % w) + rng_.Unit()) / w;
      float v = 1.0f - ((idx / w) + rng_.Unit()) / h;  // image rows run top first
      local = {(u - sp.pivotX) * sp.width(), (v - sp.pivotY) * sp.height()};
    } else {
      float r = shape.radius * std::sqrt(rng_.Unit());
      float a = rng_.Range(0.0f, 2.0f * Mathf::PI);
      local = {r * std::cos(a), r * std::sin(a)};
    }
    local = {local.x * shapeScale.x, local.y * shapeScale.y};
    Vector2 offset = rot * Vector3(local);
    Vector2 dir = offset.normalized();
    if (dir == Vector2::zero()) {
      float a = rng_.Range(0.0f, 2.0f * Mathf::PI);
      dir = {std::cos(a), std::sin(a)};
    }
    Particle p;
    p.position = centre + offset;
    p.velocity = dir * rng_.Range(main.startSpeedMin, main.startSpeedMax);
    p.age = 0;
    p.lifetime = main.startLifetime;
    p.size = rng_.Range(main.startSizeMin, main.startSizeMax);
    p.color = main.startColor;
    p.rotation = rng_.Range(0.0f, 360.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::MoveBy(Vector2 by) {
  for (Particle& p : particles_) p.position += by;
}

void ParticleSystem::Advance(float scaledDt, float unscaledDt) {
  if (!playing_) return;
  const float dt = main.useUnscaledTime ? unscaledDt : scaledDt;
  const float fall = -kGravity * main.gravityModifier * dt;
  // One pass: each particle moves and, still alive, is kept in place, in order; nothing is
  // copied before the first spent one (most frames have none).
  const size_t n = particles_.size();
  Particle* all = particles_.data();
  size_t kept = n;  // the first spent one's place, once there is one
  for (size_t i = 0; i < n; ++i) {
    Particle& p = all[i];
    p.age += dt;
    p.velocity.y += fall;
    p.position += p.velocity * dt;
    const bool alive = p.age + kTimeEpsilon < p.lifetime;
    if (kept == n) {
      if (!alive) kept = i;
    } else if (alive) {
      all[kept++] = p;
    }
  }
  particles_.resize(kept);
  elapsed_ += dt;
  if (main.loop && main.duration > 0) {
    while (elapsed_ >= main.duration) {
      elapsed_ -= main.duration;
      Emit(emission.burstCount);
    }
    return;
  }
  if (elapsed_ + kTimeEpsilon >= main.duration && particles_.empty()) {
    playing_ = false;
    if (main.stopAction == MainModule::StopAction::Destroy) engine::Destroy(gameObject());
  }
}

// ---------------------------------------------------------------------------------------
// Camera

Camera* Camera::main() {
  // Which cameras there are changes only with the scenes; which of them is on, any time.
  static uint64_t seen = 0;
  static std::vector<Camera*> cameras;
  const Engine& e = Engine::Get();
  if (seen != e.FoundVersion<Camera>()) {
    cameras = e.FindAll<Camera>();
    seen = e.FoundVersion<Camera>();
  }
  for (Camera* cam : cameras)
    if (cam->isActiveAndEnabled()) return cam;
  return nullptr;
}

Vector2 Camera::WorldToCanvas(Vector2 world) const {
  const Vector2 centre = transform()->position();
  const float h = 2.0f * orthographicSize, w = h * kAspect;
  if (h <= 0) return {Canvas::kWidth * 0.5f, Canvas::kHeight * 0.5f};
  return {(world.x - centre.x) / w * Canvas::kWidth + Canvas::kWidth * 0.5f,
          (world.y - centre.y) / h * Canvas::kHeight + Canvas::kHeight * 0.5f};
}

Vector2 Camera::CanvasToWorld(Vector2 canvas) const {
  const Vector2 centre = transform()->position();
  const float h = 2.0f * orthographicSize, w = h * kAspect;
  return {centre.x + (canvas.x / Canvas::kWidth - 0.5f) * w,
          centre.y + (canvas.y / Canvas::kHeight - 0.5f) * h};
}

// ---------------------------------------------------------------------------------------
// FollowCamera

Transform* FollowCamera::Follow() const {
  GameObject* g = target_.get();
  return g ? g->transform() : nullptr;
}

void FollowCamera::SetFollow(Transform* target) {
  target_ = target ? Ref<GameObject>(target->gameObject()) : Ref<GameObject>();
}

void ViewAnchor::LateUpdate() {
  Transform* t = transform();
  GameObject* holder = t->parent() ? t->parent()->gameObject() : nullptr;
  const Camera* camera = camera_.get();
  if (!camera || camera->gameObject() != holder) {
    camera = nullptr;
    const uint64_t version = Engine::Get().sceneVersion();
    if (holder && (noCameraSeen_ != version || noCameraOn_ != holder))
      camera_ = Ref<Camera>(holder->GetComponent<Camera>());
    camera = camera_.get();
    if (!camera || camera->gameObject() != holder) {
      noCameraSeen_ = version;
      noCameraOn_ = holder;
      return;
    }
  }
  if (!seen_) {
    seen_ = true;
    designY_ = t->localPosition().y;
    designScale_ = t->localScale();
  }
  const CanvasArea& visible = ScreenArea::visible();
  const CanvasArea& safe = ScreenArea::safe();
  // A canvas unit in the camera's own local units (a camera object may be scaled).
  const float parentScale = t->parent()->lossyScale().y;
  const float metres = 2 * camera->orthographicSize / Canvas::kHeight / (parentScale != 0 ? parentScale : 1.0f);
  float y = designY_;
  if (edge == Edge::Top) y += (safe.top - Canvas::kHeight) * metres;
  else if (edge == Edge::Bottom) y += safe.bottom * metres;
  // Written only when it moves: a write stamps a new version for everything that reads poses.
  const Vector3 at = t->localPosition();
  if (at.y != y) t->SetLocalPosition({at.x, y, at.z});
  if (stretchAcross || stretchUp) {
    Vector3 scale = t->localScale();
    if (stretchAcross) scale.x = designScale_.x * visible.width() / Canvas::kWidth;
    if (stretchUp) scale.y = designScale_.y * visible.height() / Canvas::kHeight;
    const Vector3 now = t->localScale();
    if (now.x != scale.x || now.y != scale.y) t->SetLocalScale(scale);
  }
}

void FollowCamera::LateUpdate() {
  Transform* target = Follow();
  if (!target) return;
  Vector3 here = transform()->position();
  Vector2 goal = Vector2(target->position()) + offset;
  // Exponential approach: the same share of the gap closes in the same time, whatever the
  // frame rate; scaled time, so a paused game holds the view still.
  float k = damping <= 0 ? 1.0f : 1.0f - std::exp(-damping * Time::deltaTime);
  if (followX) here.x += (goal.x - here.x) * k;
  if (followY) here.y += (goal.y - here.y) * k;
  transform()->SetPosition(here);
}

namespace {
WorldOffset& TotalShift() {
  static WorldOffset total;
  return total;
}
}  // namespace

void ShiftWorld(Vector2 by) {
  for (Scene* scene : Engine::Get().loadedScenes())
    for (const auto& object : scene->objects()) {
      Transform* t = object->transform();
      if (t->parent() || object->GetComponent<Canvas>()) continue;
      t->SetPosition(t->position() + Vector3(by.x, by.y, 0));
    }
  for (TrailRenderer* trail : Trails()) trail->MoveBy(by);
  for (ParticleSystem* system : Particles()) system->MoveBy(by);
  TotalShift().x += by.x;
  TotalShift().y += by.y;
}

WorldOffset WorldShifted() { return TotalShift(); }

namespace detail {
void ClearParticlesAndTrails() {
  Particles().clear();
  Trails().clear();
  TotalShift() = {};  // the world as it began
}
// Phase 6: called by the effect system of engine/ui after the animators.
void AdvanceParticlesAndTrails(float scaledDt, float unscaledDt) {
  auto& ps = Particles();
  for (size_t i = 0, n = ps.size(); i < n && i < ps.size(); ++i)
    if (ps[i]->isActiveAndEnabled()) ps[i]->Advance(scaledDt, unscaledDt);
  auto& ts = Trails();
  for (size_t i = 0, n = ts.size(); i < n && i < ts.size(); ++i)
    if (ts[i]->isActiveAndEnabled()) ts[i]->Advance(scaledDt);
}
}  // namespace detail

}  // namespace engine
