// The menu scenes 1 to 4: home, store, the normal-level select and the endless select.
// Plain stand-ins: each holds the persistent objects, a UiManager for its music and back
// key, and a canvas of controls that lead on through the UiManager. The bottom strip of
// every menu stays clear for the banner.
#include <algorithm>
#include <string>
#include <vector>

#include "content/Assets.h"
#include "content/scenes/Common.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/SettingsPanel.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "flow/HighestScore.h"
#include "flow/NumberFormat.h"
#include "flow/UiManager.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::Vector2;

constexpr int kMenuCanvasOrder = 0;
// Every menu: the title near the top, round controls in its two upper corners.
constexpr float kTitleY = 700;
constexpr float kSubtitleY = 570;
constexpr Vector2 kCornerLeft{-430, 850}, kCornerRight{430, 850};
constexpr float kCornerDiameter = 130;
constexpr Vector2 kWideButton{640, 160};
// Home's settings button, in the upper left corner (the sound switch holds the right).
constexpr Vector2 kSettingsAt{-340, 850}, kSettingsSize{320, 120};

// The level grid: columns, rows per page, tile size and spacing (canvas units), and the
// colour-mode switch above it. Twelve tiles a page, as the level buttons page by twelve.
constexpr int kGridColumns = 4;
constexpr int kGridRows = 3;
constexpr float kTile = 220;
constexpr float kTileGap = 36;
constexpr float kGridCentreY = 50;
constexpr float kColourModeY = 545;
constexpr Vector2 kColourModeSize{640, 120};
constexpr float kPageSwitchY = -460;
// A tile's three stars, under its number.
constexpr float kTileStarY = -60, kTileStarPitch = 52, kTileStarSize = 48;

// Endless entries: one wide button per game mode, top down.
constexpr float kFirstEntryY = 360;
constexpr float kEntryPitch = 230;
constexpr Vector2 kEntrySize{760, 190};

// Shows the coin balance as it stands (it changes when a reward is paid in this scene).
class CoinBalance : public engine::Component {
 public:
  void Update() override {
    if (auto* label = GetComponent<Text>()) label->text = NumberFormat::N0(static_cast<long long>(Game::coins()));
  }
};

void BuildCamera() {
  GameObject* cam = engine::CreateGameObject("Main Camera");
  cam->AddComponent<engine::Camera>()->backgroundColor = Color::FromBytes(20, 24, 40);
}

UiManager* BuildUiManager() {
  const Assets& assets = Assets::Get();
  GameObject* go = engine::CreateGameObject("UiManager");
  go->AddComponent<engine::AudioSource>()->loop = true;
  auto* ui = go->AddComponent<UiManager>();
  ui->buttonSound = assets.buttonSound;
  ui->unlockSound = assets.unlockSound;
  ui->coinSound = assets.coinSound;
  return ui;
}

GameObject* BuildCanvas() { return MakeCanvas("MenuCanvas", kMenuCanvasOrder); }

void Title(engine::Transform* canvas, const std::string& text, const std::string& subtitle = "") {
  MakeText(canvas, "Title", text, {0, kTitleY}, 130, ui::kAccent, Text::Align::Center, {680, 170})->bold = true;
  if (!subtitle.empty())
    MakeText(canvas, "Subtitle", subtitle, {0, kSubtitleY}, 48, ui::kMuted, Text::Align::Center, {1000, 80});
}

void BackButton(engine::Transform* canvas, Ref<UiManager> ui) {
  MakeIconButton(canvas, "Back", Assets::Get().back, kCornerLeft, kCornerDiameter, [ui] {
    if (ui) ui->LoadHomeScene();
  }, ui::kNavigate);
}

// A placeholder sound switch: pauses the listener, which every source plays through.
void SoundToggle(engine::Transform* canvas) {
  const Assets& assets = Assets::Get();
  engine::Button* button = MakeIconButton(canvas, "Sound", engine::AudioListener::pause() ? assets.soundOff : assets.soundOn,
                                          kCornerRight, kCornerDiameter, nullptr, ui::kSetting);
  Ref<engine::UIImage> icon(button->transform()->GetChild(0)->gameObject()->GetComponent<engine::UIImage>());
  button->onClick.push_back([icon] {
    bool paused = !engine::AudioListener::pause();
    engine::AudioListener::SetPause(paused);
    if (icon) icon->sprite = paused ? Assets::Get().soundOff : Assets::Get().soundOn;
  });
}

