// The shipped in-box scenes, played in real headless scenes: with auto-play every level 13
// to 24 is won whatever the seed, no flight at the start of a level is too quick for a
// person to follow, and every flight ends on the wall the mark showed; the box, its walls and the ball lie in full view between the header and
// the button tray; the endless in-box run passes 150 contacts and keeps scoring for 60,000
// frames; without input the white ball's first contact opens the continue offer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "modes/InBoxBall.h"
#include "playfield/play_fixture.h"

namespace {

using play_test::PlayTest;

constexpr int kFirstLevelScene = 21, kLastLevelScene = 32, kEndlessScene = 6;
// Frames of 1/60 s a level may take before the test calls it stuck.
constexpr int kLevelFrameLimit = 20000;
// The least time (seconds) from a launch to the contact it ends in while a level is young,
// and how many flights count as its start.
constexpr float kMinFlightSeconds = 0.6f;
constexpr size_t kStartFlights = 8;

// Times every contact of the ball (walls and the outer frame alike: each ends a flight and
// starts the next).
// Also notes each wall contact that was not on the wall the ball had been sent to (the
// marked one), unless the launch was reversed away from a near target.
class FlightRecorder : public engine::Component {
 public:
  std::vector<float> contactTimes;
  std::vector<int> offTarget;  // indices into contactTimes
  int wallContacts = 0;
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    engine::GameObject* other = c.gameObject.get();
    // Two colliders met in one step are one arrival.
    if (contactTimes.empty() || contactTimes.back() != engine::Time::time) contactTimes.push_back(engine::Time::time);
    if (other && other->GetComponent<Wall>()) {
      ++wallContacts;
      if (aimed && other != aimed.get()) offTarget.push_back(static_cast<int>(contactTimes.size()) - 1);
    }
    // After the controller's handler, which ran first: where the ball goes next.
    Level* level = engine::FindFirst<Level>();
    aimed = nullptr;
    if (level && !InBoxBall::isOppositeDirection && level->wallSelect >= 0 &&
        level->wallSelect < static_cast<int>(level->walls.size()) && level->walls[level->wallSelect])
      aimed = level->walls[level->wallSelect]->gameObject();
  }
  engine::Ref<engine::GameObject> aimed;
  // Seconds of each flight, the first from the start of play.
  std::vector<float> Flights(float start) const {
    std::vector<float> out;
    float from = start;
    for (float t : contactTimes) {
      out.push_back(t - from);
      from = t;
    }
    return out;
  }
};

class InBoxShippedTest : public PlayTest {
 protected:
  void TearDown() override {
    PlayTest::TearDown();
    if (!memoryDir.empty()) std::filesystem::remove_all(memoryDir);
    memoryDir.clear();
  }
  std::string memoryDir;
  FlightRecorder* Load(int scene) {
    LoadShipped(scene);
    if (!TheBall()) return nullptr;
    auto* recorder = TheBall()->gameObject()->AddComponent<FlightRecorder>();
    recorder->aimed = TheLevel()->walls[TheLevel()->wallSelect]->gameObject();
    return recorder;
  }
};

class ShippedInBoxLevel : public InBoxShippedTest, public ::testing::WithParamInterface<int> {};

