#pragma once
// The real store of the game's own scene table, and what the tests read off it: the nine
// face buttons in page order, their labels and looks, the page switches, the two buy panels
// and the balance.
#include <string>
#include <vector>

#include "flow/game_scenes_fixture.h"
#include "menus/CostMessage.h"
#include "menus/FaceButton.h"
#include "menus/MenuCoins.h"
#include "menus/StoreCanvas.h"
#include "menus/StoreReward.h"
#include "menus/SwitchButtonStore.h"
#include "state/SceneIndex.h"

namespace store_test {

class StoreTest : public flow_test::GameScenesTest {
 protected:
  // Writes a save file the way the game does (its Game sets the store's password at its
  // start-up), then restarts so the next scene's Game reads it.
  template <class T>
  void SaveAndRestart(const std::string& key, const T& value) {
    if (!TheGame()) Load(SceneIndex::home);
    SaveStore::Save(key, value);
    Restart();
  }
  // The offline ad service in this mode for the scenes loaded from now on.
  void UseAds(const std::string& mode) {
    sceneOptions.ads = mode;
    engine::SceneManager::ClearRegistry();
    content::RegisterScenes(sceneOptions);
  }

  // Opens the store and lets the panels' animator and the labels settle.
  void OpenStore() {
    Load(SceneIndex::store);
    Step(2);
  }

  static std::vector<FaceButton*> Buttons() { return engine::FindAll<FaceButton>(); }
  static std::vector<int> FacesShown() {
    std::vector<int> out;
    for (FaceButton* b : Buttons()) out.push_back(b->faceIndex);
    return out;
  }
  static FaceButton* ButtonOf(int face) {
    for (FaceButton* b : Buttons())
      if (b->faceIndex == face) return b;
    return nullptr;
  }
  static std::string LabelOf(FaceButton* b) {
    auto* t = b ? b->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
    return t ? t->text : "<none>";
  }
  static std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (FaceButton* b : Buttons()) out.push_back(LabelOf(b));
    return out;
  }
  // The price tag on the copy a button shows.
  static int PriceOf(int face) {
    FaceButton* b = ButtonOf(face);
    return b ? b->cost() : -1;
  }
  static bool LockShown(FaceButton* b) { return b->transform()->GetChild(1)->gameObject()->activeSelf(); }
  static engine::SpritePtr LookOf(FaceButton* b) { return b->GetComponent<engine::UIImage>()->sprite; }

  static SwitchButtonStore* Switch(bool next) {
    for (SwitchButtonStore* s : engine::FindAll<SwitchButtonStore>())
      if (s->isNextButton == next) return s;
    return nullptr;
  }
  static engine::Button* ButtonOn(engine::Component* c) { return c->GetComponent<engine::Button>(); }

  static engine::GameObject* BuyPanel() { return Find("Buy panel"); }
  static engine::GameObject* PoorPanel() { return Find("Not enough panel"); }
  static std::string Text(const std::string& object) {
    engine::GameObject* go = Find(object);
    auto* t = go ? go->GetComponentInChildren<engine::Text>(true) : nullptr;
    return t ? t->text : "<none>";
  }
  static std::string Balance() { return Text("Balance"); }
  static std::string Money(long long n) { return NumberFormat::N0(n); }
};

}  // namespace store_test