void BuildHome(Ref<UiManager> ui, engine::Transform* canvas) {
  Title(canvas, "Huebound", "Match the colour of every wall");
  const Assets& assets = Assets::Get();
  MakeImage(canvas, "Ball", assets.ballSprites.empty() ? nullptr : assets.ballSprites[2], {0, 330}, {240, 240});
  MakeButton(canvas, "Play levels", "Play levels", {0, 50}, kWideButton, [ui] {
    if (ui) ui->LoadNormalLevelsScene();
  }, ui::kMain);
  MakeButton(canvas, "Endless", "Endless", {0, -150}, kWideButton, [ui] {
    if (ui) ui->LoadEndlessLevelsScene();
  }, ui::kNavigate);
  MakeButton(canvas, "Store", "Store", {0, -350}, kWideButton, [ui] {
    if (ui) ui->LoadStoreScene();
  }, ui::kNavigate);
  MakeButton(canvas, "Quit", "Quit", {0, -550}, {360, 120}, [ui] {
    if (ui) ui->QuitGame();
  }, ui::kDecline);
  SoundToggle(canvas);
  SettingsPanel* settings = AddSettingsPanel(canvas);
  Ref<SettingsPanel> settingsRef(settings);
  MakeButton(canvas, "Settings", "Settings", kSettingsAt, kSettingsSize, [settingsRef] {
    if (settingsRef) settingsRef->Open();
  }, ui::kSetting);
}

void BuildStore(Ref<UiManager> ui, engine::Transform* canvas) {
  Title(canvas, "Store", "New faces for your ball are on their way");
  const Assets& assets = Assets::Get();
  GameObject* purse = MakeCard(canvas, "Purse", {0, 260}, {700, 220});
  MakeImage(purse->transform(), "Coin", assets.coin, {-230, 0}, {130, 130});
  Text* balance = MakeText(purse->transform(), "Balance", "0", {70, 0}, 96, ui::kText, Text::Align::Center, {460, 130});
  balance->bold = true;
  balance->gameObject()->AddComponent<CoinBalance>();
  MakeText(canvas, "Hint", "Coins come with every run you finish", {0, 60}, 44, ui::kMuted);
  BackButton(canvas, ui);
}

// The tint of each of a tile's three stars by the level's record: grey when not won, white
// for each colour mode won (gold on the art), red when won with swapping.
Color TileStarColor(int record, int star) {
  if (record >= MyFunctions::Mode::colors6Swap) return Color::red();
  if (record > star) return Color::white();
  return Color(0.2f, 0.2f, 0.2f, 0.5f);
}

std::string ColorModeText(int mode) {
  switch (mode) {
    case MyFunctions::Mode::colors3: return "Colours: 3";
    case MyFunctions::Mode::colors4: return "Colours: 4";
    case MyFunctions::Mode::colors6: return "Colours: 6";
    case MyFunctions::Mode::colors6Swap: return "Colours: 6, swapping";
    default: return "Colours: 3";
  }
}

void BuildNormalSelect(Ref<UiManager> ui, engine::Transform* canvas) {
  Title(canvas, "Levels");
  BackButton(canvas, ui);

  // The colour mode the levels are played in, kept between runs.
  engine::Button* modeButton = MakeButton(canvas, "Colour mode", ColorModeText(Game::sliderColorMode()),
                                          {0, kColourModeY}, kColourModeSize, nullptr, ui::kSetting);
  Ref<Text> modeLabel(modeButton->transform()->GetChild(0)->gameObject()->GetComponent<Text>());
  modeButton->onClick.push_back([modeLabel] {
    int next = Game::sliderColorMode() % MyFunctions::Mode::colors6Swap + 1;
    Game::sliderColorMode(next);
    if (modeLabel) modeLabel->text = ColorModeText(next);
  });

  std::vector<int> levels;
  for (int n = 1; n <= Game::noOfLevels; ++n)
    if (HasPlayScene(n + Game::startNoramlSceneNo)) levels.push_back(n);
  if (levels.empty()) {
    MakeText(canvas, "Empty", "No levels yet", {0, 100}, 56, ui::kMuted);
    return;
  }

  const int perPage = kGridColumns * kGridRows;
  const int pages = (static_cast<int>(levels.size()) + perPage - 1) / perPage;
  std::vector<Ref<GameObject>> pageObjects;
  int startPage = 0;
  const Assets& assets = Assets::Get();
  for (int p = 0; p < pages; ++p) {
    GameObject* page = engine::CreateGameObject("Page " + std::to_string(p + 1), canvas);
    page->transform()->SetLocalPosition({0, kGridCentreY, 0});
    for (int k = 0; k < perPage && p * perPage + k < static_cast<int>(levels.size()); ++k) {
      const int n = levels[p * perPage + k];
      if (n == Game::currentLevel()) startPage = p;
      const int col = k % kGridColumns, row = k / kGridColumns;
      Vector2 at{(col - (kGridColumns - 1) / 2.0f) * (kTile + kTileGap), ((kGridRows - 1) / 2.0f - row) * (kTile + kTileGap)};
      const std::string name = "Level " + NumberFormat::D2(n);
      // A level whose file does not load is shown but cannot be started; the log says why.
      if (std::string error = LevelLoadError(n + Game::startNoramlSceneNo); !error.empty()) {
        engine::Debug::LogWarning(name + " is unavailable: " + error);
        engine::Button* b = MakeSpriteButton(page->transform(), name, at, {kTile, kTile}, nullptr, Trimmed(assets.levelLocked));
        b->interactable = false;
        MakeText(b->transform(), "Number", NumberFormat::D2(n), {0, 24}, 80, ui::kMuted, Text::Align::Center, {kTile, 100})->bold = true;
        MakeText(b->transform(), "Unavailable", "Unavailable", {0, kTileStarY}, 30, ui::kMuted, Text::Align::Center, {kTile, 50});
        continue;
      }
      engine::Button* b = MakeSpriteButton(page->transform(), name, at, {kTile, kTile}, [n] {
        Game::currentLevel(n);
        Game::colorMode = Game::sliderColorMode();
        engine::SceneManager::LoadScene(n + Game::startNoramlSceneNo);
      }, Trimmed(n == Game::currentLevel() ? assets.levelSelected : assets.levelPlayable));
      MakeText(b->transform(), "Number", NumberFormat::D2(n), {0, 24}, 80, ui::kText, Text::Align::Center, {kTile, 100})->bold = true;
      const int record = n < static_cast<int>(Game::stars.size()) ? Game::stars[n] : 0;
      for (int i = 0; i < 3; ++i)
        MakeImage(b->transform(), "Star " + std::to_string(i + 1), Trimmed(assets.starGold),
                  {(i - 1) * kTileStarPitch, kTileStarY}, {kTileStarSize, kTileStarSize}, TileStarColor(record, i));
    }
    pageObjects.emplace_back(page);
  }
  for (int p = 0; p < pages; ++p) pageObjects[p]->SetActive(p == startPage);
  if (pages < 2) return;

  auto current = std::make_shared<int>(startPage);
  auto turn = [pageObjects, current](int step) {
    int next = std::clamp(*current + step, 0, static_cast<int>(pageObjects.size()) - 1);
    if (pageObjects[*current]) pageObjects[*current]->SetActive(false);
    *current = next;
    if (pageObjects[next]) pageObjects[next]->SetActive(true);
  };
  MakeIconButton(canvas, "Previous page", assets.previous, {-330, kPageSwitchY}, kCornerDiameter, [turn] { turn(-1); });
  MakeIconButton(canvas, "Next page", assets.next, {330, kPageSwitchY}, kCornerDiameter, [turn] { turn(+1); });
}

