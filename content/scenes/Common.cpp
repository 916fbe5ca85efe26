#include "content/scenes/Common.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "content/Assets.h"
#include "content/Options.h"
#include "engine/ads/Advertisement.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "state/Game.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;

// The no-internet notice: above the game's screens, below the ad service's own cards.
constexpr int kNoticeSortingOrder = 800;

GameObject* Widget(engine::Transform* parent, const std::string& name, Vector2 centre, Vector2 size) {
  GameObject* go = engine::CreateGameObject(name, parent);
  go->transform()->SetLocalPosition({centre.x, centre.y, 0});
  go->AddComponent<engine::UIRect>()->size = size;
  return go;
}

void ApplyAdOptions() {
  // An empty --ads leaves the service as the program or a test set it.
  engine::ads::OfflineMode mode;
  if (!options().ads.empty() && engine::ads::ParseOfflineMode(options().ads, &mode) &&
      (mode != engine::ads::Advertisement::offlineMode() || mode == engine::ads::OfflineMode::Offline))
    engine::ads::Advertisement::SetOfflineMode(mode);

  static bool creativeSet = false;
  if (creativeSet) return;
  creativeSet = true;
  engine::ads::HouseCreative creative;
  creative.title = "Huebound";
  creative.tagline = "Match the colour. Keep the ball alive.";
  const Assets& assets = Assets::Get();
  if (assets.ballSprites.size() > 2) creative.picture = assets.ballSprites[2];
  engine::ads::Advertisement::SetHouseCreative(creative);
}

GameObject* BuildNoInternetNotice(engine::Transform* parent) {
  GameObject* notice = MakeCanvas("No internet", kNoticeSortingOrder, parent);
  GameObject* card = MakePanel(notice->transform(), "Card", {0, -420}, {860, 300}, ui::kPanel, Assets::Get().panel);
  MakeText(card->transform(), "Title", "No internet connection", {0, 50}, 58, ui::kAccent)->bold = true;
  MakeText(card->transform(), "Hint", "Connect to watch a video", {0, -50}, 44, ui::kMuted);
  notice->SetActive(false);
  return notice;
}

}  // namespace

void AddPersistentObjects() {
  ApplyAdOptions();
  const Assets& assets = Assets::Get();

  // The Game first: a copy deactivates itself as it wakes, before its music source would.
  GameObject* gameObject = engine::CreateGameObject("Game");
  gameObject->AddComponent<Game>();
  auto* menuMusic = gameObject->AddComponent<engine::AudioSource>();
  menuMusic->clip = assets.menuMusic;
  menuMusic->loop = true;
  menuMusic->playOnAwake = true;

  GameObject* adObject = engine::CreateGameObject("AdManager");
  auto* manager = adObject->AddComponent<AdManager>();
  manager->noInternet = BuildNoInternetNotice(adObject->transform());
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder, engine::Transform* parent) {
  GameObject* go = engine::CreateGameObject(name, parent);
  // A root canvas sits on the screen's centre; a nested one on its parent's.
  if (!parent) go->transform()->SetLocalPosition({engine::Canvas::kWidth / 2, engine::Canvas::kHeight / 2, 0});
  go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  go->AddComponent<engine::UIRect>()->size = {engine::Canvas::kWidth, engine::Canvas::kHeight};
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

engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                           Vector2 centre, Vector2 size, std::function<void()> onClick, engine::Color color,
                           engine::SpritePtr sprite) {
  GameObject* go = Widget(parent, name, centre, size);
  auto* plate = go->AddComponent<engine::UIImage>();
  plate->sprite = std::move(sprite);
  plate->color = color;
  plate->preserveAspect = false;
  auto* button = go->AddComponent<engine::Button>();
  if (onClick) button->onClick.push_back(std::move(onClick));
  if (!label.empty())
    MakeText(go->transform(), "Label", label, {0, 0}, std::min(64.0f, size.y * 0.42f), ui::kText,
             engine::Text::Align::Center, size)->bold = true;
  return button;
}

engine::Button* MakeIconButton(engine::Transform* parent, const std::string& name, engine::SpritePtr icon,
                               Vector2 centre, float diameter, std::function<void()> onClick) {
  engine::Button* button = MakeButton(parent, name, "", centre, {diameter, diameter}, std::move(onClick),
                                      ui::kButton);
  MakeImage(button->transform(), "Icon", std::move(icon), {0, 0}, {diameter * 0.6f, diameter * 0.6f});
  return button;
}

void Tap(engine::Button* button) {
  if (!button) return;
  button->Press();
  button->Release(true);
}

}  // namespace content
