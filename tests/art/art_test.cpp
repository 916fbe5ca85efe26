// The procedural art: colours true to the colour table, colour-blind marks that combine like
// the buttons, distinct faces, sane sprites and honest preparation progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "content/art/ArtLibrary.h"
#include "content/art/Marks.h"
#include "state/MyData.h"

namespace art = content::art;
using engine::Image;

namespace {

// The game's colour table, written out independently of the art's own copy.
constexpr std::array<std::array<int, 3>, 7> kTable = {{
    {255, 1, 48}, {255, 211, 0}, {38, 110, 246}, {255, 139, 0}, {228, 41, 242}, {18, 231, 114}, {255, 255, 255}}};

std::array<int, 4> At(const Image& image, int x, int y) {
  const uint8_t* p = image.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// Pixels where two same-sized pictures differ clearly in colour or alpha.
std::vector<bool> Differences(const Image& a, const Image& b, int threshold = 48) {
  std::vector<bool> mask(static_cast<size_t>(a.width) * a.height);
  for (size_t i = 0; i < mask.size(); ++i) {
    int d = 0;
    for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]));
    mask[i] = d > threshold;
  }
  return mask;
}

size_t Count(const std::vector<bool>& mask) { return static_cast<size_t>(std::count(mask.begin(), mask.end(), true)); }

float Luminance(float r, float g, float b) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
}

}  // namespace

TEST(ArtColours, BallCentreIsExactlyTheColourTableColour) {
  for (int code = 0; code < 7; ++code) {
    for (bool marks : {false, true}) {
      const auto ball = art::Art().Ball(code, marks);
      const Image& image = *ball->Pixels();
      EXPECT_FLOAT_EQ(ball->width(), 1.0f);
      // The middle of the ball is flat colour; the gloss and shade keep to the rim.
      for (auto [x, y] : {std::pair{128, 128}, {127, 127}, {110, 140}, {146, 116}}) {
        const auto px = At(image, x, y);
        EXPECT_EQ(px[0], kTable[code][0]) << "code " << code << " at " << x << "," << y;
        EXPECT_EQ(px[1], kTable[code][1]) << "code " << code;
        EXPECT_EQ(px[2], kTable[code][2]) << "code " << code;
        EXPECT_EQ(px[3], 255) << "code " << code;
      }
    }
  }
}

TEST(ArtColours, PaletteIsTheGamesColourTable) {
  // The art keeps its own copy (it depends on the engine only); trails and bursts use the
  // game's table, so the two must never drift apart.
  for (int code = 0; code < 7; ++code) EXPECT_EQ(art::kCodeColors[code], MyFunctions::MyData::colors()[code]) << code;
}

TEST(ArtColours, WallAndButtonMiddlesAreTheColourTableColour) {
  for (int code = 0; code < 6; ++code) {
    const Image& wall = *art::Art().Wall(code, false)->Pixels();
    const auto px = At(wall, wall.width / 2, wall.height / 2);
    EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), kTable[code]) << "wall code " << code;
  }
  for (int code = 0; code < 7; ++code) {
    const Image& button = *art::Art().ColorButton(code, false)->Pixels();
    const auto px = At(button, button.width / 2, button.height / 2);
    EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), kTable[code]) << "button code " << code;
  }
}

TEST(ArtMarks, PrimariesOfFollowTheButtonMixing) {
  const std::array<std::array<bool, 3>, 7> expected = {{{true, false, false},
                                                         {false, true, false},
                                                         {false, false, true},
                                                         {true, true, false},
                                                         {true, false, true},
                                                         {false, true, true},
                                                         {true, true, true}}};
  for (int code = 0; code < 7; ++code) EXPECT_EQ(art::PrimariesOf(code).has, expected[code]) << "code " << code;
  EXPECT_THROW(art::PrimariesOf(7), std::out_of_range);
  EXPECT_THROW(art::PrimariesOf(-1), std::out_of_range);
}

