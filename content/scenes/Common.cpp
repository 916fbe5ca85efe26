#include "content/scenes/Common.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "ads/AdManager.h"
#include "content/Assets.h"
#include "content/art/ArtLibrary.h"
#include "content/art/Raster.h"
#include "engine/ads/Advertisement.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/ui/Translate.h"
#include "flow/MusicWhenReady.h"
#include "flow/StorageNotice.h"
#include "flow/UiManager.h"
#include "state/Game.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;

// The no-internet notice: above the game's screens, below the ad service's own cards, in
// the upper part of the screen so the controls of the panel that asked for a video stay
// in view while it shows.
constexpr int kNoticeSortingOrder = 800;
constexpr int kCreativeBallCode = 2;  // the house ad shows the blue ball
// The menu music rises from silence as it starts: its loop's first sample is not zero, and
// it may start while home is already up (made after home shows).
constexpr float kMenuMusicFadeInSeconds = 1.0f;
constexpr Vector2 kNoticeCentre{0, 560};
constexpr Vector2 kNoticeSize{860, 250};
// The notice that progress is not being kept: over the other notices, below the banner and
// the ad cards, and high on the screen, clear of the colour buttons and the result panel's
// controls; wide enough for its longest sentence on one line.
constexpr int kStorageNoticeSortingOrder = 850;
constexpr Vector2 kStorageNoticeCentre{0, 700};
constexpr Vector2 kStorageNoticeSize{1040, 130};

// Sets its object's image to the plate the first time the object shows: the object comes
// alive (OnEnable) as it is shown, before that frame is drawn, so the plate is whole on it.
struct PlateOnShow : engine::Component {
  std::function<engine::SpritePtr()> plate;
  void OnEnable() override {
    if (!plate) return;
    if (auto* image = gameObject()->GetComponent<engine::UIImage>()) image->sprite = plate();
    plate = nullptr;
  }
};

// How the art's sprites are cut to their plates: a pixel art::kPlateAlpha opaque or more
// belongs to the plate itself; the art's soft drop shadows stay below kShadowAlpha, and
// what is left of them inside the cut fades out, so the cut's edge never shows.
constexpr float kShadowAlpha = 0.4f;
// A card's corners and rim: this share of the art panel's shorter side is kept unstretched
// (a little more than its corner radius), the rest of its gradient is stretched to fit.
constexpr float kCardCornerShare = 0.11f;
// A button label keeps this share of the plate's height clear at each rounded end.
constexpr float kLabelInset = 0.2f;

