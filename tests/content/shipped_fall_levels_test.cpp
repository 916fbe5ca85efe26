// The shipped fall levels, played end to end in real headless scenes: with auto-play every
// level 37 to 48 is won whatever the seed, and a player has time to see each of the first
// rows the ball meets before it gets there; the endless fall run keeps scoring with the
// live walls within the generator's bound; without input the white ball's first wall opens
// the continue offer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "modes/FallingBall.h"
#include "playfield/play_fixture.h"

namespace {

using play_test::PlayTest;

constexpr int kFirstFallScene = 45, kLastFallScene = 56, kEndlessFall = 8;
// Seeds a level is played with: a few in the suite; HUEBOUND_FALL_SEEDS=20 for the full sweep.
int Seeds() {
  const char* env = std::getenv("HUEBOUND_FALL_SEEDS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 5;
}
constexpr int kLevelFrameLimit = 30000;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// A player needs this long from a wall coming into view to the ball getting there.
constexpr float kLeastWarningSeconds = 0.8f;
// The walls of the first three rows that come into view: "the start of a level".
constexpr int kStartWalls = 3 * FallingBall::kRowWalls;
// The warning time is watched this long into each run (it costs a look at every wall).
constexpr int kWatchFrames = 30 * 60;

// Every wall the ball touches, by instance, in order.
class TouchRecorder : public engine::Component {
 public:
  std::vector<uint64_t> touched;
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    if (engine::GameObject* o = c.gameObject.get())
      if (Wall* w = o->GetComponent<Wall>()) touched.push_back(w->instanceId());
  }
};

// The part of the view where play is seen, in world metres: between the button tray and
// the header, side to side.
struct Field {
  float left, right, bottom, top;
  bool Shows(const engine::SpriteRenderer& sr) const {
    return sr.boundsMax().y >= bottom && sr.boundsMin().y <= top && sr.boundsMax().x >= left &&
           sr.boundsMin().x <= right;
  }
};

// The field relative to the camera, which carries the tray and does not move the header.
struct FieldBounds {
  float halfWidth, bottom, top;  // metres from the camera's centre
  FieldBounds() {
    const engine::Camera* camera = engine::Camera::main();
    const float cameraY = camera->transform()->position().y;
    float trayTop = -1e9f, headerBottom = engine::Canvas::kHeight;
    for (engine::SpriteRenderer* sr : engine::FindAll<engine::SpriteRenderer>())
      if (sr->gameObject()->name == "Button tray") trayTop = sr->boundsMax().y;
    for (engine::UIRect* r : engine::FindAll<engine::UIRect>())
      if (r->gameObject()->name == "Header") headerBottom = engine::Canvas::kHeight - r->size.y;  // as when shown
    halfWidth = camera->halfWidth();
    bottom = trayTop - cameraY;
    top = camera->CanvasToWorld({0, headerBottom}).y - cameraY;
  }
  Field Now() const {
    const engine::Vector2 c(engine::Camera::main()->transform()->position());
    return {c.x - halfWidth, c.x + halfWidth, c.y + bottom, c.y + top};
  }
};

// Watches when each wall first shows and, for the walls the ball touches, how long after.
class WarningWatch {
 public:
  explicit WarningWatch(TouchRecorder* recorder) : recorder_(recorder) {}
  void Frame(int frame) {
    const Field field = bounds_.Now();
    for (Wall* w : engine::FindAll<Wall>())
      if (!shown_.count(w->instanceId()) && field.Shows(*w->GetComponent<engine::SpriteRenderer>()))
        shown_[w->instanceId()] = {frame, static_cast<int>(shown_.size())};
    for (; used_ < recorder_->touched.size(); ++used_) {
      auto it = shown_.find(recorder_->touched[used_]);
      if (it == shown_.end() || !met_.insert(it->first).second) continue;
      const float seconds = static_cast<float>(frame - it->second.frame) * kFrameSeconds;
      least = std::min(least, seconds);
      if (it->second.order < kStartWalls) leastAtStart = std::min(leastAtStart, seconds);
    }
  }
  float least = 1e9f, leastAtStart = 1e9f;

