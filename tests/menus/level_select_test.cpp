// The level select on the real scene: the grid of twelve tiles, their stars and unlocking
// by colour mode, the page switches, the colour-mode selector's two label sets and the
// refusal of a locked tile.
#include <algorithm>

#include "menus/menu_fixture.h"

namespace menus_test {
namespace {

using engine::Color;

// Both ends are included, so Range(1, 12) is one full page of tiles; a start above the end gives
// an empty list.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// The star number is used directly as the child index, so stars count from 1 and child 0 is not
// one of them. The tile must be on the page shown: Tile() returns null for any other level, and
// nothing here checks for it.
Color StarColour(LevelButton* tile, int star) {
  return tile->transform()->GetChild(star)->gameObject()->GetComponent<engine::UIImage>()->color;
}

TEST_F(MenuTest, FreshGameOpensOnPageOneWithOnlyLevelOnePlayableInThreeColours) {
  Load(SceneIndex::normalSelect);
  EXPECT_EQ(Game::colorMode, 1);
  EXPECT_EQ(LevelsShown(), Range(1, 12));
  EXPECT_EQ(PlayableShown(), std::vector<int>{1});
  EXPECT_EQ(Label(Tile(1)->gameObject()), "01");
  EXPECT_EQ(Tile(12)->gameObject()->name, "Level 12");
  for (int star = 1; star <= 3; ++star) EXPECT_EQ(StarColour(Tile(1), star), MyFunctions::MyData::grayStarColor());
  EXPECT_TRUE(Switch(false)->greyed()) << "the back switch on the first page";
  EXPECT_FALSE(Switch(true)->greyed());
}

TEST_F(MenuTest, SelectOpensOnThePageOfTheCurrentLevel) {
  struct Case {
    int currentLevel;
    int firstShown;
    bool nextGreyed, backGreyed;
  };
  Load(SceneIndex::home);  // the game has loaded its progress
  // A page starts at a multiple of twelve plus one. Level 12 is the last tile of page one and 13
  // the first of page two; 84 lies on the seventh page, which starts at 84 - 11 = 73. Level 0, no
  // level chosen yet, falls back to page one.
  for (Case c : {Case{0, 1, false, true}, Case{12, 1, false, true}, Case{13, 13, false, false},
                 Case{84, 73, true, false}}) {
    SCOPED_TRACE(c.currentLevel);
    Game::currentLevel(c.currentLevel);
    Load(SceneIndex::normalSelect);
    EXPECT_EQ(LevelsShown(), Range(c.firstShown, c.firstShown + 11));
    EXPECT_EQ(Switch(true)->greyed(), c.nextGreyed);
    EXPECT_EQ(Switch(false)->greyed(), c.backGreyed);
  }
}

// A saved level or colour mode outside the game (a hand-edited or damaged file, written as
// huebound-save writes one) is brought into range as the game loads it: the grid opens on
// the page worked out from it, at once, and the selector on a mode there is.
TEST_F(MenuTest, SavedLevelAndModeOutsideTheGameOpenTheNearestPageAtOnce) {
  struct Case { int saved; int level; int firstShown; int mode; };
  for (Case c : {Case{2147483647, 84, 73, 4}, Case{100000000, 84, 73, 4}, Case{85, 84, 73, 4}, Case{-5, 0, 1, 1},
                 Case{-2147483647 - 1, 0, 1, 1}}) {
    SCOPED_TRACE(c.saved);
    Load(SceneIndex::home);  // the game's password, to write with
    SaveStore::Save("saveCurrentLevel", c.saved);
    SaveStore::Save("saveSliderColorMode", c.saved);
    Restart();
    Load(SceneIndex::normalSelect);
    EXPECT_EQ(Game::currentLevel(), c.level);
    EXPECT_EQ(SaveStore::Load("saveCurrentLevel", -1), c.level) << "the file now holds the level in use";
    EXPECT_EQ(LevelsShown(), Range(c.firstShown, c.firstShown + 11));
    EXPECT_EQ(Switch(true)->greyed(), c.firstShown == 73);
    EXPECT_EQ(Switch(false)->greyed(), c.firstShown == 1);
    EXPECT_EQ(Game::sliderColorMode(), c.mode);
    EXPECT_EQ(Game::colorMode, c.mode);
    EXPECT_EQ(Selector()->GetComponent<engine::Slider>()->value(), c.mode);
  }
}

// p = stars of the level before, q = stars of the level itself, by colour mode.
TEST_F(MenuTest, EachColourModeOpensByItsRule) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> stars;
    int mode;
    std::vector<int> playable;
  };
  // Only the listed levels get a record. With levels 1 to 5 at 1, level 6 has a won level before
  // it and level 7 does not.
  const std::vector<std::pair<int, int>> fiveWonInThree = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  std::vector<std::pair<int, int>> allWithSwap;
  // Stops at 83 on purpose: level 84 keeps no stars, which alone holds swapping shut. The last
  // case adds {84, 3} to a copy of this list.
  for (int n = 1; n <= 83; ++n) allWithSwap.push_back({n, 4});
  // In the third case level 5 opens because level 4 has 2 and level 5 itself has 1; level 4 stays
  // shut because level 3 has only 1. In six colours level 2 opens on level 1's 3, while level 3 is
  // shut by level 2's 1.
  const Case cases[] = {
      {"levels 1-5 won in 3 colours: 1-6 open", fiveWonInThree, 1, Range(1, 6)},
      {"in 4 colours nothing opens on levels won in 3 only but level 1", fiveWonInThree, 2, {1}},
      {"level 4 won in 4 colours opens level 5 in 4", {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 1}}, 2, {1, 5}},
      {"6 colours wants the level before won in 6", {{1, 3}, {2, 1}, {3, 2}}, 3, {1, 2}},
      {"swapping stays shut until level 84 has 3 stars", allWithSwap, 4, {}},
      {"level 84 won in 6 opens swapping", [&] {
         auto s = allWithSwap;
         s.push_back({84, 3});
         return s;
       }(), 4, Range(1, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stars are shared by all cases and OpenSelectWith writes only the levels it is given, so
    // a record left from the case before would open extra tiles. Entry 0 is the level before level
    // 1; it is refilled after the wipe so that level 1 has a won level before it.
    Game::stars.assign(Game::noOfLevels + 1, 0);
    Game::stars[0] = Game::noOfStars;
    OpenSelectWith(c.stars, c.mode);
    EXPECT_EQ(PlayableShown(), c.playable);
  }
}

TEST_F(MenuTest, TileStarsFollowTheRecord) {
  const Color grey = MyFunctions::MyData::grayStarColor(), white = Color::white();
  struct Case {
    int record;
    Color stars[3];
  };
  // Level i + 1 holds the record of cases[i], so the two lists must keep the same order. The 9 on
  // level 6 is a record beyond the four modes, which shows as black.
  OpenSelectWith({{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 9}}, 1);
  const Case cases[] = {
      {0, {grey, grey, grey}}, {1, {white, grey, grey}},       {2, {white, white, grey}},
      {3, {white, white, white}}, {4, {Color::red(), Color::red(), Color::red()}}, {9, {Color::black(), Color::black(), Color::black()}},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(cases[i].record);
    for (int star = 0; star < 3; ++star) EXPECT_EQ(StarColour(Tile(i + 1), star + 1), cases[i].stars[star]);
  }
}

TEST_F(MenuTest, PageSwitchesMoveEveryTileByTwelveWithABurstAndGreyAtTheEnds) {
  Load(SceneIndex::normalSelect);
  // The handler is called directly, so the refusal has to come from the switch's own code and not
  // from the button under it.
  Switch(false)->NextBackButton();  // greyed on page 1
  EXPECT_EQ(LevelsShown(), Range(1, 12));
  EXPECT_EQ(Count("Tile burst"), 0);
  EXPECT_TRUE(SwitchButton::isLeftMost);

  Switch(true)->NextBackButton();
  EXPECT_EQ(LevelsShown(), Range(13, 24));
  EXPECT_EQ(Count("Tile burst"), 12);
  EXPECT_TRUE(PlayableShown().empty()) << "a turned page shows locked until its refresh";
  Step(60);
  EXPECT_EQ(Count("Tile burst"), 0) << "the bursts remove themselves";
  EXPECT_FALSE(Switch(false)->greyed());

  // Five turns from the page starting at 13 reach 13 + 5 * 12 = 73, the last page.
  for (int turn = 0; turn < 5; ++turn) Switch(true)->NextBackButton();
  Step();
  EXPECT_EQ(LevelsShown(), Range(73, 84));
  EXPECT_TRUE(Switch(true)->greyed());
  Switch(true)->NextBackButton();
  EXPECT_EQ(LevelsShown(), Range(73, 84)) << "a greyed switch moves nothing";
  Step();
  EXPECT_TRUE(Switch(true)->greyed());
}

TEST_F(MenuTest, LockedTileShakesAndSaysWhyWithoutChangingTheCurrentLevel) {
  Load(SceneIndex::home);
  Game::currentLevel(1);
  Load(SceneIndex::normalSelect);
  // Read before the tap, as the shake moves the tile away from this position and must bring it
  // back to exactly here.
  const float rest = Tile(2)->transform()->localPosition().x;
  content::Tap(FindButton("Level 02"));
  Step(5);
  EXPECT_NE(Tile(2)->transform()->localPosition().x, rest) << "no shake";
  EXPECT_EQ(Find("Note")->GetComponent<engine::Text>()->text, "Win level 01 first");
  Step(60);
  EXPECT_FLOAT_EQ(Tile(2)->transform()->localPosition().x, rest);
  EXPECT_EQ(Game::currentLevel(), 1);
  EXPECT_EQ(SaveStore::Load("saveCurrentLevel", -1), 1);
  EXPECT_EQ(Active(), SceneIndex::normalSelect);

  // Level 83 is fully won, so the only thing missing is level 84's own 3. For level 7 in four
  // colours, neither it nor level 6 has been given a record here, and the reason names the level's
  // own missing win first.
  Game::stars[83] = 4;
  Game::stars[84] = 2;
  EXPECT_EQ(LevelButton::LockReason(84, 4), "Win level 84 in 6 colours to open swapping");
  EXPECT_EQ(LevelButton::LockReason(7, 2), "Win this level in 3 colours first");
}

// The note of a refused press is there to be read, then goes: by itself after a few
// seconds, or at the player's next tap or key; the press that refuses again shows it afresh.
TEST_F(MenuTest, RefusedPressNoteGoesAfterAFewSecondsOrAtTheNextPress) {
  Load(SceneIndex::home);
  Game::SetFirstTimeNormal();  // no first-visit hint to close first
  Load(SceneIndex::normalSelect);
  auto note = [] { return Find("Note")->GetComponent<engine::Text>()->text; };

  TapAt(Find("Level 02"));
  EXPECT_EQ(note(), "Win level 01 first");
  Step(60 * 2);
  EXPECT_EQ(note(), "Win level 01 first") << "up long enough to read";
  Step(60 * 2);
  EXPECT_EQ(note(), "") << "gone by itself";

  TapAt(Find("Level 02"));
  Step(60);
  TapAt(Find("Level 02"));
  EXPECT_EQ(note(), "Win level 01 first") << "a refused press again shows it again";
  Step(60 * 2);
  EXPECT_EQ(note(), "Win level 01 first") << "with its time afresh";
  TapAt(Find("Note"));
  EXPECT_EQ(note(), "") << "a tap anywhere clears it";

  TapAt(Find("Level 02"));
  Key(engine::KeyCode::Down);
  EXPECT_EQ(note(), "") << "so does a key";
  EXPECT_EQ(Active(), SceneIndex::normalSelect);
}

TEST_F(MenuTest, PlayableTileSavesTheLevelAndStartsItsScene) {
  Load(SceneIndex::normalSelect);
  // The fallback of -1 in the check below tells a level that was really saved from a key never
  // written.
  Tile(1)->LoadButtonScene();
  Step();
  EXPECT_EQ(Game::currentLevel(), 1);
  EXPECT_EQ(SaveStore::Load("saveCurrentLevel", -1), 1);
  EXPECT_EQ(Active(), SceneIndex::firstLevel);
}

TEST_F(MenuTest, SelectorWritesTheModeAndEachOperationItsOwnLabels) {
  Load(SceneIndex::normalSelect);
  ColorModeSlider* s = Selector();
  engine::Text* label = s->gameObject()->GetComponentInChildren<engine::Text>(true);
  EXPECT_EQ(label->text, "3 colours") << "start-up shows the saved mode";

  struct Case {
    int value;
    const char* label;
    Color stars[3];
  };
  const Color grey = MyFunctions::MyData::grayStarColor(), white = Color::white(), red = Color::red();
  for (const Case& c : {Case{2, "4 colours", {white, white, grey}}, Case{3, "6 colours", {white, white, white}},
                        Case{4, "6 + swap", {red, red, red}}, Case{1, "3 colours", {white, grey, grey}}}) {
    SCOPED_TRACE(c.value);
    s->SliderMove(c.value);
    EXPECT_EQ(Game::colorMode, c.value);
    EXPECT_EQ(SaveStore::Load("saveSliderColorMode", -1), c.value);
    EXPECT_EQ(s->GetComponent<engine::Slider>()->value(), c.value);
    EXPECT_EQ(label->text, c.label);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->stars[i]->GetComponent<engine::UIImage>()->color, c.stars[i]);
  }

