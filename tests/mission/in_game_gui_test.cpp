// The HUD and the results: health and armour, pause, items and rockets, the
// end message with its reward and unlock, the rate prompt, leaving the
// results, and the revive flow with its countdown.
#include <gtest/gtest.h>

#include <string>

#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "weapons/game_data.h"

namespace {

// Stands in for the click player, the player, the item controller and the store.
class hud_probe : public eng::Behaviour {
 public:
  int clicks = 0, ducks = 0, bombard = 0, medic = 0, rockets = 0, respwan = 0, healed = 0;
  // -1 marks that no item was clicked; the air strike button, for one, sends index 2.
  int item = -1, accomplished = 0, loads = 0;
  std::string loading_scene;
  void play_click_sound() { ++clicks; }
  void DuckBehavior() { ++ducks; }
  void bombard_enemies() { ++bombard; }
  void use_medic_kit() { ++medic; }
  void consume_rocket() { ++rockets; }
  void respwan_player() { ++respwan; }
  void item_clicked(int i) { item = i; }
  void play_mission_accomplish_sound() { ++accomplished; }
  void start_loading(std::string scene) {
    loading_scene = std::move(scene);
    ++loads;
  }
  void start_loading_loaded() {
    // No scene in these tests has this name, so a reload cannot be mistaken for a load by name.
    loading_scene = "(reload)";
    ++loads;
  }
  static void reflect(eng::ClassBuilder<hud_probe>& c) {
    // Binds each method to the name it is messaged by. One probe type covers all the receivers,
    // and a test tells them apart by the object it reads: the camera for clicks, the item
    // controller for the medic kit.
    c.op("play_click_sound", &hud_probe::play_click_sound)
        .op("DuckBehavior", &hud_probe::DuckBehavior)
        .op("bombard_enemies", &hud_probe::bombard_enemies)
        .op("use_medic_kit", &hud_probe::use_medic_kit)
        .op("consume_rocket", &hud_probe::consume_rocket)
        .op("respwan_player", &hud_probe::respwan_player)
        .op("item_clicked", &hud_probe::item_clicked)
        .op("play_mission_accomplish_sound", &hud_probe::play_mission_accomplish_sound)
        .op("start_loading", &hud_probe::start_loading)
        .op("start_loading_loaded", &hud_probe::start_loading_loaded);
  }
};
// Needed by the scene text, which creates the probe by its type name.
ENG_REGISTER(hud_probe);

// A small mission screen: every label and panel the HUD writes to.
const char* kScene = R"({"objects": [
  {"name": "cam", "tag": "MainCamera", "components": [{"type": "hud_probe"}]},
  {"name": "player", "tag": "Player", "components": [{"type": "hud_probe"}]},
  {"name": "items", "tag": "store_item_controller", "components": [{"type": "hud_probe"}]},
  {"name": "ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "hud", "children": [
      {"name": "health", "components": [{"type": "Text"}]},
      {"name": "health_img", "components": [{"type": "Image", "image_type": "filled"}]},
      {"name": "armour", "active": false, "children": [
        {"name": "value", "components": [{"type": "Text"}]}]},
      {"name": "kills", "components": [{"type": "Text"}]},
      {"name": "rockets", "components": [{"type": "Text"}]},
      {"name": "ingame"},
      {"name": "out_of_rockets", "active": false}]},
    {"name": "pause", "active": false},
    {"name": "store", "active": false, "components": [{"type": "hud_probe"}]},
    {"name": "not_enough", "active": false},
    {"name": "loading", "active": false, "components": [{"type": "hud_probe"}]},
    {"name": "success", "active": false, "children": [
      {"name": "coins", "components": [{"type": "Text"}]},
      {"name": "kills", "components": [{"type": "Text"}]},
      {"name": "headshots", "components": [{"type": "Text"}]}]},
    {"name": "fail", "active": false},
    {"name": "respwan", "active": false, "children": [
      {"name": "fill", "components": [{"type": "Image", "image_type": "filled", "fill_amount": 0}]},
      {"name": "price", "components": [{"type": "Text", "text": "200"}]}]},
    {"name": "rate_check", "active": false},
    {"name": "rate", "active": false},
    {"name": "share", "active": false}]},
  {"name": "ingamegui", "tag": "ingamegui", "components": [
    {"type": "InGameGUI", "hud_canvas": {"ref": "ui/hud"}, "ingame_penel": {"ref": "ui/hud/ingame"},
     "pause_panel": {"ref": "ui/pause"}, "store_panel": {"ref": "ui/store"},
     "not_enough_panel": {"ref": "ui/not_enough"}, "out_of_rockets": {"ref": "ui/hud/out_of_rockets"},
     "armour_label": {"ref": "ui/hud/armour"}, "armour_value_count": {"ref": "ui/hud/armour/value"},
     "health_value_count": {"ref": "ui/hud/health"}, "health_img": {"ref": "ui/hud/health_img"},
     "enemies_killed_count": {"ref": "ui/hud/kills"}, "rocket_count": {"ref": "ui/hud/rockets"},
     "loading_obj": {"ref": "ui/loading"},
     "level_success_panel": {"ref": "ui/success"}, "level_fail_panel": {"ref": "ui/fail"},
     "level_respwan_panel": {"ref": "ui/respwan"}, "respwan_image_fill": {"ref": "ui/respwan/fill"},
     "game_end_total_coins": {"ref": "ui/success/coins"},
     "game_end_enimies_killed_count": {"ref": "ui/success/kills"},
     "game_end_headshot_count": {"ref": "ui/success/headshots"},
     "rate_us_check": {"ref": "ui/rate_check"}, "rate_us_panel": {"ref": "ui/rate"},
     "share_us_panel": {"ref": "ui/share"}},
    {"type": "GameManager"}]}]})";

