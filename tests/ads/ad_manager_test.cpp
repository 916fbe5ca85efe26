// The ad manager in real headless scenes: the singleton, the banner by scene, interstitial
// pacing, every rewarded-video result and the no-internet notice. A scripted service lets
// each test decide what is ready and how each show ends.
#include <cstdlib>
#include <fstream>
#include <set>

#include "ads/AdSettings.h"
#include "flow/scene_fixture.h"

namespace flow_test {
namespace {

using engine::ads::Advertisement;
using engine::ads::ShowResult;

// A service that does only what the test tells it; callbacks go out when the test says.
class ScriptedService : public engine::ads::AdService {
 public:
  // Placements that IsReady reports as loaded. The service never changes this set itself, so a
  // placement stays ready for show after show until the test assigns another set.
  std::set<std::string> ready;
  std::vector<std::string> shows;
  std::string initializedWith;
  bool showing = false;
  bool bannerVisible = false;
  engine::ads::Listener* listener = nullptr;

  // Keeps one listener, the latest to register, and ignores the owner argument. Finish calls
  // through this pointer unchecked, so a scene with a manager must be loaded before a test ends a
  // show.
  void AddListener(engine::ads::Listener* l, const engine::Object*) override { listener = l; }
  void Initialize(const std::string& id, bool) override { initializedWith = id; }
  bool isInitialized() const override { return !initializedWith.empty(); }
  // One running show makes both placements unready, which is how a second request during a video
  // is told apart from the first. Finish, or a test clearing showing by hand, lifts this.
  bool IsReady(const std::string& p) const override { return !showing && ready.count(p) > 0; }
  // Records the request without checking ready and sends no callback, so shows counts exactly the
  // requests that reached the service and the video runs until the test ends it.
  void Show(const std::string& p) override {
    shows.push_back(p);
    showing = true;
  }
  bool isShowing() const override { return showing; }
  void BannerSetPosition(engine::ads::BannerPosition) override {}
  void BannerShow(const std::string&) override { bannerVisible = true; }
  void BannerHide(bool) override { bannerVisible = false; }
  bool isBannerVisible() const override { return bannerVisible; }