  // The slider's own operation reads the slider and writes the other label set only.
  struct Read {
    float value;
    const char* label;
  };
  for (Read r : {Read{2, "4\n\ncolours"}, Read{4, "6 colours\n\nswapping"}, Read{3, "6\n\ncolours"}}) {
    SCOPED_TRACE(r.value);
    s->GetComponent<engine::Slider>()->onValueChanged.clear();
    s->GetComponent<engine::Slider>()->SetValue(r.value);
    s->SliderMove();
    EXPECT_EQ(Game::colorMode, static_cast<int>(r.value));
    EXPECT_EQ(Game::sliderColorMode(), static_cast<int>(r.value));
    EXPECT_EQ(label->text, r.label);
  }
  EXPECT_EQ(s->stars[0]->GetComponent<engine::UIImage>()->color, white) << "SliderMove() leaves the stars";

  s->SliderMove(7);
  EXPECT_EQ(label->text, "6\n\ncolours") << "a value out of range changes no label";
  EXPECT_EQ(Game::colorMode, 7);
}

TEST_F(MenuTest, StopsOfTheSelectorChooseAModeAndRecolourTheGrid) {
  // One star on levels 1 and 2 opens 1 to 3 in three colours. In four colours level 2 needs a 2 on
  // level 1, so only level 1 stays open after the tap.
  OpenSelectWith({{1, 1}, {2, 1}}, 1);
  EXPECT_EQ(PlayableShown(), Range(1, 3));
  content::Tap(FindButton("4 colours"));
  Step();
  EXPECT_EQ(Game::colorMode, 2);
  EXPECT_EQ(PlayableShown(), std::vector<int>{1});
}