// One world per test, with the HUD and GameManager on the same object, so a message sent to
// ingamegui can reach both. SetUp fixes the statics and the random seed before it loads the scene,
// then runs one frame so that tests begin with the components started. A test that needs another
// fresh mission builds a second world beside this one.
struct Hud : ::testing::Test {
  eng::World w;
  InGameGUI* gui = nullptr;
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    eng::install_services(w, {});
    eng::rng().seed(11);
    GameManager::level_no = 3;
    game_data::is_game_end = false;
    ASSERT_TRUE(w.add_scene_from_text(kScene, "hud_scene"));
    gui = w.find("ingamegui")->get_component<InGameGUI>();
    ASSERT_TRUE(gui);
    step();
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
  // One frame more than s needs, so that a delay of just s is over on return: 0.5 s gives 31
  // frames.
  void seconds(float s) { step(int(s * 60) + 1); }
  // Also false when a parent is hidden, which active_self would not tell.
  bool shown(const char* path) { return w.find(path, true)->active_in_hierarchy(); }
  std::string text(const char* path) {
    return w.find(path, true)->get_component<eng::Text>()->text;
  }
  hud_probe& probe(const char* path) { return *w.find(path, true)->get_component<hud_probe>(); }
  int coins() { return w.settings().get_int("total_coins"); }
  // The mission ends as GameManager would end it.
  void end_mission(bool won, int soldiers, int humvees, int helis) {
    // The counts must be in place before the message, which is handled at once: tests read the
    // reward back without running a frame. Sending it directly also skips the waits GameManager
    // puts before it.
    GameManager::soldier_killed = soldiers;
    GameManager::humvee_destroyed = humvees;
    GameManager::heli_destroyed = helis;
    w.send_message(w.find("ingamegui"), "game_is_ended", won);
  }
};

}  // namespace

