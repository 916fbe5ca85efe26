// The menu scenes home, normal-level select and endless select; the store is built in
// StoreScene.cpp from the parts shared here (MenuParts.h). Each holds the persistent
// objects, a UiManager for its music and back key, the dressing (a view-sized backdrop and
// pattern on the camera), a canvas of controls, the sound switch in the upper right corner
// and the keyboard focus. The bottom strip of every menu stays clear for the banner.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/Assets.h"
#include "content/Replays.h"
#include "content/art/ArtLibrary.h"
#include "content/levels/LevelData.h"
#include "content/scenes/Common.h"
#include "content/scenes/MenuParts.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/SettingsPanel.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"
#include "flow/BGColor.h"
#include "flow/BGScroll.h"
#include "flow/CameraScript.h"
#include "flow/NumberFormat.h"
#include "flow/UiManager.h"
#include "menus/BestRunButton.h"
#include "menus/ColorModeSlider.h"
#include "menus/DailyButton.h"
#include "menus/EndlessButtons.h"
#include "menus/EndlessInterface.h"
#include "menus/HomeBall.h"
#include "menus/LevelButton.h"
#include "menus/MenuNavigation.h"
#include "menus/Mute.h"
#include "state/PlayerSettings.h"
#include "menus/NormalInterface.h"
#include "menus/PassingNote.h"
#include "menus/SwitchButton.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/MyData.h"
#include "state/SceneIndex.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::Vector2;
using MyFunctions::Mode;

constexpr int kMenuCanvasOrder = 0;
constexpr int kBurstOrder = 50;   // page-turn bursts over the grid
// Every menu: the title at the top between two round controls in the upper corners.
constexpr float kTitleY = 700;
constexpr float kSubtitleY = 570;
constexpr Vector2 kCornerLeft{-430, 850}, kCornerRight{430, 850};
constexpr float kCornerDiameter = ui::kFingerReach;
constexpr Vector2 kWideButton{640, 160};
// Home's small buttons under the wide ones, clear of the banner and of the corner switches:
// Settings first, Quit last and furthest from the buttons pressed often.
constexpr Vector2 kSmallButtonSize{360, ui::kFingerReach};
constexpr Vector2 kSettingsAt{0, -550}, kQuitAt{0, -700};

// The world behind the menus: the camera's view, the ball on the home screen.
constexpr float kMenuCameraSize = 5.0f;  // metres, half the view height
constexpr float kBackdropOverscan = 1.05f;
constexpr int kBackdropOrder = -100, kPatternOrder = -90;
constexpr Color kPatternTint{1, 1, 1, 0.5f};
constexpr float kHomeBallY = 1.75f, kHomeBallScale = 1.3f;  // metres, over the buttons
constexpr int kHomeBallCode = 2;  // blue

// The level grid: four columns of three rows, one page of 12 (the switches page by 12).
constexpr int kGridColumns = 4;
constexpr int kGridRows = 3;
constexpr float kTile = 220;
constexpr float kTileGap = 36;
constexpr float kGridCentreY = 10;
constexpr float kTileNumberY = 24, kTileStarY = -60, kTileStarPitch = 52, kTileStarSize = 48;
constexpr float kLevelsTitleY = 850;
// The colour-mode selector: the mode's stars, a track with four stops, the knob on the
// chosen stop with its label under it, and a line on what the mode opens.
constexpr float kModeStarsY = 715, kModeStarPitch = 84, kModeStarSize = 72;
constexpr float kTrackY = 585;
constexpr Vector2 kTrackSize{720, 26};
constexpr float kStopDiameter = ui::kFingerReach, kKnobDiameter = 150;
// The label stands under the knob, clear of the stops and of the caption below.
constexpr Vector2 kModeLabelSize{340, 52};
constexpr float kModeLabelY = -110;  // from the knob's centre
constexpr float kModeLabelFont = 40;
constexpr float kModeCaptionY = 420;
// Under the grid: the page switches with the page between them, and the note that says
// why a level is closed.
constexpr float kPageSwitchY = -470, kPageSwitchX = 330, kPageSwitchSize = ui::kFingerReach;
constexpr float kPageLineGap = 30;  // the page's mode above its centre, its number below
constexpr float kNoteY = -600;
// The best run's button: under the passing note in the level select, beside each mode in
// the endless select.
constexpr float kBestRunY = -705;
constexpr Vector2 kBestRunButtonSize{640, 110};
constexpr float kBestRunSize = 120, kBestRunGap = 20;

// Endless entries: one wide button per game mode, top down.
constexpr float kFirstEntryY = 360;
constexpr float kEntryPitch = 230;
constexpr Vector2 kEntrySize{760, 190};

// The daily runs under the endless entries, above the banner's strip: a heading, the line
// of date, streak and countdown, and one small button per game mode with today's best.
constexpr float kDailyTitleY = -480, kDailyStatusY = -540, kDailyRowY = -665;
constexpr float kDailyPitch = 255;
constexpr Vector2 kDailySize{240, 165};

// Home's "Quit?" panel, over the menu.
constexpr int kQuitCanvasOrder = 100;
constexpr Vector2 kQuitCardSize{880, 520};
constexpr float kQuitAnswerX = 200;
constexpr Vector2 kQuitAnswerSize{340, ui::kFingerReach};

// The level select's card on stars and colour modes, over the menu, under the focus ring;
// the "?" that opens it sits right of the selector's stars.
constexpr int kStarsCardOrder = 90;
constexpr Vector2 kStarsCardSize{960, 1160};
// Raised a little off the stars' line: clear of the last stop below and the sound switch above.
constexpr Vector2 kStarsHelpAt{330, kModeStarsY + 3};
constexpr float kStarsHelpDiameter = ui::kFingerReach;
constexpr float kStarsRowsTop = 290, kStarsRowPitch = 125, kStarsRowStarsX = -300, kStarsRowStarPitch = 70;
constexpr float kStarsRowStarSize = 62;

// The first-visit hint: a card over a shade that any tap dismisses.
constexpr Vector2 kHintCardSize{900, 880};
constexpr float kHintFadeSeconds = 0.25f;

// A page-turn burst: shards fly out from the tile and fade.
constexpr int kBurstShards = 8;
constexpr float kBurstReach = 150, kBurstSeconds = 0.45f, kBurstShardSize = 54;

