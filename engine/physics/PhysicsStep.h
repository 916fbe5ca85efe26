#pragma once
// The engine's fixed physics step on its own (sync of moved transforms and resized shapes,
// the Box2D step, write-back of poses, contact dispatch). The engine runs it once per fixed
// step; benchmarks call it directly to compare it with a bare Box2D step.
namespace engine::detail {
void StepPhysics(float dt);
}
