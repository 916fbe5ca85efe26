#pragma once
// Colour-blind marks: no colour code is told by colour alone. Each primary has its own
// glyph in its own slot of a small cluster (red a triangle on top, yellow a dot lower left,
// blue a bar lower right), so a mixed code shows exactly the glyphs of its primaries, the
// way the buttons mix them, and a glyph also keeps its place whatever it is drawn on.
#include "content/art/Palette.h"
#include "content/art/Raster.h"

namespace content::art {

// Draws the marks of `code` as a cluster centred on `centre`, `size` drawing units across.
void DrawMarks(Canvas& canvas, int code, Vec2 centre, float size, Color ink);

// Draws one primary's glyph in its slot of such a cluster.
void DrawPrimaryMark(Canvas& canvas, int primary, Vec2 centre, float size, Color ink);

}  // namespace content::art
