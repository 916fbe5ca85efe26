#include "menus/LevelButton.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "flow/NumberFormat.h"
#include "menus/ColorModeSlider.h"
#include "menus/PassingNote.h"
#include "state/Game.h"
#include "state/LevelUnlock.h"
#include "state/Mode.h"
#include "state/MyData.h"

namespace {

using MyFunctions::Mode;

constexpr int playableLook = 0;
constexpr int lockedLook = 1;
constexpr int firstStarChild = 1;
constexpr int starCount = 3;
int Stars(int n) { return n >= 0 && n < static_cast<int>(Game::stars.size()) ? Game::stars[n] : 0; }

engine::Color StarColor(int record, int star) {
  if (record == Mode::colors6Swap) return engine::Color::red();
  if (record < 0 || record > Mode::colors6Swap) return engine::Color::black();
  return record > star ? engine::Color::white() : MyFunctions::MyData::grayStarColor();
}

const char* ModeWords(int m) {
  switch (m) {
    case Mode::colors4: return "in 4 colours";
    case Mode::colors6: return "in 6 colours";
    case Mode::colors6Swap: return "with swapping";
    default: return "";
  }
}

}  // namespace

std::string LevelButton::LockReason(int n, int m) {
  const std::string before = "level " + NumberFormat::D2(n - 1);
  if (m == Mode::colors6Swap && Stars(Game::noOfLevels) < LevelUnlock::swapOpensAt)
    return "Win level " + NumberFormat::D2(Game::noOfLevels) + " in 6 colours to open swapping";
  if ((m == Mode::colors4 || m == Mode::colors6) && Stars(n) < 1) return "Win this level in 3 colours first";
  if (m == Mode::colors3) return "Win " + before + " first";
  return "Win " + before + " " + ModeWords(m) + " first";
}

engine::Text* LevelButton::label() const {
  // The number sits on the tile itself or on child 0, before the stars.
  if (auto* t = GetComponent<engine::Text>()) return t;
  engine::Transform* first = transform()->GetChild(0);
  return first ? first->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

bool LevelButton::playable() const {
  const engine::UIImage* img = image();
  return img && !buttonSprites.empty() && img->sprite == buttonSprites[playableLook];
}

void LevelButton::Start() {
  colorSlider = engine::FindFirst<ColorModeSlider>();
  restX_ = transform()->localPosition().x;
}

void LevelButton::Update() {
  Refresh();
  if (shakeLeft_ <= 0) return;
  shakeLeft_ = std::max(0.0f, shakeLeft_ - engine::Time::unscaledDeltaTime);
  const float done = 1.0f - shakeLeft_ / shakeSeconds;
  const float swing = std::sin(done * shakeCycles * 2.0f * engine::Mathf::PI) * shakeAmplitude * (1.0f - done);
  engine::Vector3 p = transform()->localPosition();
  p.x = restX_ + swing;
  transform()->SetLocalPosition(p);
}

void LevelButton::Refresh() {
  const int n = levelIndex;
  // Tools and input scripts address a tile by the level it shows.
  gameObject()->name = "Level " + NumberFormat::D2(n);
  if (engine::Text* t = label()) t->text = NumberFormat::D2(n);

  const std::string missing = whyUnavailable ? whyUnavailable(n) : std::string();
  const int record = Stars(n);
  for (int i = 0; i < starCount; ++i)
    if (engine::Transform* star = transform()->GetChild(firstStarChild + i)) {
      if (star->gameObject()->activeSelf() != missing.empty()) star->gameObject()->SetActive(missing.empty());
      if (auto* img = star->gameObject()->GetComponent<engine::UIImage>()) img->color = StarColor(record, i);
    }
  if (status) status->text = missing;
  if (mark && mark->activeSelf() != (n == Game::currentLevel())) mark->SetActive(n == Game::currentLevel());
  // A level that is not there takes no press; a locked one does, to say what opens it.
  if (auto* button = GetComponent<engine::Button>()) button->interactable = missing.empty();

  const bool open = missing.empty() && LevelUnlock::Open(n, Game::colorMode);
  if (engine::UIImage* img = image(); img && buttonSprites.size() > lockedLook)
    img->sprite = buttonSprites[open ? playableLook : lockedLook];
}

void LevelButton::ClearButton() {
  if (engine::UIImage* img = image(); img && buttonSprites.size() > lockedLook) img->sprite = buttonSprites[lockedLook];
  for (int i = 0; i < starCount; ++i)
    if (engine::Transform* star = transform()->GetChild(firstStarChild + i))
      if (auto* img = star->gameObject()->GetComponent<engine::UIImage>()) img->color = MyFunctions::MyData::grayStarColor();
}

void LevelButton::LoadButtonScene() {
  if (playable()) {
    Game::currentLevel(levelIndex);
    engine::SceneManager::LoadScene(levelIndex + Game::startNoramlSceneNo);
    return;
  }
  shakeLeft_ = shakeSeconds;
  if (!note) return;
  const std::string missing = whyUnavailable ? whyUnavailable(levelIndex) : std::string();
  note->Show(missing.empty() ? LockReason(levelIndex, Game::colorMode)
                             : "Level " + NumberFormat::D2(levelIndex) + ": " + missing);
}
