#include "menus/HomeBall.h"

#include "state/Game.h"

void HomeBall::Awake() {
  const int face = Game::currentFace();
  // A saved number no face has (an old or damaged file) shows the face every player owns.
  const int shown = face >= 0 && face < static_cast<int>(faceTemplates.size()) ? face : 0;
  if (shown < static_cast<int>(faceTemplates.size())) engine::Instantiate(faceTemplates[shown], transform());
}
