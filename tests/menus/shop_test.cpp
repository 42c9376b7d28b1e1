// The weapon screen and the item store on the real menu scene.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "menus/inventory.h"
#include "menus/stat_bar.h"
#include "menus/store_selection.h"
#include "menus/weapon_selection.h"
#include "mission/game_manager.h"
#include "weapons/gun.h"
#include "startup/stored_keys.h"
#include "weapons/game_data.h"

using menutest::MenuWorld;

namespace {
// Root path of the weapon screen. The screen component and its panels hang below it, so the longer
// paths in these tests repeat this prefix.
constexpr const char* kScreen = "Canvas/Weapon_Selection";
// Path of weapon n's page, so page(2) ends in "gun_2". Weapons are counted from 1, yet a page 0
// exists as well, which the browsing test expects never to show.
std::string page(int n) { return std::string(kScreen) + "/weapon_button/gun_" + std::to_string(n); }

// Seeds the coins through the callback handed to open(), then goes in by the main menu's button as
// a player would. The frame at the end lets the screen settle before a test reads it.
void open_weapons(MenuWorld& m, int coins) {
  m.open([&](eng::Settings& s) {
    s.set_int(keys::language_selected, 1);
    s.set_int(keys::total_coins, coins);
  });
  m.press("Canvas/main_menu_panel/weapons_btn");
  m.frames(1);
}
}  // namespace

TEST(WeaponScreen, AFreshInstallShowsTheFirstRifleReadyToPlay) {
  MenuWorld m;
  open_weapons(m, 10);
  auto* ws = m.find<weapon_selection>(kScreen);
  EXPECT_EQ(ws->current_weapon, 1);
  // One more than the weapons on offer: slot 0 counts too, so the playable pages are 1 to 4.
  EXPECT_EQ(ws->total_weapons, 5);
  EXPECT_EQ(m.setting(keys::current_weapon), 1);
  EXPECT_EQ(m.setting(keys::weapons_unlocked(1).c_str()), 1);
  EXPECT_EQ(m.setting(keys::weapons_unlocked(3).c_str()), 0);
  EXPECT_TRUE(m.active((page(1) + "/unlocked/play_btn").c_str()));
  EXPECT_FALSE(m.active((page(1) + "/locked").c_str()));
  EXPECT_EQ(m.text("Canvas/coins_box/coins"), "10");
}

TEST(WeaponScreen, BrowsingWrapsPastTheEndsButNeverToPageZero) {
  MenuWorld m;
  open_weapons(m, 10);
  auto* ws = m.find<weapon_selection>(kScreen);
  std::vector<int> seen;
  // The comma expression presses first and then yields current_weapon, so the list holds the page
  // reached after each press, not the one left.
  for (int i = 0; i < 5; ++i) seen.push_back((m.press("Canvas/Weapon_Selection/weapon_button/next_btn"), ws->current_weapon));
  // From weapon 1, next gives 2, 3, 4, then wraps to 1 and not to 0, and the fifth press lands on
  // 2 again.
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1, 2}));
  // Backwards from 2: the first press reaches 1, the second must skip 0 and wrap to 4.
  m.press("Canvas/Weapon_Selection/weapon_button/prev_btn");
  m.press("Canvas/Weapon_Selection/weapon_button/prev_btn");
  EXPECT_EQ(ws->current_weapon, 4);
  EXPECT_TRUE(m.active(page(4).c_str()));
  EXPECT_FALSE(m.active(page(0).c_str()));
  EXPECT_TRUE(m.active((page(4) + "/locked").c_str()));
}

