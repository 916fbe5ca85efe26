// Placeholder until the input dispatch lands.
#include "engine/core/Engine.h"
namespace engine::detail {
void RegisterUiSystems(Engine&) {}
void RegisterEffectSystems(Engine&) {}
}
