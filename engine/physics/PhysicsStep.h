#pragma once
// The engine's fixed physics step on its own (sync of moved transforms and resized shapes,
// the Box2D step, write-back of poses, contact dispatch). The engine runs it once per fixed
// step; benchmarks call it directly to compare it with a bare Box2D step.
namespace engine::detail {
void StepPhysics(float dt);
// Off unless a benchmark turns it on: the time spent inside Box2D's own steps, so a frame
// can be weighed against the physics it carries. Take returns the seconds since the last
// take and starts again from zero.
void TimeBox2DSteps(bool on);
double TakeBox2DStepSeconds();
}