// The number sent is the total damage, not a new hit: after 130, a 45 gives 55. Health is 100
// minus it, held at 0 (130 shows 0, not -30) and at 100. A negative total is armour: -25 leaves
// health full and shows 25 on a label that is otherwise hidden.
TEST_F(Hud, HealthAndArmourFollowTheDamage) {
  struct Case {
    int damage;
    const char* health;
    bool armour;
    const char* armour_value;
    float fill;
  } cases[] = {{0, "100", false, "", 1.f},
               {-25, "100", true, "25", 1.f},
               {130, "0", false, "25", 0.f},
               {45, "55", false, "25", 0.55f}};
  for (const Case& c : cases) {
    w.send_message(w.find("ingamegui"), "health_changes", c.damage);
    EXPECT_EQ(text("ui/hud/health"), c.health) << c.damage;
    EXPECT_EQ(shown("ui/hud/armour"), c.armour) << c.damage;
    // A hidden label may keep the text of an earlier row, so its value is read only while it is
    // shown.
    if (c.armour) {
      EXPECT_EQ(text("ui/hud/armour/value"), c.armour_value);
    }
    EXPECT_FLOAT_EQ(w.find("ui/hud/health_img")->get_component<eng::Image>()->fill_amount, c.fill);
  }
}

TEST_F(Hud, PauseFreezesAndResumeRestores) {
  gui->paused_btn_pressed();
  EXPECT_EQ(gui->Mode, 1);
  EXPECT_EQ(w.time_scale(), 0.f);
  EXPECT_FALSE(shown("ui/hud"));
  EXPECT_TRUE(shown("ui/pause"));
  gui->resume_pressed();
  EXPECT_EQ(gui->Mode, 0);
  EXPECT_EQ(w.time_scale(), 1.f);
  EXPECT_TRUE(shown("ui/hud/ingame"));
  EXPECT_FALSE(shown("ui/pause"));
  EXPECT_EQ(probe("cam").clicks, 2);
}

TEST_F(Hud, ItemButtonsSpendOnlyWhatThereIs) {
  // The first number is the air strikes, the second the medic kits: none of one and one of the
  // other takes both the store path and the spending path.
  gui->set_items_gui_values(0, 1, 0, 0);
  gui->air_strike_pressed();  // none: the store opens on air strikes
  EXPECT_EQ(probe("items").bombard, 0);
  EXPECT_TRUE(shown("ui/store"));
  EXPECT_EQ(probe("ui/store").item, 2);
  EXPECT_FALSE(shown("ui/hud"));
  gui->medi_kit_pressed();  // one: spent through the item controller
  EXPECT_EQ(probe("items").medic, 1);
  gui->Duck_Pressed();
  EXPECT_EQ(probe("player").ducks, 1);
}

TEST_F(Hud, RocketKitSellsThreeRocketsForSevenHundredFiftyCoins) {
  w.settings().set_int("total_coins", 750);
  gui->rocket_kit_pressed();
  EXPECT_EQ(w.settings().get_int("rocket_count"), 3);
  EXPECT_EQ(gui->total_rocket_pack, 3);
  EXPECT_EQ(text("ui/hud/rockets"), "3");
  EXPECT_EQ(coins(), 0);  // the price the offer reads
  // One coin short: no rockets are added, and the world stays frozen until the panel is closed.
  w.settings().set_int("total_coins", 749);
  w.settings().set_int("rocket_count", 0);
  gui->rocket_kit_pressed();
  EXPECT_EQ(w.settings().get_int("rocket_count"), 0);
  EXPECT_EQ(w.time_scale(), 0.f);
  EXPECT_TRUE(shown("ui/not_enough"));
  gui->close_not_enough_panel();
  EXPECT_EQ(w.time_scale(), 1.f);
}