 private:
  struct Shown {
    int frame, order;
  };
  TouchRecorder* recorder_;
  FieldBounds bounds_;
  std::map<uint64_t, Shown> shown_;
  std::set<uint64_t> met_;
  size_t used_ = 0;
};

class ShippedFallLevel : public PlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedFallLevel, AutoPlayWinsOnEverySeedWithTimeToSeeTheFirstRows) {
  const int scene = GetParam();
  std::vector<int> frames;
  float least = 1e9f, leastAtStart = 1e9f;
  const int seeds = Seeds();
  for (int seed = 1; seed <= seeds; ++seed) {
    // A fresh start each time, as a new process would make it.
    engine::Engine::Reset();
    engine::Random::InitState(static_cast<uint64_t>(seed));
    LoadShipped(scene);
    ASSERT_EQ(TheLevel()->gameMode, 4) << scene;
    SetAutoPlay(true);
    StartPlay();
    auto* recorder = TheBall()->gameObject()->AddComponent<TouchRecorder>();
    WarningWatch watch(recorder);
    int frame = 0;
    for (; frame < kLevelFrameLimit && !WinShown(); ++frame) {
      Step();
      ASSERT_FALSE(LoseShown() || ContinueOffered()) << "scene " << scene << " seed " << seed;
      if (frame < kWatchFrames) watch.Frame(frame);
    }
    ASSERT_TRUE(WinShown()) << "scene " << scene << " seed " << seed << " did not finish";
    EXPECT_LE(TheLevel()->remainingHits(), 0);
    EXPECT_GE(watch.leastAtStart, kLeastWarningSeconds) << "scene " << scene << " seed " << seed;
    frames.push_back(frame);
    least = std::min(least, watch.least);
    leastAtStart = std::min(leastAtStart, watch.leastAtStart);
  }
  std::sort(frames.begin(), frames.end());
  std::printf("scene %d: won %d of %d seeds, frames to win min %d median %d max %d; wall in view to touch: "
              "first rows at least %.2f s, first 30 s at least %.2f s\n",
              scene, static_cast<int>(frames.size()), seeds, frames.front(), frames[frames.size() / 2],
              frames.back(), leastAtStart, least);
}

INSTANTIATE_TEST_SUITE_P(Levels37To48, ShippedFallLevel, ::testing::Range(kFirstFallScene, kLastFallScene + 1));

// The endless run under auto-play: a good contact every so often for 60,000 frames, no
// loss, and the generator's bound on live walls held at every frame (the cap is tested
// once a row, so a row spawned at one under the cap passes it by the rest of the row).
TEST_F(PlayTest, EndlessFallKeepsScoringForSixtyThousandFrames) {
  constexpr int kFrames = 60000, kWindow = 6000;
  LoadShipped(kEndlessFall);
  SetAutoPlay(true);
  StartPlay();
  auto* falling = engine::FindFirst<FallingBall>();
  ASSERT_NE(falling, nullptr);
  int mostLive = 0, hitsAt60k = 0;
  long long scoreAtWindow = 0;
  float fastest = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    Step();
    ASSERT_FALSE(LoseShown() || ContinueOffered()) << "frame " << frame;
    ASSERT_LE(Wall::counter, TheLevel()->maxNoOfWalls + FallingBall::kRowWalls - 1) << "frame " << frame;
    mostLive = std::max(mostLive, Wall::counter);
    const engine::Vector2 v = TheBall()->GetComponent<engine::Rigidbody2D>()->velocity();
    fastest = std::max(fastest, std::sqrt(v.x * v.x + v.y * v.y));
    if (frame % kWindow == 0) {
      ASSERT_GT(Game::score, scoreAtWindow) << "no score between frames " << frame - kWindow << " and " << frame;
      scoreAtWindow = Game::score;
    }
  }
  hitsAt60k = falling->hits;
  EXPECT_GE(hitsAt60k, 150);
  EXPECT_TRUE(Game::started);
  EXPECT_EQ(Game::colorMode, 4);  // past the 100th contact: six colours, swapping
  EXPECT_LE(fastest, FallingBall::kMaxSpeed + 0.05f);  // the cap, and one step of gravity on top
  std::printf("endless fall: %d contacts in %d frames, score %lld, most live walls %d (cap now %d), fastest %.2f m/s\n",
              hitsAt60k, kFrames, Game::score, mostLive, TheLevel()->maxNoOfWalls, fastest);
}

TEST_F(PlayTest, WithoutInputTheWhiteBallsFirstFallContactOffersTheContinue) {
  for (int scene : {kEndlessFall, kFirstFallScene, kLastFallScene}) {
    engine::Engine::Reset();
    LoadShipped(scene);
    StartPlay();
    auto* recorder = TheBall()->gameObject()->AddComponent<TouchRecorder>();
    ASSERT_GE(StepUntil([] { return ContinueOffered() || LoseShown() || WinShown(); }, 3000), 0) << scene;
    EXPECT_TRUE(ContinueOffered()) << scene;
    EXPECT_EQ(recorder->touched.size(), 1u) << scene;
    EXPECT_EQ(Game::score, 0) << scene;
    EXPECT_EQ(TheBall()->code(), Ball::kWhite) << scene;
  }
}

}  // namespace