TEST(WeaponScreen, BuyingWithExactlyThePriceOwnsAndEquipsTheWeapon) {
  MenuWorld m;
  // Exactly the price of weapon 2. A purchase check that demanded more than the price, rather than
  // at least the price, would fail here.
  open_weapons(m, 2500);
  m.press("Canvas/Weapon_Selection/weapon_button/next_btn");  // weapon 2: 2500
  m.press((page(2) + "/locked/buy_btn").c_str());
  EXPECT_EQ(m.setting(keys::total_coins), 0);
  EXPECT_EQ(m.setting(keys::weapons_unlocked(2).c_str()), 1);
  // The equipped slot stores the weapon's number, not a flag, and buying fills it without a
  // separate equip press.
  EXPECT_EQ(m.setting(keys::weapon_sel_1), 2);
  EXPECT_EQ(m.sounds->buys, 1);
  EXPECT_TRUE(m.active((page(2) + "/unlocked/play_btn").c_str()));
  EXPECT_TRUE(m.active((page(2) + "/unlocked/equipped").c_str()));
  EXPECT_EQ(m.text("Canvas/coins_box/coins"), "0");

  // Not enough for weapon 3: the not-enough-coins panel, and back to this screen.
  m.press("Canvas/Weapon_Selection/weapon_button/next_btn");
  // The purse is at 0 after the first purchase, so this press must change nothing in the settings
  // and swap the screen for the panel.
  m.press((page(3) + "/locked/buy_btn").c_str());
  EXPECT_EQ(m.setting(keys::weapons_unlocked(3).c_str()), 0);
  EXPECT_TRUE(m.active("Canvas/not_enough_panel"));
  EXPECT_FALSE(m.active(kScreen));
  m.press("Canvas/not_enough_panel/dialog/ok_btn");
  EXPECT_TRUE(m.active(kScreen));
  EXPECT_FALSE(m.active("Canvas/not_enough_panel"));
}

// The page was drawn while weapon 2 was still locked, so its buy button stays up after the setting
// changes underneath. The press has to look at the stored unlock again instead of relying on what
// the page shows.
TEST(WeaponScreen, AWeaponOwnedMeanwhileIsEquippedNotSoldAgain) {
  MenuWorld m;
  open_weapons(m, 3000);
  m.press("Canvas/Weapon_Selection/weapon_button/next_btn");
  ASSERT_TRUE(m.active((page(2) + "/locked/buy_btn").c_str()));
  m->settings().set_int(keys::weapons_unlocked(2).c_str(), 1);  // its videos unlocked it
  m.press((page(2) + "/locked/buy_btn").c_str());
  // With 3000 coins the price of 2500 could have been paid, leaving 500. An untouched purse
  // therefore shows that ownership was checked, not that money was short.
  EXPECT_EQ(m.setting(keys::total_coins), 3000);
  EXPECT_EQ(m.setting(keys::weapon_sel_1), 2);
  EXPECT_TRUE(m.active((page(2) + "/unlocked/play_btn").c_str()));
}

TEST(WeaponScreen, PlayHandsTheEquippedLevelsToTheMission) {
  MenuWorld m;
  m.open([](eng::Settings& s) {
    s.set_int(keys::language_selected, 1);
    // Four different levels, 3, 2, 5 and 4, so that two statistics swapped on their way to the
    // mission would show up below.
    s.set_int(keys::weapon_stat(1, keys::stat_clipsize), 3);
    s.set_int(keys::weapon_stat(1, keys::stat_damage), 2);
    s.set_int(keys::weapon_stat(1, keys::stat_zoom), 5);
    s.set_int(keys::weapon_stat(1, keys::stat_stability), 4);
  });
  m.press("Canvas/main_menu_panel/weapons_btn");
  m.press((page(1) + "/unlocked/play_btn").c_str());
  // Read before another frame runs: the press itself must have filled game_data, since the mission
  // scene comes afterwards and needs the values ready.
  game_data* d = game_data::Instance();
  EXPECT_EQ(d->get_ist_weapon_no(), 1);
  EXPECT_EQ(d->ist_clip_size, 3);
  EXPECT_EQ(d->ist_damage, 2);
  EXPECT_EQ(d->zoom, 5);
  EXPECT_EQ(d->ist_stability, 4);
  EXPECT_TRUE(m.active("Canvas/loading_panel"));
  // The loading panel is up right after the press, but the scene changes some frames later. Twenty
  // frames leave room for that.
  m.frames(20);
  EXPECT_EQ(m->active_scene(), "assult_scene");
}

