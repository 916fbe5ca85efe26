#pragma once
// The 27 ball faces. Each face is a clear layer centred on the ball (eye whites, mouth,
// cheeks, accessories), one eye picture (a pupil, shown once per eye spot and moved about by
// the game so the ball looks where it is going), and for some faces an overlay that goes
// over the eyes (lenses, a monocle, brows the pupils slide under).
#include <optional>
#include <string>
#include <vector>

#include "content/art/Raster.h"

namespace content::art {

constexpr int kFaceCount = 27;  // face numbers 0..26; 0 is the plain default face
// The face layer is larger than the ball (1 m) so hats, ears and horns can stand out of it;
// it shares the ball's centre and pixel density.
constexpr float kFaceLayerSize = 1.5f;
// Eye pictures get a higher density: they are small and move, so they should not shimmer.
constexpr float kEyePixelsPerUnit = 512.0f;
constexpr float kEyeSize = 0.16f;  // metres across the eye picture at scale 1

// Where one eye rests, in metres from the ball's centre at ball scale 1.
struct EyeSpot {
  Vec2 at;
  float scale = 1.0f;   // local scale of the eye picture
  // Metres the pupil may move from rest and stay inside its white: the eye component's
  // reach limits (xMax, yMax, or xP/xN/yP/yN) should be reach / the eye's world scale.
  float reach = 0.04f;
};

struct FacePaint {
  std::string name;
  Canvas face;
  Canvas eye;
  std::optional<Canvas> overlay;
  std::vector<EyeSpot> eyes;
};

// Throws std::out_of_range outside 0..26.
FacePaint PaintFace(int number);

// What a face costs in the store, in coins: face 0 comes free, the first page is a run or
// two each, and the last few are worth saving for. Throws std::out_of_range outside 0..26.
int FacePrice(int number);

}  // namespace content::art
