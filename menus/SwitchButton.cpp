/*
 * Turns the level grid by shifting the level number of each tile a page up or down. Start finds
 * the tiles and opens the current level's page, NextBackButton turns it on a press, and both work
 * out whether an end of the grid is on show. The two end flags are shared by the next and back
 * buttons, and Update picks each button's sprite from its own flag.
 */
#include "menus/SwitchButton.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "menus/LevelButton.h"
#include "playfield/ExplosionEffect.h"
#include "state/Game.h"

namespace {
constexpr int activeLook = 0;
constexpr int greyedLook = 1;
constexpr int firstLevel = 1;
constexpr int lastPage = (Game::noOfLevels - firstLevel) / SwitchButton::levelsPerPage;
}  // namespace

const engine::StaticsReset resetSwitchButton([] { SwitchButton::isRightMost = SwitchButton::isLeftMost = false; });

void SwitchButton::Show(int look) {
  auto* img = GetComponent<engine::UIImage>();
  if (img && look < static_cast<int>(buttonSprites.size())) img->sprite = buttonSprites[look];
}

bool SwitchButton::greyed() const {
  auto* img = GetComponent<engine::UIImage>();
  return img && buttonSprites.size() > greyedLook && img->sprite == buttonSprites[greyedLook];
}

void SwitchButton::Start() {
  levelButtons.clear();
  for (LevelButton* b : engine::FindAll<LevelButton>()) levelButtons.emplace_back(b);
  // Each button's Start works the flags out afresh, so the last to run sets them for the page then
  // open.
  isRightMost = isLeftMost = false;
  Show(activeLook);

  // The grid opens on the page that holds the current level, turned silently and at once:
  // the page is worked out, not reached one turn at a time, and a level outside the grid
  // opens its nearest page.
  if (isNextButton) {
    // If a page held 10 levels, level 11 would give (11 - 1) / 10 = 1, the second page. Only the
    // next button shifts the tiles, or they would move twice.
    const int page = std::clamp((std::max(Game::currentLevel(), firstLevel) - firstLevel) / levelsPerPage, 0, lastPage);
    if (page > 0)
      for (auto& b : levelButtons)
        if (b) {
          b->levelIndex += page * levelsPerPage;
          b->ClearButton();
        }
  }
  for (auto& b : levelButtons) {
    if (!b) continue;
    if (b->levelIndex >= Game::noOfLevels) isRightMost = true;
    if (b->levelIndex <= firstLevel) isLeftMost = true;
  }
}

void SwitchButton::Update() { Show((isNextButton ? isRightMost : isLeftMost) ? greyedLook : activeLook); }

void SwitchButton::NextBackButton() {
  isRightMost = isLeftMost = false;
  // Read from the sprite on show, not the flags, so clearing them above does not make a greyed
  // button active.
  const bool active = !greyed();
  for (auto& b : levelButtons) {
    if (!b) continue;
    if (active) {
      MyFunctions::ExplosionEffect::LevelButton<LevelButton>(b->gameObject());
      b->levelIndex += isNextButton ? levelsPerPage : -levelsPerPage;
      b->ClearButton();
    }
    if (isNextButton && b->levelIndex >= Game::noOfLevels) isRightMost = true;
    if (!isNextButton && b->levelIndex <= firstLevel) isLeftMost = true;
  }
}