TEST(WeaponScreen, UpgradeBarsPricesAndTheLastLevel) {
  MenuWorld m;
  open_weapons(m, 1000);
  // Opens the rows of weapon 1. The upgrade panel takes the place of the weapon pages, which is
  // why weapon_button must be hidden afterwards.
  m.press((page(1) + "/unlocked/upgrade_btn").c_str());
  m.frames(1);
  const std::string up = "Canvas/Weapon_Selection/upgrade_panel/upgrade_1";
  EXPECT_TRUE(m.active(up.c_str()));
  EXPECT_FALSE(m.active("Canvas/Weapon_Selection/weapon_button"));
  // Damage (tab 1) shows first: level 1 of 4, next level at 400, with the
  // hint to pick a statistic until a tab is pressed.
  EXPECT_EQ(m.text((up + "/tab_damage/percent").c_str()), "25 %");
  EXPECT_EQ(m.text((up + "/tray_damage/cost/price").c_str()), "400");
  EXPECT_FALSE(m.active((up + "/tray_damage/max").c_str()));
  EXPECT_TRUE(m.active((up + "/hint").c_str()));
  m.press((up + "/tab_damage").c_str());
  EXPECT_FALSE(m.active((up + "/hint").c_str()));
  EXPECT_TRUE(m.active((up + "/upgrade_btn_damage").c_str()));
  EXPECT_FALSE(m.active((up + "/upgrade_btn_zoom").c_str()));
  std::vector<std::string> percents;
  for (int i = 0; i < 3; ++i) {
    // The purse is refilled before each step so that no step fails for lack of coins. What remains
    // after the loop therefore reflects the last step's price alone.
    m->settings().set_int(keys::total_coins, 5000);
    m.press((up + "/upgrade_btn_damage").c_str());
    percents.push_back(m.text((up + "/tab_damage/percent").c_str()));
  }
  // The last level fills the bar and reads MAX, in place of a price.
  EXPECT_EQ(percents, (std::vector<std::string>{"50 %", "75 %", "MAX"}));
  EXPECT_FLOAT_EQ(m.find<eng::Image>((up + "/tab_damage/bar").c_str())->fill_amount, 1.f);
  EXPECT_TRUE(m.active((up + "/tray_damage/max").c_str()));
  EXPECT_FALSE(m.active((up + "/tray_damage/cost").c_str()));
  EXPECT_EQ(m.setting(keys::weapon_stat(1, keys::stat_damage).c_str()), 4);
  // The step from level 3 to 4 costs 1500, taken from the 5000 set just before it. The earlier
  // steps were wiped out by the refills.
  EXPECT_EQ(m.setting(keys::total_coins), 5000 - 1500);
  EXPECT_FALSE(m.active((up + "/upgrade_btn_damage").c_str()));  // at the last level
  EXPECT_TRUE(m.active("Canvas/Weapon_Selection/upgrade_message"));
  EXPECT_EQ(m.text("Canvas/Weapon_Selection/upgrade_message/dialog/text"), "DAMAGE UPGRADED!");
  // Not enough coins for the clip size: nothing bought.
  m.press("Canvas/Weapon_Selection/upgrade_message/dialog/ok_btn");
  // Ten coins cannot pay for a clip size step, so both the level and the purse must stay as they
  // were.
  m->settings().set_int(keys::total_coins, 10);
  m.press((up + "/tab_clipsize").c_str());
  m.press((up + "/upgrade_btn_clipsize").c_str());
  EXPECT_EQ(m.setting(keys::weapon_stat(1, keys::stat_clipsize).c_str()), 1);
  EXPECT_EQ(m.setting(keys::total_coins), 10);
  EXPECT_TRUE(m.active("Canvas/not_enough_panel"));
}

TEST(WeaponScreen, BarsOfAThreeLevelStatistic) {
  // A bare scene with one row and the objects it refers to, so the row's arithmetic is tested
  // without the shop. The price table is indexed by the level being bought: entries 2 and 3 hold
  // 100 and 200, while 0 and 1 are zero because level 1 needs no purchase.
  gametest::GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [{"name": "c", "components": [{"type": "Canvas"}], "children": [
    {"name": "bar", "components": [{"type": "Image", "image_type": "filled"}]},
    {"name": "pct", "components": [{"type": "Text"}]},
    {"name": "price", "components": [{"type": "Text"}]},
    {"name": "btn", "components": [{"type": "Image"}]},
    {"name": "row", "components": [{"type": "inventory", "inventory_name": "zoom", "weapon_number": 7,
      "final_value": 3, "upgrade_prices": [0, 0, 100, 200], "bar_image": {"ref": "c/bar"},
      "percentage": {"ref": "c/pct"}, "upgrade_price_text": {"ref": "c/price"}, "upgrade_btn": {"ref": "c/btn"}}]}]}]})",
                                     "row"));
  auto* row = g.find<inventory>("c/row");
  // The key is put together from the row's weapon_number and inventory_name. A level missing from
  // the settings starts at 1, not 0.
  EXPECT_EQ(g->settings().get_int("weapon_7_zoom"), 1);  // written on creation
  // Percentages are rounded to the nearest whole number: 1 of 3 is 33.3 and reads 33, 2 of 3 is
  // 66.7 and reads 67. At 3 of 3 the word MAX replaces the number and the button goes away.
  for (auto [level, pct, button] : {std::tuple{1, "33 %", true}, {2, "67 %", true}, {3, "MAX", false}}) {
    g->settings().set_int("weapon_7_zoom", level);
    // The level was written straight to the settings, so the row has to be told to read it again.
    row->show_bar();
    EXPECT_EQ(g.find<eng::Text>("c/pct")->text, pct);
    EXPECT_EQ(g.obj("c/btn")->active_self(), button) << level;
  }
  // At the last level the next one stays at 3. A 4 would index past the end of the four-entry
  // price table.
  EXPECT_EQ(row->next_invent_no, 3);
}

