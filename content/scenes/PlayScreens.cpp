#include "content/scenes/PlayScreens.h"

#include <cmath>
#include <optional>
#include <string>

#include "content/Assets.h"
#include "content/Replays.h"
#include "content/scenes/Common.h"
#include "content/scenes/PlayScene.h"
#include "content/scenes/Scenes.h"
#include "content/ShareCard.h"
#include "content/scenes/SettingsPanel.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"
#include "flow/HighestScore.h"
#include "flow/InGameCanvas.h"
#include "flow/LossCue.h"
#include "flow/MixHint.h"
#include "flow/PauseMenu.h"
#include "flow/ScoreText.h"
#include "flow/StarLine.h"
#include "flow/UiManager.h"
#include "flow/ShareControl.h"
#include "flow/WinLosePanel.h"
#include "flow/inGameSlider.h"
#include "flow/inWinStar.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "playfield/Level.h"
#include "menus/Mute.h"
#include "playfield/TapMix.h"
#include "playfield/Wall.h"
#include "state/DailyRun.h"
#include "state/Game.h"
#include "state/PlayerSettings.h"
#include "state/SceneIndex.h"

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

// The header: a bar along the top edge, parked just above the screen while hidden (above
// the room a notch takes too: its band reaches on up to the screen's very edge).
constexpr Vector2 kHeaderSize{engine::Canvas::kWidth, 230};
constexpr float kHeaderShownY = kHalfHeight - kHeaderSize.y / 2;
constexpr float kNotchRoom = 480;  // canvas units: the most a phone's top inset may take
constexpr float kHeaderHiddenY = kHalfHeight + kHeaderSize.y / 2 + kNotchRoom;
constexpr float kHeaderSlideSeconds = 0.35f;
// Header contents, relative to its centre: pause at the left, the score above the progress
// bar (or, in endless runs, the mode's record), the bar's percentage to its right.
constexpr Vector2 kPauseAt{-430, 0};
constexpr float kPauseDiameter = 130;
constexpr Vector2 kScoreAt{0, 40};
constexpr Vector2 kBarAt{0, -58};
constexpr Vector2 kBarSize{600, 40};
constexpr float kPercentGap = 20;
constexpr Vector2 kPercentSize{140, 60};
// Under the bar, inside the header's lower edge: what a fall level's bar counts.
constexpr Vector2 kCaptionAt{0, -97}, kCaptionSize{600, 34};
// The continue panel rises from below the screen to its centre.
constexpr float kContinueHiddenY = -engine::Canvas::kHeight;
constexpr float kContinueSlideSeconds = 0.3f;
constexpr Vector2 kContinueCardSize{860, 760};

// The tap-to-start prompt: a soft band across the screen, at the first of these heights
// (band centres, canvas units from the screen's centre) that keeps clear of the ball (and
// of its target wall where one allows both): about 60% up, under the header, above the
// colour buttons.
constexpr float kPromptSpots[] = {190, 500, -330};
constexpr Vector2 kPromptBandSize{engine::Canvas::kWidth, 250};
// At the first start of a game mode the band grows for a line on how the mode plays.
constexpr float kPromptTipGrowth = 80;
constexpr float kPromptBallClearance = 110;  // canvas units kept between the band and a centre
constexpr float kPromptVeilAlpha = 0.12f;    // the whole screen dims a little while it waits
// The band is solid: walls behind a see-through band read as part of its text.
constexpr engine::Color kPromptBand = engine::Color::FromBytes(22, 26, 44);

// The result screens, in canvas units from the screen's centre.
constexpr float kResultTitleY = 730;
constexpr float kStarsY = 545;
constexpr float kStarSize = 180;
constexpr float kStarSlotGrow = 26;  // a faint star behind each, so a black one still reads
// Between the stars and the result card: what the next star takes.
constexpr float kStarLineY = 378;
constexpr Vector2 kStarLineSize{1000, 60};
constexpr Vector2 kResultPanelAt{0, 0};
constexpr Vector2 kResultPanelSize{860, 660};
constexpr float kResultButtonsY = -520;
constexpr Vector2 kResultButtonSize{440, 150};
// The win screen's way on, over the other two.
constexpr Vector2 kNextButtonSize{900, 150};
constexpr float kRowGap = 30;  // between rows of result buttons
// Solid: a ball or wall glimpsed behind a result or the pause menu reads as part of it.
constexpr engine::Color kResultShade = engine::Color::FromBytes(12, 14, 26, 255);
// Without its multiplier offer the result card loses the offer's strip, and the rows and
// the buttons below close up around it.
constexpr float kOfferStrip = 230;
// A screen without stars draws its title lower and the rest higher, closing the gap.
constexpr float kNoStarsShift = 90;
// The line that says where Share's files went: over the title, where no screen has a
// control (the win screen's rows of buttons reach the bottom edge).
constexpr float kShareLineY = 870;
constexpr Vector2 kShareLineSize{1040, 110};

// The pause menu: over the start prompt, under the notices and the ad service's cards.
constexpr int kPauseMenuOrder = kTapToStartOrder + 5;
// The count after a pause: a large number over the field, under the pause menu.
constexpr int kResumeCountOrder = kTapToStartOrder + 2;
constexpr float kResumeCountY = 150;
constexpr float kResumeCountFont = 300;
constexpr Vector2 kPauseCardSize{820, 1160};
// The pause card's rows from the top: title, Resume, Restart, the way back, Settings, sound.
constexpr float kPauseRows[] = {460, 290, 120, -50, -220, -410};
constexpr Vector2 kPauseButtonSize{600, 150};
constexpr float kPauseSoundDiameter = 150;