// The stars and the colour modes are explained: the first-visit hint says more colours
// earn more stars and points to the "?", which opens a card with a row of stars for each mode. The
// tap that closes the card reaches nothing beneath it.
TEST_F(MenuTest, FirstVisitHintAndTheQuestionMarkExplainTheStars) {
  Load(SceneIndex::normalSelect);
  Step(20);
  ASSERT_TRUE(HintShown());
  std::string hint;
  for (int i = 1; engine::GameObject* line = Find("Hint line " + std::to_string(i)); ++i)
    hint += line->GetComponent<engine::Text>()->text + "\n";
  EXPECT_NE(hint.find("More colours, more stars: see the ? above."), std::string::npos) << hint;
  Load(SceneIndex::home);
  Load(SceneIndex::normalSelect);

  auto cardShown = [] {
    engine::GameObject* card = Find("Stars card");
    return card && card->activeInHierarchy();
  };
  EXPECT_FALSE(cardShown());
  TapAt(Find("Stars help"));
  ASSERT_TRUE(cardShown()) << "the ? opens it";
  std::string rows;
  for (engine::Scene* scene : engine::Engine::Get().loadedScenes())
    for (auto& o : scene->objects())
      if (o->name == "Stars row" && o->alive()) rows += o->GetComponent<engine::Text>()->text + "|";
  EXPECT_EQ(rows, "in 3 colours|in 4 colours|in 6 colours|in 6 with swapping|");

  // A tap on level 1's place closes the card and opens nothing.
  TapAt(Tile(1));
  EXPECT_FALSE(cardShown());
  Step(5);
  EXPECT_EQ(Active(), SceneIndex::normalSelect);
}

// Each page says what it holds: the game mode its twelve levels share, or that they mix.
TEST_F(MenuTest, EachPageNamesTheModeItHolds) {
  for (int n : {1, 13, 25, 37, 49})
    if (!content::HasPlayScene(n + Game::startNoramlSceneNo)) GTEST_SKIP() << "level " << n << " has no data yet";
  Load(SceneIndex::normalSelect);
  auto caption = [] { return Find("Page mode")->GetComponent<engine::Text>()->text; };
  std::vector<std::string> pages;
  for (int page = 1; page <= 7; ++page) {
    Step();
    pages.push_back(caption());
    Switch(true)->NextBackButton();
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"Jump", "In the box", "Cannon", "Fall", "Mixed modes", "Mixed modes",
                                             "Mixed modes"}));
}

}  // namespace
}  // namespace menus_test
