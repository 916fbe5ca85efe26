#include "content/levels/CannonData.h"

#include "content/levels/LevelData.h"
#include "playfield/Ball.h"

namespace content {

namespace {
// A good hit takes this much off both scales of an over-sized wall.
constexpr float kShrink = 0.5f;

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
  throw LevelDataError(file + ": " + field + ": " + what);
}
}  // namespace

void CheckCannonWalls(const std::vector<WallData>& walls, const std::string& file) {
  for (size_t i = 0; i < walls.size(); ++i) {
    // As the ball's over-size test sees it: the single-precision scale widened to double.
    float x = walls[i].scale.x, y = walls[i].scale.y;
    int shrinks = 0;
    while (static_cast<double>(x) > Ball::kOverSizedScale) {
      x -= kShrink;
      y -= kShrink;
      ++shrinks;
    }
    if (y <= 0)
      Fail(file, "walls[" + std::to_string(i) + "].scale",
           "a good hit shrinks this wall " + std::to_string(shrinks) + " times by 0.5; its height scale must stay above 0");
  }
}

}  // namespace content