TEST(ArtMarks, MixedMarksAreExactlyTheUnionOfTheirPrimaries) {
  // On their own: each mixed code's coverage is the per-pixel union of its primaries'.
  std::array<art::Canvas, 7> layers = {art::PaintMarks(0, 0.3f), art::PaintMarks(1, 0.3f), art::PaintMarks(2, 0.3f),
                                       art::PaintMarks(3, 0.3f), art::PaintMarks(4, 0.3f), art::PaintMarks(5, 0.3f),
                                       art::PaintMarks(6, 0.3f)};
  const int w = layers[0].width(), h = layers[0].height();
  // The three primaries' glyphs are there and never overlap, so the union stays readable.
  for (int p = 0; p < 3; ++p) {
    float area = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) area += layers[p].Pixel(x, y).a;
    EXPECT_GT(area, 100.0f) << "primary " << p;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float r = layers[0].Pixel(x, y).a, ye = layers[1].Pixel(x, y).a, b = layers[2].Pixel(x, y).a;
      ASSERT_LE(std::min({r + ye, r + b, ye + b}), 1.0f + 1e-4f) << "glyphs overlap at " << x << "," << y;
      EXPECT_NEAR(layers[3].Pixel(x, y).a, std::max(r, ye), 1e-4f);
      EXPECT_NEAR(layers[4].Pixel(x, y).a, std::max(r, b), 1e-4f);
      EXPECT_NEAR(layers[5].Pixel(x, y).a, std::max(ye, b), 1e-4f);
      EXPECT_NEAR(layers[6].Pixel(x, y).a, std::max({r, ye, b}), 1e-4f);
    }

  // On the real sprites: where marking changes a ball, wall or button, for a mixed code, is
  // where it changes the primaries' (their inks and colours differ, so allow the AA rim).
  auto marked = [](auto sprite, int code) {
    return Differences(*sprite(code, true)->Pixels(), *sprite(code, false)->Pixels());
  };
  auto check = [&](auto sprite, int codes) {
    for (int code = 3; code < codes; ++code) {
      std::vector<bool> expected(marked(sprite, 0).size(), false);
      for (int p = 0; p < 3; ++p)
        if (art::PrimariesOf(code).has[p]) {
          const auto m = marked(sprite, p);
          for (size_t i = 0; i < m.size(); ++i) expected[i] = expected[i] || m[i];
        }
      const auto actual = marked(sprite, code);
      size_t mismatched = 0;
      for (size_t i = 0; i < actual.size(); ++i) mismatched += actual[i] != expected[i];
      EXPECT_GT(Count(actual), 50u) << "code " << code;
      EXPECT_LT(mismatched, Count(expected) / 10) << "code " << code;
    }
  };
  check([](int c, bool m) { return art::Art().Ball(c, m); }, 7);
  check([](int c, bool m) { return art::Art().Wall(c, m); }, 6);
  check([](int c, bool m) { return art::Art().ColorButton(c, m); }, 7);
}

TEST(ArtMarks, InkContrastsWithEveryColour) {
  for (int code = 0; code < 7; ++code) {
    const engine::Color ink = art::MarkInk(code), c = art::kCodeColors[code];
    const float a = Luminance(ink.r, ink.g, ink.b), b = Luminance(c.r, c.g, c.b);
    EXPECT_GE((std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f), 4.0f) << "code " << code;
  }
}

TEST(ArtFaces, TwentySevenFacesArePairwiseDistinct) {
  std::vector<Image> looks;
  for (int n = 0; n < art::kFaceCount; ++n) {
    const art::FaceDesign& face = art::Art().Face(n);
    EXPECT_EQ(face.number, n);
    EXPECT_FALSE(face.name.empty());
    // What the player sees of a face: its layer with the overlay on top.
    Image look = *face.face->Pixels();
    if (face.overlay) {
      ASSERT_EQ(face.overlay->Pixels()->width, look.width);
      for (size_t i = 0; i < look.rgba.size(); i += 4)
        if (face.overlay->Pixels()->rgba[i + 3] > 0)
          for (int c = 0; c < 4; ++c) look.rgba[i + c] = face.overlay->Pixels()->rgba[i + c];
    }
    looks.push_back(std::move(look));
  }
  std::set<std::string> names;
  for (int n = 0; n < art::kFaceCount; ++n) names.insert(art::Art().Face(n).name);
  EXPECT_EQ(names.size(), static_cast<size_t>(art::kFaceCount));
  const size_t pixels = looks[0].rgba.size() / 4;
  for (int a = 0; a < art::kFaceCount; ++a)
    for (int b = a + 1; b < art::kFaceCount; ++b)
      EXPECT_GT(Count(Differences(looks[a], looks[b])), pixels / 200) << "faces " << a << " and " << b;
}

