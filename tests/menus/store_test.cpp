// The face store on its real headless scene: the labels and looks of a page, selecting and
// buying faces, the page switches and their ends, the store's star count and free coins,
// and the two buy panels with their animation.
#include <gmock/gmock.h>

#include "content/art/Faces.h"
#include "flow/eye.h"
#include "menus/Face.h"
#include "menus/store_fixture.h"
#include "state/Mode.h"

namespace store_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Both ends are included, so Range(9, 17) gives the nine faces of the second page; a start above
// the end gives an empty list.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// The buttons come in page order, so on the first page b[f] is the button of face f and the
// expected labels can be compared by position.
TEST_F(StoreTest, FreshGameShowsFaceZeroSelectedThePricesOfTheOthersAndTheBackSwitchGreyed) {
  OpenStore();
  EXPECT_THAT(FacesShown(), ElementsAreArray(Range(0, 8)));
  std::vector<std::string> expected = {"Selected"};
  for (int f = 1; f <= 8; ++f) expected.push_back(Money(content::art::FacePrice(f)));
  EXPECT_THAT(Labels(), ElementsAreArray(expected));

  std::vector<FaceButton*> b = Buttons();
  EXPECT_FALSE(LockShown(b[0]));
  // The index into BallSprites follows the state of the face: 2 when it is selected, 1 while it is
  // locked and 0 when it is owned but not worn.
  EXPECT_EQ(LookOf(b[0]), b[0]->BallSprites[2]);
  for (int f = 1; f <= 8; ++f) {
    EXPECT_TRUE(LockShown(b[f])) << f;
    EXPECT_EQ(LookOf(b[f]), b[f]->BallSprites[1]) << f;
  }
  EXPECT_TRUE(Switch(false)->greyed());
  EXPECT_FALSE(Switch(true)->greyed());

  // Each button shows one copy of its own face at the canvas's scale, its price tag on it.
  for (FaceButton* button : b) {
    // Asserted rather than expected, because the lines below read through the copy.
    ASSERT_TRUE(button->face) << button->faceIndex;
    EXPECT_EQ(button->face->name, "Face " + std::to_string(button->faceIndex));
    EXPECT_EQ(button->face->transform()->parent(), button->transform());
    EXPECT_FLOAT_EQ(button->face->transform()->localScale().x, FaceButton::faceScale);
    EXPECT_EQ(button->face->GetComponent<Face>()->cost, content::art::FacePrice(button->faceIndex));
    // Inactive children are searched too, so an eye on a hidden part of the face counts as well.
    for (eye* e : button->face->GetComponentsInChildren<eye>(true)) EXPECT_FALSE(e->enabled()) << "eyes at rest";
  }
  EXPECT_EQ(Balance(), "0");
  EXPECT_EQ(AdManager::rewardMode, MyFunctions::Mode::storeReward);
}

// Each price is compared with the one before it. With face 0 free and every step strictly upward,
// no other face can be free and no two can cost the same.
TEST_F(StoreTest, PricesRiseWithTheFaceFromAFreeFirstOne) {
  EXPECT_EQ(content::art::FacePrice(0), 0);
  for (int f = 1; f < Game::noOfFaces; ++f) EXPECT_GT(content::art::FacePrice(f), content::art::FacePrice(f - 1)) << f;
  EXPECT_THROW(content::art::FacePrice(27), std::out_of_range);
  EXPECT_THROW(content::art::FacePrice(-1), std::out_of_range);
}

TEST_F(StoreTest, SelectingAnOwnedFaceSwapsTheLabelsOnTheNextFrameAndSavesIt) {
  // Ownership is set before the store opens, so the press on face 3 selects it and neither buy
  // panel comes up.
  Game::faces[3] = true;
  OpenStore();
  // The one-shot count is cumulative, so it is read before the press and only the increase is
  // checked.
  const int sounds = engine::Audio::CountOneShots(Ui()->buttonSound->name);
  TapAt(ButtonOf(3));
  EXPECT_EQ(Game::currentFace(), 3);
  // The fallback of -1 is no face's number, so a save that was never written fails here.
  EXPECT_EQ(SaveStore::Load("saveCurrentFaces", -1), 3);
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->buttonSound->name), sounds + 1);
  EXPECT_EQ(LabelOf(ButtonOf(0)), "Unlocked");
  EXPECT_EQ(LabelOf(ButtonOf(3)), "Selected");
  EXPECT_EQ(LookOf(ButtonOf(0)), ButtonOf(0)->BallSprites[0]);
  EXPECT_FALSE(BuyPanel()->activeSelf());
  EXPECT_FALSE(PoorPanel()->activeSelf());
}

