#pragma once
// Painters of the interface art: level and face buttons, page switches, stars, icons and a
// few generic button and panel shapes. Drawing units are canvas units of the 1080 x 1920
// design resolution; the sprites carry kUiPixelsPerUnit pixels per unit so they stay crisp
// on screens larger than the design.
#include "content/art/Palette.h"
#include "content/art/Raster.h"

namespace content::art {

constexpr float kUiPixelsPerUnit = 1.5f;

// Natural sizes in canvas units.
constexpr float kLevelButtonSize = 200.0f;   // square tile; the level number is a text label on it
constexpr float kFaceButtonWidth = 270.0f, kFaceButtonHeight = 320.0f;
constexpr float kPageSwitchSize = 150.0f;
constexpr float kStarSize = 120.0f;
constexpr float kIconSize = 120.0f;
constexpr float kRoundButtonSize = 180.0f;
constexpr float kPillWidth = 440.0f, kPillHeight = 150.0f;
constexpr float kPanelWidth = 640.0f, kPanelHeight = 760.0f;
constexpr float kBarWidth = 600.0f, kBarHeight = 48.0f;

// current: a ring alone, laid over the tile of the level last played.
enum class LevelLook { playable, locked, current, count };
enum class FaceLook { owned, locked, selected, count };
enum class Icon {
  soundOn, soundOff, back, next, previous, home, pause, play, coin, video, close,
  restart, lock, check, levels, endless, store, count
};
enum class Tone { green, blue, orange, pink, violet, grey, count };

Canvas PaintLevelButton(LevelLook look);
Canvas PaintFaceButton(FaceLook look);
// The page switch: a round button with a chevron, full colour when active, grey when not.
Canvas PaintPageSwitch(bool next, bool active);
// gold: the earned star; otherwise a white star with light grey facets, meant to be tinted.
Canvas PaintStar(bool gold);
// White glyphs on clear (the coin is gold), meant to sit on a button or be tinted.
Canvas PaintIcon(Icon icon);
Canvas PaintRoundButton(Tone tone);
Canvas PaintPillButton(Tone tone);
// A dark translucent card with a light rim, for result screens and offers.
Canvas PaintPanel();
// A progress bar's empty track and its fill.
Canvas PaintBar(bool fill);
// The plates of the buttons, the panel and the bars (the box of their pixels at least
// kPlateAlpha opaque), the same for every tone: what the screens' layout cuts from them,
// known without painting them.
PixelRect RoundButtonPlate();
PixelRect PillButtonPlate();
PixelRect PanelPlate();
PixelRect BarPlate(bool fill);

// The program's own icon for launchers: the purple ball (red and blue mixed) looking up at a
// wall of its colour, on a rounded violet tile with a margin, or (maskable) on a backdrop
// filling every pixel with the drawing inside the circle a phone's mask always keeps.
// Square, `pixels` wide.
enum class IconShape { tile, maskable };
Canvas PaintAppIcon(int pixels, IconShape shape = IconShape::tile);

// A gold padlock, `size` units tall, for locked looks (also used by the face art).
void DrawPadlock(Canvas& canvas, Vec2 centre, float size);

}  // namespace content::art