TEST_F(Hud, FirstCompletionDoublesUnlocksAndIsPaidOnce) {
  w.settings().set_int("total_coins", 0);
  // Levels are unlocked just up to the one being played (3, from SetUp), which makes this a first
  // completion: it pays double and opens level 4.
  w.settings().set_int("levels_unlocked", 3);
  end_mission(true, 4, 1, 1);
  int paid = coins();
  // No head shots here: (5 + 4r + 10) x 2 with r in 10..24.
  EXPECT_GE(paid, 110);
  // The lowest draw gives (15 + 40) x 2 = 110 and the highest (15 + 96) x 2 = 222; the 15 comes
  // from the humvee and the helicopter together.
  EXPECT_LE(paid, 222);
  // Halved and less the 15, what is left is 4r: one draw prices all four soldiers. Separate draws
  // need not add up to a multiple of 4.
  EXPECT_EQ((paid / 2 - 15) % 4, 0);
  EXPECT_EQ(w.settings().get_int("levels_unlocked"), 4);
  EXPECT_EQ(text("ui/success/coins"), std::to_string(paid));
  EXPECT_TRUE(shown("ui/success"));
  EXPECT_FALSE(shown("ui/hud/ingame"));
  EXPECT_EQ(probe("cam").accomplished, 1);
  EXPECT_TRUE(game_data::is_game_end);
  // A second end message is ignored.
  end_mission(true, 9, 9, 9);
  EXPECT_EQ(coins(), paid);
  // The results mode follows the message after a delay that is over within a second, so Mode is
  // still 0 here.
  EXPECT_EQ(gui->Mode, 0);
  seconds(1.0f);
  EXPECT_EQ(gui->Mode, 2);
}

TEST_F(Hud, ReplayPaysUndoubledAndLossPaysNothing) {
  w.settings().set_int("total_coins", 100);
  // Seven levels are open and level 3 is played, so this is a replay: no doubling and no unlock.
  // Two soldiers at 10 to 24 coins give 20 to 48.
  w.settings().set_int("levels_unlocked", 7);
  end_mission(true, 2, 0, 0);
  int paid = coins() - 100;
  EXPECT_GE(paid, 20);
  EXPECT_LE(paid, 48);
  EXPECT_EQ(w.settings().get_int("levels_unlocked"), 7);

  // The fixture's mission is already over and would ignore another end message, so the loss needs
  // a world of its own.
  eng::World lost;
  eng::install_services(lost, {});
  lost.settings().set_int("total_coins", 100);
  ASSERT_TRUE(lost.add_scene_from_text(kScene, "hud_scene"));
  lost.step(1.f / 60.f);
  // Set after the load, because GameManager clears the counts when a mission is entered. On a win
  // these twelve kills would have earned coins.
  GameManager::soldier_killed = 12;
  lost.send_message(lost.find("ingamegui"), "game_is_ended", false);
  EXPECT_EQ(lost.settings().get_int("total_coins"), 100);
  EXPECT_TRUE(lost.find("ui/fail", true)->active_self());
  EXPECT_FALSE(lost.find("ui/success", true)->active_self());
}

TEST_F(Hud, RateCheckFollowsTheStoredAnswer) {
  struct Case {
    int answer, rated, level;
    bool check, rate;
  } cases[] = {{-1, 0, 2, true, false}, {1, 0, 2, false, true},  {1, 0, 8, false, true},
               {1, 0, 5, false, false}, {1, 1, 2, false, false}, {0, 0, 2, false, false}};
  // A mission takes one end message, so each row gets a new world, with its answers stored before
  // the scene loads. An answer of -1 brings the question. An answer of 1 brings the rate panel on
  // levels 2 and 8 but not on 5, nor once rated. An answer of 0 brings neither.
  for (const Case& c : cases) {
    eng::World fw;
    eng::install_services(fw, {});
    fw.settings().set_int("yes_no_rate_us", c.answer);
    fw.settings().set_int("rate_us_pressed", c.rated);
    fw.settings().set_int("levels_unlocked", 1);
    GameManager::level_no = c.level;
    ASSERT_TRUE(fw.add_scene_from_text(kScene, "hud_scene"));
    fw.step(1.f / 60.f);
    fw.send_message(fw.find("ingamegui"), "game_is_ended", true);
    EXPECT_EQ(fw.find("ui/rate_check", true)->active_self(), c.check) << c.answer << " " << c.level;
    EXPECT_EQ(fw.find("ui/rate", true)->active_self(), c.rate) << c.answer << " " << c.level;
  }
}

