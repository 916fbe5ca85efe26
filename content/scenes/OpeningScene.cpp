// The opening scene (build index 0): the game's title on a plain backdrop and the loader,
// whose bar follows the real preparation of the art, the sounds and the fonts, then the
// home screen. It deliberately touches no prepared asset itself, so it shows at once.
#include <cmath>
#include <memory>
#include <string>

#include "content/Assets.h"
#include "content/art/Palette.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"
#include "menus/LevelLoader.h"
#include "state/SceneIndex.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop = Color::FromBytes(22, 20, 50);       // the deep violet of the menus
constexpr Color kBarTrack = Color::FromBytes(255, 255, 255, 46);
constexpr Color kBarFill = Color::FromBytes(255, 211, 0);       // the yellow of the colour table
constexpr Color kMuted = Color::FromBytes(170, 178, 204);

// Layout in canvas units from the screen's centre.
constexpr Vector2 kTitleAt{0, 300}, kTitleSize{1000, 220};
constexpr float kTitleFont = 170;
constexpr float kDotsY = 120, kDotPitch = 124, kDotSize = 84;
constexpr Vector2 kBarAt{0, -560}, kBarSize{640, 36};
constexpr Vector2 kLabelAt{0, -640}, kLabelSize{640, 70};
constexpr float kLabelFont = 40;
constexpr int kDiscTexels = 128;
// The fonts' share of the bar, next to the art's and the sound's (each about 1).
constexpr float kFontTaskWeight = 0.05f;

engine::SpritePtr Disc() {
  engine::Image img(kDiscTexels, kDiscTexels);
  const float c = (kDiscTexels - 1) * 0.5f, r = kDiscTexels * 0.5f - 1.0f;
  for (int y = 0; y < kDiscTexels; ++y)
    for (int x = 0; x < kDiscTexels; ++x) {
      float d = std::hypot(x - c, y - c);
      float a = engine::Mathf::Clamp01(r - d + 0.5f);  // one texel of anti-aliased edge
      uint8_t* p = img.at(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return engine::MakeSprite("Opening disc", std::move(img), kDiscTexels / kDotSize);
}

GameObject* Widget(engine::Transform* parent, const std::string& name, Vector2 at, Vector2 size) {
  GameObject* go = engine::CreateGameObject(name, parent);
  go->transform()->SetLocalPosition({at.x, at.y, 0});
  go->AddComponent<engine::UIRect>()->size = size;
  return go;
}

engine::UIImage* Rect(engine::Transform* parent, const std::string& name, Vector2 at, Vector2 size, Color color,
                      engine::SpritePtr sprite = nullptr) {
  auto* img = Widget(parent, name, at, size)->AddComponent<engine::UIImage>();
  img->color = color;
  img->sprite = std::move(sprite);
  return img;
}

// The real preparation the loader's bar shows: the fonts, the art and the sounds, once
// per process.
void RegisterLoadTasks() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::SceneManager::AddLoadTask("fonts", [] { engine::Fonts::WarmUp(); }, kFontTaskWeight);
  Assets::RegisterLoadTasks();
}

}  // namespace

void BuildOpeningScene(engine::Scene&, const SceneOptions& options) {
  // The colour marks are painted into the art the loader prepares: settle them first.

  GameObject* cam = engine::CreateGameObject("Main Camera");
  cam->AddComponent<engine::Camera>()->backgroundColor = kBackdrop;

  GameObject* canvas = engine::CreateGameObject("Opening canvas");
  canvas->transform()->SetLocalPosition({engine::Canvas::kWidth / 2, engine::Canvas::kHeight / 2, 0});
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::UIRect>()->size = {engine::Canvas::kWidth, engine::Canvas::kHeight};
  engine::Transform* root = canvas->transform();

  auto* title = Widget(root, "Title", kTitleAt, kTitleSize)->AddComponent<engine::Text>();
  title->text = "Huebound";
  title->fontSize = kTitleFont;
  title->bold = true;

  // The six wall colours in a row under the title, in colour-code order.
  engine::SpritePtr disc = Disc();
  for (int code = 0; code < art::kWallCodeCount; ++code) {
    float x = (code - (art::kWallCodeCount - 1) * 0.5f) * kDotPitch;
    Rect(root, "Dot " + std::to_string(code), {x, kDotsY}, {kDotSize, kDotSize}, art::kCodeColors[code], disc);
  }

  GameObject* bar = Rect(root, "Loading bar", kBarAt, kBarSize, kBarTrack)->gameObject();
  auto* fill = Rect(bar->transform(), "Fill", {0, 0}, kBarSize, kBarFill);
  fill->fillAmount = 0;
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->fillRect = fill->gameObject();

  auto* label = Widget(root, "Loading label", kLabelAt, kLabelSize)->AddComponent<engine::Text>();
  // TRANSLATORS: the opening screen, under its bar: how much is loaded; about 20 characters.
  label->text = engine::Format(engine::tr("Loading %s%%"), {"0"});
  label->fontSize = kLabelFont;
  label->color = kMuted;
  label->shadow = false;

  engine::Ref<engine::Text> labelRef(label);
  slider->onValueChanged.push_back([labelRef](float value) {
    if (labelRef)
      labelRef->text = engine::Format(engine::tr("Loading %s%%"), {std::to_string(static_cast<int>(value * 100.0f))});
  });

  RegisterLoadTasks();
  auto* loader = engine::CreateGameObject("Loader")->AddComponent<LevelLoader>();
  loader->slider = slider;
  loader->fade = canvas->AddComponent<engine::CanvasGroup>();
}

}  // namespace content
