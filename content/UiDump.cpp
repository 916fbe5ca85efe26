#include "content/UiDump.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/UI.h"
#include "menus/LevelButton.h"

namespace content {
namespace {

using engine::GameObject;
using nlohmann::json;

// Canvas units to a tenth: enough to tell widgets apart, stable across runs.
double Round(float v) { return std::round(v * 10.0) / 10.0; }

// One enabled group with alpha at zero, on the object or above it, is enough; a faint but nonzero
// alpha still counts as visible.
bool Hidden(const GameObject* go) {
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    for (auto* g : t->gameObject()->GetComponents<engine::CanvasGroup>())
      if (g->enabled() && g->alpha <= 0.0f) return true;
  return false;
}

bool OnCanvas(const GameObject* go) {
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<engine::Canvas>(); c && c->enabled()) return true;
  return false;
}

bool IsControl(GameObject* go) { return go->GetComponent<engine::Button>() || go->GetComponent<engine::Slider>(); }

// The label a control's item reports as its text: its own, or the first shown among its children.
const engine::Text* LabelOf(GameObject* control) {
  if (const auto* own = control->GetComponent<engine::Text>()) return own;
  return control->GetComponentInChildren<engine::Text>();
}

// A label already listed as the text of the control it sits in: the nearest one around it.
bool TextOfItsControl(GameObject* go, const engine::Text* text) {
  for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
    if (IsControl(t->gameObject())) return LabelOf(t->gameObject()) == text;
  return false;
}

// The position is taken as the widget's centre: centre (100, 50), size 40 by 20 and scale 2 give
// [60, 30, 80, 40]. The absolute scale keeps mirrored widgets from getting a negative size.
json Rect(const GameObject* go) {
  const auto* rect = go->GetComponent<engine::UIRect>();
  const engine::Vector3 p = go->transform()->position();
  const engine::Vector3 s = go->transform()->lossyScale();
  const float w = rect ? rect->size.x * std::fabs(s.x) : 0, h = rect ? rect->size.y * std::fabs(s.y) : 0;
  return json::array({Round(p.x - w / 2), Round(p.y - h / 2), Round(w), Round(h)});
}

// Children before their parents' later siblings, as the canvas draws them.
void Walk(GameObject* go, json& items) {
  if (!go->activeInHierarchy() || Hidden(go)) return;
  auto* button = go->GetComponent<engine::Button>();
  auto* slider = go->GetComponent<engine::Slider>();
  auto* text = go->GetComponent<engine::Text>();
  // Every label shown is listed: the first of a control as the control's text, any other in
  // it (a record under a mode's name, an amount beside an offer) as a label of its own.
  if (button || slider || (text && !text->text.empty() && !TextOfItsControl(go, text))) {
    json item;
    item["kind"] = button ? "button" : slider ? "slider" : "label";
    item["name"] = go->name;
    const engine::Text* label = button || slider ? LabelOf(go) : text;
    item["text"] = label ? label->text : "";
    if (button) item["interactable"] = button->interactable && button->isActiveAndEnabled();
    if (slider) {
      item["interactable"] = slider->interactable && slider->isActiveAndEnabled();
      item["value"] = slider->value();
    }
    if (auto* tile = go->GetComponent<LevelButton>()) item["playable"] = tile->playable() && button && button->interactable;
    auto* image = go->GetComponent<engine::UIImage>();
    item["sprite"] = image && image->sprite ? json(image->sprite->name) : json(nullptr);
    item["rect"] = Rect(go);
    items.push_back(std::move(item));
  }
  for (engine::Transform* child : go->transform()->children()) Walk(child->gameObject(), items);
}

}  // namespace

json DescribeUi() {
  json out;
  out["scene"] = engine::SceneManager::activeBuildIndex();
  json items = json::array();
  // Canvases in drawing order: by sorting order, then as made.
  std::vector<engine::Canvas*> canvases;
  // A canvas nested under an enabled one is left out, because Walk reaches it from the outer
  // canvas and its items would otherwise appear twice.
  for (engine::Canvas* c : engine::FindAll<engine::Canvas>())
    if (!c->transform()->parent() || !OnCanvas(c->transform()->parent()->gameObject())) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (engine::Canvas* c : canvases) Walk(c->gameObject(), items);
  out["items"] = std::move(items);
  return out;
}

bool WriteUiDump(const std::string& path, std::string* error) {
  const std::string text = DescribeUi().dump(1) + "\n";
  return engine::Application::WriteAllBytes(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace content