TEST_F(Hud, NextFromTheLastLevelPlaysTenToNineteen) {
  GameManager::level_no = 20;
  // The HUD keeps its own level number besides GameManager's, so both are set. From 20 they part:
  // the HUD's goes on to 21, while the level to play is drawn from 10 to 19. From 4 the next is
  // simply 5.
  gui->level_no = 20;
  gui->next_button_pressed();
  EXPECT_GE(GameManager::level_no, 10);
  EXPECT_LE(GameManager::level_no, 19);
  EXPECT_EQ(gui->level_no, 21);
  EXPECT_EQ(probe("ui/loading").loading_scene, "assult_scene");
  GameManager::level_no = 4;
  gui->level_no = 4;
  gui->next_button_pressed();
  EXPECT_EQ(GameManager::level_no, 5);
  gui->restart_btn_pressed();
  EXPECT_EQ(probe("ui/loading").loading_scene, "(reload)");
  gui->home_btn_pressed();
  EXPECT_EQ(probe("ui/loading").loading_scene, "main_menu");
  EXPECT_FALSE(game_data::is_game_end);
}

TEST_F(Hud, ReviveCostsItsPriceOrOpensTheCoinsPanel) {
  // The player dies: GameManager takes the end decision and tells the HUD.
  w.send_message(w.find("ingamegui"), "player_dead");
  // Covers the 0.4 s GameManager waits after a death and the delay of up to a second before the
  // results mode.
  seconds(1.5f);
  EXPECT_EQ(gui->Mode, 2);
  EXPECT_TRUE(shown("ui/fail"));
  gui->open_respwan_panel();
  EXPECT_TRUE(shown("ui/respwan"));
  eng::SceneObject* price = w.find("ui/respwan/price");
  // The price is read from the label of the object passed in, 200 in the scene. With 150 coins
  // nothing is taken and the world freezes; with 300 the revive leaves 100.
  w.settings().set_int("total_coins", 150);
  gui->respwan_button_pressed(price);
  EXPECT_EQ(coins(), 150);
  EXPECT_TRUE(shown("ui/not_enough"));
  EXPECT_EQ(w.time_scale(), 0.f);
  // Sets world time running again, which GameManager's wait before the resume depends on.
  gui->close_not_enough_panel();
  w.settings().set_int("total_coins", 300);
  gui->respwan_button_pressed(price);
  EXPECT_EQ(coins(), 100);
  EXPECT_FALSE(shown("ui/respwan"));
  seconds(0.5f);  // GameManager resumes play 0.4 s later
  EXPECT_EQ(gui->Mode, 0);
  EXPECT_FALSE(gui->is_game_ended);
  EXPECT_FALSE(game_data::is_game_end);
  EXPECT_EQ(probe("items").respwan, 1);
  EXPECT_TRUE(shown("ui/hud/ingame"));
  // A label that is not a price changes nothing.
  w.find("ui/respwan/price")->get_component<eng::Text>()->text = "free";
  gui->respwan_button_pressed(price);
  EXPECT_EQ(coins(), 100);
}

// The fill amount follows world time over 20 s. The first wait is 601 frames, or 10.02 s, so the
// image stands within the tolerance of one half. The second brings the total just past 20 s, where
// the revive offer closes and the fail panel shows.
TEST_F(Hud, ReviveCountdownRunsTwentySecondsThenFails) {
  end_mission(false, 0, 0, 0);
  gui->open_respwan_panel();
  seconds(10.f);
  EXPECT_NEAR(w.find("ui/respwan/fill")->get_component<eng::Image>()->fill_amount, 0.5f, 0.01f);
  EXPECT_TRUE(shown("ui/respwan"));
  seconds(10.1f);
  EXPECT_FALSE(shown("ui/respwan"));
  EXPECT_TRUE(shown("ui/fail"));
  EXPECT_FALSE(gui->can_fill_respwan_image);
}
