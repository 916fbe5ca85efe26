// Every control a finger presses on the menu screens is at least a finger's reach each way
// (44 CSS px on a 360x640 phone, 132 canvas units) and none lies over another of its screen,
// so a tap meant for one never lands on its neighbour: home, the two select screens, the
// store, and the settings panel as a desktop and as a phone build it.
#include <cmath>
#include <map>
#include <sstream>

#include "content/scenes/Common.h"
#include "engine/app/Application.h"
#include "menus/SettingsPanel.h"
#include "menus/menu_fixture.h"

namespace menus_test {
namespace {

struct Box {
  std::string name;
  float left, bottom, right, top;
};

// The canvas a widget is drawn on.
const engine::GameObject* CanvasOf(const engine::GameObject* go) {
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    if (t->gameObject()->GetComponent<engine::Canvas>()) return t->gameObject();
  return nullptr;
}

bool Blocked(const engine::GameObject* go) {
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    for (auto* g : t->gameObject()->GetComponents<engine::CanvasGroup>())
      if (g->enabled() && (!g->blocksRaycasts || g->alpha <= 0.0f)) return true;
  return false;
}

class FingerReachTest : public MenuTest {
 protected:
  void TearDown() override {
    engine::Application::SetDesktop(std::nullopt);
    MenuTest::TearDown();
  }

  // The pressable controls shown (buttons and sliders on a canvas), by canvas, in canvas
  // units. A full-screen control (a modal's shade, a tap-anywhere card) is out of the count.
  static std::map<const engine::GameObject*, std::vector<Box>> Controls() {
    std::map<const engine::GameObject*, std::vector<Box>> out;
    auto add = [&out](engine::Component* c) {
      auto* rect = c->GetComponent<engine::UIRect>();
      if (!rect || !c->isActiveAndEnabled() || Blocked(c->gameObject())) return;
      const engine::Vector3 s = c->transform()->lossyScale();
      const engine::Vector3 p = c->transform()->position();
      const float hw = rect->size.x * std::fabs(s.x) / 2, hh = rect->size.y * std::fabs(s.y) / 2;
      if (2 * hw >= engine::Canvas::kWidth - 1 && 2 * hh >= engine::Canvas::kHeight - 1) return;
      out[CanvasOf(c->gameObject())].push_back({c->gameObject()->name, p.x - hw, p.y - hh, p.x + hw, p.y + hh});
    };
    for (auto* b : engine::FindAll<engine::Button>())
      if (b->interactable && !(b->onClick.empty() && b->onPress.empty() && b->onRelease.empty())) add(b);
    for (auto* s : engine::FindAll<engine::Slider>())
      if (s->interactable) add(s);
    return out;
  }

  // What is too small, or lies over a neighbour, on the screen shown now; "" when nothing.
  static std::string Faults() {
    std::ostringstream faults;
    int seen = 0;
    for (const auto& [canvas, boxes] : Controls()) {
      for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        ++seen;
        if (a.right - a.left < content::ui::kFingerReach - 0.5f || a.top - a.bottom < content::ui::kFingerReach - 0.5f)
          faults << a.name << " is " << a.right - a.left << "x" << a.top - a.bottom << "; ";
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          const Box& b = boxes[j];
          if (a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top)
            faults << a.name << " overlaps " << b.name << "; ";
        }
      }
    }
    if (seen == 0) faults << "no controls shown";
    return faults.str();
  }

  void OpenSettings() {
    Load(SceneIndex::home);
    content::Tap(FindButton("Settings"));
    Step();
    ASSERT_TRUE(engine::FindFirst<SettingsPanel>()->isOpen());
  }
};

TEST_F(FingerReachTest, MenuScreensControlsAreAFingersReachAndApart) {
  for (int scene : {SceneIndex::home, SceneIndex::normalSelect, SceneIndex::endlessSelect, SceneIndex::store}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    Load(scene);
    Step(120);  // the screen's entrance has settled
    if (HintShown()) {  // a first visit's card, then the screen it covers
      EXPECT_EQ(Faults(), "");
      Find("Hint shade")->SetActive(false);
      Step();
    }
    EXPECT_EQ(Faults(), "");
  }
}

TEST_F(FingerReachTest, SettingsControlsAreAFingersReachAndApartOnDesktopAndPhone) {
  for (bool desktop : {true, false}) {
    SCOPED_TRACE(desktop ? "desktop" : "phone");
    engine::Application::SetDesktop(desktop);
    OpenSettings();
    EXPECT_EQ(Faults(), "");
  }
}

}  // namespace
}  // namespace menus_test
