#pragma once
// StorageNotice: tells the player, once for each change, that progress is not being kept:
// a save failed (and why), the game is open in another window, or there is no storage to
// keep it in. Its card shows for showSeconds of real time or until the next tap anywhere,
// and nothing shows while all is well. It takes no press and no focus, so play goes on
// beneath it. It sits on the objects that outlive every scene, so it shows over every
// screen; the builder hands it its card (hidden) and the card's label.
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class StorageNotice : public engine::Component {
 public:
  static constexpr float showSeconds = 5.0f;  // real time

  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::Text> label;

  // What the player reads for a status, in plain words; empty while progress is kept.
  static std::string Words(const engine::Application::StorageStatus& status);

  bool showing() const { return card && card->activeSelf(); }
  // Shows the status if it changed since it was last shown; each frame's Update does, and a
  // program that ends after writing what was queued does once more, so the last screen it
  // describes says how those writes went.
  void ShowStatus();
  void Update() override;

 private:
  long long seen_ = 0;  // the status serial last shown (or found kept)
  float left_ = 0;      // seconds of real time the card stays
  bool changed_ = false;  // shown or hidden since the last Update
};
