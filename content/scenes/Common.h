#pragma once
// What every scene builder shares: the two objects that survive scene loads, and small
// helpers that make interface widgets on a canvas (positions and sizes in canvas units of
// the 1080x1920 design space, relative to the parent's centre; a canvas's own centre is
// the screen's centre).
#include <functional>
#include <string>

#include "content/art/Interface.h"
#include "content/scenes/SceneOptions.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UI.h"

namespace content {

// The Game object (with its looping menu-music source) and the AdManager object (with its
// no-internet notice as a child canvas). Every scene calls this; in a later scene the
// copies destroy themselves when they wake, so the first pair lives for the process. Also
// applies the run's ads mode to the offline ad service.
void AddPersistentObjects(const SceneOptions& options = {});

// Colours of the interface, shared so every screen looks of a piece.
namespace ui {
constexpr engine::Color kPanel = engine::Color::FromBytes(34, 40, 64, 240);
constexpr engine::Color kShade = engine::Color(0, 0, 0, 0.6f);
constexpr engine::Color kAccent = engine::Color::FromBytes(255, 211, 0);
constexpr engine::Color kText = engine::Color::white();
constexpr engine::Color kMuted = engine::Color::FromBytes(170, 178, 204);
// Button tones, one meaning each on every screen.
constexpr art::Tone kMain = art::Tone::green;     // the screen's main action
constexpr art::Tone kNavigate = art::Tone::blue;  // to another screen, pause, page turns
constexpr art::Tone kDecline = art::Tone::grey;   // decline, quit
constexpr art::Tone kOffer = art::Tone::orange;   // a bonus for watching a video
constexpr art::Tone kSetting = art::Tone::violet; // switches that change a setting
// The least a finger presses, each way, in canvas units: 44 CSS px on a 360 px wide phone,
// where the 1080 wide design is drawn at a third of its size.
constexpr float kFingerReach = 132;
}  // namespace ui

// Plates: the art's sprites cut to the shape they draw (their soft drop shadow left out)
// and fitted to a size, so a widget's rectangle, and so a button's hit area, is exactly
// the plate the player sees. Rounded ends and corners keep their shape at any size; each
// plate is made once per tone and size.
engine::SpritePtr PillPlate(art::Tone tone, engine::Vector2 size);
engine::SpritePtr RoundPlate(art::Tone tone);
engine::SpritePtr CardPlate(engine::Vector2 size);                // the art's panel
engine::SpritePtr BarPlate(bool fill, engine::Vector2 size);      // progress track or fill
engine::SpritePtr Trimmed(const engine::SpritePtr& art);          // cut only (tiles, stars)

// A screen-space canvas object, centred on the screen, full size.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder, engine::Transform* parent = nullptr);
// A flat or sprite-backed rectangle (a panel, a shade, a backdrop) that other widgets sit on.
engine::GameObject* MakePanel(engine::Transform* parent, const std::string& name, engine::Vector2 centre,
                              engine::Vector2 size, engine::Color color = ui::kPanel,
                              engine::SpritePtr sprite = nullptr);
// A card on the art's panel plate, fitted to its size.
engine::GameObject* MakeCard(engine::Transform* parent, const std::string& name, engine::Vector2 centre,
                             engine::Vector2 size);
// The same for a card built hidden (a panel a press opens): it takes its plate when it
// first shows, so the screen it hides on need not wait for the panel art to be painted.
engine::GameObject* MakeHiddenCard(engine::Transform* parent, const std::string& name, engine::Vector2 centre,
                                   engine::Vector2 size);
// Gives the object's image the plate when the object first shows (before that frame is
// drawn), asking for the art only then.
void PlateWhenShown(engine::GameObject* go, std::function<engine::SpritePtr()> plate);
engine::Text* MakeText(engine::Transform* parent, const std::string& name, const std::string& text,
                       engine::Vector2 centre, float fontSize = 56, engine::Color color = ui::kText,
                       engine::Text::Align align = engine::Text::Align::Center,
                       engine::Vector2 size = {900, 90});
engine::UIImage* MakeImage(engine::Transform* parent, const std::string& name, engine::SpritePtr sprite,
                         engine::Vector2 centre, engine::Vector2 size,
                         engine::Color color = engine::Color::white());
// A button on a pill plate of the tone and, when label is not empty, a centred label as
// child 0 (kept clear of the rounded ends). onClick runs when the press is released over
// the button.
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                           engine::Vector2 centre, engine::Vector2 size, std::function<void()> onClick,
                           art::Tone tone = ui::kNavigate);
// A round icon button (sound, back, pause): the icon, child 0, centred on a round plate.
engine::Button* MakeIconButton(engine::Transform* parent, const std::string& name, engine::SpritePtr icon,
                               engine::Vector2 centre, float diameter, std::function<void()> onClick,
                               art::Tone tone = ui::kNavigate);
// A button whose plate is the given sprite, drawn to its size (level tiles); no children.
// Every button these helpers make clicks when pressed, but for one whose own operation plays
// the button sound (click = false), so a press is heard once.
engine::Button* MakeSpriteButton(engine::Transform* parent, const std::string& name, engine::Vector2 centre,
                                 engine::Vector2 size, std::function<void()> onClick, engine::SpritePtr plate,
                                 bool click = true);

// The interface's click on every press of the button (the helpers above add it themselves).
void AddClick(engine::Button* button);

// Presses a button the way a finger would (press, then release over it).
void Tap(engine::Button* button);

}  // namespace content