void BuildEndlessSelect(Ref<UiManager> ui, engine::Transform* canvas) {
  Title(canvas, "Endless", "How far can you go?");
  BackButton(canvas, ui);
  struct Entry {
    int scene;
    int gameMode;
    const char* name;
    void (UiManager::*load)();
  };
  static const Entry kEntries[] = {
      {5, MyFunctions::Mode::jump, "Jump", &UiManager::LoadEndlessJump},
      {6, MyFunctions::Mode::inBox, "In the box", &UiManager::LoadEndlessInBox},
      {7, MyFunctions::Mode::cannon, "Cannon", &UiManager::LoadEndlessCannon},
      {8, MyFunctions::Mode::fall, "Fall", &UiManager::LoadEndlessFall},
  };
  float y = kFirstEntryY;
  int shown = 0;
  for (const Entry& e : kEntries) {
    if (!HasPlayScene(e.scene)) continue;
    auto load = e.load;
    const std::string error = LevelLoadError(e.scene);
    engine::Button* b = MakeButton(canvas, e.name, "", {0, y}, kEntrySize, [ui, load] {
      if (ui) (ui.get()->*load)();
    }, ui::kMain);
    MakeText(b->transform(), "Name", e.name, {0, 32}, 66, error.empty() ? ui::kText : ui::kMuted, Text::Align::Center,
             {640, 90})->bold = true;
    if (error.empty()) {
      Text* best = MakeText(b->transform(), "Best", "", {0, -46}, 40, ui::kText, Text::Align::Center, {640, 60});
      best->gameObject()->AddComponent<HighestScore>()->gameMode = e.gameMode;
    } else {
      // Shown but not started, as in the level grid; the log says why.
      engine::Debug::LogWarning("Endless " + std::string(e.name) + " is unavailable: " + error);
      b->interactable = false;
      MakeText(b->transform(), "Unavailable", "Unavailable", {0, -46}, 40, ui::kMuted, Text::Align::Center, {640, 60});
    }
    y -= kEntryPitch;
    ++shown;
  }
  if (shown == 0) MakeText(canvas, "Empty", "No endless runs yet", {0, 100}, 56, ui::kMuted);
}

}  // namespace

void BuildMenuScene(engine::Scene& scene, const SceneOptions& options) {
  AddPersistentObjects(options);
  BuildCamera();
  Ref<UiManager> ui(BuildUiManager());
  engine::Transform* canvas = BuildCanvas()->transform();
  switch (scene.buildIndex()) {
    case SceneIndex::home: BuildHome(ui, canvas); break;
    case SceneIndex::store: BuildStore(ui, canvas); break;
    case SceneIndex::normalSelect: BuildNormalSelect(ui, canvas); break;
    case SceneIndex::endlessSelect: BuildEndlessSelect(ui, canvas); break;
    default: break;
  }
}

}  // namespace content
