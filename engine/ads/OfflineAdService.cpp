// The built-in ad service. It serves house cards drawn with the engine's own widgets on a
// persistent object, needs no network and keeps all its clocks in real time, so it runs
// the same while play is frozen (a continue offer waits at time scale 0).
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/Advertisement.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"

namespace engine::ads {
namespace {

// Above every canvas of the game, so the card takes every press while it shows.
constexpr int kCardSortingOrder = 1000;
constexpr int kBannerSortingOrder = 900;
constexpr Vector2 kBannerSize{1000, 150};  // canvas units
constexpr float kBannerMargin = 12;        // canvas units from the screen edge
constexpr float kBannerLift = 0.12f;       // added to each channel of the card's backdrop
// Callbacks may start more work (a show from a callback); this bounds one frame's share.
constexpr int kMaxDeliveriesPerFrame = 64;

struct Delivery {
  std::function<void(Listener&)> call;
};

struct ListenerEntry {
  Listener* listener;
  std::weak_ptr<const Lifeline> owner;
};

GameObject* AddWidget(Transform* parent, const std::string& name, Vector2 centre, Vector2 size) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform()->SetLocalPosition({centre.x, centre.y, 0});
  go->AddComponent<UIRect>()->size = size;
  return go;
}

Text* AddText(Transform* parent, const std::string& name, const std::string& text, Vector2 centre,
              float fontSize, Color color) {
  GameObject* go = AddWidget(parent, name, centre, {Canvas::kWidth - 80, fontSize * 1.6f});
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

class OfflineAdService;
OfflineAdService* CurrentOffline();

class OfflineAdService final : public AdService {
 public:
  OfflineMode mode = OfflineMode::Normal;
  HouseCreative creative;

  void AddListener(Listener* listener, const Object* owner) override {
    if (listener && owner) listeners_.push_back({listener, owner->lifeline()});
  }

  void Initialize(const std::string&, bool) override {
    if (initialized_) return;  // a second initialisation changes nothing, as with real services
    initialized_ = true;
    initializedAt_ = clock_;
  }
  bool isInitialized() const override { return initialized_; }

  // Nothing can be shown while a card is on screen.
  bool IsReady(const std::string& placementId) const override {
    return !showing_ && Loaded(placementId);
  }

  void Show(const std::string& placementId) override {
    if (!IsReady(placementId)) {
      Queue([placementId](Listener& l) { l.OnAdsDidError("placement " + placementId + " is not ready"); });
      QueueFinish(placementId, ShowResult::Failed);
      return;
    }
    if (mode == OfflineMode::Fail) {
      Queue([](Listener& l) { l.OnAdsDidError("the house video could not be played"); });
      Reload(placementId);
      QueueFinish(placementId, ShowResult::Failed);
      return;
    }
    showing_ = true;
    showingPlacement_ = placementId;
    shownAtFrame_ = Time::frameCount;
    watched_ = 0;
    OpenCard();
    Queue([placementId](Listener& l) { l.OnAdsDidStart(placementId); });
  }
  bool isShowing() const override { return showing_; }

  void BannerSetPosition(BannerPosition position) override {
    bannerPosition_ = position;
    if (GameObject* strip = banner_.get()) PlaceBanner(strip);
  }
  void BannerShow(const std::string& placementId) override {
    if (!Loaded(placementId)) {
      Queue([placementId](Listener& l) { l.OnAdsDidError("banner " + placementId + " is not ready"); });
      return;
    }
    GameObject* strip = banner_.get();
    if (!strip) strip = BuildBanner();
    PlaceBanner(strip);
    strip->SetActive(true);
  }
  void BannerHide(bool keepBanner) override {
    GameObject* strip = banner_.get();
    if (!strip) return;
    if (keepBanner) {
      strip->SetActive(false);
    } else {
      strip->SetActive(false);
      Destroy(strip);
      banner_ = nullptr;
    }
  }
  bool isBannerVisible() const override {
    GameObject* strip = banner_.get();
    return strip && strip->activeSelf();
  }

  GameObject* card() const { return card_.get(); }
  GameObject* banner() const { return banner_.get(); }

  // Once per frame, from the engine's advance phase.
  void Tick() {
    clock_ += Time::unscaledDeltaTime;
    if (showing_) AdvanceShow();
    for (auto& entry : placements_) {
      const std::string& p = entry.first;  // a named variable: a lambda may not capture a binding
      Placement& placement = entry.second;
      bool ready = !showing_ && Loaded(placement);
      if (ready && !placement.announced) Queue([p](Listener& l) { l.OnAdsReady(p); });
      placement.announced = ready;
    }
    Deliver();
  }

  // The card's close control: before the end of the video the show ends skipped.
  void CloseCard() {
    if (showing_) EndShow(watched_ + 1e-4f >= OfflineTimings::videoSeconds ? ShowResult::Finished : ShowResult::Skipped);
  }

 private:
  // What the service knows of a placement anyone asked about, kept under its name so the
  // frame's tick walks them without looking each up again.
  struct Placement {
    std::optional<double> reloadAt;  // seconds on clock_ when the card after a show is loaded
    bool announced = false;          // ready at the last tick, and said so
  };

  bool Loaded(const std::string& placementId) const { return Loaded(placements_[placementId]); }
  bool Loaded(const Placement& p) const {
    if (!initialized_) return false;
    if (mode == OfflineMode::Unready || mode == OfflineMode::Offline) return false;
    if (Application::internetReachability() == NetworkReachability::NotReachable) return false;
    return clock_ + 1e-6 >= ReadyAt(p);
  }
  float ReadyDelay() const { return mode == OfflineMode::Normal ? OfflineTimings::readyDelay : 0.0f; }
  double ReadyAt(const Placement& p) const {
    double first = initializedAt_ + ReadyDelay();
    return p.reloadAt ? std::max(first, *p.reloadAt) : first;
  }
  // After a show the placement loads its next card, ready again after the usual delay.
  void Reload(const std::string& p) { placements_[p].reloadAt = clock_ + ReadyDelay(); }

  void AdvanceShow() {
    if (!card_) {  // removed from under us (the engine was reset): the show cannot go on
      EndShow(ShowResult::Failed);
      return;
    }
    if (Time::frameCount <= shownAtFrame_) return;  // a card is on screen at least one frame
    switch (mode) {
      case OfflineMode::Ready: EndShow(ShowResult::Finished); return;
      case OfflineMode::Skip: EndShow(ShowResult::Skipped); return;
      default: break;
    }
    watched_ += Time::unscaledDeltaTime;
    if (watched_ + 1e-4f >= OfflineTimings::videoSeconds) {
      EndShow(ShowResult::Finished);
      return;
    }
    if (Text* countdown = countdown_.get()) {
      int left = static_cast<int>(std::ceil(OfflineTimings::videoSeconds - watched_ - 1e-4f));
      countdown->text = CountdownText(left);
    }
  }

  void EndShow(ShowResult result) {
    std::string placement = showingPlacement_;
    showing_ = false;
    showingPlacement_.clear();
    if (GameObject* c = card_.get()) c->SetActive(false);
    Reload(placement);
    QueueFinish(placement, result);
  }

  void Queue(std::function<void(Listener&)> call) { queue_.push_back(Delivery{std::move(call)}); }
  void QueueFinish(const std::string& p, ShowResult r) {
    Queue([p, r](Listener& l) { l.OnAdsDidFinish(p, r); });
  }

  void Deliver() {
    for (int n = 0; n < kMaxDeliveriesPerFrame && !queue_.empty(); ++n) {
      Delivery d = std::move(queue_.front());
      queue_.pop_front();
      auto live = listeners_;  // a callback may add listeners
      for (auto& e : live) {
        auto owner = e.owner.lock();
        if (owner && owner->alive) d.call(*e.listener);
      }
    }
    std::erase_if(listeners_, [](const ListenerEntry& e) {
      auto o = e.owner.lock();
      return !o || !o->alive;
    });
  }

  // ---- The house video card

  std::string CountdownText(int secondsLeft) const {
    const bool pays = !creative.rewardedPlacement.empty() && showingPlacement_ == creative.rewardedPlacement;
    // A card that pays says when the reward comes; one that does not only says when it ends,
    // since it may lead anywhere (an interstitial opens the select screen, not the game).
    // TRANSLATORS: the house video card (the stand-in for a video ad), at its foot: the
    // seconds left until the reward, or until it closes; about 24 characters.
    return engine::Format(pays ? tr("Reward in %s s")
                               // TRANSLATORS: the house video card, as above.
                               : tr("Closes in %s s"),
                          {std::to_string(secondsLeft)});
  }

  void OpenCard() {
    GameObject* c = card_.get();
    if (!c) c = BuildCard();
    if (Text* countdown = countdown_.get())
      countdown->text = CountdownText(static_cast<int>(OfflineTimings::videoSeconds));
    c->SetActive(true);
  }

  GameObject* BuildCard() {
    GameObject* root = CreateGameObject("House video card");
    DontDestroyOnLoad(root);
    root->transform()->SetLocalPosition({Canvas::kWidth / 2, Canvas::kHeight / 2, 0});
    root->AddComponent<Canvas>()->sortingOrder = kCardSortingOrder;
    auto* whole = root->AddComponent<UIRect>();
    whole->size = {Canvas::kWidth, Canvas::kHeight};
    whole->stretchAcross = whole->stretchUp = true;  // the card covers a screen of any shape
    root->AddComponent<UIImage>()->color = creative.background;
    // A control with no action over the whole screen: presses aimed at the game beneath
    // land here while the card shows.
    root->AddComponent<Button>();
    Transform* t = root->transform();

    // TRANSLATORS: the house video card, at its top; about 30 characters.
    AddText(t, "Sponsor", tr("A word from us"), {0, 760}, 44, Color(1, 1, 1, 0.6f));
    if (creative.picture) {
      GameObject* pic = AddWidget(t, "Picture", {0, 160}, {760, 760});
      pic->AddComponent<UIImage>()->sprite = creative.picture;
    }
    AddText(t, "Title", creative.title, {0, -330}, 96, creative.accent)->bold = true;
    if (!creative.tagline.empty()) AddText(t, "Tagline", tr(creative.tagline), {0, -450}, 52, Color::white());
    countdown_ = AddText(t, "Countdown", "", {0, -640}, 48, Color(1, 1, 1, 0.8f));

    GameObject* close = AddWidget(t, "Close", {Canvas::kWidth / 2 - 110, Canvas::kHeight / 2 - 110}, {140, 140});
    close->AddComponent<UIImage>()->color = Color(1, 1, 1, 0.2f);
    auto* button = close->AddComponent<Button>();
    // Through the installed service, so a card outliving its service closes nothing.
    button->onClick.push_back([] {
      if (OfflineAdService* o = CurrentOffline()) o->CloseCard();
    });
    AddText(close->transform(), "Label", "X", {0, 0}, 64, Color::white())->bold = true;

    root->SetActive(false);
    card_ = root;
    return root;
  }

  // ---- The banner strip

  GameObject* BuildBanner() {
    GameObject* root = CreateGameObject("House banner");
    DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = kBannerSortingOrder;
    root->AddComponent<UIRect>()->size = kBannerSize;
    auto* plate = root->AddComponent<UIImage>();
    // A shade lighter than the card, so the strip stands apart from a page of that colour.
    const Color& b = creative.background;
    plate->color = Color(std::min(1.0f, b.r + kBannerLift), std::min(1.0f, b.g + kBannerLift),
                         std::min(1.0f, b.b + kBannerLift), 1.0f);
    plate->raycastTarget = false;  // a house banner has nowhere to send the player
    Transform* t = root->transform();
    float textX = 0;
    if (creative.picture) {
      GameObject* pic = AddWidget(t, "Picture", {-kBannerSize.x / 2 + 80, 0}, {120, 120});
      auto* picture = pic->AddComponent<UIImage>();
      picture->sprite = creative.picture;
      picture->raycastTarget = false;  // as the plate
      textX = 60;
    }
    Text* title = AddText(t, "Title", creative.title, {textX, 28}, 44, creative.accent);
    title->bold = true;
    if (!creative.tagline.empty()) AddText(t, "Tagline", tr(creative.tagline), {textX, -32}, 32, Color::white());
    root->SetActive(false);
    banner_ = root;
    return root;
  }

  void PlaceBanner(GameObject* strip) const {
    float y = bannerPosition_ == BannerPosition::BottomCenter ? kBannerMargin + kBannerSize.y / 2
                                                              : Canvas::kHeight - kBannerMargin - kBannerSize.y / 2;
    strip->transform()->SetLocalPosition({Canvas::kWidth / 2, y, 0});
    // On the screen's own edge, whatever its shape, clear of a notch or a home bar.
    strip->GetComponent<UIRect>()->anchor =
        bannerPosition_ == BannerPosition::BottomCenter ? UIRect::Anchor::Bottom : UIRect::Anchor::Top;
  }

  std::vector<ListenerEntry> listeners_;
  std::deque<Delivery> queue_;
  bool initialized_ = false;
  double clock_ = 0;          // seconds of real time since this service was made
  double initializedAt_ = 0;
  mutable std::map<std::string, Placement> placements_;  // announced in name order when ready
  bool showing_ = false;
  std::string showingPlacement_;
  uint64_t shownAtFrame_ = 0;
  float watched_ = 0;  // seconds of the current video seen
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  Ref<GameObject> card_, banner_;
  Ref<Text> countdown_;
};

struct State {
  std::unique_ptr<AdService> service;
  OfflineAdService* offline = nullptr;  // the installed service when it is the offline one
  OfflineMode mode = OfflineMode::Normal;
  HouseCreative creative;
  bool tickRegistered = false;
};

State& S() {
  static State s;
  return s;
}

OfflineAdService* CurrentOffline() { return S().offline; }

void EnsureTick() {
  State& s = S();
  if (s.tickRegistered) return;
  s.tickRegistered = true;
  Engine::Get().AddSystem(Engine::Phase::Advance, [](float) {
    if (OfflineAdService* o = S().offline) o->Tick();
  });
}

void InstallOffline() {
  State& s = S();
  auto fresh = std::make_unique<OfflineAdService>();
  fresh->mode = s.mode;
  fresh->creative = s.creative;
  s.offline = fresh.get();
  s.service = std::move(fresh);
  EnsureTick();
}

}  // namespace

bool ParseOfflineMode(const std::string& text, OfflineMode* out) {
  static const std::pair<const char*, OfflineMode> kModes[] = {
      {"", OfflineMode::Normal},        {"normal", OfflineMode::Normal}, {"ready", OfflineMode::Ready},
      {"unready", OfflineMode::Unready}, {"fail", OfflineMode::Fail},     {"skip", OfflineMode::Skip},
      {"offline", OfflineMode::Offline},
  };
  for (auto& [name, mode] : kModes)
    if (text == name) {
      if (out) *out = mode;
      return true;
    }
  return false;
}

AdService& Advertisement::service() {
  if (!S().service) InstallOffline();
  return *S().service;
}

void Advertisement::SetService(std::unique_ptr<AdService> service) {
  State& s = S();
  if (!service) {
    InstallOffline();
    return;
  }
  s.offline = nullptr;
  s.service = std::move(service);
}

void Advertisement::SetOfflineMode(OfflineMode mode) {
  State& s = S();
  s.mode = mode;
  if (s.offline) s.offline->mode = mode;
  if (mode == OfflineMode::Offline) Application::SetInternetReachability(NetworkReachability::NotReachable);
}

OfflineMode Advertisement::offlineMode() { return S().mode; }

void Advertisement::SetHouseCreative(HouseCreative creative) {
  State& s = S();
  s.creative = creative;
  if (s.offline) s.offline->creative = std::move(creative);
}

GameObject* Advertisement::offlineCard() { return S().offline ? S().offline->card() : nullptr; }
GameObject* Advertisement::offlineBanner() { return S().offline ? S().offline->banner() : nullptr; }

void Advertisement::Reset() {
  State& s = S();
  if (s.mode == OfflineMode::Offline)
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  s.mode = OfflineMode::Normal;
  if (s.offline)
    for (GameObject* o : {s.offline->card(), s.offline->banner()})
      if (o) {
        o->SetActive(false);
        Destroy(o);
      }
  InstallOffline();
}

}  // namespace engine::ads