// Each weapon page shows the weapon's own numbers: the bar what it does now,
// the faint bar what its last level gives, both against the best weapon.
TEST(WeaponScreen, StatisticsAreEachWeaponsOwnNumbers) {
  MenuWorld m;
  open_weapons(m, 10);
  auto bar = [&](int n, const char* stat) {
    return m.find<stat_bar>((page(n) + "/stat_" + stat).c_str());
  };
  auto fill = [&](int n, const char* stat, const char* which) {
    return m.find<eng::Image>((page(n) + "/stat_" + stat + "/" + which).c_str())->fill_amount;
  };
  auto value = [&](int n, const char* stat) { return m.text((page(n) + "/stat_" + stat + "/value").c_str()); };
  // The bars are refreshed by hand because pages 2 to 4 have not been opened in this test, and
  // their fills and texts are read below.
  for (int n = 1; n <= 4; ++n) bar(n, "damage")->show(), bar(n, "clipsize")->show(), bar(n, "zoom")->show();
  // At level 1 the two rifles hit alike; the heavy one goes a level further.
  EXPECT_EQ(value(1, "damage"), "100");
  EXPECT_FLOAT_EQ(fill(1, "damage", "bar"), 0.2f);  // 100 of the heavy rifle's 500
  // Rifle 1 gains 100 damage per level and ends at level 4, so its reach is 400 of 500. The heavy
  // rifle's fifth level sets the 500 and fills its own reach completely.
  EXPECT_FLOAT_EQ(fill(1, "damage", "reach"), 0.8f);
  EXPECT_FLOAT_EQ(fill(3, "damage", "reach"), 1.f);
  // The machine gun: weak hits, a deep magazine, next to no zoom.
  EXPECT_EQ(value(4, "damage"), "40");
  EXPECT_EQ(value(4, "clipsize"), "100");
  EXPECT_EQ(value(1, "clipsize"), "1");
  EXPECT_GT(fill(4, "clipsize", "bar"), 3 * fill(1, "clipsize", "bar"));
  // A linear scale would give a clip of 1 at most 0.01 beside a magazine of 100. A fill above 0.05
  // needs a scale that lifts small values, while the line above still demands a clear gap.
  EXPECT_GT(fill(1, "clipsize", "bar"), 0.05f);  // still seen beside it
  EXPECT_EQ(value(4, "zoom"), "x1.0");
  // A factor of x1.0 means no magnification, so the bar has to start counting there. Dividing 1.0
  // by the best zoom would draw a visible bar for a gun that does not zoom.
  EXPECT_LT(fill(4, "zoom", "bar"), 0.01f);
  EXPECT_EQ(value(1, "zoom"), "x2.3");
  EXPECT_NEAR(fill(3, "zoom", "reach"), 1.f, 1e-6f);
  // An upgrade bought shows at once on the weapon page.
  m->settings().set_int(keys::weapon_stat(1, keys::stat_damage), 3);
  m->settings().set_int(keys::weapon_stat(1, keys::stat_stability), 4);
  // Nothing was pressed, so show() must fetch the stored level: damage level 3 gives 300, which is
  // 0.6 of 500.
  bar(1, "damage")->show();
  bar(1, "stability")->show();
  EXPECT_EQ(value(1, "damage"), "300");
  EXPECT_FLOAT_EQ(fill(1, "damage", "bar"), 0.6f);
  // Stability reads as level over last level, unlike damage, which reads as a number. At the last
  // level the solid bar and the faint one must coincide.
  EXPECT_EQ(value(1, "stability"), "4/4");
  EXPECT_FLOAT_EQ(fill(1, "stability", "bar"), fill(1, "stability", "reach"));
}

