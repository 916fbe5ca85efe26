#include "content/ShareCard.h"

#include <algorithm>
#include <cmath>

#include "content/Replays.h"
#include "content/art/Faces.h"
#include "content/art/Playfield.h"
#include "content/art/Raster.h"
#include "content/scenes/Common.h"
#include "engine/app/Application.h"
#include "engine/core/Scene.h"
#include "engine/ui/Translate.h"
#include "flow/NumberFormat.h"
#include "state/DailyRun.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace content {

namespace {

using art::Canvas;
using engine::Color;
using engine::Image;

constexpr float kBallDiameter = 380;  // pixels on the card
constexpr float kBallCentreY = 570;   // pixels from the top
constexpr float kScoreCentreY = 880;
constexpr int kBallCode = 2;          // blue, as on the home screen
constexpr Color kBackTop = Color::FromBytes(58, 34, 96), kBackBottom = Color::FromBytes(20, 24, 40);

std::string ModeName(int gameMode) {
  switch (gameMode) {
    case MyFunctions::Mode::jump: return engine::tr("Jump");
    case MyFunctions::Mode::inBox: return engine::tr("In the box");
    case MyFunctions::Mode::cannon: return engine::tr("Cannon");
    case MyFunctions::Mode::fall: return engine::tr("Fall");
    default: return engine::tr("Endless");
  }
}
const char* ModeWord(int gameMode) {
  switch (gameMode) {
    case MyFunctions::Mode::inBox: return "inbox";
    case MyFunctions::Mode::cannon: return "cannon";
    case MyFunctions::Mode::fall: return "fall";
    default: return "jump";
  }
}

// Straight-alpha src over dst, scaled to w x h at (x, y), sampled bilinearly in
// premultiplied values so no dark fringe shows at the edges; tint multiplies the colour.
void DrawScaled(Image& dst, const Image& src, float x, float y, float w, float h, Color tint = Color::white()) {
  if (src.width == 0 || src.height == 0 || w <= 0 || h <= 0) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(x))), x1 = std::min(dst.width, static_cast<int>(std::ceil(x + w)));
  const int y0 = std::max(0, static_cast<int>(std::floor(y))), y1 = std::min(dst.height, static_cast<int>(std::ceil(y + h)));
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) {
      const float sx = (px + 0.5f - x) / w * src.width - 0.5f, sy = (py + 0.5f - y) / h * src.height - 0.5f;
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      const float fx = sx - ix, fy = sy - iy;
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const int cx = ix + (k & 1), cy = iy + (k >> 1);
        if (cx < 0 || cy < 0 || cx >= src.width || cy >= src.height) continue;
        const float weight = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        const uint8_t* s = src.at(cx, cy);
        const float a = s[3] / 255.0f * weight;
        for (int c = 0; c < 3; ++c) acc[c] += s[c] / 255.0f * a;
        acc[3] += a;
      }
      const float a = acc[3] * tint.a;
      if (a <= 0) continue;
      uint8_t* d = dst.at(px, py);
      const float tints[3] = {tint.r, tint.g, tint.b};
      const float da = d[3] / 255.0f, outA = a + da * (1 - a);
      for (int c = 0; c < 3; ++c) {
        const float over = acc[c] * tints[c] * tint.a + d[c] / 255.0f * da * (1 - a);
        d[c] = static_cast<uint8_t>(std::clamp(over / outA * 255.0f + 0.5f, 0.0f, 255.0f));
      }
      d[3] = static_cast<uint8_t>(std::clamp(outA * 255.0f + 0.5f, 0.0f, 255.0f));
    }
}

// A line of text centred on the card at `centreY` pixels from the top.
bool DrawLine(Image& card, const std::string& text, int pixelSize, bool bold, float centreY, Color colour) {
  const auto line = engine::Share::renderText(text, pixelSize, bold);
  if (!line) return false;
  DrawScaled(card, *line, (card.width - line->width) / 2.0f, centreY - line->height / 2.0f,
             static_cast<float>(line->width), static_cast<float>(line->height), colour);
  return true;
}

// The ball with the face as the game draws it: body, face layer, an eye at each spot
// (looking ahead), and the overlay over the eyes.
void DrawBall(Image& card, int face) {
  const float perMetre = kBallDiameter;  // the ball is a metre across
  const float cx = card.width / 2.0f, cy = kBallCentreY;
  const Image body = art::PaintBall(kBallCode, false).ToImage();
  DrawScaled(card, body, cx - perMetre / 2, cy - perMetre / 2, perMetre, perMetre);
  const art::FacePaint paint = art::PaintFace(std::clamp(face, 0, art::kFaceCount - 1));
  const float layer = art::kFaceLayerSize * perMetre;
  DrawScaled(card, paint.face.ToImage(), cx - layer / 2, cy - layer / 2, layer, layer);
  const Image eye = paint.eye.ToImage();
  for (const art::EyeSpot& spot : paint.eyes) {
    const float side = eye.width / paint.eye.pixelsPerUnit() * spot.scale * perMetre;
    DrawScaled(card, eye, cx + spot.at.x * perMetre - side / 2, cy - spot.at.y * perMetre - side / 2, side, side);
  }
  if (paint.overlay) DrawScaled(card, paint.overlay->ToImage(), cx - layer / 2, cy - layer / 2, layer, layer);
}

}  // namespace

