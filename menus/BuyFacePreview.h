#pragma once
// BuyFacePreview: the face about to be bought (Game::storeFace), shown on the buy panel,
// which covers the face's own button. Each frame it follows storeFace, replacing its copy
// when that changes. Needs nothing on its object (a ball picture there suits); owns the
// face copy it shows, a child of its object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class BuyFacePreview : public engine::Component {
 public:
  std::vector<engine::PrefabPtr> faceTemplates;  // the 27 faces by number
  engine::Ref<engine::GameObject> face;          // the copy shown now (owned, as a child)

  void Update() override;

 private:
  int shown_ = -1;  // the face number of the copy
};
