// Level pages and the loading panel on the real menu scene.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "menus/level_next_controller.h"
#include "menus/loading_text.h"
#include "menus/mission_sel_locking.h"
#include "mission/game_manager.h"
#include "platform/input.h"
#include "startup/stored_keys.h"

using menutest::MenuWorld;

namespace {
// Walks the level pages as a player does: a helper stores the number of unlocked levels, opens the
// pages, and the tests then read tiles, numbers and markers by path. Three pages of seven tiles
// cover levels 1 to 21, the last being the shooting range. The loading tests start a load by
// message and step frames until the scene switches or the panel gives up. The chosen level is
// static and outlives a test's world.
constexpr const char* kPanel = "Canvas/level_selection_panel";

// Opens the level pages with `unlocked` levels open.
void open_levels(MenuWorld& m, int unlocked) {
  // Both values must be stored before the menu starts. Without a language the language panel would
  // come up in place of the main menu, and the play button could not be pressed.
  m.open([&](eng::Settings& s) {
    s.set_int(keys::language_selected, 1);
    s.set_int(keys::levels_unlocked, unlocked);
  });
  m.press("Canvas/main_menu_panel/play_btn");
}

// Slots count from 1, and each has an open and a locked variant: slot("open", 3) ends in
// "/page/open_3".
std::string slot(const char* kind, int s) { return std::string(kPanel) + "/page/" + kind + "_" + std::to_string(s); }
}  // namespace

TEST(Levels, EffectiveUnlockedCountPerMission) {
  struct Case {
    int stored, mission, expected;
  };
  // Mission 1 begins after 21 levels, so 22 stored gives 22 - 21 = 1 and 5 gives 0. A count of 43,
  // beyond that mission's own 21 levels, comes back unchanged.
  for (Case c : {Case{5, 0, 5}, Case{21, 0, 21}, Case{22, 0, 22}, Case{22, 1, 1}, Case{5, 1, 0}, Case{43, 1, 43}})
    EXPECT_EQ(mission_sel_locking::effective_unlocked(c.stored, c.mission), c.expected)
        << c.stored << " in mission " << c.mission;
}

TEST(Levels, TheNewestLevelsPageOpensWithItsMarker) {
  struct Case {
    int unlocked, page, first_level, marked_slot;
  };
  // Level 8 is the first tile of page 2 and level 14 its last. 22 lies beyond all three pages, so
  // page 1 opens, and the slot -1 means that no tile may carry the marker.
  for (Case c : {Case{1, 1, 1, 1}, Case{8, 2, 8, 1}, Case{14, 2, 8, 7}, Case{22, 1, 1, -1}}) {
    MenuWorld m;
    open_levels(m, c.unlocked);
    auto* pages = m.find<level_next_controller>(kPanel);
    EXPECT_EQ(pages->TotalPanels, 3);
    EXPECT_EQ(pages->count, c.page) << c.unlocked;
    for (int s = 1; s <= 7; ++s) {
      const int level = c.first_level + s - 1;
      const bool open = level <= c.unlocked;
      EXPECT_EQ(m.active(slot("open", s).c_str()), open) << c.unlocked << " slot " << s;
      // The two variants of a tile exclude each other, so both are checked; otherwise two tiles
      // could lie on top of one another unnoticed.
      EXPECT_EQ(m.active(slot("locked", s).c_str()), !open) << c.unlocked << " slot " << s;
      const char* kind = open ? "open" : "locked";
      // The number is read from the variant that is shown. No case opens page 3, whose last tile
      // has no number.
      EXPECT_EQ(m.text((slot(kind, s) + "/number").c_str()), std::to_string(level));
      if (open) {
        EXPECT_EQ(m.active((slot("open", s) + "/marker").c_str()), s == c.marked_slot) << s;
      }
    }
  }
}