std::optional<Image> PaintScoreCard(const ScoreCard& card) {
  if (!engine::Share::renderText) return std::nullopt;
  const float half = kScoreCardSize / 2.0f;
  Canvas back(kScoreCardSize, kScoreCardSize, 1.0f);
  back.Fill(art::RoundRect{{0, 0}, half, half, 0}, art::Linear{{0, half}, kBackTop, {0, -half}, kBackBottom});
  // The ball's halo and a plate under the score, as the menus' cards are.
  back.Fill(art::Circle{{0, half - kBallCentreY}, kBallDiameter * 0.72f}, Color(1, 1, 1, 0.08f), 1, art::Blend::over, 60);
  back.Fill(art::RoundRect{{0, half - kScoreCentreY}, 440, 105, 40}, ui::kPanel);
  back.Fill(art::Stroke(art::RoundRect{{0, half - kScoreCentreY}, 440, 105, 40}, 3), Color::FromBytes(140, 120, 220));
  Image out = back.ToImage();

  std::string name = ModeName(card.gameMode);
  // TRANSLATORS: a numbered level's name on the shared score card ("Level 12").
  if (card.level > 0) name = engine::Format(engine::tr("Level %s"), {std::to_string(card.level)});
  // TRANSLATORS: the shared score card's title, with the mode's or the level's name
  // ("Jump", "Level 12"): a daily run's, or a best run's; about 24 characters in large type.
  const std::string title = engine::Format(card.daily ? engine::tr("Daily run \xC2\xB7 %s") : engine::tr("%s \xC2\xB7 best run"),
                                           {name});
  bool ok = DrawLine(out, "Huebound", 64, true, 95, ui::kAccent);
  ok = ok && DrawLine(out, title, 72, true, 195, ui::kText);
  ok = ok && DrawLine(out, card.date, 46, false, 280, ui::kMuted);
  DrawBall(out, card.face);
  ok = ok && DrawLine(out, NumberFormat::N0(card.score), 150, true, kScoreCentreY, ui::kText);
  // TRANSLATORS: the shared score card's last line, to the friend it is shown to; about 50
  // characters.
  ok = ok && DrawLine(out, card.daily ? engine::tr("Same walls for everyone today. Can you beat it?") : engine::tr("Can you beat it?"), 36,
                      false, 1035, ui::kMuted);
  if (!ok) return std::nullopt;
  return out;
}

std::string ShareStem(const ScoreCard& card) {
  const std::string what = card.level > 0 ? "level-" + std::to_string(card.level) : ModeWord(card.gameMode);
  return std::string("huebound-") + (card.daily ? "daily-" : "best-") + what + "-" + card.date;
}

ScoreCard CardOfThisRun() {
  ScoreCard card;
  card.daily = DailyRun::active();
  card.gameMode = card.daily ? DailyRun::gameMode : Game::gameMode;
  card.date = DailyRun::DateText(card.daily ? DailyRun::day : DailyRun::today());
  card.score = Game::score;
  card.face = Game::currentFace();
  const int scene = engine::SceneManager::activeBuildIndex();
  if (scene >= SceneIndex::firstLevel && scene <= SceneIndex::lastLevel) card.level = scene - Game::startNoramlSceneNo;
  return card;
}

bool RunIsKeptBest() {
  const Replay* last = LastRun();
  Replay kept;
  if (!last || ReplayPlaying() || !ReadBestRun(last->scene, &kept)) return false;
  return EncodeReplay(kept) == EncodeReplay(*last);
}

std::string ShareRun() {
  const ScoreCard card = CardOfThisRun();
  const auto picture = PaintScoreCard(card);
  const auto png = picture && engine::Share::encodePng ? engine::Share::encodePng(*picture) : std::nullopt;
  if (!png) {
    engine::Debug::LogWarning("share: this build cannot make the score card");
    // TRANSLATORS: result screen, under Share, when the score card cannot be painted.
    return engine::tr("The score card could not be made");
  }
  std::vector<engine::SharedFile> files;
  files.push_back({ShareStem(card) + ".png", "image/png", *png});
  // The run itself, so a friend can watch it and check the score: the run recorded last is
  // the one whose result is on screen (a replay being watched is not recorded).
  if (const Replay* run = LastRun(); run && !ReplayPlaying()) {
    const std::string bytes = EncodeReplay(*run);
    files.push_back({ShareStem(card) + ".hbr", "application/octet-stream", {bytes.begin(), bytes.end()}});
  }
  const engine::Share::Result result = engine::Share::Offer(files, "Huebound: " + NumberFormat::N0(card.score));
  if (!result.ok) {
    engine::Debug::LogWarning("share: " + result.error);
    // TRANSLATORS: result screen, under Share: the files could not be written; %s says why
    // (in English, from the system).
    return engine::Format(engine::tr("Could not share: %s"), {result.error});
  }
  if (result.paths.empty()) return "";  // the page shows its own card
  engine::Debug::Log("share: saved " + result.paths.front());
  const std::string& first = result.paths.front();
  const std::size_t slash = first.rfind('/');
  // TRANSLATORS: result screen, under Share: the folder the score card went to, then its
  // file name (and, in the second form, the run's replay file beside it).
  return engine::Format(result.paths.size() > 1 ? engine::tr("Saved in %s: %s and its replay") : engine::tr("Saved in %s: %s"),
                        {first.substr(0, slash), first.substr(slash + 1)});
}

}  // namespace content
