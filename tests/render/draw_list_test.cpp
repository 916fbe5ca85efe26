// The frame's draw list on real scenes: what is drawn and in which order (the world by
// sorting order under every canvas, canvases by their own order with nested ones apart,
// children over parents) and how canvas groups fade what lies under them.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "support/HeadlessGame.h"

using namespace engine;
using Kind = DrawCommand::Kind;
using ::testing::ElementsAre;

namespace {

class DrawListTest : public testing_support::HeadlessGame {
 protected:
  // A 1 m white square at 100 pixels per metre.
  static SpritePtr Square() {
    Image img(100, 100);
    for (auto& b : img.rgba) b = 255;
    return MakeSprite("square", std::move(img), 100);
  }

  static GameObject* MakeCamera(Vector2 at = {0, 0}) {
    GameObject* go = CreateGameObject("camera");
    go->transform()->SetPosition(at);
    go->AddComponent<engine::Camera>()->orthographicSize = 5;
    return go;
  }
  static SpriteRenderer* SpriteAt(const std::string& name, Vector2 at, int order) {
    GameObject* go = CreateGameObject(name);
    go->transform()->SetPosition(at);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Square();
    sr->sortingOrder = order;
    return sr;
  }
  static GameObject* CanvasObject(const std::string& name, int order, GameObject* parent = nullptr) {
    GameObject* go = Widget(name, parent);
    go->AddComponent<Canvas>()->sortingOrder = order;
    return go;
  }
  static GameObject* Widget(const std::string& name, GameObject* parent) {
    GameObject* go = CreateGameObject(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetPosition({540, 960});
    return go;
  }
  // A flat box: an image without a sprite.
  static UIImage* Box(const std::string& name, GameObject* parent) {
    GameObject* go = Widget(name, parent);
    go->AddComponent<UIRect>()->size = {200, 100};
    return go->AddComponent<UIImage>();
  }

  DrawList Build(bool pause = false, int width = 1080, int height = 1920, SafeInsets insets = {}) {
    DrawList list;
    DrawSettings settings;
    settings.pauseOverlay = pause;
    const Letterbox box = Letterbox::Fit(width, height, insets);
    ScreenArea::Set(box);  // as the platform does before each frame
    BuildDrawList(box, settings, list);
    return list;
  }
  // Names of the objects behind the commands of these kinds, in list order.
  static std::vector<std::string> Sources(const DrawList& list, std::vector<Kind> kinds) {
    std::vector<std::string> names;
    for (const DrawCommand& c : list.commands)
      if (std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end())
        names.push_back(c.source ? c.source->gameObject()->name : "(frame)");
    return names;
  }
  static const DrawCommand& Of(const DrawList& list, const std::string& name) {
    for (const DrawCommand& c : list.commands)
      if (c.source && c.source->gameObject()->name == name && c.kind != Kind::Preload) return c;
    ADD_FAILURE() << "nothing drawn for " << name;
    static DrawCommand none;
    return none;
  }
};

TEST_F(DrawListTest, WorldDrawsBySortingOrderThenCreationAndCanvasesGoOverIt) {
  MakeCamera();
  SpriteAt("front", {0, 0}, 2);
  SpriteAt("back", {1, 0}, -1);
  SpriteAt("middle-first", {-1, 0}, 0);
  SpriteAt("middle-second", {0, 1}, 0);
  SpriteAt("hidden", {0, 0}, 0)->gameObject()->SetActive(false);
  SpriteAt("off-view", {40, 0}, 0);
  SpriteAt("switched-off", {0, 0}, 0)->SetEnabled(false);
  GameObject* canvas = CanvasObject("canvas", 0);
  Box("panel", canvas);
  Step();

  DrawList list = Build();
  EXPECT_EQ(list.commands.front().kind, Kind::Clear);
  EXPECT_THAT(Sources(list, {Kind::Sprite, Kind::Fill, Kind::Preload}),
              ElementsAre("back", "middle-first", "middle-second", "off-view", "front", "panel"));
  // Off the view, a sprite is readied but not drawn.
  EXPECT_EQ(list.commands[5].kind, Kind::Preload);

  // In metres through the camera: 1 m is 1920 / 10 pixels, the centre of the target is the
  // camera's, and y runs down.
  const DrawCommand& second = Of(list, "middle-second");
  EXPECT_FLOAT_EQ(second.rect.w, 192);
  EXPECT_FLOAT_EQ(second.rect.x + second.rect.w / 2, 540);
  EXPECT_FLOAT_EQ(second.rect.y + second.rect.h / 2, 960 - 192);

  // The pause overlay shades everything and says why, last.
  list = Build(true);
  ASSERT_GE(list.commands.size(), 3u);
  const DrawCommand& shade = list.commands[list.commands.size() - 3];
  const DrawCommand& line = list.commands[list.commands.size() - 2];
  const DrawCommand& keys = list.commands.back();
  EXPECT_EQ(shade.kind, Kind::Fill);
  EXPECT_FLOAT_EQ(shade.rect.w, 1080);
  EXPECT_EQ(line.kind, Kind::Text);
  EXPECT_EQ(*line.text, kPauseText);
  EXPECT_EQ(keys.kind, Kind::Text);
  EXPECT_EQ(*keys.text, kPauseKeysText);
  EXPECT_GT(keys.rect.y, line.rect.y) << "under it";
}

// A target of any shape shows the design canvas whole and more past its long sides, drawn
// to every edge: no bars, the clip over the whole target; an anchored widget keeps to the
// safe area's top or bottom edge, a stretched one reaches the target's edges, and a pointer
// finds each where it is drawn.
TEST_F(DrawListTest, TargetOfAnyShapeIsDrawnToItsEdgesWithAnchoredWidgetsOnThem) {
  GameObject* canvas = CanvasObject("canvas", 0);
  UIImage* shade = Box("shade", canvas);
  shade->GetComponent<UIRect>()->size = {Canvas::kWidth, Canvas::kHeight};
  shade->GetComponent<UIRect>()->stretchAcross = shade->GetComponent<UIRect>()->stretchUp = true;
  UIImage* header = Box("header", canvas);
  header->transform()->SetPosition({540, 1870});  // its top on the design's top edge
  header->GetComponent<UIRect>()->anchor = UIRect::Anchor::Top;
  header->GetComponent<UIRect>()->stretchUp = true;  // its band on up under a notch
  UIImage* pause = Box("pause", header->gameObject());  // moves with the header
  pause->transform()->SetPosition({100, 1870});
  pause->GetComponent<UIRect>()->size = {80, 80};
  UIImage* tray = Box("tray", canvas);
  tray->transform()->SetPosition({540, 50});
  tray->GetComponent<UIRect>()->anchor = UIRect::Anchor::Bottom;
  UIImage* band = Box("band", canvas);  // across the design, at its middle
  band->GetComponent<UIRect>()->size = {Canvas::kWidth, 100};
  band->GetComponent<UIRect>()->stretchAcross = true;
  Step();

  struct Case {
    int width, height;
    SafeInsets insets;  // pixels
  };
  const Case cases[] = {
      {1080, 1920, {}}, {1536, 2048, {}}, {1080, 2340, {}}, {1080, 2520, {90, 0, 60, 0}}, {3413, 1920, {}},
      {1080, 2340, {210, 0, 0, 0}},  // a top inset as deep as the extension: the header stays put
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const DrawList list = Build(false, c.width, c.height, c.insets);
    const Letterbox box = Letterbox::Fit(c.width, c.height, c.insets);
    ASSERT_GE(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].kind, Kind::Clear);
    EXPECT_EQ(list.commands[1].kind, Kind::Clip);
    EXPECT_FLOAT_EQ(list.commands[1].rect.w, c.width);
    EXPECT_FLOAT_EQ(list.commands[1].rect.h, c.height);
    EXPECT_EQ(Sources(list, {Kind::Fill}), (std::vector<std::string>{"shade", "header", "pause", "tray", "band"}))
        << "a fill of the frame's own: a bar";

    const PixelRect s = Of(list, "shade").rect;
    EXPECT_NEAR(s.x, 0, 0.5f);
    EXPECT_NEAR(s.y, 0, 0.5f);
    EXPECT_NEAR(s.w, c.width, 0.5f);
    EXPECT_NEAR(s.h, c.height, 0.5f);
    // The header's band from the target's top edge down to its bottom, under the top inset
    // by its own height; the tray's bottom on the bottom inset.
    const PixelRect h = Of(list, "header").rect, t = Of(list, "tray").rect;
    EXPECT_NEAR(h.y, 0, 0.5f);
    EXPECT_NEAR(h.y + h.h, c.insets.top + 100 * box.scale, 0.5f);
    EXPECT_NEAR(t.y + t.h, c.height - c.insets.bottom, 0.5f);
    // The band from side to side, where the design has it up and down.
    const PixelRect b = Of(list, "band").rect;
    EXPECT_NEAR(b.x, 0, 0.5f);
    EXPECT_NEAR(b.w, c.width, 0.5f);
    EXPECT_NEAR(b.y + b.h / 2, box.CanvasToPixelY(960), 0.5f);
    EXPECT_NEAR(b.h, 100 * box.scale, 0.5f);
    // A press on the pause box as drawn lands on it, and on the tray as drawn on the tray.
    const PixelRect p = Of(list, "pause").rect;
    EXPECT_TRUE(pause->GetComponent<UIRect>()->Contains(box.PixelToCanvas(p.x + p.w / 2, p.y + p.h / 2)));
    EXPECT_TRUE(tray->GetComponent<UIRect>()->Contains(box.PixelToCanvas(t.x + t.w / 2, t.y + t.h / 2)));
    EXPECT_TRUE(shade->GetComponent<UIRect>()->Contains(box.PixelToCanvas(1, 1)));
  }
}

TEST_F(DrawListTest, CanvasesDrawByTheirOrderAndANestedCanvasOnItsOwn) {
  GameObject* top = CanvasObject("top", 1);
  Box("top-box", top);
  GameObject* base = CanvasObject("base", 0);  // made later, drawn first: lower order
  UIImage* panel = Box("panel", base);
  Box("first-child", panel->gameObject());
  GameObject* second = Box("second-child", panel->gameObject())->gameObject();
  Box("grandchild", second);
  GameObject* nested = CanvasObject("nested", 5, panel->gameObject());
  Box("nested-box", nested);
  Box("after-nested", panel->gameObject());
  GameObject* tied = CanvasObject("tied", 1);  // the same order as top, made later: over it
  Box("tied-box", tied);
  Step();

  EXPECT_THAT(Sources(Build(), {Kind::Fill}),
              ElementsAre("panel", "first-child", "second-child", "grandchild", "after-nested", "top-box",
                          "tied-box", "nested-box"));

  // A nested canvas switched off is drawn with the canvas it sits in.
  nested->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_THAT(Sources(Build(), {Kind::Fill}),
              ElementsAre("panel", "first-child", "second-child", "grandchild", "nested-box", "after-nested",
                          "top-box", "tied-box"));
}

TEST_F(DrawListTest, CanvasGroupsMultiplyTheAlphaOfEverythingUnderThem) {
  GameObject* canvas = CanvasObject("canvas", 0);
  UIImage* panel = Box("panel", canvas);
  panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  UIImage* child = Box("child", panel->gameObject());
  child->color = Color(1, 1, 1, 0.5f);
  child->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* label = Widget("label", child->gameObject());
  auto* text = label->AddComponent<Text>();
  text->text = "7";
  GameObject* nested = CanvasObject("nested", 3, panel->gameObject());
  Box("nested-box", nested);
  UIImage* gone = Box("gone", canvas);
  gone->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  Box("under-gone", gone->gameObject());
  UIImage* ignored = Box("ignored", canvas);
  auto* off = ignored->gameObject()->AddComponent<CanvasGroup>();
  off->alpha = 0.1f;
  off->SetEnabled(false);
  Step();

  DrawList list = Build();
  struct Case {
    const char* name;
    uint8_t alpha;
  };
  for (const Case& c : {Case{"panel", 128}, Case{"child", 32}, Case{"label", 64}, Case{"nested-box", 128},
                        Case{"ignored", 255}})
    EXPECT_EQ(Of(list, c.name).color.a, c.alpha) << c.name;
  EXPECT_EQ(Of(list, "label").shadowColor.a, 29) << "the shadow fades with its label (0.45 of it)";
  EXPECT_THAT(Sources(list, {Kind::Fill, Kind::Text}),
              ::testing::Not(::testing::Contains(::testing::AnyOf("gone", "under-gone"))));
}

}  // namespace

