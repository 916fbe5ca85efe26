// The offline ad service on a real headless loop: readiness, the house video card, the
// banner strip, the forced modes and how callbacks reach their listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/Advertisement.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "support/HeadlessGame.h"

namespace {

using engine::ads::Advertisement;
using engine::ads::OfflineMode;
using engine::ads::ShowResult;

// Writes each callback down as a string in order of arrival, such as "finish video 2". The last
// number is the ShowResult: 0 failed, 1 skipped, 2 finished. Being a component, it can also serve
// as the owner whose destruction ends the callbacks.
class Recorder : public engine::Component, public engine::ads::Listener {
 public:
  std::vector<std::string> calls;
  void OnAdsReady(const std::string& p) override { calls.push_back("ready " + p); }
  void OnAdsDidError(const std::string&) override { calls.push_back("error"); }
  void OnAdsDidStart(const std::string& p) override { calls.push_back("start " + p); }
  void OnAdsDidFinish(const std::string& p, ShowResult r) override {
    calls.push_back("finish " + p + " " + std::to_string(static_cast<int>(r)));
  }
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

class OfflineServiceTest : public testing_support::HeadlessGame {
 protected:
  // Reachability and the ad service are shared by the whole process, so both are put in a known
  // state before the recorder is made.
  void SetUp() override {
    HeadlessGame::SetUp();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Advertisement::Reset();
    recorder = engine::CreateGameObject("Listener")->AddComponent<Recorder>();
  }
  void TearDown() override {
    Advertisement::Reset();
    HeadlessGame::TearDown();
  }
  engine::ads::AdService& Service() { return Advertisement::service(); }
  // The mode is chosen first, and the listener registers before Initialize so that it cannot miss
  // the first ready callbacks. The recorder is passed twice: as the listener and as the object
  // whose life bounds the registration.
  void Init(OfflineMode mode) {
    Advertisement::SetOfflineMode(mode);
    Service().AddListener(recorder, recorder);
    Service().Initialize("1234567", false);
  }
  Recorder* recorder = nullptr;
};

TEST_F(OfflineServiceTest, PlacementsBecomeReadyASecondAfterInitialisationAndAreAnnouncedOnce) {
  Init(OfflineMode::Normal);
  EXPECT_FALSE(Service().IsReady("rewardedVideo"));
  // At 60 steps a second, 55 steps fall just short of the loading second and the 10 after them
  // pass it. The further 30 would reveal a repeated announcement.
  Step(55);
  EXPECT_FALSE(Service().IsReady("rewardedVideo"));
  Step(10);
  EXPECT_TRUE(Service().IsReady("rewardedVideo"));
  Step(30);
  EXPECT_EQ(recorder->Count("ready rewardedVideo"), 1);
}

TEST_F(OfflineServiceTest, AVideoWatchedToTheEndFinishesAfterFiveSeconds) {
  Init(OfflineMode::Normal);
  Step(61);
  Service().Show("rewardedVideo");
  EXPECT_TRUE(recorder->calls.empty() || recorder->calls.back() == "ready rewardedVideo")
      << "callbacks wait for the loop";
  // Callbacks are queued by Show and delivered by the loop, so the start arrives with this step
  // and not before it.
  Step();
  EXPECT_EQ(recorder->Count("start rewardedVideo"), 1);
  ASSERT_NE(Advertisement::offlineCard(), nullptr);
  EXPECT_TRUE(Advertisement::offlineCard()->activeSelf());
  EXPECT_FALSE(Service().IsReady("video")) << "one card at a time";
  // With the step above this makes 298 steps since Show, just under the 300 of a five-second
  // video; the next 4 bring it to 302, just past the end.
  Step(60 * 5 - 3);
  EXPECT_EQ(recorder->Count("finish rewardedVideo 2"), 0);
  Step(4);
  EXPECT_EQ(recorder->Count("finish rewardedVideo 2"), 1);
  EXPECT_FALSE(Advertisement::offlineCard()->activeSelf());
  // Leaves room for the second the next card takes to load.
  Step(120);
  EXPECT_EQ(recorder->calls.back(), "ready rewardedVideo") << "the next card loads after the show";
}

// Only the card that pays promises a reward; the interstitial card only counts down.
TEST_F(OfflineServiceTest, OnlyTheRewardedCardPromisesAReward) {
  engine::ads::HouseCreative creative;
  // Names the placement that pays; the card compares against it to choose between the two
  // countdown texts.
  creative.rewardedPlacement = "rewardedVideo";
  Advertisement::SetHouseCreative(creative);
  Init(OfflineMode::Normal);
  Step(61);
  for (auto [placement, countdown] : {std::pair{"rewardedVideo", "Reward in 5 s"}, std::pair{"video", "Closes in 5 s"}}) {
    SCOPED_TRACE(placement);
    Service().Show(placement);
    // One step puts the card up while its countdown still reads the full 5 seconds.
    Step();
    ASSERT_NE(Advertisement::offlineCard(), nullptr);
    auto* text = Advertisement::offlineCard()->transform()->Find("Countdown")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(text->text, countdown);
    Step(60 * 5 + 2);
    Step(120);  // the next card loads
  }
}

TEST_F(OfflineServiceTest, ClosingTheCardEarlySkipsTheVideo) {
  Init(OfflineMode::Normal);
  Step(61);
  Service().Show("rewardedVideo");
  Step(60);
  auto* close = Advertisement::offlineCard()->transform()->Find("Close")->gameObject()->GetComponent<engine::Button>();
  // Drives the button directly, without pointer input. A release inside the control counts as a
  // click, which ends the show as skipped.
  close->Press();
  close->Release(true);
  Step();
  EXPECT_EQ(recorder->Count("finish rewardedVideo 1"), 1);
  EXPECT_EQ(recorder->Count("finish rewardedVideo 2"), 0);
  EXPECT_FALSE(Advertisement::offlineCard()->activeSelf());
}

TEST_F(OfflineServiceTest, TheCardTakesEveryPressWhileItShows) {
  Init(OfflineMode::Normal);
  engine::GameObject* canvas = engine::CreateGameObject("Game canvas");
  // The canvas is centred on a 1080 by 1920 screen and covers it whole, so a tap anywhere reaches
  // its button unless something above takes the press.
  canvas->transform()->SetPosition({540, 960, 0});
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 30;
  canvas->AddComponent<engine::UIRect>()->size = {1080, 1920};
  int gamePresses = 0;
  canvas->AddComponent<engine::Button>()->onClick.push_back([&] { ++gamePresses; });
  // Press and release go out in separate steps, so the loop sees the pointer go down in one frame
  // and up in a later one.
  auto tap = [this](engine::Vector2 at) {
    engine::Input::Queue({engine::InputEventType::PointerDown, engine::KeyCode::None, 0, at});
    Step();
    engine::Input::Queue({engine::InputEventType::PointerUp, engine::KeyCode::None, 0, at});
    Step();
  };
  tap({540, 960});
  EXPECT_EQ(gamePresses, 1);
  // The first tap already took two steps, so this makes 62 since Init, past the loading second.
  Step(60);
  Service().Show("video");
  Step();
  tap({540, 960});
  EXPECT_EQ(gamePresses, 1) << "the game beneath the card hears nothing";
  // y grows upwards, so this is (970, 1810), 110 units in from the top and right edges.
  tap({1080 - 110, 1920 - 110});  // the close control in the top right corner
  EXPECT_EQ(recorder->Count("finish video 1"), 1);
  tap({540, 960});
  EXPECT_EQ(gamePresses, 2);
}

TEST_F(OfflineServiceTest, ForcedModesEndEveryShowTheirWay) {
  struct Case { OfflineMode mode; bool ready; const char* finish; };
  const Case cases[] = {
      {OfflineMode::Ready, true, "finish video 2"},
      {OfflineMode::Skip, true, "finish video 1"},
      {OfflineMode::Fail, true, "finish video 0"},
      {OfflineMode::Unready, false, "finish video 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Destroys the recorder of the previous pass along with the other objects, so a new one must
    // exist before Init registers it.
    engine::Engine::Reset();
    Advertisement::Reset();
    recorder = engine::CreateGameObject("Listener")->AddComponent<Recorder>();
    Init(c.mode);
    Step();
    EXPECT_EQ(Service().IsReady("video"), c.ready);
    // Called even in the Unready mode, where the show must still end, as failed, so that a waiting
    // caller gets its answer.
    Service().Show("video");
    Step(3);
    EXPECT_EQ(recorder->Count(c.finish), 1);
    int finishes = 0;
    // rfind with position 0 matches only at the start of the string, so this counts finishes with
    // any result and would catch an extra one of another kind.
    for (auto& call : recorder->calls) finishes += call.rfind("finish", 0) == 0;
    EXPECT_EQ(finishes, 1) << "a show ends in exactly one finish";
  }
}

TEST_F(OfflineServiceTest, OfflineModeTakesTheNetworkAway) {
  Init(OfflineMode::Offline);
  Step(120);
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(Service().IsReady("rewardedVideo"));
  // Reset also gives back the network that the mode took away; without that, later tests would run
  // unreachable.
  Advertisement::Reset();
  EXPECT_NE(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
}

TEST_F(OfflineServiceTest, NothingIsReadyWithoutNetwork) {
  Init(OfflineMode::Ready);
  // Taken away before the loop runs, so nothing has been announced yet and the single ready
  // callback counted below can only come from the network's return.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  Step();
  EXPECT_FALSE(Service().IsReady("rewardedVideo"));
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  Step();
  EXPECT_TRUE(Service().IsReady("rewardedVideo"));
  EXPECT_EQ(recorder->Count("ready rewardedVideo"), 1);
}

TEST_F(OfflineServiceTest, ListenersWhoseOwnerIsGoneHearNothing) {
  Init(OfflineMode::Ready);
  Step();
  Service().Show("video");
  // Destroyed between Show and the step that would deliver its callbacks. The recorder pointer
  // must not be used after this, so the rest of the test listens through a second one.
  engine::Destroy(recorder->gameObject());
  Step(3);  // the finish is delivered to nobody, without a crash
  auto* second = engine::CreateGameObject("Second")->AddComponent<Recorder>();
  Service().AddListener(second, second);
  // A second show can only finish if the first ended properly with nobody listening.
  Service().Show("video");
  Step(3);
  EXPECT_EQ(second->Count("finish video 2"), 1);
}

TEST_F(OfflineServiceTest, BannerStripSitsAtTheBottomCentreAndHidesKeepingItself) {
  Init(OfflineMode::Ready);
  Step();
  Service().BannerSetPosition(engine::ads::BannerPosition::BottomCenter);
  Service().BannerShow("BannerAd");
  ASSERT_TRUE(Service().isBannerVisible());
  engine::GameObject* strip = Advertisement::offlineBanner();
  EXPECT_FLOAT_EQ(strip->transform()->position().x, engine::Canvas::kWidth / 2);
  EXPECT_LT(strip->transform()->position().y, 200.0f);
  Service().BannerHide(true);
  EXPECT_FALSE(Service().isBannerVisible());
  // The same object comes back after hiding, so the strip is switched off and not destroyed, and
  // BannerShow can bring it back.
  EXPECT_EQ(Advertisement::offlineBanner(), strip);
  Service().BannerShow("BannerAd");
  EXPECT_TRUE(Service().isBannerVisible());
}

}  // namespace
