#pragma once
// The colours the art is painted in: the seven colour codes (the same bytes as the game's
// colour table, so a ball's sprite and its trail and burst agree), which primaries make up
// each code, and the few neutral inks shared by every sprite.
#include <array>

#include "engine/core/Color.h"

namespace content::art {

using engine::Color;

constexpr int kCodeCount = 7;     // colour codes 0..6
constexpr int kPrimaryCount = 3;  // red 0, yellow 1, blue 2
constexpr int kWallCodeCount = 6; // walls never carry white (6)

// Colour of each code, byte for byte the game's colour table.
constexpr std::array<Color, kCodeCount> kCodeColors = {
    Color::FromBytes(255, 1, 48),     // 0 red
    Color::FromBytes(255, 211, 0),    // 1 yellow
    Color::FromBytes(38, 110, 246),   // 2 blue
    Color::FromBytes(255, 139, 0),    // 3 orange = red + yellow
    Color::FromBytes(228, 41, 242),   // 4 purple = red + blue
    Color::FromBytes(18, 231, 114),   // 5 green = yellow + blue
    Color::FromBytes(255, 255, 255),  // 6 white = all three
};

// Which primaries (0 red, 1 yellow, 2 blue) make up a code, as the colour buttons mix them.
// The single place that says so: the marks, and anything else that shows a mix, read it.
struct Primaries {
  std::array<bool, kPrimaryCount> has{};
  bool operator==(const Primaries&) const = default;
};
Primaries PrimariesOf(int code);  // throws std::out_of_range outside 0..6

// Shared inks.
constexpr Color kInk = Color::FromBytes(30, 24, 52);          // outlines, mouths, pupils
constexpr Color kPaper = Color::FromBytes(255, 255, 255);     // eye whites, highlights
constexpr Color kCheek = Color::FromBytes(255, 96, 140, 150); // blush, straight alpha
constexpr Color kGold = Color::FromBytes(255, 200, 40);
constexpr Color kGoldDeep = Color::FromBytes(222, 138, 18);
constexpr Color kSilver = Color::FromBytes(222, 228, 240);
constexpr Color kSilverDeep = Color::FromBytes(140, 150, 172);

// The ink of the colour-blind marks on a code's colour: whichever of the dark ink and white
// gives the higher contrast ratio (dark on the light colours).
Color MarkInk(int code);

}  // namespace content::art