// Every seed draws other targets; all of them must lead to the win.
TEST_P(ShippedInBoxLevel, AutoPlayWinsOverTwentySeedsAndTheStartIsNeverTooQuickToFollow) {
  // The sanitizer build hunts memory faults, not unlucky seeds, at a sixth of the speed.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kSeeds = 3;
#else
  constexpr int kSeeds = 20;
#endif
  const int scene = GetParam();
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("scene " + std::to_string(scene) + " seed " + std::to_string(seed));
    TearDown();
    SetUp();
    engine::Random::InitState(static_cast<uint64_t>(seed));
    FlightRecorder* flights = Load(scene);
    ASSERT_NE(flights, nullptr);
    ASSERT_EQ(TheLevel()->gameMode, 2);
    const size_t walls = TheLevel()->walls.size();
    SetAutoPlay(true);
    StartPlay();
    const float start = engine::Time::time;
    const int frames = StepUntil([] { return WinShown() || LoseShown() || ContinueOffered(); }, kLevelFrameLimit);
    ASSERT_GE(frames, 0) << "did not finish";
    ASSERT_TRUE(WinShown());
    EXPECT_TRUE(TheLevel()->walls.empty());
    const std::vector<float> f = flights->Flights(start);
    ASSERT_GE(f.size(), walls);
    const float quickest = *std::min_element(f.begin(), f.begin() + std::min(f.size(), kStartFlights));
    EXPECT_GE(quickest, kMinFlightSeconds);
    // The ball arrives where the mark showed it would.
    EXPECT_TRUE(flights->offTarget.empty()) << flights->offTarget.size() << " contacts off the marked wall";
    std::printf("scene %d seed %d: won in %d frames, %d wall contacts, %zu flights, quickest at the start %.2f s, "
                "overall %.2f s, %zu off the mark\n",
                scene, seed, frames, flights->wallContacts, f.size(), quickest, *std::min_element(f.begin(), f.end()),
                flights->offTarget.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Levels13To24, ShippedInBoxLevel, ::testing::Range(kFirstLevelScene, kLastLevelScene + 1));

// The part of the view where play is seen: between the button tray and the header, side to
// side, in world metres.
struct Field {
  float left, right, bottom, top;
};

Field PlayField() {
  const engine::Camera* camera = engine::Camera::main();
  float trayTop = -1e9f, headerBottom = engine::Canvas::kHeight;
  for (engine::SpriteRenderer* sr : engine::FindAll<engine::SpriteRenderer>())
    if (sr->gameObject()->name == "Button tray") trayTop = sr->boundsMax().y;
  for (engine::UIRect* r : engine::FindAll<engine::UIRect>())
    if (r->gameObject()->name == "Header") headerBottom = engine::Canvas::kHeight - r->size.y;  // as when shown
  const engine::Vector2 centre(camera->transform()->position());
  return {centre.x - camera->halfWidth(), centre.x + camera->halfWidth(), trayTop,
          camera->CanvasToWorld({0, headerBottom}).y};
}

bool InField(const engine::SpriteRenderer* sr, const Field& f) {
  return sr->boundsMin().x >= f.left && sr->boundsMax().x <= f.right && sr->boundsMin().y >= f.bottom &&
         sr->boundsMax().y <= f.top;
}

class ShippedInBoxView : public InBoxShippedTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedInBoxView, TheBoxItsWallsAndTheBallAreInFullView) {
  const int scene = GetParam();
  Load(scene);
  const Field field = PlayField();
  engine::GameObject* box = nullptr;
  for (engine::SpriteRenderer* sr : engine::FindAll<engine::SpriteRenderer>())
    if (sr->gameObject()->name == "Box") box = sr->gameObject();
  ASSERT_NE(box, nullptr) << "scene " << scene;
  EXPECT_TRUE(InField(box->GetComponent<engine::SpriteRenderer>(), field)) << "scene " << scene;
  EXPECT_TRUE(InField(TheBall()->GetComponent<engine::SpriteRenderer>(), field)) << "scene " << scene;
  for (Wall* w : engine::FindAll<Wall>())
    EXPECT_TRUE(InField(w->GetComponent<engine::SpriteRenderer>(), field))
        << "scene " << scene << ": " << w->gameObject()->name;
  // The target is marked before the ball sets off.
  engine::GameObject* mark = nullptr;
  for (engine::SpriteRenderer* sr : engine::FindAll<engine::SpriteRenderer>())
    if (sr->gameObject()->name == "Target mark") mark = sr->gameObject();
  ASSERT_NE(mark, nullptr);
  Step();
  EXPECT_TRUE(mark->GetComponent<engine::SpriteRenderer>()->enabled());
  Wall* target = TheLevel()->walls[TheLevel()->wallSelect].get();
  EXPECT_EQ(mark->transform()->position(), target->transform()->position());
}

INSTANTIATE_TEST_SUITE_P(EndlessAndLevels13To24, ShippedInBoxView,
                         ::testing::Values(6, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32));

TEST_F(InBoxShippedTest, EndlessRunPassesOneHundredFiftyContactsAndKeepsScoring) {
  constexpr int kFrames = 60000, kWindow = 5000;
  // Each new record is saved at once, thousands of times in this run: kept in memory where
  // the machine has a memory file system, so the run does not wait on the disk.
  if (std::filesystem::is_directory("/dev/shm")) {
    char pattern[] = "/dev/shm/huebound-endless-XXXXXX";
    if (mkdtemp(pattern)) {
      memoryDir = pattern;
      engine::Application::SetPersistentDataPath(memoryDir);
    }
  }
  FlightRecorder* flights = Load(kEndlessScene);
  ASSERT_NE(flights, nullptr);
  SetAutoPlay(true);
  StartPlay();
  long long lastScore = Game::score;
  for (int frame = 1; frame <= kFrames; ++frame) {
    Step();
    ASSERT_FALSE(LoseShown() || ContinueOffered()) << "frame " << frame << ", " << flights->wallContacts << " contacts";
    if (frame % kWindow == 0) {
      ASSERT_GT(Game::score, lastScore) << "no score between frames " << frame - kWindow << " and " << frame;
      lastScore = Game::score;
    }
  }
  EXPECT_GE(flights->wallContacts, 150);
  EXPECT_EQ(TheLevel()->walls.size(), engine::FindAll<Wall>().size()) << "endless walls stay";
  std::printf("endless in-box: %d wall contacts in %d frames, score %lld, speed %.2f\n", flights->wallContacts, kFrames,
              Game::score, Ball::speed);
}

TEST_F(InBoxShippedTest, WithoutInputTheFirstWallOffersTheContinue) {
  FlightRecorder* flights = Load(kEndlessScene);
  StartPlay();
  ASSERT_GE(StepUntil([] { return ContinueOffered(); }, 1200), 0);
  EXPECT_EQ(flights->wallContacts, 1);
  EXPECT_EQ(Game::score, 0);
}

}  // namespace