// The medic kits slow the soldiers (they do not heal): every tile selling
// them shows the hourglass of the mission's button, each other item its own.
TEST(ItemStore, EveryTileShowsItsItemsPicture) {
  MenuWorld m;
  m.open([](eng::Settings& s) { s.set_int(keys::language_selected, 1); });
  const std::pair<const char*, const char*> pages[] = {
      {"page_1", "hud_hourglass"}, {"page_2", "hud_airstrike"}, {"page_3", "hud_rocket"}};
  for (auto [page_name, sprite] : pages) {
    eng::SceneObject* page = m.obj((std::string("Canvas/store_panel/dialog/") + page_name).c_str());
    ASSERT_NE(page, nullptr) << page_name;
    int tiles = 0;
    for (eng::SceneObject* tile : page->children()) {
      // Children without a button are not for sale and need no icon. The counter then makes sure
      // that skipping them did not leave the page with nothing checked.
      if (!tile->get_component<eng::Button>()) continue;
      eng::SceneObject* icon = tile->find_child("icon");
      ASSERT_NE(icon, nullptr) << tile->name();
      EXPECT_EQ(icon->get_component<eng::Image>()->sprite.name, sprite) << page_name << "/" << tile->name();
      ++tiles;
    }
    EXPECT_GT(tiles, 0) << page_name;
  }
}

TEST(ItemStore, FillsMissingCountsAndSellsWholePacks) {
  MenuWorld m;
  m.open([](eng::Settings& s) {
    s.set_int(keys::language_selected, 1);
    // Removes the coin count so that the value read after opening must have been filled in as a
    // default.
    s.delete_key(keys::total_coins);
  });
  m.press("Canvas/main_menu_panel/store_btn");
  m.frames(1);
  EXPECT_EQ(m.setting(keys::total_coins), 10);
  EXPECT_EQ(m.setting(keys::air_strike_count), 4);
  EXPECT_EQ(m.setting(keys::medic_pack_count), 2);
  EXPECT_EQ(m.setting(keys::rocket_count), 2);
  EXPECT_EQ(m.setting(keys::rate_us_pressed), 0);

  // Again the exact price: 400 minus 400 leaves 0, and the 2 kits filled in before become 2 + 5 =
  // 7.
  m->settings().set_int(keys::total_coins, 400);  // exactly the 5-kit pack
  m.press("Canvas/store_panel/dialog/tab_1");
  m.press("Canvas/store_panel/dialog/page_1/pack_1");
  EXPECT_EQ(m.setting(keys::total_coins), 0);
  EXPECT_EQ(m.setting(keys::medic_pack_count), 7);
  EXPECT_EQ(m.sounds->buys, 1);
  EXPECT_EQ(m.text("Canvas/store_panel/dialog/page_1/pack_1/price_box/price"), "400");

  m.press("Canvas/store_panel/dialog/tab_2");
  m.press("Canvas/store_panel/dialog/page_2/pack_0");  // 150 coins: not enough
  EXPECT_EQ(m.setting(keys::air_strike_count), 4);
  EXPECT_TRUE(m.active("Canvas/not_enough_panel"));
  EXPECT_FALSE(m.active("Canvas/store_panel"));
  // The same panel led back to the weapon screen in the earlier test, so it must return to
  // whichever screen it was opened from, here the store.
  m.press("Canvas/not_enough_panel/dialog/ok_btn");
  EXPECT_TRUE(m.active("Canvas/store_panel"));
}

TEST(ItemStore, APackAddsToTheCountAsStoredNow) {
  MenuWorld m;
  m.open([](eng::Settings& s) {
    s.set_int(keys::language_selected, 1);
    s.set_int(keys::total_coins, 100);
    s.set_int(keys::medic_pack_count, 2);
  });
  m.press("Canvas/main_menu_panel/store_btn");
  // Changes the stored count behind the open store. Adding one kit to the 2 it opened with would
  // write 3 and lose the extra kit; adding to the stored 3 gives 4.
  m->settings().set_int(keys::medic_pack_count, 3);  // a video paid one while the store showed
  m.press("Canvas/store_panel/dialog/page_1/pack_0");
  EXPECT_EQ(m.setting(keys::medic_pack_count), 4);
  EXPECT_EQ(m.setting(keys::total_coins), 0);
}