TEST_F(StoreTest, StoreOpensOnThePageOfTheEquippedFace) {
  // The cases sit on the page edges. A page starts at a multiple of nine: faces 8 and 9 fall on
  // different pages, and 17 and 18 do too. Only the first page greys the back switch and only the
  // last greys the next one.
  struct Case { int face; int first; bool backGreyed, nextGreyed; };
  for (Case c : {Case{8, 0, true, false}, Case{9, 9, false, false}, Case{17, 9, false, false},
                 Case{18, 18, false, true}, Case{26, 18, false, true}}) {
    SCOPED_TRACE(c.face);
    // Faces owned in earlier cases stay owned through the loop; the single equipped face is what
    // decides the page.
    Game::faces[c.face] = true;
    Game::currentFace(c.face);
    OpenStore();
    EXPECT_THAT(FacesShown(), ElementsAreArray(Range(c.first, c.first + 8)));
    EXPECT_EQ(LabelOf(ButtonOf(c.face)), "Selected");
    EXPECT_EQ(Switch(false)->greyed(), c.backGreyed);
    EXPECT_EQ(Switch(true)->greyed(), c.nextGreyed);
    // The first face divided by nine counts pages from zero, so 18 / 9 + 1 gives page 3.
    EXPECT_EQ(Text("Page"), "Page " + std::to_string(c.first / 9 + 1) + " of 3");
    // Turned silently: no bursts, one copy a button.
    EXPECT_EQ(Count("Face burst"), 0);
    EXPECT_EQ(Count("Face " + std::to_string(c.face)), 1);
    // A face of another page must have no copy: face 9 when the first page is shown, face 0
    // otherwise.
    EXPECT_EQ(Count("Face " + std::to_string(c.first == 0 ? 9 : 0)), 0);
  }
}

// A saved face outside the store (a hand-edited or damaged file, written as huebound-save
// writes one) is brought into range as the game loads it, and the store opens on the page
// worked out from it, at once.
TEST_F(StoreTest, SavedFaceOutsideTheStoreOpensTheNearestPageAtOnce) {
  struct Case { int saved; int loaded; int first; };
  for (Case c : {Case{2147483647, 26, 18}, Case{100000000, 26, 18}, Case{27, 26, 18}, Case{-5, 0, 0},
                 Case{-2147483647 - 1, 0, 0}}) {
    SCOPED_TRACE(c.saved);
    SaveAndRestart("saveCurrentFaces", c.saved);
    OpenStore();
    EXPECT_EQ(Game::currentFace(), c.loaded);
    EXPECT_EQ(SaveStore::Load("saveCurrentFaces", -1), c.loaded) << "the file now holds the face in use";
    EXPECT_THAT(FacesShown(), ElementsAreArray(Range(c.first, c.first + 8)));
    EXPECT_EQ(Switch(true)->greyed(), c.first == 18);
    EXPECT_EQ(Switch(false)->greyed(), c.first == 0);
  }
}

TEST_F(StoreTest, SwitchesTurnNinePagesWithBurstsAndAGreyedOneMovesNothing) {
  OpenStore();
  std::vector<engine::GameObject*> copies;
  // These pointers are kept only to compare identity. A reload would make new copies, so equal
  // pointers after the greyed press show that the page was left alone.
  for (FaceButton* b : Buttons()) copies.push_back(b->face.get());

  TapAt(Switch(false));  // greyed on the first page
  EXPECT_THAT(FacesShown(), ElementsAreArray(Range(0, 8)));
  EXPECT_EQ(Count("Face burst"), 0);
  for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(Buttons()[i]->face.get(), copies[i]) << "not reloaded";
  EXPECT_TRUE(Switch(false)->greyed());

  TapAt(Switch(true));
  EXPECT_THAT(FacesShown(), ElementsAreArray(Range(9, 17)));
  EXPECT_EQ(Count("Face burst"), 9);
  EXPECT_EQ(Count("Face 0"), 0) << "the old copies are gone";
  EXPECT_FALSE(Switch(false)->greyed());
  EXPECT_FALSE(Switch(true)->greyed());
  EXPECT_EQ(LabelOf(ButtonOf(9)), Money(content::art::FacePrice(9)));

  TapAt(Switch(true));
  EXPECT_THAT(FacesShown(), ElementsAreArray(Range(18, 26)));
  EXPECT_TRUE(Switch(true)->greyed());
  // The bursts of the last turn must be gone first; otherwise the zero count after the greyed
  // press could not tell old bursts from new ones.
  Step(60);  // the bursts end themselves
  EXPECT_EQ(Count("Face burst"), 0);
  TapAt(Switch(true));  // greyed on the last page
  EXPECT_THAT(FacesShown(), ElementsAreArray(Range(18, 26)));
  EXPECT_EQ(Count("Face burst"), 0);
  EXPECT_TRUE(Switch(true)->greyed());

  TapAt(Switch(false));
  TapAt(Switch(false));
  EXPECT_THAT(FacesShown(), ElementsAreArray(Range(0, 8)));
  EXPECT_TRUE(Switch(false)->greyed());
  EXPECT_FALSE(Switch(true)->greyed());
}

