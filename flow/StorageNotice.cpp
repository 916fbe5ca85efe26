#include "flow/StorageNotice.h"

#include "engine/app/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Translate.h"

using engine::Application;

std::string StorageNotice::Words(const Application::StorageStatus& status) {
  // Each reporter may say why; these stand in when it does not.
  // A reporter's reason is a source text of the catalogue (the page's are), perhaps with a
  // browser's error name in brackets after it, or a system's own message, shown as it came.
  auto reason = [](const std::string& why) {
    if (const size_t open = why.rfind(" ("); open != std::string::npos && why.back() == ')')
      return engine::tr(why.substr(0, open)) + why.substr(open);
    return engine::tr(why);
  };
  // TRANSLATORS: the notice over any screen when progress cannot be kept: what happens,
  // then why (one of the reasons such as "the disk cannot be written"); two lines of about
  // 40 characters in all.
  auto sentence = [&status, &reason](const char* head, const char* fallback) {
    // TRANSLATORS: the storage notice over any screen when progress cannot be kept: what
    // happens, then why ("Progress could not be saved: the disk cannot be written"); two
    // lines of about 40 characters in all.
    return engine::Format(engine::tr("%s: %s"),
                          {engine::tr(head), status.why.empty() ? engine::tr(fallback) : reason(status.why)});
  };
  switch (status.state) {
    case Application::Storage::kept: return {};
    case Application::Storage::failing:
      // TRANSLATORS: the storage notice: what happens to the player's progress, and the
      // reason given when none more precise is known.
      return sentence(N_("Progress could not be saved"), N_("the disk cannot be written"));
    case Application::Storage::elsewhere:
      // TRANSLATORS: the storage notice, as above.
      return sentence(N_("Progress is not being kept"), N_("the game is open in another window"));
    case Application::Storage::unavailable:
      // TRANSLATORS: the storage notice, as above.
      return sentence(N_("Progress will not be kept"), N_("there is no storage for it"));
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
