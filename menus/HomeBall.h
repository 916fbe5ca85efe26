#pragma once
// HomeBall: home's ball wears the equipped face. It puts the face on as it wakes, after its
// scene's Game has read the saved progress and before the scene's first picture: the scene
// is built before either, so a face chosen while building would be face 0. Needs nothing on
// its object; the face copy it spawns is a child of it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

class HomeBall : public engine::Component {
 public:
  std::vector<engine::PrefabPtr> faceTemplates;  // the 27 faces by number

  void Awake() override;
};