// The offer is 200 coins plus 15 for each star. Three stars give 200 + 45 = 245, and four stars on
// every level make 336 stars, so 200 + 5,040 = 5,240.
TEST_F(StoreTest, FreeCoinsOfferIsTwoHundredAndFifteenAStar) {
  struct Case { int starsEach; int levels; const char* offer; };
  for (Case c : {Case{0, 0, "200"}, Case{3, 1, "245"}, Case{4, Game::noOfLevels, "5,240"}}) {
    SCOPED_TRACE(c.offer);
    // Levels are numbered from 1, hence the extra element at index 0. Assigning the whole list
    // also clears the stars of the case before.
    Game::stars.assign(Game::noOfLevels + 1, 0);
    for (int n = 1; n <= c.levels; ++n) Game::stars[n] = c.starsEach;
    SaveAndRestart("saveStars", Game::stars);
    OpenStore();
    EXPECT_EQ(Find("Amount")->GetComponent<engine::Text>()->text, c.offer);
    EXPECT_EQ(StoreCanvas::starsCounter, c.starsEach * c.levels);
  }
}

TEST_F(StoreTest, WatchedVideoPaysTheOfferOnceAndTheBalanceCountsUpToIt) {
  // The ad mode goes in before the store is opened, since it applies to scenes loaded after the
  // registration.
  UseAds("ready");
  // Two stars make the offer 200 + 30 = 230, which takes the balance from 100 to 330.
  Game::stars[1] = 2;
  Game::coins(100);
  OpenStore();
  ASSERT_EQ(Find("Amount")->GetComponent<engine::Text>()->text, "230");
  TapAt(Find("Free coins"));
  ASSERT_TRUE(StepUntil([] { return Game::coins() != 100; }, 30)) << "the video pays";
  EXPECT_EQ(Game::coins(), 330);
  EXPECT_EQ(SavedCoins(), 330);
  // The label counts through the values between, then stops on the balance.
  Step();
  // One frame into the count the label must lie strictly between the old and new balance, though
  // the coins themselves are already paid and saved.
  const long long between = Find("Balance")->GetComponent<MenuCoins>()->shown();
  EXPECT_GT(between, 100);
  EXPECT_LT(between, 330);
  // The counting time is turned into frames at sixty a second, with two more so that the last
  // value is surely shown.
  Step(static_cast<int>(MenuCoins::countSeconds * 60) + 2);
  EXPECT_EQ(Balance(), "330");

  // A video not asked for through the offer pays the store nothing.
  Ui()->DispalyRewardAd();
  // Without a video actually showing, the unchanged balance below would prove nothing.
  ASSERT_TRUE(engine::ads::Advertisement::service().isShowing());
  Step(5);
  EXPECT_EQ(Game::coins(), 330);
}

TEST_F(StoreTest, PriceEqualToTheBalanceBuysTheFaceSavedBeforeItShows) {
  const int price = content::art::FacePrice(5);
  Game::coins(price);
  OpenStore();
  TapAt(ButtonOf(5));
  EXPECT_TRUE(BuyPanel()->activeSelf());
  EXPECT_FALSE(PoorPanel()->activeSelf());
  // The press on a face leaves its number and price in these two statics, and the confirm buys
  // from them.
  EXPECT_EQ(Game::storeFace, 5);
  EXPECT_EQ(Game::storeCost, price);
  Step(20);  // the panel is in
  EXPECT_EQ(Text("Price"), Money(price));

  const int unlocks = engine::Audio::CountOneShots(Ui()->unlockSound->name);
  TapAt(Find("Buy"));
  // The saves are read straight after the press, before the extra frame that the label checks wait
  // for.
  EXPECT_EQ(SavedCoins(), 0);
  EXPECT_EQ(SaveStore::Load("saveCurrentFaces", -1), 5);
  std::vector<bool> saved = SaveStore::Load("saveFaces", std::vector<bool>{});
  // The whole list is saved, not just the new face. The size is asserted because the next line
  // indexes into it.
  ASSERT_EQ(saved.size(), 27u);
  EXPECT_TRUE(saved[5]);
  EXPECT_EQ(Game::coins(), 0);
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->unlockSound->name), unlocks + 1);
  EXPECT_FALSE(BuyPanel()->activeSelf());
  Step();
  EXPECT_EQ(LabelOf(ButtonOf(5)), "Selected");
  EXPECT_EQ(LabelOf(ButtonOf(0)), "Unlocked");
  EXPECT_FALSE(LockShown(ButtonOf(5)));
}