TEST_F(DrawListTest, SpriteUnderACanvasDrawsWithItInCanvasUnitsNotThroughTheCamera) {
  MakeCamera();
  SpriteAt("world", {0, 0}, 5);
  GameObject* canvas = CanvasObject("canvas", 0);
  Box("card", canvas);
  // A 1 m sprite at scale 180 on the card, 20 canvas units right of its centre, and a
  // child of it: both drawn after the card, in the tree's order, whatever their sorting.
  SpriteRenderer* face = SpriteAt("face", {0, 0}, 99);
  face->transform()->SetParent(canvas->transform()->GetChild(0), false);
  face->transform()->SetLocalPosition({20, 0, 0});
  face->transform()->SetLocalScale({180, 180, 1});
  SpriteRenderer* eye = SpriteAt("eye", {0, 0}, -99);
  eye->transform()->SetParent(face->transform(), false);
  eye->transform()->SetLocalPosition({0.25f, 0, 0});
  eye->transform()->SetLocalScale({0.5f, 0.5f, 1});
  Step();

  DrawList list = Build();
  EXPECT_THAT(Sources(list, {Kind::Sprite}), ElementsAre("world"));
  EXPECT_THAT(Sources(list, {Kind::Fill, Kind::Image}), ElementsAre("card", "face", "eye"));
  const DrawCommand& f = Of(list, "face");
  EXPECT_FLOAT_EQ(f.rect.w, 180);
  EXPECT_FLOAT_EQ(f.rect.x + f.rect.w / 2, 540 + 20);
  EXPECT_FLOAT_EQ(f.rect.y + f.rect.h / 2, 960);
  const DrawCommand& e = Of(list, "eye");
  EXPECT_FLOAT_EQ(e.rect.w, 90);
  EXPECT_FLOAT_EQ(e.rect.x + e.rect.w / 2, 540 + 20 + 45);

  // A group over the card fades the sprite with the rest of it.
  canvas->transform()->GetChild(0)->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  list = Build();
  EXPECT_NEAR(Of(list, "face").color.a, 128, 1);
}