engine::Image Cut(const engine::Image& src, art::PixelRect b) {
  if (b.empty()) return src;  // nothing solid: leave it whole
  engine::Image out(b.x1 - b.x0 + 1, b.y1 - b.y0 + 1);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const uint8_t* p = src.at(b.x0 + x, b.y0 + y);
      uint8_t* q = out.at(x, y);
      q[0] = p[0], q[1] = p[1], q[2] = p[2];
      const float a = (p[3] / 255.0f - kShadowAlpha) / (1 - kShadowAlpha);
      q[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
  return out;
}

// Where output pixel t of an axis `to` pixels long samples a source axis `from` long: the
// `border` pixels at each end are copied at scale k (less when they would not fit), the
// middle is stretched or squeezed between them.
int Sample(int t, int to, int from, float border, float k) {
  const float edge = border * k;
  float s;
  if (t + 0.5f < edge) s = (t + 0.5f) / k;
  else if (t + 0.5f > to - edge) s = from - (to - t - 0.5f) / k;
  else s = border + (t + 0.5f - edge) * (from - 2 * border) / std::max(1.0f, to - 2 * edge);
  return std::clamp(static_cast<int>(s), 0, from - 1);
}

engine::Image Slice(const engine::Image& src, int width, int height, float borderX, float borderY, float k) {
  engine::Image out(std::max(1, width), std::max(1, height));
  // One scale for both axes, so corners stay round; smaller when the borders would not fit.
  k = std::min({k, out.width / (2 * borderX), out.height / (2 * borderY)});
  std::vector<int> columns(out.width);
  for (int x = 0; x < out.width; ++x) columns[x] = Sample(x, out.width, src.width, borderX, k);
  for (int y = 0; y < out.height; ++y) {
    const int sy = Sample(y, out.height, src.height, borderY, k);
    for (int x = 0; x < out.width; ++x) std::copy_n(src.at(columns[x], sy), 4, out.at(x, y));
  }
  return out;
}

// A sprite made from another's pixels by `make`, width x height pixels. When the source is
// itself painted on demand (a headless run) so is this, and neither is painted until
// someone asks for the pixels.
engine::SpritePtr Derived(const engine::SpritePtr& source, std::string name, int width, int height, float ppu,
                          std::function<engine::Image(const engine::Image&)> make) {
  if (!source->painter) return engine::MakeSprite(std::move(name), make(*source->image), ppu);
  return engine::MakePaintedSprite(std::move(name), width, height, ppu,
                                   [source, make = std::move(make)] { return make(*source->Pixels()); });
}

// The cut of an art sprite, made once.
const engine::SpritePtr& CutOf(const engine::SpritePtr& art) {
  static std::map<uint64_t, engine::SpritePtr> cuts;
  engine::SpritePtr& cut = cuts[art->id];
  if (cut) return cut;
  const art::PixelRect box = art::OpaqueBox(*art, art::kPlateAlpha);
  const int width = box.empty() ? art->image->width : box.x1 - box.x0 + 1;
  const int height = box.empty() ? art->image->height : box.y1 - box.y0 + 1;
  cut = Derived(art, art->name + "/cut", width, height, art->pixelsPerUnit,
                [box](const engine::Image& src) { return Cut(src, box); });
  if (cut->painter) {
    // Plates are sliced from the cut, which keeps its pixels: the art's own are not needed
    // again (and are painted anew should they be).
    cut->painter->paint = [art, paint = std::move(cut->painter->paint)] {
      engine::Image pixels = paint();
      art->ForgetPixels();
      return pixels;
    };
  }
  return cut;
}

enum class Fit { pill, card };

// A plate of the given size in canvas units. A pill keeps the art's height in pixels and
// its round ends whole, so only its straight middle grows; a card keeps its corners at the
// art's scale.
engine::SpritePtr Fitted(const engine::SpritePtr& art, Vector2 size, Fit fit) {
  if (!art || !art->image || size.x <= 0 || size.y <= 0) return art;
  using Key = std::tuple<uint64_t, int, int>;
  static std::map<Key, engine::SpritePtr> plates;
  engine::SpritePtr& plate = plates[Key{art->id, static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y))}];
  if (plate) return plate;
  const engine::SpritePtr& cut = CutOf(art);
  const engine::Image& src = *cut->image;  // its size; the pixels come in Slice
  int width, height;
  float border;
  if (fit == Fit::pill) {
    height = src.height;
    width = static_cast<int>(std::lround(height * size.x / size.y));
    border = src.height / 2.0f;
  } else {
    width = static_cast<int>(std::lround(size.x * cut->pixelsPerUnit));
    height = static_cast<int>(std::lround(size.y * cut->pixelsPerUnit));
    border = std::min(src.width, src.height) * kCardCornerShare;
  }
  width = std::max(1, width), height = std::max(1, height);
  const float ppu = width / size.x;
  plate = Derived(cut,
                  art->name + "/" + std::to_string(static_cast<int>(size.x)) + "x" +
                      std::to_string(static_cast<int>(size.y)),
                  width, height, ppu,
                  [width, height, border](const engine::Image& src) { return Slice(src, width, height, border, border, 1.0f); });
  return plate;
}

GameObject* Widget(engine::Transform* parent, const std::string& name, Vector2 centre, Vector2 size) {
  GameObject* go = engine::CreateGameObject(name, parent);
  go->transform()->SetLocalPosition({centre.x, centre.y, 0});
  auto* rect = go->AddComponent<engine::UIRect>();
  rect->size = size;
  // A widget as wide as the design canvas (a band across it) reaches the screen's sides; one
  // as large as it (a shade, a backdrop, a tap-anywhere control) covers the whole screen.
  rect->stretchAcross = size.x >= engine::Canvas::kWidth;
  rect->stretchUp = rect->stretchAcross && size.y >= engine::Canvas::kHeight;
  return go;
}

void ApplyAdOptions(const SceneOptions& options) {
  // An empty --ads leaves the service as the program or a test set it.
  engine::ads::OfflineMode mode;
  if (!options.ads.empty() && engine::ads::ParseOfflineMode(options.ads, &mode) &&
      (mode != engine::ads::Advertisement::offlineMode() || mode == engine::ads::OfflineMode::Offline))
    engine::ads::Advertisement::SetOfflineMode(mode);

  static bool creativeSet = false;
  if (creativeSet) return;
  creativeSet = true;
  engine::ads::HouseCreative creative;
  creative.title = "Huebound";
  // TRANSLATORS: the house video card and banner (the stand-ins for ads), under the game's
  // name; about 40 characters.
  creative.tagline = N_("Match the colour. Keep the ball alive.");
  creative.rewardedPlacement = AdManager::rewarded_ID;
  creative.picture = art::Art().Ball(kCreativeBallCode, Assets::colourMarks());
  engine::ads::Advertisement::SetHouseCreative(creative);
}