// The buy panel covers the page, the face on sale with it: the panel shows that face, on a
// ball above the price, and another face pressed next is shown in its place.
TEST_F(StoreTest, BuyPanelShowsTheFaceBeingBought) {
  OpenStore();
  Game::coins(content::art::FacePrice(8));
  auto facesOnSale = [] {
    std::vector<std::string> out;
    engine::GameObject* ball = Find("Face on sale");
    if (!ball || !ball->activeInHierarchy()) return out;
    for (engine::Transform* child : ball->transform()->children())
      if (child->gameObject()->alive() && !child->gameObject()->pendingDestroy()) out.push_back(child->gameObject()->name);
    return out;
  };
  for (int face : {4, 8}) {
    SCOPED_TRACE(face);
    TapAt(ButtonOf(face));
    Step(20);  // the panel is in
    ASSERT_TRUE(BuyPanel()->activeSelf());
    EXPECT_THAT(facesOnSale(), ElementsAre("Face " + std::to_string(face)));
    EXPECT_EQ(Text("Price"), Money(content::art::FacePrice(face)));
    TapAt(Find("Cancel"));
    Step(20);
  }
}

TEST_F(StoreTest, ASecondConfirmOrOneWhileThePanelLeavesChargesNothing) {
  const int price = content::art::FacePrice(2), next = content::art::FacePrice(3);
  // Enough for both faces and one coin over, so a wrong second charge could not be hidden by a
  // lack of money. At prices of 100 and 150 the player starts with 251 and must keep 151.
  Game::coins(price + next + 1);
  OpenStore();

  // Twice on the confirm: the face is bought once.
  TapAt(ButtonOf(2));
  Step(20);
  // Called directly rather than tapped, so the second confirm reaches the purchase code even
  // though the first has already started closing the panel.
  Ui()->BuyFace();
  Ui()->BuyFace();
  EXPECT_EQ(Game::coins(), next + 1);
  EXPECT_EQ(SavedCoins(), next + 1);

  // Cancel, then the confirm while the panel fades out: its controls no longer answer.
  TapAt(ButtonOf(3));
  Step(20);
  ASSERT_TRUE(BuyPanel()->activeSelf());
  TapAt(Find("Cancel"));
  // The panel has to be still active here, or the press on its confirm would test a hidden panel
  // instead of one that is fading out.
  ASSERT_TRUE(BuyPanel()->activeSelf()) << "still leaving";
  TapAt(Find("Buy"));
  EXPECT_FALSE(Game::faces[3]);
  EXPECT_EQ(Game::coins(), next + 1);
  Step(20);
  EXPECT_FALSE(BuyPanel()->activeSelf());

  // A confirm with too few coins (the price changed under it) charges nothing either.
  Game::storeFace = 20;
  Game::storeCost = content::art::FacePrice(20);
  Ui()->BuyFace();
  EXPECT_FALSE(Game::faces[20]);
  EXPECT_EQ(Game::coins(), next + 1);
}