// The mixed-colour hint: a card just above the colour buttons' tray (canvas units from the
// screen's centre), the buttons that make the colour and what they make.
constexpr Vector2 kHintCardSize{1000, 290};
constexpr float kHintCardY = -960 + 270 + 20 + 145;
constexpr float kHintIconsY = 62;
constexpr float kHintButtonSize = 120;
constexpr Vector2 kHintWallSize{220, 88};

// The loss cue: a card with the ball's colour beside the wall's and the reason, at the
// first of the prompt's heights that keeps clear of both; on the lose screens the reason
// sits under the title.
constexpr Vector2 kCueCardSize{1000, 270};
constexpr float kCueIconsY = 48, kCueBallIcon = 130;
constexpr Vector2 kCueWallIcon{230, 92};
constexpr float kCueClearance = kCueCardSize.y / 2 + kPromptBallClearance;
constexpr float kReasonBelowTitle = 120;
constexpr Vector2 kReasonSize{1000, 64};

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
  GameObject* band = nullptr;
  Text* label = nullptr;
  Text* tip = nullptr;  // shown at a game mode's first start only
  Text* hint = nullptr;
};

// The band's lines: the label and the hint, with the tip between them when it shows.
void LayOutBand(const TapToStartControl& c, bool withTip) {
  const float grow = withTip ? kPromptTipGrowth : 0;
  if (auto* rect = c.band->GetComponent<engine::UIRect>()) rect->size = {kPromptBandSize.x, kPromptBandSize.y + grow};
  c.label->transform()->SetLocalPosition({0, 38 + grow / 2, 0});
  c.tip->transform()->SetLocalPosition({0, -62 + grow / 2, 0});
  c.hint->transform()->SetLocalPosition({0, -62 - grow / 2, 0});
  c.tip->gameObject()->SetActive(withTip);
}

// What the player matches in each game mode, under "Tap to start" at every start, and the
// line on how the mode plays, at its first start ever (by game mode, 1 to 4).
// TRANSLATORS: a play scene, under "Tap to start": what the player matches in each game
// mode; about 50 characters.
const char* const kMatchLine[] = {N_("Match the ball to the wall it lands on"),
                                  N_("Match the ball to the wall it flies at"),
                                  N_("Match the ball to the wall the cannon aims at"),
                                  N_("Match the ball to the wall it falls on")};
// TRANSLATORS: a play scene, under "Tap to start" at a game mode's first start: how the
// mode plays, after its name (Jump, In the box, Cannon, Fall); about 50 characters.
const char* const kModeTip[] = {N_("Jump: the ball hops up from wall to wall"),
                                N_("In the box: it flies at the marked wall"),
                                N_("Cannon: it fires the ball where it points"),
                                N_("Fall: the ball drops onto the walls below")};

// Words the prompt by the scene's game mode at its start-up, after the Level is built; the
// first start of a mode shows its tip once, and the saves remember it.
class ModeTip : public engine::Component {
 public:
  TapToStartControl control;
  void Start() override {
    auto* level = engine::FindFirst<Level>();
    const int mode = level ? level->gameMode : 0;
    if (mode < 1 || mode > Game::noOfModes || !control.root) return;
    control.hint->text = engine::tr(kMatchLine[mode - 1]);
    const bool first = !Game::modeTipsShown[mode];
    control.tip->text = engine::tr(kModeTip[mode - 1]);
    LayOutBand(control, first);
    if (first) Game::SetModeTipShown(mode);
  }
};

// Keeps the prompt's band off the ball while the prompt shows: the ball waits where play
// stopped (the start spot, or anywhere after a pause), and its face should stay in view.
// The wall it is aimed at stays in view too where a spot allows both.
class PromptPlacement : public engine::Component {
 public:
  Ref<GameObject> band;

  void LateUpdate() override {
    GameObject* b = band.get();
    auto* ball = engine::FindFirst<Ball>();
    engine::Camera* camera = engine::Camera::main();
    if (!b || !ball || !camera) return;
    auto canvasY = [camera](engine::Transform* t) {
      const engine::Vector3 p = t->position();
      return camera->WorldToCanvas({p.x, p.y}).y - kHalfHeight;
    };
    auto* rect = b->GetComponent<engine::UIRect>();
    const float half = (rect ? rect->size.y : kPromptBandSize.y) / 2;
    auto clear = [half](float spot, float y) { return std::fabs(y - spot) > half + kPromptBallClearance; };
    const float ballY = canvasY(ball->transform());
    std::optional<float> targetY;
    if (auto* level = engine::FindFirst<Level>();
        level && level->wallSelect >= 0 && level->wallSelect < static_cast<int>(level->walls.size()))
      if (Wall* target = level->walls[level->wallSelect].get()) targetY = canvasY(target->transform());

    std::optional<float> spot;
    for (float candidate : kPromptSpots)
      if (clear(candidate, ballY) && (!targetY || clear(candidate, *targetY))) {
        spot = candidate;
        break;
      }
    for (float candidate : kPromptSpots)
      if (!spot && clear(candidate, ballY)) spot = candidate;
    b->transform()->SetLocalPosition({0, spot.value_or(kPromptSpots[0]), 0});
  }
};

