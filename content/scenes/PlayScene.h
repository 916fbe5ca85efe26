#pragma once
// The play-scene builder over given level data, for tools and tests that build a scene from
// a level written on the spot; BuildPlayScene (Scenes.h) reads the scene's own file.
#include "content/levels/LevelData.h"
#include "engine/core/Scene.h"

namespace content {

void BuildPlayScene(engine::Scene& scene, const LevelData& data);

}  // namespace content
