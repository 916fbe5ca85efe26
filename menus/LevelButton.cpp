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
#include "engine/ui/Translate.h"

namespace {

using MyFunctions::Mode;

constexpr int playableLook = 0;
constexpr int lockedLook = 1;
constexpr int firstStarChild = 1;
constexpr int starCount = 3;
// A level beyond the saved list counts as having no stars.
int Stars(int n) { return n >= 0 && n < static_cast<int>(Game::stars.size()) ? Game::stars[n] : 0; }

// A record of 2 gives white, white, grey. The swapping record must be tested first, or it would
// fall through to three white stars; a record out of range shows black.
engine::Color StarColor(int record, int star) {
  if (record == Mode::colors6Swap) return engine::Color::red();
  if (record < 0 || record > Mode::colors6Swap) return engine::Color::black();
  return record > star ? engine::Color::white() : MyFunctions::MyData::grayStarColor();
}



}  // namespace

std::string LevelButton::LockReason(int n, int m) {
  using engine::Format;
  using engine::tr;
  if (m == Mode::colors6Swap && Stars(Game::noOfLevels) < LevelUnlock::swapOpensAt)
    // TRANSLATORS: level select, the note under the grid when a closed level is pressed:
    // what opens it (%s is a level's two-digit number); about 50 characters.
    return Format(tr("Win level %s in 6 colours to open swapping"), {NumberFormat::D2(Game::noOfLevels)});
  // TRANSLATORS: level select, the note under the grid, as above.
  if ((m == Mode::colors4 || m == Mode::colors6) && Stars(n) < 1) return tr("Win this level in 3 colours first");
  const std::string before = NumberFormat::D2(n - 1);
  switch (m) {
    // TRANSLATORS: level select, the note under the grid, as above: the level before must
    // be won first (in that colour mode).
    case Mode::colors3: return Format(tr("Win level %s first"), {before});
    case Mode::colors4: return Format(tr("Win level %s in 4 colours first"), {before});
    case Mode::colors6: return Format(tr("Win level %s in 6 colours first"), {before});
    case Mode::colors6Swap: return Format(tr("Win level %s with swapping first"), {before});
    default: return Format(tr("Win level %s first"), {before});
  }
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
  // Taken once. A shake sets x from this value, so a tile moved sideways after Start jumps back on
  // the next refused press.
  restX_ = transform()->localPosition().x;
}

void LevelButton::Update() {
  Refresh();
  if (shakeLeft_ <= 0) return;
  // Cut at 0 so that the last step has done = 1, where the swing is 0 and the tile ends at rest.
  shakeLeft_ = std::max(0.0f, shakeLeft_ - engine::Time::unscaledDeltaTime);
  const float done = 1.0f - shakeLeft_ / shakeSeconds;
  // A sine that fades out evenly. At done = 0.25 it is 0.75 of a cycle in, where the sine is -1,
  // so the tile stands 18 * 0.75 = 13.5 units left of rest.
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

  // An empty string means the level can be loaded; the stars, the status text, the button and the
  // look below all follow from it.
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
  // A list longer than lockedLook holds both sprites, so either index is valid.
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
                             // TRANSLATORS: level select, the note under the grid when a
                             // level not there is pressed: its number, then "coming soon" or
                             // "unavailable"; about 50 characters.
                             : engine::Format(engine::tr("Level %s: %s"), {NumberFormat::D2(levelIndex), missing}));
}
