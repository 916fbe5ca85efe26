#include "content/scenes/PlayScreens.h"

#include <string>

#include "content/Assets.h"
#include "content/Options.h"
#include "content/scenes/Common.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "flow/InGameCanvas.h"
#include "flow/ScoreText.h"
#include "flow/UiManager.h"
#include "flow/WinLosePanel.h"
#include "flow/inGameSlider.h"
#include "flow/inWinStar.h"
#include "state/Game.h"

namespace content {
namespace {

using engine::AnimLayer;
using engine::AnimState;
using engine::AnimTrack;
using engine::AnimTransition;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::Vector2;

constexpr float kHalfHeight = engine::Canvas::kHeight / 2;

// The header: a bar along the top edge, parked just above the screen while hidden.
constexpr Vector2 kHeaderSize{engine::Canvas::kWidth, 230};
constexpr float kHeaderShownY = kHalfHeight - kHeaderSize.y / 2;
constexpr float kHeaderHiddenY = kHalfHeight + kHeaderSize.y / 2 + 20;
constexpr float kHeaderSlideSeconds = 0.35f;
// The continue panel rises from below the screen to its centre.
constexpr float kContinueHiddenY = -engine::Canvas::kHeight;
constexpr float kContinueSlideSeconds = 0.3f;

constexpr int kFirstNumberedScene = 9;
// The endless scenes by game mode.
constexpr int kEndlessJump = 5, kEndlessInBox = 6, kEndlessCannon = 7, kEndlessFall = 8;

// Presses the tap-to-start control on the frame it shows, for --autostart runs: after
// every start-up of that frame, so play is not frozen again behind it.
class AutoStart : public engine::Component {
 public:
  void Update() override { Tap(GetComponent<engine::Button>()); }
};

AnimState Slide(const std::string& name, const std::string& path, float from, float to, float seconds) {
  AnimState s;
  s.name = name;
  s.length = seconds;
  s.tracks.push_back(AnimTrack{path, AnimTrack::Property::PositionY, {{0.0f, from}, {seconds, to}}});
  return s;
}

AnimState Hold(const std::string& name, const std::string& path, float y) {
  AnimState s;
  s.name = name;
  s.tracks.push_back(AnimTrack{path, AnimTrack::Property::PositionY, {{0.0f, y}}});
  return s;
}

// Header: hidden -> in while "headerIn"; in -> out when it clears; the exit's end tells the
// result panel it may count. Continue panel: the same with "continueIn"; the end of its
// exit brings back the tap-to-start control when the run goes on.
void BuildAnimator(engine::Animator* animator, Ref<InGameCanvas> canvas, std::function<void()> afterContinueOut) {
  AnimLayer header{"Header", {}};
  AnimState hidden = Hold("HeaderHidden", "Header", kHeaderHiddenY);
  hidden.transitions.push_back(AnimTransition{"HeaderIn", "headerIn", true});
  AnimState in = Slide("HeaderIn", "Header", kHeaderHiddenY, kHeaderShownY, kHeaderSlideSeconds);
  in.transitions.push_back(AnimTransition{"HeaderOut", "headerIn", false});
  AnimState out = Slide("HeaderOut", "Header", kHeaderShownY, kHeaderHiddenY, kHeaderSlideSeconds);
  out.events.push_back(engine::AnimEvent{kHeaderSlideSeconds, [canvas] {
                                           if (canvas) canvas->IsHeaderOutAnimationFinished();
                                         }});
  out.transitions.push_back(AnimTransition{"HeaderIn", "headerIn", true});
  out.transitions.push_back(AnimTransition{"HeaderHidden", "", true});
  header.states = {hidden, in, out};

  AnimLayer offer{"Continue", {}};
  AnimState offHidden = Hold("ContinueHidden", "ContinuePanel", kContinueHiddenY);
  offHidden.transitions.push_back(AnimTransition{"ContinueIn", "continueIn", true});
  AnimState offIn = Slide("ContinueIn", "ContinuePanel", kContinueHiddenY, 0, kContinueSlideSeconds);
  offIn.transitions.push_back(AnimTransition{"ContinueOut", "continueIn", false});
  AnimState offOut = Slide("ContinueOut", "ContinuePanel", 0, kContinueHiddenY, kContinueSlideSeconds);
  offOut.events.push_back(engine::AnimEvent{kContinueSlideSeconds, std::move(afterContinueOut)});
  offOut.transitions.push_back(AnimTransition{"ContinueIn", "continueIn", true});
  offOut.transitions.push_back(AnimTransition{"ContinueHidden", "", true});
  offer.states = {offHidden, offIn, offOut};

  animator->layers = {header, offer};
  animator->useUnscaledTime = true;  // the panels move while play is frozen
}

struct TapToStartControl {
  GameObject* root = nullptr;
  Text* label = nullptr;
};

TapToStartControl BuildTapToStart(UiManager* ui) {
  TapToStartControl c;
  c.root = MakeCanvas("TapToStart", kTapToStartOrder);
  auto* veil = c.root->AddComponent<engine::UIImage>();
  veil->color = Color(0, 0, 0, 0.25f);
  auto* button = c.root->AddComponent<engine::Button>();
  button->keys = {engine::KeyCode::Space, engine::KeyCode::Return};
  c.label = MakeText(c.root->transform(), "Label", "Tap to start", {0, -260}, 96, ui::kText);
  c.label->bold = true;
  MakeText(c.root->transform(), "Hint", "Match the ball to the wall it lands on", {0, -370}, 44, ui::kMuted);
  Ref<UiManager> uiRef(ui);
  Ref<GameObject> self(c.root);
  button->onClick.push_back([uiRef, self] {
    if (uiRef) uiRef->TimeScale(1);
    if (self) self->SetActive(false);
  });
  if (options().autostart) c.root->AddComponent<AutoStart>();
  return c;
}

void ShowTapToStart(const TapToStartControl& c, const std::string& text) {
  if (!c.root) return;
  c.label->text = text;
  c.root->SetActive(true);
}

GameObject* BuildHeader(engine::Transform* canvas, const Assets& assets, std::function<void()> onPause) {
  // Opaque, so the walls scrolling beneath never show through the score.
  engine::Color plate = ui::kPanel;
  plate.a = 1;
  GameObject* header = MakePanel(canvas, "Header", {0, kHeaderHiddenY}, kHeaderSize, plate);
  engine::Transform* h = header->transform();
  MakeIconButton(h, "Pause", assets.pause, {-kHeaderSize.x / 2 + 110, 0}, 140, std::move(onPause))->keys = {
      engine::KeyCode::P};

  Text* score = MakeText(h, "Score", "0", {0, 36}, 84, ui::kText, Text::Align::Center, {600, 110});
  score->bold = true;
  score->gameObject()->AddComponent<ScoreText>();

  GameObject* bar = MakePanel(h, "Progress", {-40, -62}, {560, 36}, Color(1, 1, 1, 0.18f));
  GameObject* fill = MakePanel(bar->transform(), "Fill", {0, 0}, {560, 36}, ui::kAccent);
  fill->GetComponent<engine::UIImage>()->fillAmount = 0;
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->fillRect = fill;
  MakeText(bar->transform(), "Percent", "0%", {385, 0}, 44, ui::kText, Text::Align::Left, {140, 60});
  bar->AddComponent<inGameSlider>();
  return header;
}

GameObject* BuildContinuePanel(engine::Transform* canvas, const Assets& assets, UiManager* ui) {
  GameObject* panel = MakePanel(canvas, "ContinuePanel", {0, kContinueHiddenY},
                                {engine::Canvas::kWidth, engine::Canvas::kHeight}, ui::kShade);
  GameObject* card = MakePanel(panel->transform(), "Card", {0, 0}, {880, 900}, ui::kPanel, assets.panel);
  engine::Transform* c = card->transform();
  MakeText(c, "Title", "Continue?", {0, 320}, 100, ui::kAccent)->bold = true;
  MakeText(c, "Hint", "Watch a short video to play on from here", {0, 190}, 42, ui::kMuted, Text::Align::Center,
           {820, 80});
  Ref<UiManager> uiRef(ui);
  engine::Button* watch = MakeButton(c, "Watch video", "", {0, -10}, {660, 180}, [uiRef] {
    if (uiRef) uiRef->DispalyRewardAd();
  }, Color::white(), assets.buttonWide);
  MakeImage(watch->transform(), "Icon", assets.video, {-210, 0}, {110, 110});
  MakeText(watch->transform(), "Label", "Watch video", {60, 0}, 64, ui::kText, Text::Align::Center, {420, 100})->bold = true;
  MakeButton(c, "No thanks", "No thanks", {0, -260}, {480, 130}, [uiRef] {
    if (uiRef) uiRef->DeActiveContinueScreenNo();
  }, Color::FromBytes(90, 96, 120));
  return panel;
}

// One row of the result panel: the number on the object itself (right), its caption as a
// child (left).
void ResultRow(engine::Transform* panel, const std::string& name, const std::string& caption, float y) {
  Text* value = MakeText(panel, name, "0", {0, y}, 64, ui::kText, Text::Align::Right, {740, 96});
  value->bold = true;
  MakeText(value->transform(), "Caption", caption, {0, 0}, 52, ui::kMuted, Text::Align::Left, {740, 96});
}

// A result screen: [0] win (with stars) or [2] lose. The panel's children keep the order
// the result panel reads them by: offer, score, coins, total.
GameObject* BuildResultScreen(const std::string& name, const std::string& title, bool withStars, bool endless,
                              int buildIndex, UiManager* ui, const Assets& assets) {
  GameObject* screen = MakeCanvas(name, kResultCanvasOrder);
  engine::Transform* s = screen->transform();
  MakePanel(s, "Shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight}, ui::kShade);
  Text* titleText = MakeText(s, "Title", title, {0, 720}, 104, ui::kAccent, Text::Align::Center, {1000, 140});
  titleText->bold = true;

  if (withStars) {
    const Vector2 spots[] = {{-240, 520}, {0, 560}, {240, 520}};
    for (int i = 0; i < 3; ++i) {
      engine::UIImage* star = MakeImage(s, "Star " + std::to_string(i + 1), assets.star, spots[i], {190, 190});
      star->gameObject()->AddComponent<inWinStar>()->starLevel = i + 1;
    }
  }

  GameObject* panelObject = MakePanel(s, "ResultPanel", {0, 20}, {880, 760}, ui::kPanel, assets.panel);
  engine::Transform* p = panelObject->transform();
  Ref<UiManager> uiRef(ui);
  engine::Button* offer = MakeButton(p, "MultiplierOffer", "", {0, -250}, {680, 170}, [uiRef] {
    if (uiRef) uiRef->DispalyRewardAd();
  }, Color::white(), assets.buttonWide);
  MakeText(offer->transform(), "Multiplier", "X2", {-220, 0}, 76, ui::kAccent, Text::Align::Center, {180, 110})
      ->bold = true;
  MakeImage(offer->transform(), "Icon", assets.video, {-70, 0}, {100, 100});
  MakeText(offer->transform(), "Caption", "Watch video", {130, 0}, 44, ui::kText, Text::Align::Center, {300, 100});
  ResultRow(p, "Score", "Score", 250);
  ResultRow(p, "Coins", "Coins earned", 130);
  ResultRow(p, "Total", "Coin total", 10);

  auto* audio = panelObject->AddComponent<engine::AudioSource>();
  audio->playOnAwake = false;
  auto* panel = panelObject->AddComponent<WinLosePanel>();
  panel->coinSound = assets.coinSound;
  panel->loseText = titleText->gameObject();

  MakeButton(s, "Select", endless ? "Endless" : "Levels", {-230, -600}, {420, 160}, [uiRef, endless] {
    if (!uiRef) return;
    if (endless) uiRef->LoadEndlessSceneWithAds();
    else uiRef->LoadNormalLevelsSceneWithAds();
  });
  MakeButton(s, "Replay", "Play again", {230, -600}, {420, 160}, [uiRef, buildIndex] {
    if (!uiRef) return;
    switch (buildIndex) {
      case kEndlessJump: uiRef->LoadEndlessJump(); break;
      case kEndlessInBox: uiRef->LoadEndlessInBox(); break;
      case kEndlessCannon: uiRef->LoadEndlessCannon(); break;
      case kEndlessFall: uiRef->LoadEndlessFall(); break;
      default: engine::SceneManager::LoadScene(buildIndex); break;  // as its level button does
    }
  }, ui::kButton);

  screen->SetActive(false);
  return screen;
}

UiManager* BuildUiManager(const Assets& assets) {
  GameObject* go = engine::CreateGameObject("UiManager");
  auto* music = go->AddComponent<engine::AudioSource>();
  music->loop = true;
  auto* ui = go->AddComponent<UiManager>();
  ui->inGameMusics = assets.inGameMusics;
  ui->winSound = assets.winSound;
  ui->loseSound = assets.loseSound;
  ui->hitSound = assets.hitSound;
  ui->jumpSound = assets.jumpSound;
  ui->cannonSound = assets.cannonSound;
  ui->coinSound = assets.coinSound;
  ui->unlockSound = assets.unlockSound;
  ui->buttonSound = assets.buttonSound;
  return ui;
}

}  // namespace

PlayScreens BuildPlayScreens(engine::Scene& scene) {
  const Assets& assets = Assets::Get();
  const int buildIndex = scene.buildIndex();
  const bool endless = buildIndex < kFirstNumberedScene;

  PlayScreens out;
  UiManager* ui = BuildUiManager(assets);
  out.uiManager = ui;

  TapToStartControl tap = BuildTapToStart(ui);
  out.tapToStart = tap.root;

  out.canvas = MakeCanvas("InGameCanvas", kInGameCanvasOrder);
  auto* animator = out.canvas->AddComponent<engine::Animator>();
  out.inGameCanvas = out.canvas->AddComponent<InGameCanvas>();

  Ref<UiManager> uiRef(ui);
  BuildHeader(out.canvas->transform(), assets, [uiRef, tap] {
    // Pausing only makes sense while the ball flies; the tap-to-start control resumes.
    if (!uiRef || engine::Time::timeScale <= 0 || !Game::started) return;
    uiRef->TimeScale(0);
    ShowTapToStart(tap, "Paused - tap to continue");
  });
  BuildContinuePanel(out.canvas->transform(), assets, ui);
  BuildAnimator(animator, out.inGameCanvas, [tap] {
    // An accepted continue leaves play frozen with the run started again; a declined one
    // has ended the run.
    if (Game::started) ShowTapToStart(tap, "Tap to continue");
  });

  GameObject* win = BuildResultScreen("WinScreen", "Level complete", true, endless, buildIndex, ui, assets);
  GameObject* lose = BuildResultScreen("LoseScreen", endless ? "Game over" : "Try again", false, endless,
                                       buildIndex, ui, assets);
  ui->inGameScreens = {win, nullptr, lose};
  return out;
}

std::string DescribeOutcome() {
  if (engine::SceneManager::activeBuildIndex() < UiManager::firstPlayScene) return "";
  auto* ui = engine::FindFirst<UiManager>();
  if (!ui) return "";
  auto shown = [&](size_t i) { return i < ui->inGameScreens.size() && ui->inGameScreens[i] && ui->inGameScreens[i]->activeSelf(); };
  std::string state = "playing";
  if (shown(0)) state = "won";
  else if (shown(2)) state = "lost";
  else if (auto* canvas = engine::FindFirst<InGameCanvas>(); canvas && canvas->animator && canvas->animator->GetBool("continueIn"))
    state = "continue";
  return state + " score " + std::to_string(Game::score);
}

}  // namespace content