TEST_F(StoreTest, TooFewCoinsOpenTheOtherPanelSayingWhatIsMissingAndItBlocksTheStore) {
  const int price = content::art::FacePrice(4);
  // One coin short is the nearest miss, and it also brings out the singular wording; 70 short
  // below checks the plural.
  Game::coins(price - 1);
  OpenStore();
  TapAt(ButtonOf(4));
  EXPECT_FALSE(BuyPanel()->activeSelf());
  ASSERT_TRUE(PoorPanel()->activeSelf());
  Step(20);
  EXPECT_EQ(Text("Missing"), "You need 1 more coin");
  // The balance changes while the panel is open, and one frame later the message must follow it.
  Game::coins(price - 70);
  Step();
  EXPECT_EQ(Text("Missing"), "You need 70 more coins");

  // The faces behind the panel take no press while it is up.
  TapAt(ButtonOf(1));
  // A press that got through would have put face 1 here.
  EXPECT_EQ(Game::storeFace, 4);
  TapAt(Find("OK"));
  Step(20);
  EXPECT_FALSE(PoorPanel()->activeSelf());
  // The animator must have come to rest as well, so that the next press starts from the closed
  // state.
  EXPECT_EQ(engine::FindFirst<StoreCanvas>()->animator->CurrentState(), "Closed");
  TapAt(ButtonOf(1));
  EXPECT_EQ(Game::storeFace, 1);
}

TEST_F(StoreTest, FreeCoinsOnTheShortPanelPayAndCloseItAndTheNextPanelStaysOpen) {
  UseAds("ready");
  Game::coins(0);
  OpenStore();
  TapAt(ButtonOf(8));
  Step(20);
  ASSERT_TRUE(PoorPanel()->activeSelf());
  TapAt(Find("Panel offer"));
  // With no stars the offer is the bare 200, which is still less than face 8 costs, so the panel
  // closes because of the reward and not because the face became affordable.
  ASSERT_TRUE(StepUntil([] { return Game::coins() == 200; }, 30));
  Step(20);
  EXPECT_FALSE(PoorPanel()->activeSelf()) << "the reward closes the panel";

  // The trigger the reward fired leaves nothing stale: the next panel opens and stays.
  TapAt(ButtonOf(1));
  // Longer than the 20 frames a panel is given to leave, so a leftover close trigger would have
  // had time to act.
  Step(30);
  EXPECT_TRUE(BuyPanel()->activeSelf());
  EXPECT_EQ(engine::FindFirst<StoreCanvas>()->animator->CurrentState(), "In");
}

TEST_F(StoreTest, ADamagedFaceListOwnsOnlyWhatItHolds) {
  // A saved list shorter than the faces there are (an old or damaged file).
  SaveAndRestart("saveFaces", std::vector<bool>{true, true});
  SaveAndRestart("saveCurrentFaces", 1);
  OpenStore();
  EXPECT_EQ(LabelOf(ButtonOf(1)), "Selected");
  EXPECT_EQ(LabelOf(ButtonOf(2)), Money(content::art::FacePrice(2)));
  EXPECT_EQ(LabelOf(ButtonOf(8)), Money(content::art::FacePrice(8)));

  // And a face beyond it can still be bought.
  Game::coins(content::art::FacePrice(8));
  TapAt(ButtonOf(8));
  Step(20);
  TapAt(Find("Buy"));
  EXPECT_EQ(Game::coins(), 0);
  EXPECT_EQ(LabelOf(ButtonOf(8)), "Selected");
  std::vector<bool> saved = SaveStore::Load("saveFaces", std::vector<bool>{});
  // Buying face 8 writes the list back at its full length, with the two faces owned before still
  // in it.
  ASSERT_EQ(saved.size(), 27u);
  EXPECT_TRUE(saved[0] && saved[1] && saved[8]);
}

// A face bought on an earlier run rides on home's ball from the first picture of every start,
// home opened directly or reached through the opening loader: the picture drawn at the end
// of the frame that loads home, before any of its start-ups.
TEST_F(StoreTest, EquippedFaceRidesOnHomesBallFromTheFirstFrameOfEveryStart) {
  std::vector<bool> owned(Game::noOfFaces, false);
  owned[0] = owned[3] = true;
  SaveAndRestart("saveFaces", owned);
  SaveAndRestart("saveCurrentFaces", 3);
  auto faceOnBall = [] {
    std::vector<std::string> faces;
    if (engine::GameObject* ball = Find("Ball"))
      for (engine::Transform* child : ball->transform()->children())
        if (child->gameObject()->name.rfind("Face ", 0) == 0) faces.push_back(child->gameObject()->name);
    return faces;
  };

  engine::SceneManager::LoadScene(SceneIndex::home);  // `--scene 1`
  Step();
  EXPECT_THAT(faceOnBall(), ElementsAre("Face 3"));

  Restart();  // a normal start
  engine::SceneManager::LoadScene(SceneIndex::opening);
  ASSERT_TRUE(StepUntil([] { return Active() == SceneIndex::home; }, 600));
  EXPECT_THAT(faceOnBall(), ElementsAre("Face 3"));
}

}  // namespace
}  // namespace store_test
