#include "content/scenes/SettingsPanel.h"

#include <string>
#include <utility>

#include "content/scenes/Common.h"
#include "content/scenes/MenuParts.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/ui/Translate.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::Vector2;

// Over the scene's own canvases and its notices, under nothing else.
constexpr int kSettingsCanvasOrder = 900;
// Darker than a notice's shade: the card is tall and see-through, and the words of the
// screen beneath (home's title, the pause menu's buttons) would read through it.
constexpr Color kSettingsShade = Color(0, 0, 0, 0.88f);
// As tall as the screen lets it be above the menus' banner (which lies over every canvas
// up to 162 units from the bottom), with room for every row at a finger's pitch.
constexpr Vector2 kCardSize{980, 1740};
constexpr float kCardY = 75;  // its centre, up from the screen's
// The rows 2 units apart: ten fit on a phone's card, nine and the colour keys on a desktop's.
constexpr float kTitleY = 790, kFirstRowY = 650, kRowPitch = 134;
constexpr float kLabelX = -440, kValueX = 250;  // row label's left edge; value button's centre
// Every control a finger's reach high (ui::kFingerReach); the volume bars are drawn thin
// and take a finger over the whole row's height.
constexpr Vector2 kValueSize{360, ui::kFingerReach};
constexpr Vector2 kKeySize{200, ui::kFingerReach};
constexpr float kKeyPitch = 230;
constexpr Vector2 kBarSize{360, 40};
constexpr Vector2 kCloseSize{420, ui::kFingerReach};
constexpr float kBottomRowX = 230;  // "How to play" left of the centre, "Close" right of it
// Below the last row: the keys' caption, which the message line takes the place of while it
// says something, and the keys (desktop); the message line alone (phone).
constexpr float kKeysLabelDrop = 100, kKeysDrop = 100, kMessageDrop = 100;
constexpr Vector2 kMessageSize{900, 60};
constexpr float kBottomRowInset = 95;  // the card's bottom edge to the bottom buttons' centre
// The "How to play" card over the panel: its title, up to kHowToPlayLines lines, "Got it".
constexpr Vector2 kHowToPlaySize{940, 900};
constexpr int kHowToPlayLines = 8;
constexpr float kHowToPlayFirstLineY = 250, kHowToPlayLinePitch = 66;

// A row's name on the left.
void RowLabel(engine::Transform* card, const std::string& name, float y) {
  MakeText(card, name + " label", engine::tr(name), {kLabelX + 240, y}, 50, ui::kText, Text::Align::Left, {480, 90});
}

// A row whose value is a button ("<name> switch") that switches it; returns its label.
Ref<Text> SwitchRow(engine::Transform* card, const std::string& name, float y, std::function<void()> onClick) {
  RowLabel(card, name, y);
  engine::Button* b =
      MakeButton(card, name + " switch", "-", {kValueX, y}, kValueSize, std::move(onClick), ui::kSetting);
  return Ref<Text>(b->transform()->GetChild(0)->gameObject()->GetComponent<Text>());
}

Ref<engine::Slider> VolumeRow(engine::Transform* card, const std::string& name, float y,
                              std::function<void(float)> onChange) {
  RowLabel(card, name, y);
  // The slider is the row's height, unseen; on it the bar and its fill. The card is built
  // hidden: the bars take their plates when it opens.
  GameObject* reach = engine::CreateGameObject(name, card);
  reach->transform()->SetLocalPosition({kValueX, y, 0});
  reach->AddComponent<engine::UIRect>()->size = kValueSize;
  GameObject* bar = MakePanel(reach->transform(), "Bar", {0, 0}, kBarSize, Color::white());
  PlateWhenShown(bar, [] { return BarPlate(false, kBarSize); });
  GameObject* fill = MakePanel(bar->transform(), "Fill", {0, 0}, kBarSize, Color::white());
  PlateWhenShown(fill, [] { return BarPlate(true, kBarSize); });
  auto* slider = reach->AddComponent<engine::Slider>();
  slider->fillRect = fill;
  slider->interactable = true;
  slider->SetValue(1);
  slider->onValueChanged.push_back(std::move(onChange));
  return Ref<engine::Slider>(slider);
}

// The home scene again in a new language, with the settings open on it as they were.
bool reopenSettings = false;

}  // namespace