// Closes the result card around a multiplier offer that is not there (nothing to multiply,
// or already taken): the rows move into its strip and the buttons below move up.
class ResultCompaction : public engine::Component {
 public:
  Ref<GameObject> offer;
  Ref<engine::UIImage> card;
  engine::SpritePtr compactPlate;
  Vector2 compactSize;
  std::vector<Ref<GameObject>> rows, below;
  std::vector<Ref<GameObject>> above;  // the title and the stars, which come down with the card's top

  void LateUpdate() override {
    if (done_ || !offer || offer->activeSelf()) return;
    done_ = true;
    if (card) {
      card->sprite = compactPlate;
      if (auto* rect = card->GetComponent<engine::UIRect>()) rect->size = compactSize;
    }
    auto shift = [](engine::Transform* t, float dy) {
      const engine::Vector3 p = t->localPosition();
      t->SetLocalPosition({p.x, p.y + dy, p.z});
    };
    for (auto& r : rows)
      if (r) shift(r->transform(), -kOfferStrip / 2);
    for (auto& b : below)
      if (b) shift(b->transform(), kOfferStrip / 2);
    for (auto& a : above)
      if (a) shift(a->transform(), -kOfferStrip / 2);
  }

 private:
  bool done_ = false;
};

GameObject* BuildPauseMenu(engine::Transform* parentless, const Assets& assets, bool endless, PauseMenu* pause,
                           SettingsPanel* settings) {
  GameObject* root = MakeCanvas("PauseMenu", kPauseMenuOrder, parentless);
  engine::Transform* r = root->transform();
  MakePanel(r, "Shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight}, kResultShade);
  // Presses anywhere else land here, not on the header's controls beneath.
  root->AddComponent<engine::Button>();
  GameObject* card = MakeCard(r, "Card", {0, 0}, kPauseCardSize);
  engine::Transform* c = card->transform();
  // TRANSLATORS: the pause menu's title, in large type; about 12 characters.
  MakeText(c, "Title", engine::tr("Paused"), {0, kPauseRows[0]}, 100, ui::kAccent, Text::Align::Center, {700, 130})
      ->bold = true;
  Ref<PauseMenu> menu(pause);
  // TRANSLATORS: the pause menu's buttons; about 16 characters each. The third leads back
  // to the run's select screen: the level select (Levels) or the endless select (Endless).
  MakeButton(c, "Resume", engine::tr("Resume"), {0, kPauseRows[1]}, kPauseButtonSize, [menu] {
    if (menu) menu->Resume();
  }, ui::kMain);
  MakeButton(c, "Restart", engine::tr("Restart"), {0, kPauseRows[2]}, kPauseButtonSize, [menu] {
    if (menu) menu->Restart();
  }, ui::kNavigate);
  MakeButton(c, "Levels", endless ? engine::tr("Endless") : engine::tr("Levels"), {0, kPauseRows[3]}, kPauseButtonSize,
             [menu] {
    if (menu) menu->BackToSelect();
  }, ui::kNavigate);
  // Over the paused run, which waits beneath with everything as it was.
  Ref<SettingsPanel> settingsRef(settings);
  MakeButton(c, "Settings", engine::tr("Settings"), {0, kPauseRows[4]}, kPauseButtonSize, [settingsRef] {
    if (settingsRef) settingsRef->Open();
  }, ui::kSetting);
  // The menus' sound switch: its icon (child 0) carries the Mute, so every screen agrees.
  engine::Button* sound = MakeIconButton(c, "Sound", assets.soundOn, {-150, kPauseRows[5]}, kPauseSoundDiameter, nullptr,
                                         ui::kSetting);
  auto* mute = sound->transform()->GetChild(0)->gameObject()->AddComponent<Mute>();
  mute->muteSprite = {assets.soundOn, assets.soundOff};
  // TRANSLATORS: the pause menu, beside the sound switch; about 10 characters.
  MakeText(c, "Sound label", engine::tr("Sound"), {90, kPauseRows[5]}, 52, ui::kText, Text::Align::Left, {300, 90});
  Ref<Mute> muteRef(mute);
  sound->onClick.push_back([muteRef] {
    if (muteRef) muteRef->ToggleMuteSound();
  });
  root->SetActive(false);
  return root;
}

// The 3-2-1 between a pause and play (see engine::ResumeCount): the number alone, so the
// field shows around it and a colour button can be pressed meanwhile.
void BuildResumeCount() {
  GameObject* root = MakeCanvas("ResumeCount", kResumeCountOrder);
  auto* count = root->AddComponent<engine::ResumeCount>();
  Text* number = MakeText(root->transform(), "Count", "", {0, kResumeCountY}, kResumeCountFont, ui::kAccent,
                          Text::Align::Center, {600, kResumeCountFont * 1.2f});
  number->bold = true;
  number->gameObject()->SetActive(false);
  count->label = number;
}

// How a player presses the two buttons of a mix in this run: held together, or one after
// the other when a lone pointer mixes by taps; on desktop with the keys that press them.
// With a mouse the keys still chord (only the mouse mixes by taps), so there the keys are
// held together while the buttons are clicked in turn.
std::string HowToMix(int first, int second) {
  const PlayerSettings& settings = PlayerSettings::Current();
  const bool desktop = engine::Application::isDesktop();
  const std::string a = engine::KeyName(settings.colourKeys[first]), b = engine::KeyName(settings.colourKeys[second]);
  switch (settings.tapMixing) {
    case TapMix::Use::always:
      // TRANSLATORS: the mixing hint in play, under "Orange = red + yellow": how to press the
      // two buttons of a mix; about 50 characters. The keys are key names such as J and K.
      return desktop ? engine::Format(engine::tr("Press one, then the other (keys %s, then %s)"), {a, b})
                     : engine::tr("Press one, then the other");
    case TapMix::Use::mouse:
      // TRANSLATORS: the mixing hint in play, as above, for a mouse that clicks the buttons
      // one after the other while the keys are held together; about 50 characters.
      if (desktop) return engine::Format(engine::tr("Click one, then the other, or hold keys %s + %s"), {a, b});
      break;
    case TapMix::Use::off: break;
  }
  // TRANSLATORS: the mixing hint in play, as above, for buttons held together; about 50
  // characters.
  return desktop ? engine::Format(engine::tr("Hold both buttons together (keys %s + %s)"), {a, b})
                 : engine::tr("Hold both buttons together");
}

void BuildMixHint(engine::Transform* canvas, const Assets& assets) {
  GameObject* card = MakeCard(canvas, "MixHint", {0, kHintCardY}, kHintCardSize);
  engine::Transform* c = card->transform();
  // The hint shows and hides the card, so it sits on the canvas, which stays on.
  auto* hint = canvas->gameObject()->AddComponent<MixHint>();
  hint->card = card;
  hint->buttonSprites = assets.buttonSprites;
  hint->wallSprites = assets.wallSprites;
  hint->first = MakeImage(c, "First", nullptr, {-230, kHintIconsY}, {kHintButtonSize, kHintButtonSize});
  MakeText(c, "Plus", "+", {-145, kHintIconsY}, 80, ui::kText, Text::Align::Center, {60, 100})->bold = true;
  hint->second = MakeImage(c, "Second", nullptr, {-60, kHintIconsY}, {kHintButtonSize, kHintButtonSize});
  MakeText(c, "Equals", "=", {35, kHintIconsY}, 80, ui::kText, Text::Align::Center, {60, 100})->bold = true;
  hint->result = MakeImage(c, "Result", nullptr, {180, kHintIconsY}, kHintWallSize);
  hint->title = MakeText(c, "Title", "", {0, -38}, 50, ui::kAccent, Text::Align::Center, {920, 70});
  hint->title->bold = true;
  hint->howTo = MakeText(c, "How", "", {0, -98}, 36, ui::kMuted, Text::Align::Center, {940, 56});
  hint->howToText = HowToMix;  // read when shown: the settings screen may change them meanwhile
  card->SetActive(false);
}

LossCue* BuildLossCue(engine::Transform* canvas) {
  auto* cue = canvas->gameObject()->AddComponent<LossCue>();
  GameObject* card = MakeCard(canvas, "LossCue", {0, kPromptSpots[0]}, kCueCardSize);
  engine::Transform* c = card->transform();
  cue->card = card;
  cue->ballIcon = MakeImage(c, "Ball colour", nullptr, {-170, kCueIconsY}, {kCueBallIcon, kCueBallIcon});
  MakeText(c, "Not", "\xE2\x89\xA0", {0, kCueIconsY}, 96, ui::kAccent, Text::Align::Center, {120, 120})->bold = true;
  cue->wallIcon = MakeImage(c, "Wall colour", nullptr, {190, kCueIconsY}, kCueWallIcon);
  cue->line = MakeText(c, "Why", "", {0, -72}, 42, ui::kText, Text::Align::Center, {960, 70});
  cue->line->bold = true;
  cue->spots.assign(std::begin(kPromptSpots), std::end(kPromptSpots));
  cue->clearance = kCueClearance;
  card->SetActive(false);
  return cue;
}

// A pointer that went down on a colour button through the tap-to-start control: the button
// is held until that pointer goes up, as if the press had reached it directly.
class HandedPress : public engine::Component {
 public:
  Ref<engine::Button> button;
  int pointer = engine::Button::kNoPointer;
  void Update() override {
    if (!button) return;
    for (const engine::InputEvent& e : engine::Input::frameEvents()) {
      if (e.type != engine::InputEventType::PointerUp || e.pointerId != pointer) continue;
      Ref<engine::Button> held = button;
      button = nullptr;
      held->Release(held->HitTest(e.position));
      return;
    }
  }
};

// The colour button under the pointer that pressed `control` this frame, if any.
engine::Button* ColourButtonUnder(const engine::Button& control) {
  const int pointer = control.pressPointer();
  if (pointer == engine::Button::kNoPointer) return nullptr;
  for (const engine::InputEvent& e : engine::Input::frameEvents()) {
    if (e.type != engine::InputEventType::PointerDown || e.pointerId != pointer) continue;
    for (ColorButton* cb : engine::FindAll<ColorButton>())
      if (auto* b = cb->GetComponent<engine::Button>(); b && b->interactable && b->HitTest(e.position)) return b;
  }
  return nullptr;
}

TapToStartControl BuildTapToStart(UiManager* ui, bool autostart) {
  TapToStartControl c;
  c.root = MakeCanvas("TapToStart", kTapToStartOrder);
  auto* veil = c.root->AddComponent<engine::UIImage>();
  veil->color = Color(0, 0, 0, kPromptVeilAlpha);
  auto* button = c.root->AddComponent<engine::Button>();
  button->keys = {engine::KeyCode::Space, engine::KeyCode::Return};
  button->padButtons = {engine::KeyCode::PadA};
  AddClick(button);
  GameObject* band = MakePanel(c.root->transform(), "Band", {0, kPromptSpots[0]}, kPromptBandSize, kPromptBand);
  // TRANSLATORS: a play scene, the band across the screen before play; about 20 characters
  // in large type.
  c.label = MakeText(band->transform(), "Label", engine::tr("Tap to start"), {0, 38}, 92, ui::kText, Text::Align::Center,
                     {1000, 120});
  c.label->bold = true;
  c.band = band;
  c.tip = MakeText(band->transform(), "Tip", "", {0, -62}, 44, ui::kAccent, Text::Align::Center, {1000, 70});
  c.tip->bold = true;
  c.hint = MakeText(band->transform(), "Hint", engine::tr(kMatchLine[0]), {0, -62}, 44, ui::kMuted, Text::Align::Center, {1000, 70});
  LayOutBand(c, false);
  c.root->AddComponent<ModeTip>()->control = c;
  c.root->AddComponent<PromptPlacement>()->band = Ref<GameObject>(band);
  Ref<UiManager> uiRef(ui);
  Ref<GameObject> self(c.root);
  button->onClick.push_back([uiRef, self] {
    if (uiRef) uiRef->TimeScale(1);
    if (self) self->SetActive(false);
  });
  // A press on a colour button through the control goes on to the button, which starts
  // play (StartFromColourPress) and colours the ball.
  Ref<engine::Button> control(button);
  auto* handed = ui->gameObject()->AddComponent<HandedPress>();
  Ref<HandedPress> handedRef(handed);
  button->onPress.push_back([control, handedRef] {
    if (!control || !handedRef) return;
    engine::Button* colour = ColourButtonUnder(*control);
    if (!colour) return;
    handedRef->button = colour;
    handedRef->pointer = control->pressPointer();
    colour->Press(control->pressPointer());
  });
  if (autostart) c.root->AddComponent<AutoStart>();
  return c;
}

void ShowTapToStart(const TapToStartControl& c, const std::string& text, const std::string& hint) {
  if (!c.root) return;
  LayOutBand(c, false);
  c.label->text = text;
  c.hint->text = hint;
  c.root->SetActive(true);
}

GameObject* BuildHeader(engine::Transform* canvas, const Assets& assets, bool endless, int gameMode,
                        std::function<void()> onPause) {
  // Opaque, so the walls scrolling beneath never show through the score.
  engine::Color plate = ui::kPanel;
  plate.a = 1;
  GameObject* header = MakePanel(canvas, "Header", {0, kHeaderHiddenY}, kHeaderSize, plate);
  // On the top edge of a screen of any shape, its band across the whole width.
  auto* band = header->GetComponent<engine::UIRect>();
  band->anchor = engine::UIRect::Anchor::Top;
  band->stretchAcross = band->stretchUp = true;
  engine::Transform* h = header->transform();
  MakePanel(h, "Edge", {0, -kHeaderSize.y / 2 + 2}, {kHeaderSize.x, 4}, Color(1, 1, 1, 0.12f))
      ->GetComponent<engine::UIRect>()->stretchAcross = true;
  engine::Button* pause = MakeIconButton(h, "Pause", assets.pause, kPauseAt, kPauseDiameter, std::move(onPause));
  pause->keys = {engine::KeyCode::P};
  pause->padButtons = {engine::KeyCode::PadStart};

  Text* score = MakeText(h, "Score", "0", kScoreAt, 84, ui::kText, Text::Align::Center, {560, 110});
  score->bold = true;
  score->gameObject()->AddComponent<ScoreText>();

  if (endless) {
    // An endless run never runs out of walls, so a share of them means nothing: the
    // record to beat instead.
    Text* best = MakeText(h, "Best", "", kBarAt, 44, ui::kAccent, Text::Align::Center, {700, 60});
    best->gameObject()->AddComponent<HighestScore>()->gameMode = gameMode;
    return header;
  }
  GameObject* bar = MakePanel(h, "Progress", kBarAt, kBarSize, Color::white(), BarPlate(false, kBarSize));
  GameObject* fill = MakePanel(bar->transform(), "Fill", {0, 0}, kBarSize, Color::white(), BarPlate(true, kBarSize));
  fill->GetComponent<engine::UIImage>()->fillAmount = 0;
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->fillRect = fill;
  MakeText(bar->transform(), "Percent", "0%", {kBarSize.x / 2 + kPercentGap + kPercentSize.x / 2, 0}, 44, ui::kText,
           Text::Align::Left, kPercentSize);
  bar->AddComponent<inGameSlider>()->caption =
      MakeText(h, "Progress caption", "", kCaptionAt, 30, ui::kMuted, Text::Align::Center, kCaptionSize);
  return header;
}

GameObject* BuildContinuePanel(engine::Transform* canvas, const Assets& assets, UiManager* ui) {
  GameObject* panel = MakePanel(canvas, "ContinuePanel", {0, kContinueHiddenY},
                                {engine::Canvas::kWidth, engine::Canvas::kHeight}, ui::kShade);
  GameObject* card = MakeCard(panel->transform(), "Card", {0, 0}, kContinueCardSize);
  engine::Transform* c = card->transform();
  // TRANSLATORS: the continue offer after the first wrong wall: its title in large type
  // (about 12 characters) and the line under it (about 40 characters).
  MakeText(c, "Title", engine::tr("Continue?"), {0, 255}, 100, ui::kAccent, Text::Align::Center, {760, 130})->bold =
      true;
  MakeText(c, "Hint", engine::tr("Watch a short video to play on from here"), {0, 150}, 42, ui::kMuted,
           Text::Align::Center,
           {760, 70});
  Ref<UiManager> uiRef(ui);
  engine::Button* watch = MakeButton(c, "Watch video", "", {0, -20}, {640, 170}, [uiRef] {
    if (uiRef) uiRef->DispalyRewardAd();
  }, ui::kMain);
  MakeImage(watch->transform(), "Icon", assets.video, {-190, 0}, {100, 100});
  // TRANSLATORS: the continue offer's button, beside a video icon; about 12 characters.
  MakeText(watch->transform(), "Label", engine::tr("Watch video"), {60, 0}, 62, ui::kText, Text::Align::Center,
           {400, 100})->bold = true;
  // TRANSLATORS: the continue offer's button that ends the run; about 12 characters.
  MakeButton(c, "No thanks", engine::tr("No thanks"), {0, -240}, {440, 130}, [uiRef] {
    if (uiRef) uiRef->DeActiveContinueScreenNo();
  }, ui::kDecline);
  return panel;
}

// One row of the result panel: the number on the object itself (right), its caption as a
// child (left).
void ResultRow(engine::Transform* panel, const std::string& name, const std::string& caption, float y) {
  Text* value = MakeText(panel, name, "0", {0, y}, 64, ui::kText, Text::Align::Right, {720, 96});
  value->bold = true;
  MakeText(value->transform(), "Caption", caption, {0, 0}, 52, ui::kMuted, Text::Align::Left, {720, 96});
}

// The result screens' way back to the select screen of the run, through the interstitial step.
std::function<void()> SelectScreenAction(Ref<UiManager> ui, bool endless) {
  return [ui, endless] {
    if (!ui) return;
    if (endless) ui->LoadEndlessSceneWithAds();
    else ui->LoadNormalLevelsSceneWithAds();
  };
}

// The win screen's "Next level" shows only when the next level is open in the colour mode
// just played (the stars of this win already counted); without it the row below moves up.
class NextLevelControl : public engine::Component {
 public:
  Ref<GameObject> next;
  std::vector<Ref<GameObject>> lowerRow;

  void Start() override {
    if (UiManager::NextLevelScene() != 0 || !next) return;
    next->SetActive(false);
    const float up = kNextButtonSize.y + kRowGap;
    for (auto& o : lowerRow)
      if (o) {
        engine::Transform* t = o->transform();
        const engine::Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x, p.y + up, p.z});
      }
  }
};