  // Clears showing before the callback, so a listener that asks IsReady or starts another show
  // from inside OnAdsDidFinish finds the service idle.
  void Finish(const std::string& p, ShowResult r) {
    showing = false;
    listener->OnAdsDidFinish(p, r);
  }
};

class AdManagerTest : public SceneTest {
 protected:
  // Must run before the first Load, because the manager registers with and initialises whichever
  // service is set when its scene starts. Ownership moves to Advertisement; the raw pointer taken
  // before the move is valid only while that service stays installed.
  void UseScriptedService() {
    auto s = std::make_unique<ScriptedService>();
    service = s.get();
    Advertisement::SetService(std::move(s));
  }
  // Counts warnings whose whole text equals the argument, over everything logged since the entries
  // were last cleared. Tests that check a count per pass clear them first.
  int Warnings(const std::string& text) const {
    int n = 0;
    for (auto& e : engine::Debug::entries()) n += e.level == engine::LogLevel::Warning && e.message == text;
    return n;
  }
  bool NoticeShown() { return Ads()->noInternet && Ads()->noInternet->activeSelf(); }
  bool NoVideoShown() { return Ads()->noVideo && Ads()->noVideo->activeSelf(); }
  ScriptedService* service = nullptr;
};

// Compared with == in Warnings, so it must match the manager's message to the last character.
constexpr const char* kFailed = "The ad did not finish due to an error.";

TEST_F(AdManagerTest, ACopyInALaterSceneDestroysItselfAndTheFirstLivesOn) {
  Load(kHome);
  AdManager* first = Ads();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->scene()->isPersistent());
  engine::Ref<AdManager> kept(first);
  // Ends on the home scene again, the one that created the first manager, so a second copy from
  // the same scene is covered too. Comparing with kept shows that the survivor is the first object
  // and not a newer one that replaced it.
  for (int scene : {kStore, kLevel1, kHome}) {
    Load(scene);
    EXPECT_EQ(engine::FindAll<AdManager>().size(), 1u);
    EXPECT_EQ(Ads(), kept.get());
    EXPECT_EQ(engine::FindAll<Game>().size(), 1u);
  }
  EXPECT_TRUE(kept->noInternet) << "the notice lives on the surviving object";
}

TEST_F(AdManagerTest, BannerShowsInMenusAndHidesInPlay) {
  Load(kHome);
  EXPECT_FALSE(Advertisement::service().isBannerVisible()) << "the house banner needs a second to load";
  ASSERT_TRUE(StepUntil([] { return Advertisement::service().isBannerVisible(); }, 120));
  Load(kLevel1);
  EXPECT_FALSE(Advertisement::service().isBannerVisible());
  Load(kNormalSelect);
  EXPECT_TRUE(Advertisement::service().isBannerVisible());
}

TEST_F(AdManagerTest, AReadyBannerRunsTimeAgainInMenus) {
  // Scene options are read by Load, so the mode has to be chosen before it.
  sceneOptions.ads = "ready";
  Load(kLevel1);
  engine::Time::timeScale = 0;
  engine::SceneManager::LoadScene(kEndlessSelect);  // straight, without the menu load's reset
  Step(2);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_TRUE(Advertisement::service().isBannerVisible());
}

TEST_F(AdManagerTest, ManagerInitialisesTheServiceWithTheConfiguredGameId) {
  UseScriptedService();
  // The variable belongs to the whole process. It is set before Load, where the manager
  // initialises the service, and removed right after so that later tests do not inherit the
  // identifier.
  setenv(AdSettings::environmentVariable, "7654321", 1);
  Load(kHome);
  unsetenv(AdSettings::environmentVariable);
  EXPECT_EQ(service->initializedWith, "7654321");
  EXPECT_FALSE(Ads()->testMode);
}

TEST_F(AdManagerTest, InterstitialPacingFollowsThePlaySceneStarts) {
  UseScriptedService();
  service->ready = {"video"};
  struct Case { int counter; bool shows; };
  // Counters 0 and 2 must not show and 4 and 5 must. The value between them, 3, is left to chance
  // by the manager and has its own statistical test below.
  for (Case c : {Case{0, false}, Case{2, false}, Case{4, true}, Case{5, true}}) {
    SCOPED_TRACE(c.counter);
    Load(kLevel1);
    service->shows.clear();
    // Set after Load, so whatever starting a play scene does to the counter cannot disturb the
    // case.
    AdManager::counterAds = c.counter;
    Ui()->LoadNormalLevelsSceneWithAds();
    EXPECT_EQ(service->shows.size(), c.shows ? 1u : 0u);
    EXPECT_EQ(AdManager::counterAds, c.shows ? 0 : c.counter);
    if (c.shows) {
      // A scene change already requested would take effect in this step, so still being in the
      // level proves that the load waits for Finish.
      Step();
      EXPECT_EQ(Active(), kLevel1) << "the scene waits for the video";
      service->Finish("video", ShowResult::Finished);
    }
    Step();
    EXPECT_EQ(Active(), kNormalSelect);
  }
}

// With an even chance, 400 trials give 200 shows on average with a standard deviation of 10. The
// limits of 160 and 240 lie four deviations out, so a fair draw almost never fails while a clearly
// skewed one does.
TEST_F(AdManagerTest, AfterExactlyThreeStartsHalfTheReturnsShowAnInterstitial) {
  UseScriptedService();
  service->ready = {"video"};
  Load(kLevel1);
  int shown = 0;
  constexpr int kTrials = 400;
  for (int i = 0; i < kTrials; ++i) {
    // Restored for each trial because a shown interstitial sets the counter back to 0.
    AdManager::counterAds = 3;
    size_t before = service->shows.size();
    Ads()->DisplayInterstitialAdWithCounter();
    if (service->shows.size() > before) {
      ++shown;
      EXPECT_EQ(AdManager::counterAds, 0);
      // Ends the show without Finish: no callback reaches the manager, so no scene change is
      // triggered, yet IsReady is true again for the next trial.
      service->showing = false;
    } else {
      EXPECT_EQ(AdManager::counterAds, 3);
    }
  }
  EXPECT_GT(shown, kTrials * 4 / 10);
  EXPECT_LT(shown, kTrials * 6 / 10);
}

TEST_F(AdManagerTest, ChosenInterstitialResetsTheCounterEvenWhenNotReady) {
  UseScriptedService();  // nothing ready
  Load(kEndlessJump);
  // A counter of 5 is past the random value, so the interstitial is certain to be chosen and only
  // the lack of a ready video stops it. The player must still reach the select screen at once.
  AdManager::counterAds = 5;
  Ui()->LoadEndlessSceneWithAds();
  EXPECT_EQ(AdManager::counterAds, 0);
  EXPECT_TRUE(service->shows.empty());
  Step();
  EXPECT_EQ(Active(), kEndlessSelect);
}

TEST_F(AdManagerTest, EveryInterstitialEndingLoadsTheSelectScreen) {
  UseScriptedService();
  service->ready = {"video"};
  for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
    SCOPED_TRACE(static_cast<int>(r));
    // Clears the warnings of the previous pass; otherwise the failure from the first result would
    // be counted again under Skipped and Finished.
    engine::Debug::ClearEntries();
    Load(kLevel1);
    AdManager::counterAds = 4;
    Ui()->LoadNormalLevelsSceneWithAds();
    service->Finish("video", r);
    Step();
    EXPECT_EQ(Active(), kNormalSelect);
    EXPECT_EQ(Warnings(kFailed), r == ShowResult::Failed ? 1 : 0);
  }
}

