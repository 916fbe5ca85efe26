// Hooks each engine module's systems into its place in the frame. Listed here, in one
// place, so the order within a phase is explicit: keyboard and pointer state first, then
// the UI dispatch that reads it.
#include "engine/app/Input.h"
#include "engine/core/Engine.h"

namespace engine::detail {

void RegisterUiSystems(Engine& engine);       // engine/ui: press/release dispatch
void RegisterPhysicsSystems(Engine& engine);  // engine/physics: step, sync, contacts
void RegisterEffectSystems(Engine& engine);   // engine/render, engine/ui: trails, particles, animators
void RegisterAudioSystems(Engine& engine);    // engine/audio: a fresh listener and recording on reset

void RegisterEngineModules(Engine& engine) {
  engine.AddSystem(Engine::Phase::Input, [](float) { Input::BeginFrame(); });
  RegisterUiSystems(engine);
  RegisterPhysicsSystems(engine);
  RegisterEffectSystems(engine);
  RegisterAudioSystems(engine);
}

}  // namespace engine::detail
