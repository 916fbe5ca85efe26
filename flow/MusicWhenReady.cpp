#include "flow/MusicWhenReady.h"

void MusicWhenReady::Update() {
  auto* source = GetComponent<engine::AudioSource>();
  if (!source || !ready) {
    SetEnabled(false);
    return;
  }
  if (!source->clip) {
    source->clip = ready();
    if (!source->clip) return;
    // A source that is not live (music off in play scenes) starts the clip when it is
    // enabled again, as it would have had the clip been there from the start.
    if (source->isActiveAndEnabled() && source->playOnAwake) source->PlayFadingIn(source->fadeInSeconds);
  }
  SetEnabled(false);
}