TEST_F(AdManagerTest, FinishedRewardedVideoPaysByRewardMode) {
  UseScriptedService();
  service->ready = {"rewardedVideo"};

  // Continue: the run goes on.
  Load(kLevel1);
  // Puts the run in its stopped state, so that started turning true can only come from the reward.
  Game::started = false;
  Ui()->ActiveContinueScreen();
  Ui()->DispalyRewardAd();
  ASSERT_EQ(service->shows, std::vector<std::string>{"rewardedVideo"});
  service->Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_TRUE(Game::started);
  EXPECT_FALSE(Canvas()->animator->GetBool("continueIn"));

  // Multiplier: the result panel's coins, once.
  Load(kLevel1);
  Game::coins(0);
  Game::score = 10;
  Ui()->ActiveLoseScreen();
  Step();
  ASSERT_EQ(AdManager::rewardMode, 1);
  // The multiplier is read from the panel instead of being assumed. With a score of 10 and no
  // coins to begin with, a multiplier of 3 would have to leave 30.
  int m = engine::FindFirst<WinLosePanel>()->multiplier;
  Ui()->DispalyRewardAd();
  service->Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(Game::coins(), 10 * m);

  // Store: the free coins, with the button sound.
  Load(kStore);
  AdManager::rewardMode = 2;
  // Taken before the request and compared as a difference, so sounds played earlier in the test do
  // not matter.
  int sounds = engine::Audio::CountOneShots(Ui()->buttonSound->name);
  Ui()->DispalyRewardAd();
  service->Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->buttonSound->name), sounds + 1);
}

TEST_F(AdManagerTest, SkippedOrFailedRewardedVideoPaysNothing) {
  UseScriptedService();
  service->ready = {"rewardedVideo"};
  Load(kLevel1);
  Game::started = false;
  Ui()->ActiveContinueScreen();

  Ui()->DispalyRewardAd();
  service->Finish("rewardedVideo", ShowResult::Skipped);
  EXPECT_EQ(Warnings("add skipped"), 1);
  EXPECT_FALSE(Game::started);
  EXPECT_FALSE(NoticeShown());

  // The same offer can be taken again after a skip, since Finish made the service idle and the
  // placement is still in ready.
  Ui()->DispalyRewardAd();
  service->Finish("rewardedVideo", ShowResult::Failed);
  EXPECT_EQ(Warnings(kFailed), 1);
  EXPECT_FALSE(Game::started);
  // Online, the video failed, not the network: the notice says so.
  EXPECT_TRUE(NoVideoShown());
  EXPECT_FALSE(NoticeShown());
  EXPECT_TRUE(Canvas()->animator->GetBool("continueIn")) << "the offer still waits";
  // Together with the 10 steps below this brackets the notice's two seconds at 60 steps a second:
  // still up after 115 steps, gone after 125.
  Step(115);  // real time runs on while play is frozen
  EXPECT_TRUE(NoVideoShown());
  Step(10);
  EXPECT_FALSE(NoVideoShown());

  // The scripted service ignores reachability, so the placement still counts as ready. The same
  // Failed result must now end with the network notice in place of the no-video one.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  service->ready = {"rewardedVideo"};
  Ui()->DispalyRewardAd();
  service->Finish("rewardedVideo", ShowResult::Failed);
  EXPECT_TRUE(NoticeShown());
  EXPECT_FALSE(NoVideoShown());
}

TEST_F(AdManagerTest, ARewardedVideoPaysOncePerRequest) {
  UseScriptedService();
  service->ready = {"rewardedVideo"};
  Load(kLevel1);
  Game::coins(0);
  Game::score = 10;
  Ui()->ActiveLoseScreen();
  Step();
  int m = engine::FindFirst<WinLosePanel>()->multiplier;

  Ui()->DispalyRewardAd();
  Ui()->DispalyRewardAd();  // a second tap while the video plays
  EXPECT_EQ(service->shows.size(), 1u);
  service->Finish("rewardedVideo", ShowResult::Finished);
  service->Finish("rewardedVideo", ShowResult::Finished);  // a stray second report
  EXPECT_EQ(Game::coins(), 10 * m);

  // A finish nobody asked for pays nothing either.
  AdManager::rewardMode = 0;
  // A paid continue sets started, so its staying false shows that the unrequested finish was
  // ignored.
  Game::started = false;
  service->Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_FALSE(Game::started);
}