TEST(ArtFaces, EyesRestOnTheBallAndKeepInsideIt) {
  for (int n = 0; n < art::kFaceCount; ++n) {
    const art::FaceDesign& face = art::Art().Face(n);
    ASSERT_FALSE(face.eyes.empty()) << "face " << n;
    ASSERT_TRUE(face.eye && face.eye->Pixels()->width > 0);
    EXPECT_NEAR(face.face->width(), art::kFaceLayerSize, 1e-3f);
    EXPECT_FLOAT_EQ(face.face->pixelsPerUnit, art::Art().Ball(0)->pixelsPerUnit);  // same scale as the ball
    const Image& layer = *face.face->Pixels();
    for (const art::EyeSpot& spot : face.eyes) {
      EXPECT_GT(spot.reach, 0.0f);
      EXPECT_LT(std::hypot(spot.at.x, spot.at.y) + spot.reach + 0.05f, 0.5f) << "face " << n;
      // The eye sits on something drawn in the face (its white or socket), not on bare ball.
      const int x = static_cast<int>(layer.width / 2 + spot.at.x * face.face->pixelsPerUnit);
      const int y = static_cast<int>(layer.height / 2 - spot.at.y * face.face->pixelsPerUnit);
      EXPECT_EQ(At(layer, x, y)[3], 255) << "face " << n;
    }
  }
}

TEST(ArtLibrary, EverySpriteIsDrawnWithASaneDensityAndUniqueName) {
  const auto all = art::Art().AllSprites();
  EXPECT_GT(all.size(), 150u);
  std::set<std::string> names;
  std::set<uint64_t> ids;
  for (const auto& s : all) {
    ASSERT_TRUE(s && s->Pixels()) << "a sprite is missing";
    EXPECT_GT(s->Pixels()->width, 0) << s->name;
    EXPECT_EQ(s->Pixels()->rgba.size(), static_cast<size_t>(s->Pixels()->width) * s->Pixels()->height * 4) << s->name;
    EXPECT_GE(s->pixelsPerUnit, 1.0f) << s->name;
    EXPECT_LE(s->pixelsPerUnit, 1024.0f) << s->name;
    bool drawn = false;
    for (size_t i = 3; i < s->Pixels()->rgba.size() && !drawn; i += 4) drawn = s->Pixels()->rgba[i] > 0;
    EXPECT_TRUE(drawn) << s->name << " is empty";
    names.insert(s->name);
    ids.insert(s->id);
  }
  EXPECT_EQ(names.size(), all.size());
  EXPECT_EQ(ids.size(), all.size());
  // Sprites are shared, not redrawn: the level select tells looks apart by identity.
  EXPECT_EQ(art::Art().LevelButton(art::LevelLook::playable), art::Art().LevelButton(art::LevelLook::playable));
  EXPECT_NE(art::Art().LevelButton(art::LevelLook::playable), art::Art().LevelButton(art::LevelLook::locked));
}

TEST(ArtLibrary, OutOfRangeRequestsFailClearly) {
  EXPECT_THROW(art::Art().Ball(7), std::out_of_range);
  EXPECT_THROW(art::Art().Ball(-1), std::out_of_range);
  EXPECT_THROW(art::Art().Wall(6), std::out_of_range);
  EXPECT_THROW(art::Art().ColorButton(9), std::out_of_range);
  EXPECT_THROW(art::Art().Face(27), std::out_of_range);
  EXPECT_THROW(art::MakeWall(0, 0.0f, 0.3f), std::invalid_argument);
  EXPECT_THROW(art::MakeWall(0, 2.0f, NAN), std::invalid_argument);
  EXPECT_THROW(art::Art().Walls(100.0f, 0.3f), std::invalid_argument);
  const auto& wide = art::Art().Walls(3.0f, 0.5f);
  EXPECT_NEAR(wide[2]->width(), 3.0f, 0.01f);
  EXPECT_NEAR(wide[2]->height(), 0.5f, 0.01f);
  EXPECT_EQ(wide[2], art::Art().Walls(3.0004f, 0.5f)[2]);  // cached by size
  EXPECT_NE(wide[2], art::Art().Walls(3.0f, 0.5f, false)[2]);
  EXPECT_GT(art::Art().Frame(3.0f, 0.5f)->width(), 3.0f);  // the frame overhangs its wall
}

TEST(ArtLibrary, PreparationProgressRisesToOneOnOneOrManyThreads) {
  for (int threads : {1, 4}) {
    art::ArtLibrary library;
    EXPECT_FALSE(library.prepared());
    double sum = 0;
    for (const auto& step : library.PreparationSteps()) {
      EXPECT_GT(step.weight, 0.0f) << step.name;
      sum += step.weight;
    }
    EXPECT_NEAR(sum, 1.0, 1e-4);
    std::vector<float> reports;
    library.PrepareAll([&](float p) { reports.push_back(p); }, threads);
    ASSERT_EQ(reports.size(), library.PreparationSteps().size());
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]);
    EXPECT_GT(reports.front(), 0.0f);
    EXPECT_EQ(reports.back(), 1.0f);
    EXPECT_TRUE(library.prepared());
  }
}