TEST(Levels, ArrowsWrapAndALevelButtonPicksItsLevel) {
  MenuWorld m;
  open_levels(m, 9);
  auto* pages = m.find<level_next_controller>(kPanel);
  ASSERT_EQ(pages->count, 2);
  m.press("Canvas/level_selection_panel/prev_btn");
  m.press("Canvas/level_selection_panel/prev_btn");
  EXPECT_EQ(pages->count, 3);
  // Two steps back from page 2 wrap past page 1 to page 3, which starts with level 2 * 7 + 1 = 15,
  // still locked with 9 open.
  EXPECT_EQ(m.text((slot("locked", 1) + "/number").c_str()), "15");
  m.press("Canvas/level_selection_panel/next_btn");
  EXPECT_EQ(pages->count, 1);
  m.press("Canvas/level_selection_panel/next_btn");
  m.press(slot("open", 2).c_str());  // level 9
  // The choice is kept twice, in the static the mission side uses and in the menu itself, and the
  // two must agree.
  EXPECT_EQ(GameManager::level_no, 9);
  EXPECT_EQ(m.menu()->level_no, 9);
  EXPECT_TRUE(m.active("Canvas/Weapon_Selection"));
  EXPECT_FALSE(m.active(kPanel));
  // A locked level only sounds.
  m.press("Canvas/Weapon_Selection/weapon_button/back_btn");
  // Page 2 is showing again, and its third tile is level 10, the first one locked.
  m.press(slot("locked", 3).c_str());
  EXPECT_EQ(m.sounds->locked, 1);
  EXPECT_TRUE(m.active(kPanel));
  // The static would carry level 9 into the next test.
  GameManager::level_no = 0;
}

TEST(Levels, OnlyAMostlyLevelSwipeTurnsThePage) {
  MenuWorld m;
  open_levels(m, 1);
  auto* pages = m.find<level_next_controller>(kPanel);
  auto* in = m->system<eng::Input>();
  // Each phase of the touch gets its own frame, so that an update sees the finger go down, move
  // and lift. The result is the page shown afterwards, which makes every swipe start from where
  // the last one ended.
  auto swipe = [&](eng::Vec2 from, eng::Vec2 to) {
    in->feed_touch(3, eng::TouchPhase::began, from);
    m.frames(1);
    in->feed_touch(3, eng::TouchPhase::moved, to);
    m.frames(1);
    in->feed_touch(3, eng::TouchPhase::ended, to);
    m.frames(2);
    return pages->count;
  };
  EXPECT_EQ(swipe({900, 400}, {400, 420}), 2);  // to the left: next page
  EXPECT_EQ(swipe({400, 400}, {900, 380}), 1);  // to the right: previous page
  EXPECT_EQ(swipe({400, 300}, {700, 600}), 1);  // diagonal (y 0.71): no turn
  EXPECT_EQ(swipe({500, 500}, {500, 500}), 1);  // a tap: no turn
}

TEST(Levels, MissionsOpenByGroupsOfTwentyOne) {
  gametest::GameWorld g;
  // Stored before the scene is added, because the component reads it as it starts. 21 is the
  // smallest count expected to open the second mission.
  g->settings().set_int(keys::levels_unlocked, 21);
  // Each object starts in the state opposite to the one expected, so the test passes only if the
  // component switches all four.
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
    {"name": "m0_open", "active": false}, {"name": "m1_open", "active": false},
    {"name": "m0_locked"}, {"name": "m1_locked"},
    {"name": "missions", "components": [{"type": "mission_sel_locking",
      "mission_unlocked": [{"ref": "m0_open"}, {"ref": "m1_open"}],
      "mission_locked": [{"ref": "m0_locked"}, {"ref": "m1_locked"}]}]}]})", "missions"));
  for (const char* open : {"m0_open", "m1_open"}) EXPECT_TRUE(g.obj(open)->active_self()) << open;
  for (const char* locked : {"m0_locked", "m1_locked"}) EXPECT_FALSE(g.obj(locked)->active_self()) << locked;
}

TEST(Levels, TheLastTileIsTheShootingRangeOpenOrLocked) {
  // The two counts lie on either side of the range's tile, which is level 2 * 7 + 7 = 21.
  for (int unlocked : {20, 21}) {
    MenuWorld m;
    open_levels(m, unlocked);
    auto* pages = m.find<level_next_controller>(kPanel);
    while (pages->count != 3) pages->next_btn_click();
    const std::string tile = slot(unlocked == 21 ? "open" : "locked", 7);
    SCOPED_TRACE(tile);
    EXPECT_TRUE(m.active((tile + "/range").c_str()));
    EXPECT_FALSE(m.active((tile + "/number").c_str()));
    EXPECT_EQ(m.text((tile + "/range").c_str()), "SHOOTING RANGE");
    // Every other tile shows its number.
    EXPECT_TRUE(m.active((slot("open", 6) + "/number").c_str()));
    // Tile 6 is level 20, open in both runs, so it can stand for the ordinary tiles.
    EXPECT_FALSE(m.active((slot("open", 6) + "/range").c_str()));
  }
}

