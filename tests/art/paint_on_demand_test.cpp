// Art painted on demand, as headless runs have it: nothing is painted until its pixels are
// asked for, and then every sprite is what painting it up front gives, pixel for pixel;
// the opaque box found from edge bands is the one a scan of the whole picture finds.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "content/art/ArtLibrary.h"
#include "content/art/Interface.h"
#include "content/art/Raster.h"
#include "engine/app/Application.h"

namespace art = content::art;

namespace {

// The sprites of a library of its own, painted up front (as in a window) or on demand.
std::vector<engine::SpritePtr> LibrarySprites(art::ArtLibrary& library, bool onDemand) {
  const bool headless = engine::Application::isHeadless();
  engine::Application::SetHeadless(onDemand);
  auto all = library.AllSprites();
  engine::Application::SetHeadless(headless);
  return all;
}

bool operator==(const art::PixelRect& a, const art::PixelRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST(ArtOnDemand, EverySpriteWaitsAndThenMatchesTheOnePaintedUpFront) {
  art::ArtLibrary upFront, onDemand;
  const auto painted = LibrarySprites(upFront, false);
  const auto waiting = LibrarySprites(onDemand, true);
  ASSERT_EQ(painted.size(), waiting.size());
  for (const auto& s : waiting) EXPECT_FALSE(s->painted()) << s->name << " was painted before anyone asked";

  // The thresholds the game cuts plates (153) and shapes bursts (128) at, and the faintest.
  for (size_t i = 0; i < waiting.size(); ++i) {
    const engine::Sprite& p = *painted[i];
    const engine::Sprite& w = *waiting[i];
    SCOPED_TRACE(p.name);
    ASSERT_EQ(w.name, p.name);
    EXPECT_EQ(w.image->width, p.image->width);
    EXPECT_EQ(w.image->height, p.image->height);
    EXPECT_EQ(w.pixelsPerUnit, p.pixelsPerUnit);
    for (uint8_t alpha : {153, 128, 1}) EXPECT_TRUE(art::OpaqueBox(w, alpha) == art::OpaqueBox(p, alpha)) << +alpha;
    EXPECT_FALSE(w.painted()) << "finding its opaque box painted the whole picture";
    EXPECT_TRUE(w.Pixels()->rgba == p.image->rgba);
    EXPECT_TRUE(w.painted());
  }
}

// A picture with nothing solid, and one whose only solid part is a dot in a corner, far
// from the first bands of the other edges.
TEST(ArtOnDemand, OpaqueBoxFindsAFarCornerAndNothingInAClearPicture) {
  auto paintDot = [] {
    art::Canvas c(100, 60, 100);
    c.Fill(art::Circle{{0.45f, -0.25f}, 0.03f}, engine::Color::white());
    return c;
  };
  const auto clear = art::Painted("clear", [] { return art::Canvas(40, 30, 100); });
  const auto dot = art::Painted("dot", paintDot);
  engine::Application::SetHeadless(false);
  const auto upFront = art::Painted("dot", paintDot);
  engine::Application::SetHeadless(true);
  ASSERT_FALSE(dot->painted());
  EXPECT_TRUE(art::OpaqueBox(*clear, 1).empty());
  const art::PixelRect box = art::OpaqueBox(*dot, 128);
  EXPECT_TRUE(box == art::OpaqueBox(*upFront, 128));
  EXPECT_GT(box.x0, 85);
  EXPECT_GT(box.y0, 45);
  EXPECT_FALSE(dot->painted());
}

// The plates the screens cut from the buttons, the panel and the bars come with the art's
// description, so a headless start lays its screens out with no pixel painted: each is
// where the picture's pixels put it, for every tone.
TEST(ArtDescription, PlatesAreWherePaintingPutsThem) {
  art::ArtLibrary upFront, onDemand;
  const bool headless = engine::Application::isHeadless();
  struct Plate {
    const char* what;
    std::function<engine::SpritePtr(art::ArtLibrary&)> sprite;
    art::PixelRect described;
  };
  std::vector<Plate> plates = {{"panel", [](art::ArtLibrary& l) { return l.Panel(); }, art::PanelPlate()},
                               {"bar track", [](art::ArtLibrary& l) { return l.BarTrack(); }, art::BarPlate(false)},
                               {"bar fill", [](art::ArtLibrary& l) { return l.BarFill(); }, art::BarPlate(true)}};
  for (int t = 0; t < static_cast<int>(art::Tone::count); ++t) {
    const auto tone = static_cast<art::Tone>(t);
    plates.push_back({"round button", [tone](art::ArtLibrary& l) { return l.RoundButton(tone); }, art::RoundButtonPlate()});
    plates.push_back({"pill button", [tone](art::ArtLibrary& l) { return l.PillButton(tone); }, art::PillButtonPlate()});
  }
  for (const Plate& p : plates) {
    engine::Application::SetHeadless(false);
    const engine::SpritePtr painted = p.sprite(upFront);
    engine::Application::SetHeadless(true);
    const engine::SpritePtr waiting = p.sprite(onDemand);
    engine::Application::SetHeadless(headless);
    SCOPED_TRACE(painted->name);
    const art::PixelRect found = art::OpaqueBox(*painted, art::kPlateAlpha);
    EXPECT_TRUE(found == p.described) << "painted: {" << found.x0 << ", " << found.y0 << ", " << found.x1 << ", "
                                      << found.y1 << "}";
    EXPECT_TRUE(art::OpaqueBox(*waiting, art::kPlateAlpha) == p.described);
    EXPECT_FALSE(waiting->painted());
  }
}

}  // namespace