TEST(ArtLibrary, AnAccessorDrawsWhatItNeedsOnTheSpot) {
  art::ArtLibrary library;
  const auto ball = library.Ball(3);
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball, library.Ball(3));
  EXPECT_FALSE(library.prepared());  // the rest is still to do
  EXPECT_TRUE(library.Face(11).eye);
}

// The loader paints steps on workers while a scene may ask for the same art: a step runs
// once, through the step runner, on whichever thread asks first; a thread asking meanwhile
// waits for it and gets its sprites whole; a step that failed is painted again when asked.
TEST(ArtLibrary, AStepRunsOnceAndWhoeverAsksWhileItRunsWaitsForIt) {
  art::ArtLibrary library;
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false, release = false, failNext = true;
  std::map<std::string, int> runs;
  library.SetStepRunner([&](const std::string& step, const std::function<void()>& draw) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      ++runs[step];
      if (step == "stars" && std::exchange(failNext, false)) throw std::runtime_error("no room");
      if (step == "balls") {
        started = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
      }
    }
    draw();
  });
  auto steps = library.PreparationSteps();
  auto step = [&](const std::string& name) {
    return std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s.name == name; })->run;
  };
  std::thread worker(step("balls"));
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return started; });
  }
  auto asked = std::async(std::launch::async, [&] { return library.Ball(4); });
  EXPECT_EQ(asked.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
      << "handed out a ball before its step was painted";
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  changed.notify_all();
  worker.join();
  const engine::SpritePtr ball = asked.get();
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball, library.Ball(4));
  art::ArtLibrary fresh;
  EXPECT_EQ(ball->Pixels()->rgba, fresh.Ball(4)->Pixels()->rgba);

  // Asked for before its worker got to it: painted by the asker, and the worker's turn is
  // then nothing.
  const engine::SpritePtr icon = library.IconSprite(art::Icon::coin);
  step("icons")();
  EXPECT_EQ(library.IconSprite(art::Icon::coin), icon);

  EXPECT_THROW(library.Star(), std::runtime_error);
  EXPECT_TRUE(library.Star()) << "a failed step is painted when next asked for";
  EXPECT_EQ(runs, (std::map<std::string, int>{{"balls", 1}, {"icons", 1}, {"stars", 2}}));
}

TEST(ArtRaster, CoverageAddsUpToTheShapesArea) {
  // One-pixel ramps must neither lose nor add area, and tiles settled from one sample must
  // match the pixels sampled one by one (a mistake there drops or doubles whole tiles).
  art::Canvas c(200, 200, 100.0f);  // 2 x 2 units
  auto area = [&] {
    double sum = 0;
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) sum += c.Pixel(x, y).a;
    return sum / (100.0 * 100.0);
  };
  c.Fill(art::Circle{{0.1f, -0.05f}, 0.7f}, engine::Color::white());
  EXPECT_NEAR(area(), art::kPi * 0.49, 0.002);
  c.Fill(art::RoundRect{{0, 0}, 0.99f, 0.99f, 0}, engine::Color::white(), 1.0f, art::Blend::erase);
  EXPECT_NEAR(area(), 0.0, 1e-6);
  // A concave star: area of the polygon by the shoelace formula.
  const art::Polygon star = art::StarPolygon({0, 0}, 0.9f, 0.35f, 5);
  double shoelace = 0;
  for (size_t i = 0, j = star.points.size() - 1; i < star.points.size(); j = i++)
    shoelace += star.points[j].x * star.points[i].y - star.points[i].x * star.points[j].y;
  c.Fill(star, engine::Color::white());
  EXPECT_NEAR(area(), std::abs(shoelace) / 2, 0.003);
  // A ring cut out of a disc, drawn atop: atop never adds coverage.
  const double before = area();
  c.Fill(art::Stroke(art::Circle{{0, 0}, 0.95f}, 0.2f), engine::Color::red(), 1.0f, art::Blend::atop);
  EXPECT_NEAR(area(), before, 1e-6);
}

TEST(ArtRaster, ClearPixelsTakeTheirNeighboursColourSoEdgesDoNotDarken) {
  art::Canvas c(16, 16, 1.0f);
  c.Fill(art::Circle{{0, 0}, 4.0f}, engine::Color(0.2f, 0.6f, 1.0f));
  const Image image = c.ToImage();
  const auto beside = At(image, 8 + 5, 8);  // just outside the disc's edge
  EXPECT_EQ(beside[3], 0);
  EXPECT_NEAR(beside[0], 51, 3);
  EXPECT_NEAR(beside[2], 255, 3);
}