// Pages hold levels of several maps: each tile names its level's map (the
// level table's environments) and the subtitle the levels the page holds.
TEST(Levels, EachTileNamesItsMapAndTheSubtitleThePagesLevels) {
  MenuWorld m;
  open_levels(m, 9);
  auto* pages = m.find<level_next_controller>(kPanel);
  struct Page {
    const char* subtitle;
    const char* maps[7];  // slot by slot; "" hidden (the range)
  } expected[] = {
      {"LEVELS 1 - 7", {"DESERT", "HARBOUR", "MOUNTAIN", "DESERT", "DESERT", "HARBOUR", "MOUNTAIN"}},
      {"LEVELS 8 - 14", {"DESERT", "HARBOUR", "MOUNTAIN", "DESERT", "HARBOUR", "MOUNTAIN", "DESERT"}},
      {"LEVELS 15 - 20 AND THE SHOOTING RANGE",
       {"HARBOUR", "MOUNTAIN", "DESERT", "HARBOUR", "MOUNTAIN", "DESERT", ""}},
  };
  while (pages->count != 1) pages->next_btn_click();
  for (int p = 1; p <= 3; ++p) {
    m.frames(1);  // the labels show their new terms
    const Page& e = expected[p - 1];
    EXPECT_EQ(m.text((std::string(kPanel) + "/mission").c_str()), e.subtitle) << "page " << p;
    for (int s = 1; s <= 7; ++s) {
      // Slot 3 of page 2 is level 7 + 3 = 10, the first to be looked up under its locked variant.
      const int level = (p - 1) * 7 + s;
      const std::string map = slot(level <= 9 ? "open" : "locked", s) + "/map";
      // An empty name means that the label must be hidden, not that it shows an empty text.
      const bool named = e.maps[s - 1][0] != 0;
      EXPECT_EQ(m.active(map.c_str()), named) << map << " on page " << p;
      if (named) {
        EXPECT_EQ(m.text(map.c_str()), e.maps[s - 1]) << map << " on page " << p;
      }
    }
    pages->next_btn_click();
  }
}

TEST(Loading, HoldsAtNinetyNineForFifteenFramesThenSwitches) {
  MenuWorld m;
  m.open([](eng::Settings& s) { s.set_int(keys::language_selected, 1); });
  eng::SceneObject* panel = m.obj("Canvas/loading_panel");
  panel->set_active(true);
  EXPECT_FALSE(m.active("Canvas/coins_box"));  // hidden behind the panel
  m->send_message(panel, eng::Name("start_loading"), "assult_scene");
  auto* bar = m.find<eng::Image>("Canvas/loading_panel/bar");
  std::vector<std::string> labels;
  for (int f = 0; f < 40; ++f) {
    m.frames(1);
    // The label belongs to the menu scene, so it must not be read once the switch has happened.
    if (m->active_scene() != "main_menu") break;
    labels.push_back(m.text("Canvas/loading_panel/percent"));
    if (labels.back() == "99%") {
      // The bar stays a step behind the text: 0.98 while the label says 99%.
      EXPECT_FLOAT_EQ(bar->fill_amount, 0.98f);
    }
  }
  // "100%" only ever shows together with the switch.
  EXPECT_EQ(m->active_scene(), "assult_scene");
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "99%"), 15);
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "100%"), 0);
}

TEST(Loading, ASceneThatCannotLoadLeavesThePlayerInTheMenu) {
  MenuWorld m;
  m.open([](eng::Settings& s) { s.set_int(keys::language_selected, 1); });
  eng::SceneObject* panel = m.obj("Canvas/loading_panel");
  panel->set_active(true);
  m->send_message(panel, eng::Name("start_loading"), "no_such_scene");
  m.frames(30);
  EXPECT_EQ(m->active_scene(), "main_menu");
  // The panel must close itself and bring back the coins box it had hidden, or the player would be
  // stuck behind it.
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(m.active("Canvas/coins_box"));
}