TEST(ItemStore, OpensOnTheAskedPageOnceThenOnPageOne) {
  MenuWorld m;
  m.open([](eng::Settings& s) { s.set_int(keys::language_selected, 1); });
  m.menu()->store_open(2);
  EXPECT_TRUE(m.active("Canvas/store_panel/dialog/page_2"));
  EXPECT_FALSE(m.active("Canvas/store_panel/dialog/page_1"));
  m.press("Canvas/store_panel/dialog/back_btn");
  EXPECT_TRUE(m.active("Canvas/main_menu_panel"));
  // Activating the panel directly passes no page number. Page 1 must come up, so the earlier
  // request for page 2 has to be spent by its first use and not linger.
  m.obj("Canvas/store_panel")->set_active(true);
  EXPECT_TRUE(m.active("Canvas/store_panel/dialog/page_1"));
  EXPECT_FALSE(m.active("Canvas/store_panel/dialog/page_2"));
}

TEST(ItemStore, InAMissionItFreezesTheGameUntilBack) {
  // A small stand-alone mission scene. The store begins inactive because becoming active is what
  // starts its opening, and the hud begins hidden so that its return can be seen.
  gametest::GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
    {"name": "Player", "tag": "Player"},
    {"name": "c", "components": [{"type": "Canvas"}], "children": [
      {"name": "hud", "active": false},
      {"name": "store", "active": false, "tag": "store", "components": [{"type": "store_selection",
        "InGamePanel": {"ref": "c/hud"}}]}]}]})", "mission"));
  eng::SceneObject* store = g.obj("c/store");
  store->set_active(true);
  g.frames(1);
  EXPECT_TRUE(store->get_component<store_selection>()->is_game_play);
  EXPECT_FLOAT_EQ(g->time_scale(), 0.f);
  // Leaving must undo the freeze as well as swap the panels. If the time scale stayed at 0, the
  // mission would remain stopped behind a visible hud.
  store->get_component<store_selection>()->back_pressed();
  EXPECT_FLOAT_EQ(g->time_scale(), 1.f);
  EXPECT_TRUE(g.obj("c/hud")->active_self());
  EXPECT_FALSE(store->active_self());
}