SettingsPanel* AddSettingsPanel(engine::Transform* parent, bool languageRow) {
  GameObject* root = MakeCanvas("Settings panel", kSettingsCanvasOrder, parent);
  auto* panel = root->AddComponent<SettingsPanel>();
  Ref<SettingsPanel> self(panel);

  GameObject* shown = engine::CreateGameObject("Settings screen", root->transform());
  // A shade over the scene that takes every press the card does not, so nothing beneath
  // is pressed through it.
  GameObject* shade = MakePanel(shown->transform(), "Shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight},
                                kSettingsShade);
  shade->AddComponent<engine::Button>();
  engine::Transform* card = MakeHiddenCard(shown->transform(), "Card", {0, kCardY}, kCardSize)->transform();
  MakeText(card, "Title", engine::tr("Settings"), {0, kTitleY}, 96, ui::kAccent, Text::Align::Center, {800, 130})->bold = true;

  float y = kFirstRowY;
  auto next = [&y] { return std::exchange(y, y - kRowPitch); };
  // TRANSLATORS: settings, the names of the rows, left of their switches; about 18
  // characters. "Colour buttons hand" is the hand the colour buttons are laid out for (left or
  // right); "Motion" is how lively the bursts are (full or reduced).
  panel->soundValue = SwitchRow(card, N_("Sound"), next(), [self] { if (self) self->ToggleSound(); });
  panel->musicSlider = VolumeRow(card, N_("Music volume"), next(), [self](float v) { if (self) self->SetMusicVolume(v); });
  panel->effectsSlider = VolumeRow(card, N_("Effects volume"), next(), [self](float v) { if (self) self->SetEffectsVolume(v); });
  panel->marksValue = SwitchRow(card, N_("Colour-blind marks"), next(), [self] { if (self) self->ToggleColourMarks(); });
  panel->motionValue = SwitchRow(card, N_("Motion"), next(), [self] { if (self) self->ToggleReducedMotion(); });
  // A phone buzzes at a loss; a desktop has nothing to buzz.
  const bool desktop = engine::Application::isDesktop();
  // TRANSLATORS: settings, the names of the rows, as above; about 18 characters.
  if (!desktop) panel->vibrationValue = SwitchRow(card, N_("Vibration"), next(), [self] { if (self) self->ToggleVibration(); });
  panel->mixingValue = SwitchRow(card, N_("Mix by taps"), next(), [self] { if (self) self->NextTapMixing(); });
  panel->handValue = SwitchRow(card, N_("Colour buttons hand"), next(), [self] { if (self) self->ToggleLeftHanded(); });
  if (languageRow) {
    // TRANSLATORS: settings, the names of the rows, as above; about 18 characters.
    panel->languageValue = SwitchRow(card, N_("Language"), next(), [self] { if (self) self->NextLanguage(); });
    const int scene = engine::SceneManager::activeBuildIndex();
    panel->relabel = [scene] {
      reopenSettings = true;
      engine::SceneManager::LoadScene(scene);
    };
    panel->openAtStart = std::exchange(reopenSettings, false);
  }
  // A desktop's window, or a page's full screen on a phone where the browser offers one; keys
  // only where there is a keyboard.
  // TRANSLATORS: settings, the values on the switch of the Full screen row; about 10
  // characters.
  if (!desktop) panel->screenWords = {N_("Off"), N_("On")};
  if (engine::Application::canFullscreen())
    // TRANSLATORS: settings, the names of the rows, as above; about 18 characters.
    panel->screenValue = SwitchRow(card, desktop ? N_("Display") : N_("Full screen"), next(),
                                   [self] { if (self) self->ToggleFullscreen(); });
  float messageY = y + kRowPitch - kMessageDrop;
  if (desktop) {
    const float keysY = y + kRowPitch - kKeysLabelDrop;
    // TRANSLATORS: settings on a computer, over the three colour keys' buttons; about 40
    // characters.
    Text* caption = MakeText(card, "Keys label", engine::tr("Colour keys: red, yellow, blue"), {0, keysY}, 46, ui::kMuted,
                             Text::Align::Center, kMessageSize);
    panel->messageCovers = Ref<GameObject>(caption->gameObject());
    messageY = keysY;
    static const char* const kKeyNames[] = {"Red key", "Yellow key", "Blue key"};
    static const art::Tone kKeyTones[] = {art::Tone::pink, art::Tone::orange, art::Tone::blue};
    const float keyRowY = keysY - kKeysDrop;
    for (int code = 0; code < 3; ++code) {
      engine::Button* b = MakeButton(card, kKeyNames[code], "-", {(code - 1) * kKeyPitch, keyRowY}, kKeySize,
                                     [self, code] { if (self) self->BindKey(code); }, kKeyTones[code]);
      panel->keyValues[code] = Ref<Text>(b->transform()->GetChild(0)->gameObject()->GetComponent<Text>());
    }
  }
  panel->message = Ref<Text>(MakeText(card, "Message", "", {0, messageY}, 42, ui::kAccent, Text::Align::Center, kMessageSize));
  const float bottomY = -kCardSize.y / 2 + kBottomRowInset;
  // TRANSLATORS: settings, the two buttons at the card's foot; about 12 characters each.
  MakeButton(card, "How to play", engine::tr("How to play"), {-kBottomRowX, bottomY}, kCloseSize,
             [self] { if (self) self->ShowHowToPlay(); }, ui::kSetting);
  MakeButton(card, "Close", engine::tr("Close"), {kBottomRowX, bottomY}, kCloseSize, [self] { if (self) self->Close(); },
             ui::kNavigate);

  // The controls told again, over the panel: a shade of its own takes the presses meant
  // for the rows beneath, and keeps the focus on the card's one button.
  GameObject* help = engine::CreateGameObject("How to play screen", shown->transform());
  MakePanel(help->transform(), "How to play shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight},
            kSettingsShade)
      ->AddComponent<engine::Button>();
  engine::Transform* helpCard = MakeHiddenCard(help->transform(), "How to play card", {0, 0}, kHowToPlaySize)->transform();
  MakeText(helpCard, "How to play title", engine::tr("How to play"), {0, kHowToPlaySize.y / 2 - 100}, 72, ui::kAccent,
           Text::Align::Center, {800, 100})->bold = true;
  for (int i = 0; i < kHowToPlayLines; ++i)
    panel->howToPlayLines.emplace_back(MakeText(helpCard, "How to play line " + std::to_string(i + 1), "",
                                                {0, kHowToPlayFirstLineY - i * kHowToPlayLinePitch}, 42, ui::kText,
                                                Text::Align::Center, {880, 66}));
  // TRANSLATORS: settings, the button that closes the "How to play" card; about 12 characters.
  MakeButton(helpCard, "Got it", engine::tr("Got it"), {0, -kHowToPlaySize.y / 2 + 100}, kCloseSize,
             [self] { if (self) self->HideHowToPlay(); }, ui::kMain);
  panel->howToPlay = Ref<GameObject>(help);
  panel->howToPlayText = [] { return HowToPlayLines(); };
  help->SetActive(false);

  panel->card = Ref<GameObject>(shown);
  shown->SetActive(false);
  return panel;
}

}  // namespace content