// A label of the objects that outlive every scene, written again in the game's language
// when that changes (home's Language row builds the scene again, not them).
class Relabel : public engine::Component {
 public:
  std::string source;  // the text as the game writes it
  void OnEnable() override { LateUpdate(); }
  void LateUpdate() override {
    if (serial_ == engine::LanguageSerial()) return;
    serial_ = engine::LanguageSerial();
    if (auto* label = GetComponent<engine::Text>()) label->text = engine::tr(source);
  }

 private:
  int serial_ = -1;
};

engine::Text* RelabelledText(engine::Transform* parent, const std::string& name, const char* source, Vector2 centre,
                             float fontSize, engine::Color color, Vector2 size) {
  engine::Text* text = MakeText(parent, name, engine::tr(source), centre, fontSize, color, engine::Text::Align::Center, size);
  text->gameObject()->AddComponent<Relabel>()->source = source;
  return text;
}

GameObject* BuildNotice(engine::Transform* parent, const std::string& name, const char* title, const char* hint) {
  GameObject* notice = MakeCanvas(name, kNoticeSortingOrder, parent);
  // Its parent is no widget: the notice sits on the screen's centre, wherever that is.
  notice->transform()->SetPosition({engine::Canvas::kWidth / 2, engine::Canvas::kHeight / 2, 0});
  GameObject* card = MakeHiddenCard(notice->transform(), "Card", kNoticeCentre, kNoticeSize);
  RelabelledText(card->transform(), "Title", title, {0, 45}, 58, ui::kAccent, {780, 90})->bold = true;
  RelabelledText(card->transform(), "Hint", hint, {0, -50}, 44, ui::kMuted, {780, 70});
  notice->SetActive(false);
  return notice;
}

void BuildStorageNotice(engine::Transform* parent) {
  GameObject* root = MakeCanvas("Storage notice", kStorageNoticeSortingOrder, parent);
  root->transform()->SetPosition({engine::Canvas::kWidth / 2, engine::Canvas::kHeight / 2, 0});
  // Built out of sight, so the card takes its plate only when it first shows.
  root->SetActive(false);
  GameObject* card = MakeHiddenCard(root->transform(), "Card", kStorageNoticeCentre, kStorageNoticeSize);
  // It only tells: a tap on it reaches what lies beneath, as if it were not there.
  for (auto* image : card->GetComponentsInChildren<engine::UIImage>(true)) image->raycastTarget = false;
  auto* notice = root->AddComponent<StorageNotice>();
  notice->card = card;
  notice->label = MakeText(card->transform(), "Storage notice", "", {0, 0}, 44, ui::kText,
                           engine::Text::Align::Center, {kStorageNoticeSize.x - 60, kStorageNoticeSize.y - 30});
  card->SetActive(false);
  root->SetActive(true);
}

}  // namespace

void AddPersistentObjects(const SceneOptions& options) {
  ApplyAdOptions(options);

  // The Game first: a copy deactivates itself as it wakes, before its music source would.
  GameObject* gameObject = engine::CreateGameObject("Game");
  gameObject->AddComponent<Game>();
  auto* menuMusic = gameObject->AddComponent<engine::AudioSource>();
  menuMusic->clip = Assets::MenuMusicIfReady();
  menuMusic->loop = true;
  menuMusic->playOnAwake = true;
  menuMusic->fadeInSeconds = kMenuMusicFadeInSeconds;
  if (!menuMusic->clip) gameObject->AddComponent<MusicWhenReady>()->ready = &Assets::MenuMusicIfReady;
  UiManager::menuMusicAgain = &Assets::MenuMusicIfReady;
  BuildStorageNotice(gameObject->transform());

  GameObject* adObject = engine::CreateGameObject("AdManager");
  auto* manager = adObject->AddComponent<AdManager>();
  // TRANSLATORS: the notices shown when a video was asked for and none can play: a title
  // (about 30 characters) and a line under it (about 36 characters).
  manager->noInternet = BuildNotice(adObject->transform(), "No internet", N_("No internet connection"),
                                    N_("Connect to watch a video"));
  manager->noVideo = BuildNotice(adObject->transform(), "No video", N_("No video available right now"),
                                 N_("Please try again later"));
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder, engine::Transform* parent) {
  GameObject* go = engine::CreateGameObject(name, parent);
  // A root canvas sits on the screen's centre; a nested one on its parent's.
  if (!parent) go->transform()->SetLocalPosition({engine::Canvas::kWidth / 2, engine::Canvas::kHeight / 2, 0});
  go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  auto* rect = go->AddComponent<engine::UIRect>();
  rect->size = {engine::Canvas::kWidth, engine::Canvas::kHeight};
  rect->stretchAcross = rect->stretchUp = true;
  return go;
}

