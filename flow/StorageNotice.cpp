#include "flow/StorageNotice.h"

#include "engine/app/Input.h"
#include "engine/core/Time.h"

using engine::Application;

std::string StorageNotice::Words(const Application::StorageStatus& status) {
  // Each reporter may say why; these stand in when it does not.
  auto sentence = [&status](const char* head, const char* fallback) {
    return std::string(head) + ": " + (status.why.empty() ? fallback : status.why);
  };
  switch (status.state) {
    case Application::Storage::kept: return {};
    case Application::Storage::failing:
      return sentence("Progress could not be saved", "the disk cannot be written");
    case Application::Storage::elsewhere:
      return sentence("Progress is not being kept", "the game is open in another window");
    case Application::Storage::unavailable:
      return sentence("Progress will not be kept", "there is no storage for it");
  }
  return {};
}

void StorageNotice::ShowStatus() {
  const Application::StorageStatus status = Application::storageStatus();
  if (status.serial == seen_) return;
  seen_ = status.serial;
  const std::string words = Words(status);
  if (label) label->text = words;
  left_ = words.empty() ? 0 : showSeconds;
  if (card) card->SetActive(!words.empty());
  changed_ = true;
}

void StorageNotice::Update() {
  ShowStatus();
  if (changed_) {
    changed_ = false;
    return;  // the tap that may come with this frame was meant for the game
  }
  if (!showing()) return;
  left_ -= engine::Time::unscaledDeltaTime;
  bool tapped = false;
  for (const auto& p : engine::Input::pointers()) tapped = tapped || p.began;
  if (left_ <= 0 || tapped) card->SetActive(false);
}