TEST_F(AdManagerTest, NoVideoWithoutNetworkShowsTheNoticeForTwoSeconds) {
  UseScriptedService();  // nothing ready
  Load(kLevel1);
  Ui()->DispalyRewardAd();
  EXPECT_FALSE(NoticeShown()) << "with network the lack is the video's, not the network's";
  EXPECT_TRUE(NoVideoShown());
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  Ui()->DispalyRewardAd();
  EXPECT_TRUE(NoticeShown());
  Step(125);
  EXPECT_FALSE(NoticeShown());

  Ui()->DispalyRewardAd();
  ASSERT_TRUE(NoticeShown());
  // Called on the manager directly, because the scripted service never announces readiness. The
  // interstitial's placement must leave the notice up, as the player is waiting for a rewarded
  // video.
  Ads()->OnAdsReady("video");
  EXPECT_TRUE(NoticeShown());
  Ads()->OnAdsReady("rewardedVideo");
  EXPECT_FALSE(NoticeShown()) << "a video that becomes ready takes the notice away";
}

TEST_F(AdManagerTest, OfflineModeOnTheCommandLineShowsTheNotice) {
  sceneOptions.ads = "offline";
  Load(kLevel1);
  // Two seconds are longer than the offline service's normal loading time, so the video is lacking
  // because of the network and not because it is still loading.
  Step(120);
  Ui()->DispalyRewardAd();
  EXPECT_TRUE(NoticeShown());
}

class AdSettingsTest : public SceneTest {
 protected:
  // Clears the variable even when an assertion stopped the test early, before the fixture's own
  // clean-up.
  void TearDown() override {
    unsetenv(AdSettings::environmentVariable);
    SceneTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before GameId
  // reads it. An earlier file is overwritten.
  void WriteConfig(const std::string& text) { std::ofstream(dir / AdSettings::configFile) << text; }
  int Warnings() const {
    int n = 0;
    for (auto& e : engine::Debug::entries()) n += e.level == engine::LogLevel::Warning;
    return n;
  }
};

TEST_F(AdSettingsTest, GameIdComesFromTheEnvironmentThenTheConfigFile) {
  unsetenv(AdSettings::environmentVariable);
  EXPECT_EQ(AdSettings::GameId(), AdSettings::houseGameId);
  EXPECT_EQ(Warnings(), 0) << "no setting is not an error";

  // The comment, the blank line and the spaces around key and value must all be accepted without a
  // warning.
  WriteConfig("# ad service\n\n  game_id = 3141592 \n");
  EXPECT_EQ(AdSettings::GameId(), "3141592");
  setenv(AdSettings::environmentVariable, "2718281", 1);
  EXPECT_EQ(AdSettings::GameId(), "2718281") << "the environment wins";
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(AdSettingsTest, AnInvalidGameIdWarnsOnceAndFallsBack) {
  // A valid identifier is seven digits: the first two cases are one short and one long, the next
  // two have seven characters but include a letter or a sign. The single space is a marker for the
  // pass that tests an empty value in the config file.
  for (const char* bad : {"123456", "12345678", "12a4567", "-123456", " "}) {
    SCOPED_TRACE(bad);
    engine::Debug::ClearEntries();
    setenv(AdSettings::environmentVariable, bad, 1);
    if (std::string(bad) == " ") {
      unsetenv(AdSettings::environmentVariable);
      WriteConfig("game_id=\n");
    }
    EXPECT_EQ(AdSettings::GameId(), AdSettings::houseGameId);
    EXPECT_EQ(Warnings(), 1);
  }
}

// A mistyped ads.conf is not ignored in silence: a byte-order mark is read past and a line
// that is no setting is named, each with one warning, and the identifier is still found.
TEST_F(AdSettingsTest, ByteOrderMarkAndLinesWithoutEqualsAreWarnedAbout) {
  unsetenv(AdSettings::environmentVariable);
  struct Case {
    const char* text;
    const char* warning;
  };
  for (const Case& c : {Case{"\xEF\xBB\xBFgame_id=3141592\n", "ads.conf: starts with a byte-order mark; read past it"},
                        Case{"# ads\ngame_id 1234567\ngame_id=3141592\n",
                             "ads.conf: line 2: \"game_id 1234567\" is not key=value; ignored"}}) {
    SCOPED_TRACE(c.text);
    engine::Debug::ClearEntries();
    WriteConfig(c.text);
    EXPECT_EQ(AdSettings::GameId(), "3141592");
    ASSERT_EQ(Warnings(), 1);
    // Exactly one warning was asserted above, so the log is not empty and back() is valid. The
    // text is searched for, not compared, which allows for other words around it.
    const std::string& said = engine::Debug::entries().back().message;
    EXPECT_NE(said.find(c.warning), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace flow_test
