// Placeholder until the Box2D world lands.
#include "engine/core/Engine.h"
namespace engine::detail {
void RegisterPhysicsSystems(Engine&) {}
}
