/*
 * Tests the swapping mode first, as it would otherwise give white; colour mode 2 leaves star 3
 * black.
 */
#include "flow/inWinStar.h"

#include "engine/ui/UI.h"
#include "state/Game.h"
#include "state/Mode.h"

void inWinStar::Start() {
  auto* image = GetComponent<engine::UIImage>();
  if (!image) return;
  if (Game::colorMode >= MyFunctions::Mode::colors6Swap) image->color = engine::Color::red();
  else if (Game::colorMode < starLevel) image->color = engine::Color::black();
  else image->color = engine::Color::white();
}