// "Page 2 of 7", from the first tile's level.
class PageLabel : public engine::Component {
 public:
  Ref<LevelButton> first;
  void Update() override {
    auto* label = GetComponent<Text>();
    if (!label || !first) return;
    const int pages = (Game::noOfLevels + SwitchButton::levelsPerPage - 1) / SwitchButton::levelsPerPage;
    // TRANSLATORS: level select, under the grid between the page arrows: the page's number
    // and how many there are ("Page 2 of 7"); room for about 20 characters.
    label->text = engine::Format(engine::tr("Page %s of %s"),
                                 {std::to_string((first->levelIndex - 1) / SwitchButton::levelsPerPage + 1),
                                  std::to_string(pages)});
  }
};

// What the page holds, over its number: the game mode its levels share, or that they mix.
class PageModeLabel : public engine::Component {
 public:
  Ref<LevelButton> first;
  std::shared_ptr<const std::vector<int>> gameModes;  // by level number; 0 for one not there

  static std::string For(const std::vector<int>& modes) {
    int shared = 0;
    for (int m : modes) {
      if (m == 0) continue;
      // TRANSLATORS: level select, over the page number: the page's levels are of several
      // game modes; room for about 16 characters.
      if (shared != 0 && m != shared) return engine::tr("Mixed modes");
      shared = m;
    }
    switch (shared) {
      // TRANSLATORS: the four game modes, as the level select's page and the endless
      // select's entries name them; room for about 14 characters.
      case Mode::jump: return engine::tr("Jump");
      case Mode::inBox: return engine::tr("In the box");
      case Mode::cannon: return engine::tr("Cannon");
      case Mode::fall: return engine::tr("Fall");
      default: return "";
    }
  }
  void Update() override {
    auto* label = GetComponent<Text>();
    if (!label || !first || !gameModes || first->levelIndex == shownFrom_) return;
    const int from = shownFrom_ = first->levelIndex;
    std::vector<int> page;
    for (int n = from; n < from + SwitchButton::levelsPerPage && n < static_cast<int>(gameModes->size()); ++n)
      if (n >= 1) page.push_back((*gameModes)[n]);
    label->text = For(page);
  }

 private:
  int shownFrom_ = 0;  // the first level of the page the label says, 0 before the first
};

// What the chosen colour mode opens, in a line.
class ModeCaption : public engine::Component {
 public:
  void Update() override {
    auto* label = GetComponent<Text>();
    if (!label) return;
    switch (Game::colorMode) {
      // TRANSLATORS: level select, one line under the colour-mode selector: what the chosen
      // colour mode opens; room for about 50 characters.
      case Mode::colors3: label->text = engine::tr("Three colours: win a level to open the next"); break;
      case Mode::colors4: label->text = engine::tr("Four colours: for levels won in three, in order"); break;
      case Mode::colors6: label->text = engine::tr("Six colours: for levels won in four, in order"); break;
      case Mode::colors6Swap:
        label->text = engine::tr("Six colours that swap: opens when level 84 is won in six");
        break;
      default: break;
    }
  }
};

// The knob of a slider: sits on the slider's track at its value.
class SliderKnob : public engine::Component {
 public:
  Ref<engine::Slider> slider;
  float trackWidth = 0;  // canvas units between the first and the last stop
  void Update() override {
    if (!slider) return;
    engine::Vector3 p = transform()->localPosition();
    p.x = (slider->normalizedValue() - 0.5f) * trackWidth;
    transform()->SetLocalPosition(p);
  }
};

}  // namespace

