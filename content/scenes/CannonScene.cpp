/*
 * Builds a level's cannon as two root objects at one position: a fixed base, and a turning object
 * that parents the seat, muzzle, barrel and flash. The Cannon and an Animator sit together on the
 * turning object. The shoot trigger takes the animator from idle into the firing clip, whose
 * tracks name the children to move and whose event calls back into the Cannon to launch.
 */
#include "content/scenes/CannonScene.h"

#include "content/art/Cannon.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "modes/Cannon.h"

namespace content {

namespace {

using engine::AnimTrack;
using engine::GameObject;
using engine::Vector3;

engine::AnimLayer FiringAnimation(Cannon* cannon, float barrelCentre, float flashAt) {
  engine::AnimState idle;
  idle.name = "Idle";
  idle.transitions.push_back({"Shoot", Cannon::kShootTrigger, true});

  engine::AnimState shoot;
  shoot.name = "Shoot";
  shoot.length = kShootClipLength;
  const float t = kLaunchTime;
  // The second key repeats the rest position, or the barrel would start drifting back at time 0.
  // With a centre of 1 it holds until 0.9, reaches 0.78 at 1.02 and returns to 1 at 1.8.
  shoot.tracks.push_back({"Barrel", AnimTrack::Property::PositionX,
                          {{0, barrelCentre}, {t, barrelCentre}, {t + 0.12f, barrelCentre - kRecoil}, {kShootClipLength, barrelCentre}}});
  shoot.tracks.push_back({"Barrel", AnimTrack::Property::ScaleY,
                          {{0, 1}, {t - 0.1f, 1.16f}, {t + 0.08f, 0.9f}, {t + 0.5f, 1}}});
  // Held keys, so the flash shows only from the launch on, for kFlashTime.
  const float f = kFlashTime;
  // Keys 0.001 apart make near-instant steps: on at 0.9, off just after 1.5. Launch plus flash
  // time must stay below the clip length, or the off key is not reached.
  shoot.tracks.push_back({"Flash", AnimTrack::Property::Active, {{0, 0}, {t - 0.001f, 0}, {t, 1}, {t + f, 1}, {t + f + 0.001f, 0}}});
  shoot.tracks.push_back({"Flash", AnimTrack::Property::Scale, {{t, 0.5f}, {t + f / 4, 1.25f}, {t + f, 0.7f}}});
  shoot.tracks.push_back({"Flash", AnimTrack::Property::PositionX, {{t, flashAt}, {t + f, flashAt + 0.2f}}});
  // The event tests this reference before launching, so an empty one skips the shot.
  engine::Ref<Cannon> ref(cannon);
  shoot.events.push_back({t, [ref] {
                            if (ref) ref->SetMoveVelocity();
                          }});
  shoot.transitions.push_back({"Idle", "", true});

  engine::AnimLayer layer;
  layer.name = "Base Layer";
  layer.states = {idle, shoot};
  return layer;
}

}  // namespace

GameObject* BuildCannon(const CannonData& d) {
  const art::CannonSprites& sprites = art::CannonArt(d.barrelLength);

  // The turret stays put; everything that turns is on the cannon object above it.
  GameObject* base = engine::CreateGameObject("Cannon base");
  base->transform()->SetPosition(Vector3(d.position));
  auto* baseSprite = base->AddComponent<engine::SpriteRenderer>();
  baseSprite->sprite = sprites.base;
  baseSprite->sortingOrder = cannon_order::base;

  GameObject* go = engine::CreateGameObject("Cannon");
  go->transform()->SetPosition(Vector3(d.position));
  // Create further children after the muzzle, or these two indices shift.
  GameObject* seat = engine::CreateGameObject("Seat", go->transform());  // child 0
  seat->transform()->SetLocalPosition({d.seat, 0, 0});
  GameObject* muzzle = engine::CreateGameObject("Muzzle", go->transform());  // child 1
  muzzle->transform()->SetLocalPosition({d.muzzle, 0, 0});

  // Half the length puts the barrel's rear end on the turning point.
  const float barrelCentre = d.barrelLength / 2;
  GameObject* barrel = engine::CreateGameObject("Barrel", go->transform());
  barrel->transform()->SetLocalPosition({barrelCentre, 0, 0});
  auto* barrelSprite = barrel->AddComponent<engine::SpriteRenderer>();
  barrelSprite->sprite = sprites.barrel;
  barrelSprite->sortingOrder = cannon_order::barrel;

  const float flashAt = d.barrelLength + art::kCannonFlashSize * 0.3f;
  GameObject* flash = engine::CreateGameObject("Flash", go->transform());
  flash->transform()->SetLocalPosition({flashAt, 0, 0});
  auto* flashSprite = flash->AddComponent<engine::SpriteRenderer>();
  flashSprite->sprite = sprites.flash;
  flashSprite->sortingOrder = cannon_order::flash;
  // Idle has no tracks, so this keeps the flash hidden before the first shot.
  flash->SetActive(false);

  auto* cannon = go->AddComponent<Cannon>();
  auto* animator = go->AddComponent<engine::Animator>();
  animator->useUnscaledTime = false;  // a paused game holds the shot
  animator->layers.push_back(FiringAnimation(cannon, barrelCentre, flashAt));
  return go;
}

}  // namespace content