// Every weapon bought and every upgrade row raised to its last level, with
// the prices the scene sets: each step takes exactly the price shown, the
// bar and the next price follow the stored level, and a budget of exactly
// the whole shop ends at 0 coins. The mission then fires the last weapon
// bought with its upgraded values.
TEST(WeaponScreen, TheWholeShopBoughtWithExactlyItsPrice) {
  MenuWorld m;
  open_weapons(m, 0);
  auto* ws = m.find<weapon_selection>(kScreen);
  // Slot 0 is not a weapon, so a total of 5 gives weapons 1 to 4.
  const int weapons = ws->total_weapons - 1;
  ASSERT_GE(weapons, 2);

  // The shop's whole price, read from the scene.
  auto weapon_price = [&](int n) { return std::stoi(m.text((page(n) + "/locked/price_box/price").c_str())); };
  // Collects the upgrade rows below a weapon's panel. The panel is still closed when the budget is
  // added up, so inactive children have to be included.
  auto rows_of = [&](int n) {
    std::vector<inventory*> rows;
    m.obj(("Canvas/Weapon_Selection/upgrade_panel/upgrade_" + std::to_string(n)).c_str())
        ->get_components_in_children(rows, true);
    return rows;
  };
  int budget = 0;
  for (int n = 1; n <= weapons; ++n) {
    // Weapon 1 is owned from the start and costs nothing.
    if (n > 1) budget += weapon_price(n);
    for (inventory* row : rows_of(n))
      for (int level = row->initial_value + 1; level <= row->final_value; ++level)
        budget += row->upgrade_prices[static_cast<size_t>(level)];
  }
  m->settings().set_int(keys::total_coins, budget);

  // The expected purse, lowered by the test's own sums and compared after each purchase, so a
  // wrong charge is caught at the step that made it.
  int coins = budget;
  for (int n = 1; n <= weapons; ++n) {
    SCOPED_TRACE("weapon " + std::to_string(n));
    // Jumps to page n directly instead of pressing next. For weapon 1 this is the page already
    // showing.
    ws->next_weapon_btn_click_2(n);
    if (n > 1) {
      ASSERT_TRUE(m.active((page(n) + "/locked/buy_btn").c_str()));
      coins -= weapon_price(n);
      m.press((page(n) + "/locked/buy_btn").c_str());
      ASSERT_EQ(m.setting(keys::total_coins), coins);
      EXPECT_EQ(m.setting(keys::weapon_sel_1), n);
    }
    m.press((page(n) + "/unlocked/upgrade_btn").c_str());
    const std::string up = "Canvas/Weapon_Selection/upgrade_panel/upgrade_" + std::to_string(n);
    for (inventory* row : rows_of(n)) {
      const std::string stat = row->inventory_name;
      SCOPED_TRACE(stat);
      m.press((up + "/tab_" + stat).c_str());
      for (int level = row->initial_value; level < row->final_value; ++level) {
        // Adding half the divisor before an integer division rounds to nearest: level 2 of 3 gives
        // (200 + 1) / 3 = 67, level 1 of 4 gives (100 + 2) / 4 = 25.
        EXPECT_EQ(m.text((up + "/tab_" + stat + "/percent").c_str()),
                  std::to_string((level * 100 + row->final_value / 2) / row->final_value) + " %");
        // The table is indexed by the level being reached, so going from 1 to 2 costs entry 2.
        const int price = row->upgrade_prices[static_cast<size_t>(level + 1)];
        EXPECT_EQ(m.text((up + "/tray_" + stat + "/cost/price").c_str()), std::to_string(price));
        m.press((up + "/upgrade_btn_" + stat).c_str());
        m.press("Canvas/Weapon_Selection/upgrade_message/dialog/ok_btn");
        coins -= price;
        ASSERT_EQ(m.setting(keys::total_coins), coins);
        ASSERT_EQ(m.setting(keys::weapon_stat(n, stat).c_str()), level + 1);
      }
      EXPECT_EQ(m.text((up + "/tab_" + stat + "/percent").c_str()), "MAX");
      EXPECT_FALSE(m.active((up + "/upgrade_btn_" + stat).c_str()));
    }
    // Choosing a finished tab again brings no upgrade button back.
    for (inventory* row : rows_of(n)) {
      // Selecting a tab normally brings up its upgrade button, so a finished row must check its
      // level at that moment too.
      m.press((up + "/tab_" + row->inventory_name).c_str());
      EXPECT_FALSE(m.active((up + "/upgrade_btn_" + row->inventory_name).c_str())) << row->inventory_name;
    }
    m.press("Canvas/Weapon_Selection/upgrade_panel/back_btn");
  }
  // Budget and purchases walk the same prices, so any coin left or missing would mean a step
  // charged something other than its label.
  EXPECT_EQ(m.setting(keys::total_coins), 0);
  EXPECT_EQ(m.text("Canvas/coins_box/coins"), "0");

  // The last weapon bought (the machine gun) in a mission past the first two.
  GameManager::level_no = 3;
  m.press((page(weapons) + "/unlocked/play_btn").c_str());
  m.frames(20);
  ASSERT_EQ(m->active_scene(), "assult_scene");
  m.press("start_canvas/start_panel/start_btn");
  m.frames(3);
  Gun* gun = m.find<Gun>("player/main_camera/weapon_holder/machine_gun");
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(gun->object()->active_in_hierarchy());
  // Levels are read back from the settings, so the expected gun values follow the scene's last
  // levels instead of repeating them here.
  const int clip = m.setting(keys::weapon_stat(weapons, keys::stat_clipsize).c_str());
  const int damage = m.setting(keys::weapon_stat(weapons, keys::stat_damage).c_str());
  const int zoom = m.setting(keys::weapon_stat(weapons, keys::stat_zoom).c_str());
  EXPECT_EQ(gun->clip_size_bullets, 100 * clip);
  // The formula agrees with the weapon page: at level 1 it gives 20 + 20 = 40, the machine gun's
  // displayed damage. The clip line above likewise gives 100 at level 1.
  EXPECT_EQ(gun->gun_damage, 20 * damage + 20);
  EXPECT_FLOAT_EQ(gun->zoom_threshold, 5.f * zoom + 20.f);
  GameManager::level_no = 1;
}