// The result screen's "Share", at (x, y) in the row under the buttons, with the line that
// says where the files went; the control decides whether the run offers it. Only the button
// moves with the rows (the result's compaction and a missing "Next level").
GameObject* BuildShareControl(engine::Transform* screen, float x, float y, bool won) {
  // TRANSLATORS: result screen of a daily run or a new best: saves (or, in a browser, offers)
  // the run's score card and replay; about 12 characters.
  engine::Button* button = MakeButton(screen, "Share", engine::tr("Share"), {x, y}, kResultButtonSize, nullptr, ui::kOffer);
  Text* where = MakeText(screen, "Shared where", "", {0, kShareLineY}, 34, ui::kText, Text::Align::Center, kShareLineSize);
  auto* control = button->gameObject()->AddComponent<ShareControl>();
  control->where = where;
  control->share = [] { return ShareRun(); };
  control->isBestRun = [] { return RunIsKeptBest(); };
  control->onWinScreen = won;
  Ref<ShareControl> ref(control);
  button->onClick.push_back([ref] {
    if (ref) ref->Share();
  });
  return button->gameObject();
}

// A result screen: [0] win (with stars) or [2] lose. The panel's children keep the order
// the result panel reads them by: offer, score, coins, total.
GameObject* BuildResultScreen(const std::string& name, const std::string& title, bool withStars, bool endless,
                              int buildIndex, UiManager* ui, const Assets& assets, LossCue* cue = nullptr) {
  GameObject* screen = MakeCanvas(name, kResultCanvasOrder);
  engine::Transform* s = screen->transform();
  MakePanel(s, "Shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight}, kResultShade);
  const float shift = withStars ? 0 : kNoStarsShift;
  Text* titleText =
      MakeText(s, "Title", title, {0, kResultTitleY - shift}, 104, ui::kAccent, Text::Align::Center, {1000, 140});
  titleText->bold = true;
  std::vector<Ref<GameObject>> above = {Ref<GameObject>(titleText->gameObject())};
  if (cue) {
    // Why the run was lost, as the cue told it.
    Text* reason = MakeText(s, "Reason", "", {0, kResultTitleY - shift - kReasonBelowTitle}, 44, ui::kText,
                            Text::Align::Center, kReasonSize);
    cue->reasonLabels.emplace_back(reason);
    above.emplace_back(reason->gameObject());
  }

  if (withStars) {
    const Vector2 spots[] = {{-230, kStarsY - 25}, {0, kStarsY}, {230, kStarsY - 25}};
    const engine::SpritePtr starArt = Trimmed(assets.starGold);
    const engine::SpritePtr slotArt = Trimmed(assets.star);
    for (int i = 0; i < 3; ++i) {
      const Vector2 slot{kStarSize + kStarSlotGrow, kStarSize + kStarSlotGrow};
      above.emplace_back(
          MakeImage(s, "Star slot " + std::to_string(i + 1), slotArt, spots[i], slot, Color(1, 1, 1, 0.3f))->gameObject());
      engine::UIImage* star = MakeImage(s, "Star " + std::to_string(i + 1), starArt, spots[i], {kStarSize, kStarSize});
      star->gameObject()->AddComponent<inWinStar>()->starLevel = i + 1;
      above.emplace_back(star->gameObject());
    }
    Text* line = MakeText(s, "Star line", "", {0, kStarLineY}, 42, ui::kText, Text::Align::Center, kStarLineSize);
    line->gameObject()->AddComponent<StarLine>();
    above.emplace_back(line->gameObject());
  }

  GameObject* panelObject =
      MakeCard(s, "ResultPanel", {kResultPanelAt.x, kResultPanelAt.y + shift}, kResultPanelSize);
  engine::Transform* p = panelObject->transform();
  Ref<UiManager> uiRef(ui);
  engine::Button* offer = MakeButton(p, "MultiplierOffer", "", {0, -200}, {660, 160}, [uiRef] {
    if (uiRef) uiRef->DispalyRewardAd();
  }, ui::kOffer);
  MakeText(offer->transform(), "Multiplier", "X2", {-200, 0}, 76, ui::kText, Text::Align::Center, {160, 110})
      ->bold = true;
  MakeImage(offer->transform(), "Icon", assets.video, {-70, 0}, {90, 90});
  // TRANSLATORS: the result screen's offer to double the coins, after "X2" and a video
  // icon; about 12 characters.
  MakeText(offer->transform(), "Caption", engine::tr("Watch video"), {130, 0}, 46, ui::kText, Text::Align::Center, {280, 100})
      ->bold = true;
  // TRANSLATORS: the result screen's rows, each before its number; about 16 characters.
  ResultRow(p, "Score", engine::tr("Score"), 210);
  ResultRow(p, "Coins", engine::tr("Coins earned"), 95);
  ResultRow(p, "Total", engine::tr("Coin total"), -20);

  auto* audio = panelObject->AddComponent<engine::AudioSource>();
  audio->playOnAwake = false;
  auto* panel = panelObject->AddComponent<WinLosePanel>();
  panel->coinSound = assets.coinSound;
  panel->loseText = titleText->gameObject();

  const float buttonX = kResultButtonSize.x / 2 + 10;
  // The win screen leads on to the next level first; the other two sit a row below it.
  const float rowY = kResultButtonsY + shift - (withStars ? kNextButtonSize.y + kRowGap : 0);
  // TRANSLATORS: the result screen's buttons; about 14 characters each.
  engine::Button* select = MakeButton(s, "Select", endless ? engine::tr("Endless") : engine::tr("Levels"),
                                      {-buttonX, rowY}, kResultButtonSize,
                                      SelectScreenAction(uiRef, endless), ui::kNavigate);
  engine::Button* replay = MakeButton(s, "Replay", engine::tr("Play again"), {buttonX, rowY}, kResultButtonSize, [uiRef, buildIndex] {
    if (!uiRef) return;
    DailyRun::Reseed();
    switch (buildIndex) {
      case kEndlessJump: uiRef->LoadEndlessJump(); break;
      case kEndlessInBox: uiRef->LoadEndlessInBox(); break;
      case kEndlessCannon: uiRef->LoadEndlessCannon(); break;
      case kEndlessFall: uiRef->LoadEndlessFall(); break;
      default: engine::SceneManager::LoadScene(buildIndex); break;  // as its level button does
    }
  }, withStars ? ui::kNavigate : ui::kMain);
  // A row under it, in the same two columns: the run just played, again, and (where the
  // run offers it) "Share".
  const float lowerY = rowY - kResultButtonSize.y - kRowGap;
  // TRANSLATORS: the result screen's button that plays the run just ended again, as it was
  // played; about 14 characters.
  engine::Button* watch = MakeButton(s, "Watch replay", engine::tr("Watch replay"), {-buttonX, lowerY},
                                     kResultButtonSize, [] {
                                       if (const Replay* run = LastRun()) RequestReplay(*run);
                                     }, art::Tone::violet);
  std::vector<Ref<GameObject>> below = {select->gameObject(), replay->gameObject(), watch->gameObject()};
  below.emplace_back(BuildShareControl(s, buttonX, lowerY, withStars));
  if (withStars) {
    // TRANSLATORS: the win screen's main button; about 20 characters.
    engine::Button* next = MakeButton(s, "Next level", engine::tr("Next level"), {0, kResultButtonsY + shift}, kNextButtonSize,
                                      [uiRef] {
                                        if (uiRef) uiRef->LoadNextLevel();
                                      }, ui::kMain);
    auto* control = screen->AddComponent<NextLevelControl>();
    control->next = next->gameObject();
    control->lowerRow = below;
    below.push_back(next->gameObject());
  }

  auto* compaction = screen->AddComponent<ResultCompaction>();
  compaction->offer = offer->gameObject();
  compaction->card = panelObject->GetComponent<engine::UIImage>();
  compaction->compactSize = {kResultPanelSize.x, kResultPanelSize.y - kOfferStrip};
  compaction->compactPlate = CardPlate(compaction->compactSize);
  for (int i = 1; i <= 3; ++i) compaction->rows.emplace_back(p->GetChild(i)->gameObject());
  compaction->below = below;
  compaction->above = above;

  screen->SetActive(false);
  return screen;
}

UiManager* BuildUiManager(const Assets& assets) {
  GameObject* go = engine::CreateGameObject("UiManager");
  auto* music = go->AddComponent<engine::AudioSource>();
  music->loop = true;
  auto* ui = go->AddComponent<UiManager>();
  ui->inGameMusics = Assets::InGameMusics();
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

PlayScreens BuildPlayScreens(engine::Scene& scene, const SceneOptions& options) {
  const Assets& assets = Assets::Get();
  const int buildIndex = scene.buildIndex();
  const bool endless = buildIndex < SceneIndex::firstLevel;

  PlayScreens out;
  UiManager* ui = BuildUiManager(assets);
  out.uiManager = ui;

  TapToStartControl tap = BuildTapToStart(ui, options.autostart);
  out.tapToStart = tap.root;

  out.canvas = MakeCanvas("InGameCanvas", kInGameCanvasOrder);
  auto* animator = out.canvas->AddComponent<engine::Animator>();
  out.inGameCanvas = out.canvas->AddComponent<InGameCanvas>();

  Ref<UiManager> uiRef(ui);
  // The pause menu lives with the UiManager, which is always on; the back key reaches it there.
  auto* pause = ui->gameObject()->AddComponent<PauseMenu>();
  pause->menu = BuildPauseMenu(nullptr, assets, endless, pause, AddSettingsPanel(nullptr));
  pause->tapToStart = tap.root;
  pause->resultBack = SelectScreenAction(uiRef, endless);
  BuildResumeCount();
  Ref<PauseMenu> pauseRef(pause);
  // The endless scenes follow the game modes in order, jump first.
  const int gameMode = buildIndex - kEndlessJump + 1;
  BuildHeader(out.canvas->transform(), assets, endless, gameMode, [pauseRef] {
    if (!pauseRef) return;
    if (pauseRef->isOpen()) pauseRef->Resume();
    else pauseRef->Open();
  });
  BuildMixHint(out.canvas->transform(), assets);
  LossCue* cue = BuildLossCue(out.canvas->transform());
  BuildContinuePanel(out.canvas->transform(), assets, ui);
  BuildAnimator(animator, out.inGameCanvas, [tap] {
    // An accepted continue leaves play frozen with the run started again; a declined one
    // has ended the run.
    // TRANSLATORS: the band across the screen after a continue was watched: in large type
    // (about 20 characters), and the line under it (about 50 characters).
    if (Game::started) ShowTapToStart(tap, engine::tr("Tap to continue"), engine::tr("The run goes on from here"));
  });

  // TRANSLATORS: the result screens' titles, in large type; about 16 characters.
  GameObject* win = BuildResultScreen("WinScreen", engine::tr("Level complete"), true, endless, buildIndex, ui, assets);
  GameObject* lose = BuildResultScreen("LoseScreen", endless ? engine::tr("Game over") : engine::tr("Try again"), false,
                                       endless,
                                       buildIndex, ui, assets, cue);
  ui->inGameScreens = {win, nullptr, lose};
  return out;
}

bool StartFromColourPress(GameObject* tapToStart) {
  if (!tapToStart || !tapToStart->activeSelf()) return false;
  engine::Time::timeScale = 1;  // as the control's own tap
  tapToStart->SetActive(false);
  return true;
}

float HeaderHeight(float cameraSize) { return kHeaderSize.y / engine::Canvas::kHeight * 2 * cameraSize; }

namespace {
bool ScreenShown(const UiManager& ui, size_t i) {
  return i < ui.inGameScreens.size() && ui.inGameScreens[i] && ui.inGameScreens[i]->activeSelf();
}
}  // namespace

bool ResultShown() {
  if (SceneIndex::IsMenu(engine::SceneManager::activeBuildIndex())) return false;
  const auto* ui = engine::FindFirst<UiManager>();
  return ui && (ScreenShown(*ui, 0) || ScreenShown(*ui, 2));
}

std::string DescribeOutcome() {
  if (SceneIndex::IsMenu(engine::SceneManager::activeBuildIndex())) return "";
  auto* ui = engine::FindFirst<UiManager>();
  if (!ui) return "";
  auto shown = [&](size_t i) { return ScreenShown(*ui, i); };
  std::string state = "playing";
  if (shown(0)) state = "won";
  else if (shown(2)) state = "lost";
  else if (auto* canvas = engine::FindFirst<InGameCanvas>(); canvas && canvas->animator && canvas->animator->GetBool("continueIn"))
    state = "continue";
  return state + " score " + std::to_string(Game::score);
}

}  // namespace content