GameObject* MakePanel(engine::Transform* parent, const std::string& name, Vector2 centre, Vector2 size,
                      engine::Color color, engine::SpritePtr sprite) {
  GameObject* go = Widget(parent, name, centre, size);
  auto* image = go->AddComponent<engine::UIImage>();
  image->sprite = std::move(sprite);
  image->color = color;
  image->preserveAspect = false;
  return go;
}

engine::Text* MakeText(engine::Transform* parent, const std::string& name, const std::string& text, Vector2 centre,
                       float fontSize, engine::Color color, engine::Text::Align align, Vector2 size) {
  GameObject* go = Widget(parent, name, centre, size);
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = align;
  return label;
}

engine::UIImage* MakeImage(engine::Transform* parent, const std::string& name, engine::SpritePtr sprite,
                         Vector2 centre, Vector2 size, engine::Color color) {
  GameObject* go = Widget(parent, name, centre, size);
  auto* image = go->AddComponent<engine::UIImage>();
  image->sprite = std::move(sprite);
  image->color = color;
  return image;
}

engine::SpritePtr PillPlate(art::Tone tone, Vector2 size) { return Fitted(art::Art().PillButton(tone), size, Fit::pill); }
engine::SpritePtr RoundPlate(art::Tone tone) { return Trimmed(art::Art().RoundButton(tone)); }
engine::SpritePtr CardPlate(Vector2 size) { return Fitted(art::Art().Panel(), size, Fit::card); }
engine::SpritePtr BarPlate(bool fill, Vector2 size) {
  return Fitted(fill ? art::Art().BarFill() : art::Art().BarTrack(), size, Fit::pill);
}

engine::SpritePtr Trimmed(const engine::SpritePtr& art) {
  if (!art || !art->image) return art;
  return CutOf(art);
}

GameObject* MakeCard(engine::Transform* parent, const std::string& name, Vector2 centre, Vector2 size) {
  return MakePanel(parent, name, centre, size, engine::Color::white(), CardPlate(size));
}

GameObject* MakeHiddenCard(engine::Transform* parent, const std::string& name, Vector2 centre, Vector2 size) {
  GameObject* card = MakePanel(parent, name, centre, size, engine::Color::white());
  PlateWhenShown(card, [size] { return CardPlate(size); });
  return card;
}

void PlateWhenShown(GameObject* go, std::function<engine::SpritePtr()> plate) {
  go->AddComponent<PlateOnShow>()->plate = std::move(plate);
}

engine::Button* MakeSpriteButton(engine::Transform* parent, const std::string& name, Vector2 centre, Vector2 size,
                                 std::function<void()> onClick, engine::SpritePtr plate, bool click) {
  GameObject* go = Widget(parent, name, centre, size);
  auto* image = go->AddComponent<engine::UIImage>();
  image->sprite = std::move(plate);
  image->preserveAspect = false;
  auto* button = go->AddComponent<engine::Button>();
  if (click) AddClick(button);
  if (onClick) button->onClick.push_back(std::move(onClick));
  return button;
}

engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                           Vector2 centre, Vector2 size, std::function<void()> onClick, art::Tone tone) {
  engine::Button* button = MakeSpriteButton(parent, name, centre, size, std::move(onClick), PillPlate(tone, size));
  if (!label.empty()) {
    const Vector2 area{std::max(size.x * 0.5f, size.x - 2 * kLabelInset * size.y), size.y};
    MakeText(button->transform(), "Label", label, {0, 0}, std::min(60.0f, size.y * 0.4f), ui::kText,
             engine::Text::Align::Center, area)->bold = true;
  }
  return button;
}

engine::Button* MakeIconButton(engine::Transform* parent, const std::string& name, engine::SpritePtr icon,
                               Vector2 centre, float diameter, std::function<void()> onClick, art::Tone tone) {
  engine::Button* button =
      MakeSpriteButton(parent, name, centre, {diameter, diameter}, std::move(onClick), RoundPlate(tone));
  MakeImage(button->transform(), "Icon", std::move(icon), {0, 0}, {diameter * 0.55f, diameter * 0.55f});
  return button;
}

void AddClick(engine::Button* button) {
  // At the moment the finger lands, not when it lifts: the sound confirms the press.
  button->onPress.push_back([] {
    if (const engine::AudioClipPtr& click = AssetsWithoutArt::Get().buttonSound)
      engine::AudioSource::PlayClipAtPoint(click, engine::Vector3{});
  });
}

void Tap(engine::Button* button) {
  if (!button) return;
  button->Press();
  button->Release(true);
}

}  // namespace content
