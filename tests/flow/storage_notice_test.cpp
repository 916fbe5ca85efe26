// The notice that progress is not being kept, in real headless scenes: what it says for each
// status, once for each change, over every screen, and how it leaves without holding up play.
#include "content/UiDump.h"
#include "engine/app/Input.h"
#include "flow/StorageNotice.h"
#include "flow/scene_fixture.h"

namespace flow_test {
namespace {

using engine::Application;
using Storage = engine::Application::Storage;

class StorageNoticeTest : public SceneTest {
 protected:
  static StorageNotice* Notice() { return engine::FindFirst<StorageNotice>(); }
  // The notice's sentence as --dump-ui lists it; empty while it does not show.
  static std::string Shown() {
    const nlohmann::json dump = content::DescribeUi();
    for (const auto& item : dump["items"])
      if (item["name"] == "Storage notice") return item["text"];
    return "";
  }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60) + 1); }
};

TEST_F(StorageNoticeTest, SaysEachChangeOnceInPlainWordsAndNothingWhileProgressIsKept) {
  Load(kHome);
  ASSERT_NE(Notice(), nullptr);
  EXPECT_EQ(Shown(), "") << "all is well at the start";

  struct Case { Storage state; const char* why; const char* words; };
  const Case cases[] = {
      {Storage::failing, "the disk is full", "Progress could not be saved: the disk is full"},
      {Storage::failing, "the save folder is read-only", "Progress could not be saved: the save folder is read-only"},
      {Storage::elsewhere, "", "Progress is not being kept: the game is open in another window"},
      {Storage::elsewhere, "the game is open in another tab", "Progress is not being kept: the game is open in another tab"},
      {Storage::unavailable, "this browser keeps no site data",
       "Progress will not be kept: this browser keeps no site data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    Application::ReportStorage(c.state, c.why);
    Step();
    EXPECT_EQ(Shown(), c.words);
    StepSeconds(StorageNotice::showSeconds);
    EXPECT_EQ(Shown(), "") << "it leaves by itself";
    Application::ReportStorage(c.state, c.why);
    Step();
    EXPECT_EQ(Shown(), "") << "the same status again is no change: said once";
  }

  Application::ReportStorage(Storage::failing, "the disk is full");
  Step();
  Application::ReportStorage(Storage::kept);
  Step();
  EXPECT_EQ(Shown(), "") << "progress kept again: the notice goes at once";
}

TEST_F(StorageNoticeTest, ShowsOverEveryScreenAndStaysAcrossASceneChange) {
  for (int scene : {kOpening, kHome, kStore, kNormalSelect, kEndlessSelect, kEndlessJump, kLevel1}) {
    SCOPED_TRACE(scene);
    Load(scene);
    Application::ReportStorage(Storage::failing, "scene " + std::to_string(scene));
    Step();
    EXPECT_EQ(Shown(), "Progress could not be saved: scene " + std::to_string(scene));
  }
  Load(kHome);
  EXPECT_NE(Shown(), "") << "a scene load does not cut it short";
  StepSeconds(StorageNotice::showSeconds);
  EXPECT_EQ(Shown(), "");
}

// It takes no press: the tap that sends it away starts play beneath it, as it would without it.
TEST_F(StorageNoticeTest, ATapAnywhereSendsItAwayAndStillReachesTheGame) {
  Load(kLevel1);
  Application::ReportStorage(Storage::elsewhere);
  Step();
  ASSERT_TRUE(Notice()->showing());
  ASSERT_TRUE(TapToStartShown());
  const engine::Vector2 onTheNotice{engine::Canvas::kWidth / 2, engine::Canvas::kHeight / 2 + 700};
  engine::Input::Queue({engine::InputEventType::PointerDown, engine::KeyCode::None, 0, onTheNotice});
  Step();
  engine::Input::Queue({engine::InputEventType::PointerUp, engine::KeyCode::None, 0, onTheNotice});
  Step();
  EXPECT_FALSE(Notice()->showing());
  EXPECT_FALSE(TapToStartShown()) << "the tap reached the game";
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

}  // namespace
}  // namespace flow_test