void MenuCamera() {
  GameObject* cam = engine::CreateGameObject("Main Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographicSize = kMenuCameraSize;
  camera->backgroundColor = Color::FromBytes(20, 24, 40);

  GameObject* back = engine::CreateGameObject("Background", cam->transform());
  back->transform()->SetLocalScale({2 * camera->halfWidth() * kBackdropOverscan, 2 * kMenuCameraSize * kBackdropOverscan, 1});
  auto* stretched = back->AddComponent<engine::ViewAnchor>();  // over a screen of any shape
  stretched->stretchAcross = stretched->stretchUp = true;
  auto* sr = back->AddComponent<engine::SpriteRenderer>();
  sr->sprite = art::Art().Background(art::Backdrop::menu);
  sr->sortingOrder = kBackdropOrder;
  back->AddComponent<BGColor>();

  // The pattern layer is the view's size: the camera's object is sized to it at start-up
  // and the layer, its child, scrolls with its world position.
  cam->AddComponent<CameraScript>();
  GameObject* pattern = engine::CreateGameObject("Pattern", cam->transform());
  auto* tiles = pattern->AddComponent<engine::SpriteRenderer>();
  tiles->sprite = art::Art().BackgroundPattern();
  tiles->tiled = true;
  tiles->size = {1, 1};
  tiles->color = kPatternTint;
  tiles->sortingOrder = kPatternOrder;
  auto* stretchedPattern = pattern->AddComponent<engine::ViewAnchor>();
  stretchedPattern->stretchAcross = stretchedPattern->stretchUp = true;
  pattern->AddComponent<BGScroll>();
}

UiManager* MenuUiManager() {
  const AssetsWithoutArt& assets = AssetsWithoutArt::Get();
  GameObject* go = engine::CreateGameObject("UiManager");
  go->AddComponent<engine::AudioSource>()->loop = true;
  auto* ui = go->AddComponent<UiManager>();
  ui->buttonSound = assets.buttonSound;
  ui->unlockSound = assets.unlockSound;
  ui->coinSound = assets.coinSound;
  return ui;
}

namespace {
void Title(engine::Transform* canvas, const std::string& text, const std::string& subtitle = "",
           float y = kTitleY) {
  MakeText(canvas, "Title", text, {0, y}, 130, ui::kAccent, Text::Align::Center, {680, 170})->bold = true;
  if (!subtitle.empty())
    MakeText(canvas, "Subtitle", subtitle, {0, kSubtitleY}, 48, ui::kMuted, Text::Align::Center, {1000, 80});
}

}  // namespace

engine::Button* MenuBackButton(engine::Transform* canvas, Ref<UiManager> ui) {
  engine::Button* back = MakeIconButton(canvas, "Back", Assets::Get().back, kCornerLeft, kCornerDiameter, [ui] {
    if (ui) ui->LoadHomeScene();
  }, ui::kNavigate);
  back->GetComponent<engine::UIRect>()->anchor = engine::UIRect::Anchor::Top;
  return back;
}

// The sound switch: its icon (child 0) carries the Mute; M presses it on a keyboard.
void MenuSoundToggle(engine::Transform* canvas) {
  art::ArtLibrary& art = art::Art();
  const engine::SpritePtr on = art.IconSprite(art::Icon::soundOn), off = art.IconSprite(art::Icon::soundOff);
  engine::Button* button = MakeIconButton(canvas, "Sound", on, kCornerRight, kCornerDiameter, nullptr, ui::kSetting);
  button->GetComponent<engine::UIRect>()->anchor = engine::UIRect::Anchor::Top;
  auto* mute = button->transform()->GetChild(0)->gameObject()->AddComponent<Mute>();
  mute->muteSprite = {on, off};
  Ref<Mute> ref(mute);
  button->onClick.push_back([ref] {
    if (ref) ref->ToggleMuteSound();
  });
  button->keys = {engine::KeyCode::M};
}

// The keyboard and gamepad focus: where its first press lands (the renderer rings it).
MenuNavigation* MenuFocus(engine::Button* firstFocus) {
  GameObject* go = engine::CreateGameObject("Focus");
  auto* nav = go->AddComponent<MenuNavigation>();
  nav->firstFocus = firstFocus;
  return nav;
}

engine::PrefabPtr PageTurnBurst(const std::string& name) {
  static std::map<std::string, engine::PrefabPtr> made;
  engine::PrefabPtr& burst = made[name];
  if (burst) return burst;
  burst = engine::MakePrefab(name, [](GameObject& root) {
    root.AddComponent<engine::Canvas>()->sortingOrder = kBurstOrder;
    auto* group = root.AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    engine::AnimState state;
    state.name = "Burst";
    state.length = kBurstSeconds;
    const engine::SpritePtr shard = Trimmed(Assets::Get().starGold);
    for (int i = 0; i < kBurstShards; ++i) {
      const std::string name = "Shard " + std::to_string(i);
      const float angle = 2.0f * engine::Mathf::PI * (i + 0.5f) / kBurstShards;
      MakeImage(root.transform(), name, shard, {0, 0}, {kBurstShardSize, kBurstShardSize},
                MyFunctions::MyData::colors()[i % 6]);
      using P = engine::AnimTrack::Property;
      state.tracks.push_back({name, P::PositionX, {{0, 0}, {kBurstSeconds, std::cos(angle) * kBurstReach}}});
      state.tracks.push_back({name, P::PositionY, {{0, 0}, {kBurstSeconds, std::sin(angle) * kBurstReach}}});
      state.tracks.push_back({name, P::Scale, {{0, 1}, {kBurstSeconds, 0.3f}}});
    }
    state.tracks.push_back({"", engine::AnimTrack::Property::Alpha, {{0, 1}, {kBurstSeconds, 0}}});
    Ref<GameObject> self(&root);
    state.events.push_back({kBurstSeconds, [self] {
                              if (self) engine::Destroy(self.get());
                            }});
    auto* animator = root.AddComponent<engine::Animator>();
    animator->layers.push_back({"Base", {state}});
  });
  return burst;
}

namespace {

// The controls, told the way the player holds them and for the colours of `colourMode`
// (an endless run starts in three and mixes come later); on a keyboard the colour keys too.
// A pressed colour stays on the ball after the button is let go, so nothing says "hold"
// but the chords; three colours have no mixed walls, so no mixing is taught for them.
std::vector<std::string> ControlLines(int colourMode, bool endless) {
  using engine::tr;
  const PlayerSettings& settings = PlayerSettings::Current();
  // TRANSLATORS: the "How to play" cards (first visit of a select screen, settings): one
  // sentence in two lines of about 45 characters each.
  std::vector<std::string> lines = {tr("Press a colour button to colour the ball;"),
                                    tr("it keeps the colour when you let go.")};
  if (endless || colourMode >= Mode::colors4) {
    // A lone mouse, or every press, mixes by pressing the buttons in turn (see the play
    // scene's way of mixing); chords mix for everyone else. Each way is a whole line of its
    // own, so a translation need not be pieced together.
    enum { hold, press, click } how = hold;
    if (settings.tapMixing == PlayerSettings::TapMixing::always) how = press;
    else if (settings.tapMixing == PlayerSettings::TapMixing::mouse && engine::Application::isDesktop()) how = click;
    static const char* const kMixing[2][3] = {
        // TRANSLATORS: "How to play" cards, a line of about 45 characters that leads into the
        // mixes listed on the next lines.
        {N_("To mix colours, hold two at once:"), N_("To mix colours, press two in turn:"),
         N_("To mix colours, click two in turn:")},
        {N_("Later, mix colours: hold two at once:"), N_("Later, mix colours: press two in turn:"),
         N_("Later, mix colours: click two in turn:")}};
    lines.push_back(tr(kMixing[endless ? 1 : 0][how]));
    if (colourMode == Mode::colors4 && !endless) {
      // TRANSLATORS: "How to play" cards: the mixes of the colour buttons, lines of about 45
      // characters; the colour names as the game uses them elsewhere.
      lines.push_back(tr("red + blue = purple."));
    } else {
      // TRANSLATORS: "How to play" cards: the mixes of the colour buttons, in two lines of
      // about 45 characters; the colour names as the game uses them elsewhere.
      lines.push_back(tr("red + yellow = orange, red + blue = purple,"));
      lines.push_back(tr("yellow + blue = green."));
    }
    // TRANSLATORS: "How to play" cards, a line of about 45 characters.
    if (colourMode == Mode::colors6Swap && !endless) lines.push_back(tr("The buttons change places as you play."));
  }
  // TRANSLATORS: "How to play" cards, a line of about 45 characters.
  lines.push_back(tr("Touch only walls of the ball's colour."));
  if (engine::Application::isDesktop())
    // TRANSLATORS: "How to play" cards on a computer, about 45 characters: the keys of the
    // red, yellow and blue buttons, in that order (key names such as J, K, L).
    lines.push_back(engine::Format(tr("Keys: %s red, %s yellow, %s blue."),
                                   {engine::KeyName(settings.colourKeys[0]), engine::KeyName(settings.colourKeys[1]),
                                    engine::KeyName(settings.colourKeys[2])}));
  return lines;
}

// Closes a shown hint at the first press of anything. The press does nothing else: the
// shade takes the pointer from the controls it covers, and the focus with it.
class HintCloser : public engine::Component {
 public:
  Ref<engine::Animator> animator;
  Ref<GameObject> shade;
  void Update() override {
    if (!animator || !shade || !shade->activeInHierarchy()) return;
    for (const engine::InputEvent& e : engine::Input::frameEvents())
      if (e.type == engine::InputEventType::PointerDown || e.type == engine::InputEventType::KeyDown) {
        animator->SetBool("hintDone", true);
        return;
      }
  }
};

// The lines of a first-visit hint, written at its start-up: what they say may come from
// the saved progress, which is read as the scene's objects wake, after they are built.
// Lines 70 apart from the top, closer when there are many, clear of the closing line.
class HintLines : public engine::Component {
 public:
  static constexpr size_t kSlots = 9;  // every hint has as many, used or not
  std::function<std::vector<std::string>()> say;
  std::vector<Ref<Text>> slots;
  void Start() override {
    std::vector<std::string> lines = say ? say() : std::vector<std::string>{};
    lines.resize(std::min(lines.size(), slots.size()));
    const float pitch =
        lines.size() > 1 ? std::min(70.0f, 500.0f / static_cast<float>(lines.size() - 1)) : 70.0f;
    for (size_t i = 0; i < slots.size(); ++i) {
      Text* t = slots[i].get();
      if (!t) continue;
      t->text = i < lines.size() ? lines[i] : "";
      t->transform()->SetLocalPosition({0, 240 - pitch * static_cast<float>(i), 0});
    }
  }
};

// The first-visit hint: hidden until its animator's "hintIn", then a card over a dimmed
// screen until the next press. The component that fires "hintIn" goes on the returned
// object, which carries the animator.
GameObject* Hint(engine::Transform* canvas, const std::string& name, const std::string& title,
                 std::function<std::vector<std::string>()> say) {
  GameObject* root = engine::CreateGameObject(name, canvas);
  auto* animator = root->AddComponent<engine::Animator>();
  GameObject* shade = MakePanel(root->transform(), "Hint shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight},
                                ui::kShade);
  shade->AddComponent<engine::CanvasGroup>();  // faded in by the animator
  GameObject* card = MakeCard(shade->transform(), "Hint card", {0, 40}, kHintCardSize);
  MakeText(card->transform(), "Hint title", title, {0, 350}, 72, ui::kAccent, Text::Align::Center, {800, 100})->bold = true;
  auto* lines = root->AddComponent<HintLines>();
  lines->say = std::move(say);
  for (size_t i = 0; i < HintLines::kSlots; ++i)
    lines->slots.emplace_back(MakeText(card->transform(), "Hint line " + std::to_string(i + 1), "", {0, 0}, 42,
                                       ui::kText, Text::Align::Center, {840, 70}));
  // TRANSLATORS: the first-visit card of a select screen, its last line; about 36 characters.
  MakeText(card->transform(), "Hint close", engine::tr("Tap anywhere to begin"), {0, -365}, 44, ui::kAccent, Text::Align::Center,
           {840, 70})->bold = true;
  shade->SetActive(false);
  auto* closer = root->AddComponent<HintCloser>();
  closer->animator = animator;
  closer->shade = shade;

  using P = engine::AnimTrack::Property;
  engine::AnimState hidden{"Hidden", 0, false, {{"Hint shade", P::Active, {{0, 0}}}}, {}, {{"Shown", "hintIn", true}}};
  engine::AnimState shown{"Shown", kHintFadeSeconds, false,
                          {{"Hint shade", P::Active, {{0, 1}}}, {"Hint shade", P::Alpha, {{0, 0}, {kHintFadeSeconds, 1}}}},
                          {},
                          {{"Hidden", "hintDone", true}}};
  animator->layers.push_back({"Hint", {hidden, shown}});
  return root;
}

// Home's "Quit?" panel, hidden until the back key opens it: a shade that takes every press
// beneath it (a tap on it stays), a card with the question and its two answers.
GameObject* QuitConfirm(Ref<UiManager> ui) {
  GameObject* root = MakeCanvas("Quit confirm", kQuitCanvasOrder);
  GameObject* shade = MakePanel(root->transform(), "Quit shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight},
                                ui::kShade);
  shade->AddComponent<engine::Button>()->onClick.push_back([ui] {
    if (ui) ui->StayInGame();
  });
  engine::Transform* card = MakeHiddenCard(root->transform(), "Quit card", {0, 0}, kQuitCardSize)->transform();
  // TRANSLATORS: home, the card that asks before the game closes: its title, about 12
  // characters in large type.
  MakeText(card, "Quit title", engine::tr("Quit?"), {0, 150}, 110, ui::kAccent, Text::Align::Center, {800, 140})->bold =
      true;
  MakeText(card, "Quit line",
           // TRANSLATORS: home, under "Quit?": the back key pressed again closes the game
           // (Escape on a computer, the phone's back key); about 34 characters.
           engine::Application::isDesktop() ? engine::tr("Press Escape again to quit")
                                            : engine::tr("Press back again to quit"),
           {0, 30}, 46, ui::kMuted, Text::Align::Center, {800, 70});
  // Stay first, on the left: the focus lands on it, so a stray Enter keeps the game open.
  // TRANSLATORS: home, the answers of "Quit?", small buttons of about 9 characters.
  MakeButton(card, "Stay", engine::tr("Stay"), {-kQuitAnswerX, -140}, kQuitAnswerSize, [ui] {
    if (ui) ui->StayInGame();
  }, ui::kMain);
  MakeButton(card, "Confirm quit", engine::tr("Quit"), {kQuitAnswerX, -140}, kQuitAnswerSize, [ui] {
    if (ui) ui->QuitGame();
  }, ui::kDecline);
  root->SetActive(false);
  return root;
}

// The card that says what the stars and the colour modes are: a row of stars for each
// mode with the win that earns it. A shade over the whole screen takes every press, and
// the one that closes it does nothing else.
GameObject* StarsCard(const Assets& assets) {
  GameObject* root = MakeCanvas("Stars card", kStarsCardOrder);
  GameObject* shade = MakePanel(root->transform(), "Stars shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight},
                                ui::kShade);
  Ref<GameObject> self(root);
  auto* close = shade->AddComponent<engine::Button>();
  close->keys = {engine::KeyCode::Space, engine::KeyCode::Return};
  close->onClick.push_back([self] {
    if (self) self->SetActive(false);
  });
  engine::Transform* card = MakeHiddenCard(root->transform(), "Stars card plate", {0, 0}, kStarsCardSize)->transform();
  // TRANSLATORS: level select, the card the "?" opens: its title, about 16 characters.
  MakeText(card, "Stars title", engine::tr("Stars"), {0, 465}, 80, ui::kAccent, Text::Align::Center, {800, 110})->bold =
      true;
  // TRANSLATORS: level select, the stars card: the line over its four rows; about 45 characters.
  MakeText(card, "Stars intro", engine::tr("Win a level in more colours for more stars:"), {0, 370}, 40, ui::kText,
           Text::Align::Center, {880, 64});
  struct Row {
    const char* text;
    int whiteStars;
    bool red;
  };
  // TRANSLATORS: level select, the stars card: a row of stars, then the win that earns
  // them; about 20 characters.
  static const Row kRows[] = {{N_("in 3 colours"), 1, false},
                              {N_("in 4 colours"), 2, false},
                              {N_("in 6 colours"), 3, false},
                              {N_("in 6 with swapping"), 3, true}};
  const engine::SpritePtr star = Trimmed(assets.starGold);
  float y = kStarsRowsTop;
  for (const Row& r : kRows) {
    for (int i = 0; i < 3; ++i) {
      const Color tint = r.red ? Color::red() : i < r.whiteStars ? Color::white() : MyFunctions::MyData::grayStarColor();
      MakeImage(card, "Stars row star", star, {kStarsRowStarsX + (i - 1) * kStarsRowStarPitch, y},
                {kStarsRowStarSize, kStarsRowStarSize}, tint);
    }
    MakeText(card, "Stars row", engine::tr(r.text), {110, y}, 48, ui::kText, Text::Align::Left, {520, 80})->bold = true;
    y -= kStarsRowPitch;
  }
  // TRANSLATORS: level select, the stars card under its rows: lines of about 48
  // characters; the second and third lines are one sentence.
  const char* const kLines[] = {N_("Choose the colours above the levels."),
                                N_("A level opens in 4 or 6 colours once it is won"),
                                N_("in 3, and the level before it in that mode."),
                                N_("Swapping: the buttons change places in play.")};
  y -= 20;
  for (const char* line : kLines) {
    MakeText(card, "Stars line", engine::tr(line), {0, y}, 38, ui::kMuted, Text::Align::Center, {900, 60});
    y -= 62;
  }
  // TRANSLATORS: level select, the stars card's last line; about 36 characters.
  MakeText(card, "Stars close", engine::tr("Tap anywhere to close"), {0, -500}, 44, ui::kAccent, Text::Align::Center, {840, 70})
      ->bold = true;
  // The card and its stars are only shown: a tap on them is the shade's, which closes it.
  for (auto* image : card->gameObject()->GetComponentsInChildren<engine::UIImage>(true)) image->raycastTarget = false;
  root->SetActive(false);
  return root;
}

engine::Button* BuildHome(Ref<UiManager> ui, engine::Transform* canvas) {
  // The game's name is the same in every language.
  // TRANSLATORS: home, under the game's name; about 40 characters.
  Title(canvas, "Huebound", engine::tr("Match the colour of every wall"));
  // The player's ball with the equipped face; its eyes keep still in the menus. Home takes
  // only the art it shows, so it need not wait for the rest to be painted.
  const AssetsWithoutArt& assets = AssetsWithoutArt::Get();
  GameObject* ball = engine::CreateGameObject("Ball");
  ball->transform()->SetPosition({0, kHomeBallY, 0});
  ball->transform()->SetLocalScale({kHomeBallScale, kHomeBallScale, 1});
  auto* sr = ball->AddComponent<engine::SpriteRenderer>();
  sr->sprite = art::Art().Ball(kHomeBallCode, Assets::colourMarks());
  sr->sortingOrder = 5;
  ball->AddComponent<HomeBall>()->faceTemplates = assets.faceTemplates;

  // TRANSLATORS: home, the three wide buttons; about 18 characters each.
  engine::Button* play = MakeButton(canvas, "Play levels", engine::tr("Play levels"), {0, 50}, kWideButton, [ui] {
    if (ui) ui->LoadNormalLevelsScene();
  }, ui::kMain);
  MakeButton(canvas, "Endless", engine::tr("Endless"), {0, -150}, kWideButton, [ui] {
    if (ui) ui->LoadEndlessLevelsScene();
  }, ui::kNavigate);
  MakeButton(canvas, "Store", engine::tr("Store"), {0, -350}, kWideButton, [ui] {
    if (ui) ui->LoadStoreScene();
  }, ui::kNavigate);
  SettingsPanel* settings = AddSettingsPanel(canvas, true);
  Ref<SettingsPanel> settingsRef(settings);
  // TRANSLATORS: home, a small button under the wide ones (also the pause menu's); about 10
  // characters.
  MakeButton(canvas, "Settings", engine::tr("Settings"), kSettingsAt, kSmallButtonSize, [settingsRef] {
    if (settingsRef) settingsRef->Open();
  }, ui::kSetting);
  // A browser page is closed by its reader: there is no Quit to offer, nor to ask about.
  // The button asks first, as the back key does.
  if (engine::Application::canQuit()) {
    // TRANSLATORS: home, the small button that closes the game; about 10 characters.
    MakeButton(canvas, "Quit", engine::tr("Quit"), kQuitAt, kSmallButtonSize, [ui] {
      if (ui) ui->AskToQuit();
    }, ui::kDecline);
    if (ui) ui->quitConfirm = QuitConfirm(ui);
  }
  return play;
}

// The selector of the colour mode: a slider of four stops (1 to 4), each stop a button,
// the knob on the chosen one with the mode's label under it, and the mode's stars above.
void BuildColorModeSelector(engine::Transform* canvas) {
  const Assets& assets = Assets::Get();
  GameObject* go = MakePanel(canvas, "Colour mode", {0, kTrackY}, kTrackSize, Color::white(),
                             BarPlate(false, kTrackSize));
  auto* slider = go->AddComponent<engine::Slider>();
  slider->minValue = Mode::colors3;
  slider->maxValue = Mode::colors6Swap;
  slider->wholeNumbers = true;
  slider->interactable = false;  // the stops choose; dragging across them would skip modes unseen
  slider->SetValue(static_cast<float>(Game::sliderColorMode()));

  const float trackWidth = kTrackSize.x - kStopDiameter;
  GameObject* knob = MakeImage(go->transform(), "Knob", RoundPlate(art::Tone::orange), {0, 0},
                               {kKnobDiameter, kKnobDiameter})->gameObject();
  auto* sliderKnob = knob->AddComponent<SliderKnob>();
  sliderKnob->slider = slider;
  sliderKnob->trackWidth = trackWidth;
  // The label rides under the knob.
  MakeText(knob->transform(), "Mode label", "", {0, kModeLabelY}, kModeLabelFont, ui::kText, Text::Align::Center, kModeLabelSize)
      ->bold = true;

  auto* selector = go->AddComponent<ColorModeSlider>();
  Ref<ColorModeSlider> ref(selector);
  static const char* const kStops[] = {"3", "4", "6", "6\xE2\x87\x84"};  // 6 and a two-way arrow: swapping
  static const char* const kStopNames[] = {"3 colours", "4 colours", "6 colours", "6 colours swapping"};
  for (int m = Mode::colors3; m <= Mode::colors6Swap; ++m) {
    const float x = (static_cast<float>(m - Mode::colors3) / (Mode::colors6Swap - Mode::colors3) - 0.5f) * trackWidth;
    engine::Button* stop = MakeSpriteButton(go->transform(), kStopNames[m - 1], {x, 0}, {kStopDiameter, kStopDiameter},
                                            [ref, m] {
                                              if (ref) ref->SliderMove(m);
                                            },
                                            RoundPlate(ui::kSetting));
    MakeText(stop->transform(), "Label", kStops[m - 1], {0, 0}, 50, ui::kText, Text::Align::Center,
             {kStopDiameter, kStopDiameter})->bold = true;
  }
  slider->onValueChanged.push_back([ref](float v) {
    if (ref) ref->SliderMove(static_cast<int>(v));
  });

  for (int i = 0; i < 3; ++i) {
    engine::UIImage* star = MakeImage(canvas, "Mode star " + std::to_string(i + 1), Trimmed(assets.starGold),
                                      {(i - 1) * kModeStarPitch, kModeStarsY}, {kModeStarSize, kModeStarSize});
    selector->stars.emplace_back(star->gameObject());
  }
  MakeText(canvas, "Mode caption", "", {0, kModeCaptionY}, 38, ui::kMuted, Text::Align::Center, {1000, 60})
      ->gameObject()
      ->AddComponent<ModeCaption>();

  // What the stars and the modes mean, on demand (the first-visit hint points to it).
  GameObject* card = StarsCard(assets);
  Ref<GameObject> cardRef(card);
  engine::Button* help = MakeSpriteButton(canvas, "Stars help", kStarsHelpAt, {kStarsHelpDiameter, kStarsHelpDiameter},
                                          [cardRef] {
                                            if (cardRef) cardRef->SetActive(true);
                                          },
                                          RoundPlate(ui::kSetting));
  MakeText(help->transform(), "Label", "?", {0, 0}, 60, ui::kText, Text::Align::Center,
           {kStarsHelpDiameter, kStarsHelpDiameter})->bold = true;
}

engine::Button* BuildNormalSelect(Ref<UiManager> ui, engine::Transform* canvas, const SceneOptions& options) {
  // TRANSLATORS: the level select's title, in large type; about 10 characters.
  Title(canvas, engine::tr("Levels"), "", kLevelsTitleY);
  engine::Button* back = MenuBackButton(canvas, ui);
  BuildColorModeSelector(canvas);
  const Assets& assets = Assets::Get();

  // Why each level cannot be played whatever its stars, worked out once per visit: its
  // scene is not there yet, or its file does not load (the log says why).
  // The game mode of each level that is there, for the page's caption.
  auto missing = std::make_shared<std::vector<std::string>>(Game::noOfLevels + 1);
  auto gameModes = std::make_shared<std::vector<int>>(Game::noOfLevels + 1, 0);
  for (int n = 1; n <= Game::noOfLevels; ++n) {
    const int scene = n + Game::startNoramlSceneNo;
    if (!HasPlayScene(scene) || !engine::SceneManager::HasScene(scene)) {
      // TRANSLATORS: level select, on a tile of a level not in this build; about 12 characters.
      (*missing)[n] = engine::tr("coming soon");
    } else if (std::string error = LevelLoadError(scene); !error.empty()) {
      engine::Debug::LogWarning("Level " + NumberFormat::D2(n) + " is unavailable: " + error);
      // TRANSLATORS: level select, on a tile of a level whose file is damaged; about 12
      // characters.
      (*missing)[n] = engine::tr("unavailable");
    } else if (const LevelData* data = FindLevelData(scene)) {
      (*gameModes)[n] = data->gameMode;
    }
  }
  auto whyUnavailable = [missing](int n) {
    return n >= 1 && n < static_cast<int>(missing->size()) ? (*missing)[n] : engine::tr("unavailable");
  };

  auto* note = MakeText(canvas, "Note", "", {0, kNoteY}, 42, ui::kAccent, Text::Align::Center, {1000, 70})
                   ->gameObject()
                   ->AddComponent<PassingNote>();
  GameObject* grid = engine::CreateGameObject("Grid", canvas);
  grid->transform()->SetLocalPosition({0, kGridCentreY, 0});
  const std::vector<engine::SpritePtr> looks = {Trimmed(assets.levelPlayable), Trimmed(assets.levelLocked)};
  // The ring over the current level's tile, scaled as the tile's cut is: the ring is cut at
  // its own edge, a little outside the tile's.
  const engine::SpritePtr ring = Trimmed(assets.levelSelected);
  const Vector2 ringSize{kTile * ring->image->width / looks[0]->image->width,
                         kTile * ring->image->height / looks[0]->image->height};
  // The grid opens on the page of the current level (the page switch turns it), with the
  // focus on that level's tile: Enter plays it again.
  const int current = Game::currentLevel();
  const int focusSlot = current >= 1 && current <= Game::noOfLevels ? (current - 1) % SwitchButton::levelsPerPage : 0;
  LevelButton* firstTile = nullptr;
  engine::Button* focusTile = nullptr;
  for (int k = 0; k < kGridColumns * kGridRows; ++k) {
    const int col = k % kGridColumns, row = k / kGridColumns;
    const Vector2 at{(col - (kGridColumns - 1) / 2.0f) * (kTile + kTileGap),
                     ((kGridRows - 1) / 2.0f - row) * (kTile + kTileGap)};
    engine::Button* b = MakeSpriteButton(grid->transform(), "Level " + NumberFormat::D2(k + 1), at, {kTile, kTile},
                                         nullptr, looks[1]);
    // Children in the order the tile reads them: 0 the number, 1 to 3 the stars, then the
    // reason a level is not there.
    MakeText(b->transform(), "Number", NumberFormat::D2(k + 1), {0, kTileNumberY}, 80, ui::kText, Text::Align::Center,
             {kTile, 100})->bold = true;
    for (int i = 0; i < 3; ++i)
      MakeImage(b->transform(), "Star " + std::to_string(i + 1), Trimmed(assets.starGold),
                {(i - 1) * kTileStarPitch, kTileStarY}, {kTileStarSize, kTileStarSize});
    Text* status = MakeText(b->transform(), "Status", "", {0, kTileStarY}, 30, ui::kMuted, Text::Align::Center, {kTile, 50});
    GameObject* mark = MakeImage(b->transform(), "Current mark", ring, {0, 0}, ringSize)->gameObject();
    mark->SetActive(false);
    auto* tile = b->gameObject()->AddComponent<LevelButton>();
    tile->levelIndex = k + 1;
    tile->buttonSprites = looks;
    tile->explosionTemplate = PageTurnBurst("Tile burst");
    tile->whyUnavailable = whyUnavailable;
    tile->status = status;
    tile->note = note;
    tile->mark = mark;
    Ref<LevelButton> ref(tile);
    b->onClick.push_back([ref] {
      if (ref) ref->LoadButtonScene();
    });
    if (!firstTile) firstTile = tile;
    if (k == focusSlot) focusTile = b;
  }

  struct Switch {
    const char* name;
    bool next;
    float x;
  };
  for (const Switch& s : {Switch{"Previous page", false, -kPageSwitchX}, Switch{"Next page", true, kPageSwitchX}}) {
    engine::Button* b = MakeSpriteButton(canvas, s.name, {s.x, kPageSwitchY}, {kPageSwitchSize, kPageSwitchSize}, nullptr,
                                         Trimmed(art::Art().PageSwitch(s.next, true)));
    auto* sw = b->gameObject()->AddComponent<SwitchButton>();
    sw->isNextButton = s.next;
    sw->buttonSprites = {Trimmed(art::Art().PageSwitch(s.next, true)), Trimmed(art::Art().PageSwitch(s.next, false))};
    Ref<SwitchButton> ref(sw);
    b->onClick.push_back([ref] {
      if (ref) ref->NextBackButton();
    });
  }
  MakeText(canvas, "Page", "", {0, kPageSwitchY - kPageLineGap}, 38, ui::kMuted, Text::Align::Center, {420, 56})
      ->gameObject()
      ->AddComponent<PageLabel>()
      ->first = firstTile;
  Text* pageMode =
      MakeText(canvas, "Page mode", "", {0, kPageSwitchY + kPageLineGap}, 50, ui::kAccent, Text::Align::Center, {500, 64});
  pageMode->bold = true;
  auto* pageModeLabel = pageMode->gameObject()->AddComponent<PageModeLabel>();
  pageModeLabel->first = firstTile;
  pageModeLabel->gameModes = gameModes;

  // The best run kept of the level last played, to watch again (under the cards that
  // open over the screen, as every control of it is).
  engine::Button* bestRun = MakeButton(canvas, "Best run", "", {0, kBestRunY}, kBestRunButtonSize, nullptr,
                                       art::Tone::violet);
  auto* best = bestRun->gameObject()->AddComponent<BestRunButton>();
  best->sceneNow = [] { return Game::currentLevel() >= 1 ? Game::currentLevel() + Game::startNoramlSceneNo : 0; };
  best->kept = [](int scene) {
    Replay run;
    return ReadBestRun(scene, &run);
  };
  best->play = [](int scene) {
    if (Replay run; ReadBestRun(scene, &run)) RequestReplay(run);
  };
  best->caption = [](int scene) {
    // TRANSLATORS: level select, the button that plays the best run kept of a level again;
    // %s is the level's number ("07"); about 24 characters.
    return engine::Format(engine::tr("Watch best run of %s"), {NumberFormat::D2(scene - Game::startNoramlSceneNo)});
  };
  best->label = Ref<Text>(MakeText(bestRun->transform(), "Label", "", {0, 0}, 46, ui::kText, Text::Align::Center,
                                   {kBestRunButtonSize.x - 60, kBestRunButtonSize.y - 20}));
  best->label->bold = true;
  Ref<BestRunButton> bestRef(best);
  bestRun->onClick.push_back([bestRef] {
    if (bestRef) bestRef->Press();
  });
  // In the colours the levels are played in, as the selector opens on them.
  // TRANSLATORS: the title of the "How to play" cards; about 20 characters in large type.
  Hint(canvas, "Level hint", engine::tr("How to play"), [] {
    std::vector<std::string> lines = ControlLines(Game::sliderColorMode(), false);
    // TRANSLATORS: the level select's first-visit card, its last line (the "?" is the button
    // by the stars over the levels); about 45 characters.
    lines.push_back(engine::tr("More colours, more stars: see the ? above."));
    return lines;
  })->AddComponent<NormalInterface>();
  (void)back;
  return focusTile;
}

engine::Button* BuildEndlessSelect(Ref<UiManager> ui, engine::Transform* canvas, const SceneOptions& options) {
  // TRANSLATORS: the endless select: its title in large type (about 10 characters; the
  // home button's "Endless" too), and the line under it (about 40 characters).
  Title(canvas, engine::tr("Endless"), engine::tr("How far can you go?"));
  engine::Button* back = MenuBackButton(canvas, ui);
  struct Entry {
    int scene;
    int gameMode;
    const char* name;
    void (UiManager::*load)();
  };
  static const Entry kEntries[] = {
      {SceneIndex::endlessJump, Mode::jump, N_("Jump"), &UiManager::LoadEndlessJump},
      {SceneIndex::endlessInBox, Mode::inBox, N_("In the box"), &UiManager::LoadEndlessInBox},
      {SceneIndex::endlessCannon, Mode::cannon, N_("Cannon"), &UiManager::LoadEndlessCannon},
      {SceneIndex::endlessFall, Mode::fall, N_("Fall"), &UiManager::LoadEndlessFall},
  };
  float y = kFirstEntryY;
  engine::Button* first = back;
  // TRANSLATORS: endless select, the heading over the daily runs (one a day per mode, the
  // same walls for every player); about 20 characters.
  MakeText(canvas, "Daily title", engine::tr("Daily run"), {0, kDailyTitleY}, 56, ui::kAccent, Text::Align::Center, {700, 64})
      ->bold = true;
  MakeText(canvas, "Daily status", "", {0, kDailyStatusY}, 36, ui::kMuted, Text::Align::Center, {1000, 56})
      ->gameObject()
      ->AddComponent<DailyStatus>();
  float dailyX = -1.5f * kDailyPitch;
  for (const Entry& e : kEntries) {
    auto load = e.load;
    const bool there = HasPlayScene(e.scene) && engine::SceneManager::HasScene(e.scene);
    const std::string error = there ? LevelLoadError(e.scene) : "";
    const bool open = there && error.empty();
    engine::Button* b = MakeButton(canvas, e.name, "", {0, y}, kEntrySize, [ui, load] {
      if (ui) (ui.get()->*load)();
    }, open ? ui::kMain : ui::kDecline);
    y -= kEntryPitch;
    // Children as the entry reads them: 0 the mode, 1 the caption, 2 the best score.
    MakeText(b->transform(), "Name", engine::tr(e.name), {0, 32}, 66, open ? ui::kText : ui::kMuted, Text::Align::Center, {640, 90})
        ->bold = true;
    if (!open) {
      if (!error.empty()) engine::Debug::LogWarning("Endless " + std::string(e.name) + " is unavailable: " + error);
      b->interactable = false;
      // TRANSLATORS: endless select, under a mode that cannot be played (its file is damaged,
      // or it is not in this build); about 30 characters.
      const std::string why = there ? engine::tr("Unavailable") : engine::tr("Coming soon");
      MakeText(b->transform(), "Caption", why, {0, -46}, 40, ui::kMuted,
               Text::Align::Center, {640, 60});
      continue;
    }
    // TRANSLATORS: endless select, before a mode's best score; about 8 characters.
    MakeText(b->transform(), "Caption", engine::tr("Best"), {-120, -46}, 40, ui::kMuted, Text::Align::Right, {200, 60});
    MakeText(b->transform(), "Best", "0", {150, -46}, 40, ui::kText, Text::Align::Left, {260, 60})->bold = true;
    b->gameObject()->AddComponent<EndlessButtons>()->gameMode = e.gameMode;
    if (first == back) first = b;
    // Beside the mode, its best run kept, to watch again (built either way, so the screen
    // holds the same objects on every visit).
    const int scene = e.scene;
    engine::Button* bestRun = MakeIconButton(canvas, std::string("Best run ") + e.name, Assets::Get().play,
                                             {kEntrySize.x / 2 + kBestRunGap + kBestRunSize / 2, y + kEntryPitch},
                                             kBestRunSize, [scene] {
                                               if (Replay run; ReadBestRun(scene, &run)) RequestReplay(run);
                                             }, art::Tone::violet);
    if (Replay best; !ReadBestRun(scene, &best)) bestRun->gameObject()->SetActive(false);

    // Children as the daily entry reads them: 0 the mode, 1 today's best.
    engine::Button* daily = MakeButton(canvas, std::string("Daily ") + e.name, "", {dailyX, kDailyRowY}, kDailySize,
                                       nullptr, ui::kOffer);
    dailyX += kDailyPitch;
    MakeText(daily->transform(), "Name", engine::tr(e.name), {0, 32}, 34, ui::kText, Text::Align::Center, {230, 60})->bold = true;
    MakeText(daily->transform(), "Today", "0", {0, -34}, 40, ui::kText, Text::Align::Center, {230, 60});
    auto* entry = daily->gameObject()->AddComponent<DailyButton>();
    entry->gameMode = e.gameMode;
    entry->loadScene = [ui, load] {
      if (ui) (ui.get()->*load)();
    };
    Ref<DailyButton> entryRef(entry);
    daily->onClick.push_back([entryRef] {
      if (entryRef) entryRef->Play();
    });
  }
  // TRANSLATORS: the endless select's first-visit card: its title (about 20 characters in
  // large type) and its first line (about 45 characters).
  Hint(canvas, "Endless hint", engine::tr("Endless runs"), [] {
    std::vector<std::string> lines = {engine::tr("Faster walls, more colours as you score.")};
    for (const std::string& line : ControlLines(Mode::colors3, true)) lines.push_back(line);
    return lines;
  })->AddComponent<EndlessInterface>();
  return first;
}

}  // namespace

// The whole of the controls, mixing included, whatever mode the select has chosen: the card
// read again from the settings.
std::vector<std::string> HowToPlayLines() { return ControlLines(Mode::colors6, false); }

void BuildMenuScene(engine::Scene& scene, const SceneOptions& options) {
  AddPersistentObjects(options);
  MenuCamera();
  Ref<UiManager> ui(MenuUiManager());
  engine::Transform* canvas = MakeCanvas("MenuCanvas", kMenuCanvasOrder)->transform();
  MenuSoundToggle(canvas);  // first, so a hint's shade covers it
  engine::Button* first = nullptr;
  switch (scene.buildIndex()) {
    case SceneIndex::home: first = BuildHome(ui, canvas); break;
    case SceneIndex::normalSelect: first = BuildNormalSelect(ui, canvas, options); break;
    case SceneIndex::endlessSelect: first = BuildEndlessSelect(ui, canvas, options); break;
    default: break;
  }
  MenuFocus(first);
}

}  // namespace content
