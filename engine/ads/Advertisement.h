#pragma once
// The ad service: placements (a banner, interstitial and rewarded videos) that become ready
// some time after initialisation, a show that ends in exactly one finish callback, and a
// banner strip that can be placed, shown and hidden. Callbacks are queued and delivered on
// the main loop, in the order they arose, to listeners that are still alive.
//
// The built-in service is offline: it serves the game's own house cards (a full-screen card
// with a countdown and a close control; a strip for the banner) and never touches the
// network. Its mode forces each path for tests and demos.
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine::ads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
enum class BannerPosition { TopCenter, BottomCenter };

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void OnAdsReady(const std::string& placementId) = 0;
  virtual void OnAdsDidError(const std::string& message) = 0;
  virtual void OnAdsDidStart(const std::string& placementId) = 0;
  virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // The listener is called until its owner is destroyed (weak, like scene-loaded callbacks).
  virtual void AddListener(Listener* listener, const Object* owner) = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Ends in exactly one OnAdsDidFinish for this placement (failed when it cannot be shown).
  virtual void Show(const std::string& placementId) = 0;
  virtual bool isShowing() const = 0;

  virtual void BannerSetPosition(BannerPosition position) = 0;
  virtual void BannerShow(const std::string& placementId) = 0;
  // keepBanner: hide it and keep it for the next show; false destroys it.
  virtual void BannerHide(bool keepBanner) = 0;
  virtual bool isBannerVisible() const = 0;
};

// How the offline service behaves.
enum class OfflineMode {
  Normal,   // ready a second after initialisation; a video plays 5 s unless closed early
  Ready,    // ready at once; a video finishes after one frame (quick headless runs)
  Unready,  // nothing ever becomes ready
  Fail,     // ready at once; every show ends failed
  Skip,     // ready at once; every show ends skipped
  Offline,  // no network: nothing is ready and the platform reports no reachability
};
// "ready", "unready", "fail", "skip", "offline"; "" and "normal" give Normal. False (and
// *out untouched) when the text names no mode.
bool ParseOfflineMode(const std::string& text, OfflineMode* out);

// What the offline service's house cards advertise: the game supplies its own art and words.
struct HouseCreative {
  std::string title = "Thanks for playing";
  std::string tagline;
  SpritePtr picture;  // shown on the video card and, small, on the banner strip
  Color background = Color::FromBytes(20, 24, 40);
  Color accent = Color::FromBytes(255, 211, 0);
  // The placement whose video pays the player: only its card counts down to a reward; the
  // others count down to the way back.
  std::string rewardedPlacement;
};

class Advertisement {
 public:
  // The process-wide service: the offline one unless another is installed.
  static AdService& service();
  static void SetService(std::unique_ptr<AdService> service);

  // The offline service's mode (ignored when another service is installed). Offline also
  // sets the platform's reachability to not reachable.
  static void SetOfflineMode(OfflineMode mode);
  static OfflineMode offlineMode();

  static void SetHouseCreative(HouseCreative creative);

  // The offline service's house video card and banner strip while they exist (tests and
  // demos press the card's close control); null otherwise.
  static GameObject* offlineCard();
  static GameObject* offlineBanner();

  // A fresh offline service in Normal mode, nothing initialised or queued (tests). Gives
  // back the platform's reachability if the Offline mode took it away.
  static void Reset();
};

// Timings of the offline service in Normal mode, seconds of real time.
struct OfflineTimings {
  static constexpr float readyDelay = 1.0f;     // from initialisation (and after each show)
  static constexpr float videoSeconds = 5.0f;   // a house video watched to the end
};

}  // namespace engine::ads
