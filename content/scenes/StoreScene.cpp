// The store (build index 2), dressed like every menu: nine face buttons a page over three
// pages, the two page switches with the page between them, the balance, the free-coins
// offer through a rewarded video, and on a canvas above them the two buy panels (the confirmation with its
// price, the not-enough-coins panel with what is missing), which fade and grow in on
// "buyIn" and fade out on "buyOut". The bottom strip stays clear for the banner.
#include <string>
#include <vector>

#include "content/Assets.h"
#include "content/art/ArtLibrary.h"
#include "content/scenes/Common.h"
#include "content/scenes/MenuParts.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"
#include "flow/UiManager.h"
#include "menus/BuyFacePreview.h"
#include "menus/CostMessage.h"
#include "menus/FaceButton.h"
#include "menus/MenuCoins.h"
#include "menus/StoreCanvas.h"
#include "menus/StoreReward.h"
#include "menus/SwitchButtonStore.h"
#include "state/Game.h"

namespace content {
namespace {

using engine::AnimState;
using engine::AnimTrack;
using engine::AnimTransition;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::Vector2;

constexpr int kMenuOrder = 0;
constexpr int kPanelsOrder = 100;   // the buy panels over everything of the store

// Canvas units from the screen's centre, top down.
constexpr float kTitleY = 850;
constexpr Vector2 kPurseAt{0, 690}, kPurseSize{560, 130};
constexpr Vector2 kOfferAt{0, 545}, kOfferSize{640, ui::kFingerReach};
// The page: three rows of three buttons at the art's natural size.
constexpr int kColumns = 3;
constexpr float kColumnPitch = 300, kRowPitch = 340, kTopRowY = 300;
constexpr Vector2 kFaceButtonSize{art::kFaceButtonWidth, art::kFaceButtonHeight};
// On a face button: the ball the face sits on, the price or state strip under it, and the
// coin beside a price.
constexpr float kBallDiameter = FaceButton::faceScale;  // a 1 m ball at the faces' scale
constexpr float kStripY = -116;
constexpr int kWhiteBall = 6;  // colour code of the neutral ball
constexpr Vector2 kCoinMarkAt{-92, kStripY};
constexpr float kCoinMarkSize = 44;
constexpr float kSwitchY = -660, kSwitchX = 330, kSwitchDiameter = ui::kFingerReach;

// The panels: a shade over the whole store that takes every press the card does not, and
// the card; both fade in (and the card grows) in kPanelSeconds of real time.
constexpr Vector2 kCardSize{820, 720};
// The buy panel's card is taller: it shows the face being bought, which it covers on the
// page, above the price.
constexpr Vector2 kBuyCardSize{820, 880};
constexpr float kCardTitleInset = 110;  // from the card's top edge to the title's centre
constexpr float kPanelSeconds = 0.2f;
constexpr float kCardStartScale = 0.85f;

// "Page 2 of 3", from the first button's face.
class StorePageLabel : public engine::Component {
 public:
  Ref<FaceButton> first;
  void Update() override {
    auto* label = GetComponent<Text>();
    if (!label || !first) return;
    constexpr int pages = (Game::noOfFaces + SwitchButtonStore::facesPerPage - 1) / SwitchButtonStore::facesPerPage;
    label->text = engine::Format(engine::tr("Page %s of %s"),
                                 {std::to_string(first->faceIndex / SwitchButtonStore::facesPerPage + 1),
                                  std::to_string(pages)});
  }
};

// The free-coins offer: a video icon and the coins it pays, on a control that asks for the
// video. Its label carries the StoreReward.
engine::Button* OfferButton(engine::Transform* parent, const std::string& name, Vector2 at, Vector2 size) {
  const Assets& assets = Assets::Get();
  engine::Button* button = MakeButton(parent, name, "", at, size, nullptr, ui::kOffer);
  MakeImage(button->transform(), "Video", assets.video, {-size.x / 2 + 80, 0}, {84, 84});
  // TRANSLATORS: the store's offer of coins for a video, between a video icon and the
  // coins it pays; about 11 characters.
  MakeText(button->transform(), "Caption", engine::tr("Free coins"), {-size.x / 2 + 240, 0}, 46, ui::kText, Text::Align::Center,
           {240, 80})->bold = true;
  MakeImage(button->transform(), "Coin", assets.coin, {size.x / 2 - 230, 0}, {64, 64});
  Text* amount = MakeText(button->transform(), "Amount", "", {size.x / 2 - 110, 0}, 52, ui::kAccent, Text::Align::Center,
                          {170, 80});
  amount->bold = true;
  Ref<StoreReward> reward(amount->gameObject()->AddComponent<StoreReward>());
  button->onClick.push_back([reward] {
    if (reward) reward->WatchVideo();
  });
  return button;
}

FaceButton* BuildFaceButton(engine::Transform* parent, int slot) {
  const Assets& assets = Assets::Get();
  const Vector2 at{(slot % kColumns - (kColumns - 1) / 2.0f) * kColumnPitch, kTopRowY - (slot / kColumns) * kRowPitch};
  // The face's press plays the button sound itself.
  engine::Button* button = MakeSpriteButton(parent, "Face slot " + std::to_string(slot + 1), at, kFaceButtonSize, nullptr,
                                            Trimmed(assets.facePlayable), /*click=*/false);
  // Child 0: the ball the face copy sits on; child 1: the coin shown beside a price while
  // the face is locked; then the label. The face copy comes last, over them.
  // The plain white ball: the colour marks belong to play, not to the shop window.
  MakeImage(button->transform(), "Ball", art::Art().Ball(kWhiteBall, false), {0, 0}, {kBallDiameter, kBallDiameter});
  MakeImage(button->transform(), "Coin", assets.coin, kCoinMarkAt, {kCoinMarkSize, kCoinMarkSize});
  MakeText(button->transform(), "Label", "", {8, kStripY}, 36, ui::kText, Text::Align::Center, {200, 52})->bold = true;

  auto* face = button->gameObject()->AddComponent<FaceButton>();
  face->BallSprites = {Trimmed(assets.facePlayable), Trimmed(assets.faceLocked), Trimmed(assets.faceSelected)};
  face->explosionTemplate = PageTurnBurst("Face burst");
  face->faceIndex = slot;
  face->faceTemplates = assets.faceTemplates;
  Ref<FaceButton> ref(face);
  button->onClick.push_back([ref] {
    if (ref) ref->PressFace();
  });
  return face;
}

SwitchButtonStore* BuildSwitch(engine::Transform* parent, bool next) {
  art::ArtLibrary& art = art::Art();
  const engine::SpritePtr active = Trimmed(art.PageSwitch(next, true)), greyed = Trimmed(art.PageSwitch(next, false));
  engine::Button* button = MakeSpriteButton(parent, next ? "Next page" : "Previous page",
                                            {next ? kSwitchX : -kSwitchX, kSwitchY}, {kSwitchDiameter, kSwitchDiameter},
                                            nullptr, active);
  auto* sw = button->gameObject()->AddComponent<SwitchButtonStore>();
  sw->buttonSprites = {active, greyed};
  sw->isNextButton = next;
  Ref<SwitchButtonStore> ref(sw);
  button->onClick.push_back([ref] {
    if (ref) ref->NextBackButton();
  });
  return sw;
}

// One buy panel, a child of the panels' canvas: the shade, then the card with its title.
// Returns the card; the panel starts hidden.
GameObject* BuildPanel(engine::Transform* canvas, const std::string& name, const std::string& title,
                       Vector2 cardSize = kCardSize) {
  GameObject* panel = engine::CreateGameObject(name, canvas);
  panel->AddComponent<engine::UIRect>()->size = {engine::Canvas::kWidth, engine::Canvas::kHeight};
  panel->AddComponent<engine::CanvasGroup>();
  // The shade takes the presses meant for the store behind it while a panel is up.
  MakeSpriteButton(panel->transform(), "Shade", {0, 0}, {engine::Canvas::kWidth, engine::Canvas::kHeight}, nullptr,
                   nullptr);
  panel->transform()->GetChild(0)->gameObject()->GetComponent<engine::UIImage>()->color = ui::kShade;
  GameObject* card = MakeCard(panel->transform(), "Card", {0, 0}, cardSize);
  card->AddComponent<engine::CanvasGroup>();
  MakeText(card->transform(), "Title", title, {0, cardSize.y / 2 - kCardTitleInset}, 72, ui::kAccent, Text::Align::Center,
           {740, 100})->bold = true;
  panel->SetActive(false);
  return card;
}

// "buyIn" fades both panels in and grows their cards (only the one made active shows);
// "buyOut" fades them out, their controls dead from its first frame, and its end hides
// them. Each state also takes the trigger that would be stale in it (a "buyOut" while
// closed, a repeated "buyIn"), so no trigger is left waiting to replay later.
void BuildPanelAnimator(GameObject* canvasObject, StoreCanvas* store, const std::vector<std::string>& panels) {
  using P = AnimTrack::Property;
  auto cardsTakePresses = [canvasObject, panels](bool on) {
    Ref<GameObject> root(canvasObject);
    return [root, panels, on] {
      if (!root) return;
      for (const std::string& p : panels)
        for (engine::Transform* t : root->transform()->children())
          if (t->gameObject()->name == p)
            if (engine::Transform* card = t->GetChild(1))
              if (auto* group = card->gameObject()->GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = on;
    };
  };
  AnimState closed{"Closed", 0, false, {}, {}, {{"In", "buyIn", true}, {"Closed", "buyOut", true}}};
  AnimState in{"In", kPanelSeconds, false, {}, {{0, cardsTakePresses(true)}},
               {{"Out", "buyOut", true}, {"In", "buyIn", true}}};
  AnimState out{"Out", kPanelSeconds, false, {}, {{0, cardsTakePresses(false)}},
                {{"In", "buyIn", true}, {"Closed", "", true}}};
  for (const std::string& p : panels) {
    in.tracks.push_back({p, P::Alpha, {{0, 0}, {kPanelSeconds, 1}}});
    in.tracks.push_back({p + "/Card", P::Scale, {{0, kCardStartScale}, {kPanelSeconds, 1}}});
    out.tracks.push_back({p, P::Alpha, {{0, 1}, {kPanelSeconds, 0}}});
  }
  Ref<StoreCanvas> ref(store);
  out.events.push_back({kPanelSeconds, [ref] {
                          if (ref) ref->BuyOut();
                        }});
  auto* animator = canvasObject->AddComponent<engine::Animator>();
  animator->layers.push_back({"Buy", {closed, in, out}});
}

void BuildPanels(Ref<UiManager> ui) {
  const Assets& assets = Assets::Get();
  GameObject* canvas = MakeCanvas("StoreCanvas", kPanelsOrder);
  auto* store = canvas->AddComponent<StoreCanvas>();
  Ref<StoreCanvas> storeRef(store);
  auto close = [storeRef] {
    if (storeRef && storeRef->animator) storeRef->animator->SetTrigger("buyOut");
  };

  // Child 0: the confirmation, with the face and its price.
  // TRANSLATORS: the store, the card that opens on a face not yet bought: its title (about
  // 20 characters in large type) and its buttons (about 12 characters).
  GameObject* buy = BuildPanel(canvas->transform(), "Buy panel", engine::tr("Buy this face?"), kBuyCardSize);
  engine::UIImage* ball = MakeImage(buy->transform(), "Face on sale", art::Art().Ball(kWhiteBall, false), {0, 165},
                                    {kBallDiameter, kBallDiameter});
  ball->gameObject()->AddComponent<BuyFacePreview>()->faceTemplates = assets.faceTemplates;
  MakeImage(buy->transform(), "Coin", assets.coin, {-150, -10}, {110, 110});
  Text* price = MakeText(buy->transform(), "Price", "", {50, -10}, 100, ui::kText, Text::Align::Center, {300, 130});
  price->bold = true;
  price->gameObject()->AddComponent<CostMessage>();
  MakeButton(buy->transform(), "Buy", engine::tr("Buy"), {0, -175}, {480, 140}, [ui] {
    if (ui) ui->BuyFace();
  }, ui::kMain);
  MakeButton(buy->transform(), "Cancel", engine::tr("Cancel"), {0, -330}, {400, ui::kFingerReach}, close, ui::kDecline);

  // Child 1: not enough coins, with what is missing and the free-coins offer.
  // TRANSLATORS: the store, the card that opens on a face the player cannot pay for: its
  // title, about 20 characters in large type, and its button (about 10 characters).
  GameObject* poor = BuildPanel(canvas->transform(), "Not enough panel", engine::tr("Not enough coins"));
  Text* missing = MakeText(poor->transform(), "Missing", "", {0, 120}, 54, ui::kText, Text::Align::Center, {740, 90});
  missing->gameObject()->AddComponent<CostMessage>()->shows = CostMessage::Shows::shortfall;
  OfferButton(poor->transform(), "Panel offer", {0, -60}, {700, 140});
  MakeButton(poor->transform(), "OK", engine::tr("OK"), {0, -250}, {400, ui::kFingerReach}, close, ui::kDecline);

  BuildPanelAnimator(canvas, store, {"Buy panel", "Not enough panel"});
  if (ui) ui->buyScreens = {Ref<GameObject>(buy->transform()->parent()->gameObject()),
                            Ref<GameObject>(poor->transform()->parent()->gameObject())};
}

}  // namespace

void BuildStoreScene(engine::Scene&, const SceneOptions& options) {
  AddPersistentObjects(options);
  MenuCamera();
  Ref<UiManager> ui(MenuUiManager());
  const Assets& assets = Assets::Get();
  engine::Transform* canvas = MakeCanvas("MenuCanvas", kMenuOrder)->transform();
  MenuSoundToggle(canvas);
  MenuBackButton(canvas, ui);
  // TRANSLATORS: the store's title, in large type; about 10 characters.
  MakeText(canvas, "Title", engine::tr("Store"), {0, kTitleY}, 110, ui::kAccent, Text::Align::Center, {600, 150})->bold = true;

  GameObject* purse = MakeCard(canvas, "Purse", kPurseAt, kPurseSize);
  MakeImage(purse->transform(), "Coin", assets.coin, {-kPurseSize.x / 2 + 90, 0}, {96, 96});
  Text* balance = MakeText(purse->transform(), "Balance", "", {50, 0}, 84, ui::kText, Text::Align::Center, {400, 110});
  balance->bold = true;
  balance->gameObject()->AddComponent<MenuCoins>();

  OfferButton(canvas, "Free coins", kOfferAt, kOfferSize);

  // Every page's faces are drawn now, so a page turn never waits on the art.
  for (int f = 0; f < art::kFaceCount; ++f) art::Art().Face(f);
  FaceButton* first = nullptr;
  for (int slot = 0; slot < SwitchButtonStore::facesPerPage; ++slot) {
    FaceButton* b = BuildFaceButton(canvas, slot);
    if (!first) first = b;
  }
  BuildSwitch(canvas, false);
  BuildSwitch(canvas, true);
  Text* page = MakeText(canvas, "Page", "", {0, kSwitchY}, 44, ui::kMuted, Text::Align::Center, {360, 70});
  page->gameObject()->AddComponent<StorePageLabel>()->first = first;

  BuildPanels(ui);
  MenuFocus(first ? first->GetComponent<engine::Button>() : nullptr);
}

}  // namespace content
