// The support items: stored counts and spending, the slow motion of the
// medic pack, rocket blasts, barrels and buildings, and the air-strike jet.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "enemies/enemy_attacking_1.h"
#include "enemies/enemy_damage.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "startup/stored_keys.h"
#include "support_fixture.h"
#include "weapons/air_strike_movement.h"
#include "weapons/on_barrel_explode.h"
#include "weapons/rocket_damage_controller.h"
#include "weapons/store_item_controller.h"

using itemtest::count_heard;
using itemtest::heard;
using itemtest::ItemWorld;
using itemtest::probe;

namespace {

// Drives the support items the way the game does, through the item controller, the HUD's handlers
// and messages sent by name, and checks what reaches the stored settings, the HUD and the
// recording probes. Each test stores its counts first and then calls load(), because the
// controller takes them up as the scene starts. Much of what the items do to others arrives a
// frame or some seconds later, so the tests step the world before reading the results. Names are
// used to find objects, which is why repeated scenes must be cleared or built in a new world.
struct Items : ::testing::Test, ItemWorld {
  store_item_controller* ctl() { return items<store_item_controller>(); }
};

// ------------------------------------------------------------------ counts

TEST_F(Items, MissingCountsAreWrittenWithTheirFirstValuesAndStoredOnesAreKept) {
  // One count is stored beforehand and the others are missing, so both paths run in a single load:
  // 4 is kept, while the medic pack starts at 1 and the shield and rocket counts at 0.
  w->settings().set_int(keys::air_strike_count, 4);
  load();
  EXPECT_EQ(stored(keys::air_strike_count), 4);
  EXPECT_EQ(stored(keys::medic_pack_count), 1);
  EXPECT_EQ(stored(keys::shield_count), 0);
  EXPECT_EQ(stored(keys::rocket_count), 0);
  EXPECT_EQ(ctl()->air_strike_count, 4);
  EXPECT_TRUE(ctl()->can_bombar);
  // The HUD holds its own copies of the counts, so they are checked apart from the controller's.
  EXPECT_EQ(gui()->total_air_strikes, 4);
  EXPECT_EQ(gui()->total_medic_packs, 1);
  EXPECT_EQ(find<eng::Text>("hud/air_count")->text, "4");
}

TEST_F(Items, EverySpendStoresTheCountAtOnceAndNoneGoesBelowZero) {
  struct Case {
    const char* key;
    void (store_item_controller::*spend)();
  } cases[] = {{keys::air_strike_count, &store_item_controller::consume_air_strike},
               {keys::rocket_count, &store_item_controller::consume_rocket},
               {keys::medic_pack_count, &store_item_controller::use_medic_kit}};
  for (const Case& c : cases) w->settings().set_int(c.key, 2);
  load(probe("player", {}, "Player"));
  for (const Case& c : cases) {
    std::vector<int> seen;
    // Starting from 2, the first two spends leave 1 and 0. The third finds nothing left and must
    // not store -1.
    for (int i = 0; i < 3; ++i) {
      (ctl()->*c.spend)();
      // The stored value is read after every single call, so a count saved only at the end of the
      // mission would not pass.
      seen.push_back(stored(c.key));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 0})) << c.key;
  }
  EXPECT_EQ(ctl()->air_strike_count, 0);
  EXPECT_EQ(ctl()->rocket_count, 0);
  EXPECT_EQ(gui()->total_rocket_pack, 0);
  EXPECT_EQ(find<eng::Text>("hud/medic_count")->text, "0");
}

TEST_F(Items, ANegativeStoredCountCountsAsNoneAndIsLeftAsItWas) {
  // The controller works with 0 in place of -3 and logs the correction, but doesn't write it back.
  w->settings().set_int(keys::air_strike_count, -3);
  load();
  EXPECT_EQ(ctl()->air_strike_count, 0);
  EXPECT_TRUE(eng::logging::captured_contains("ITEMS: stored air_strike_count is -3; using 0"));
  // Spending from an empty stock must not write either, or the stored -3 would be replaced.
  ctl()->consume_air_strike();
  EXPECT_EQ(stored(keys::air_strike_count), -3);
}

TEST_F(Items, PurchasesInTheMissionAreTakenUpAndTheRocketKitRefillsTheCount) {
  w->settings().set_int(keys::total_coins, 800);
  load(probe("player", {}, "Player"));
  // The setting changes behind the controller's back, as a purchase during the mission would
  // change it. The new count reaches the HUD once calculate_variable_values() reads the settings
  // again.
  w->settings().set_int(keys::medic_pack_count, 5);
  ctl()->calculate_variable_values();
  EXPECT_EQ(gui()->total_medic_packs, 5);
  // The out-of-rockets kit writes 3 rockets; they must be spent from 3.
  gui()->rocket_kit_pressed();
  EXPECT_EQ(ctl()->rocket_count, 3);
  // Spending from 3 stores 2. If the controller still held its old count of 0, there would be
  // nothing to spend and the stored 3 would stay.
  gui()->rocket_used();
  EXPECT_EQ(stored(keys::rocket_count), 2);
}

TEST_F(Items, RevivalAsksThePlayerToUseItsMedicKit) {
  load(probe("player", {}, "Player"));
  ctl()->respwan_player();
  EXPECT_EQ(count_heard("player", "use_medic_kit"), 1);
}

// ------------------------------------------------------------------ slow motion

std::string walker(const char* name, float x) {
  // Builds a soldier with the real attack behaviour and an Animator, since slow motion changes the
  // speed of both. The text starts with a comma, which a caller must cut off when the soldier
  // opens a list.
  return fmt::format(R"(, {{"name": "{}", "tag": "enemy_soldier", "position": [{}, 0, 0],
    "components": [{{"type": "Animator", "controller": "soldier_wave"}}, {{"type": "enemy_attacking_1"}}]}})",
                     name, x);
}

TEST_F(Items, AMedicPackSlowsTheSoldiersOnTheFieldForTenSeconds) {
  w->settings().set_int(keys::medic_pack_count, 1);
  load(probe("player", {0, 0, -40}, "Player") + walker("a", 0) + walker("b", 3));
  // The press goes through the HUD, so the button, the timer image and the item controller are
  // tested together.
  gui()->medi_kit_pressed();
  eng::Button* btn = find<eng::Button>("hud/medic_btn");
  auto* a = find<enemy_attacking_1>("a");
  EXPECT_FALSE(btn->interactable);
  // Both speeds drop to a tenth: movement from 5 to 0.5 and animation from 1 to 0.1.
  EXPECT_FLOAT_EQ(a->speed, 0.5f);
  EXPECT_FLOAT_EQ(find<eng::Animator>("a")->speed, 0.1f);
  EXPECT_TRUE(obj("hud/medic_btn/SlowTimerImage")->active_self());
  EXPECT_EQ(stored(keys::medic_pack_count), 0);

  // A soldier that arrives meanwhile runs at full speed; one that is gone is skipped.
  ASSERT_TRUE(w->add_scene_from_text(R"({"objects": [)" + walker("late", 6).substr(1) + "]}", "late"));
  // This soldier was slowed with the others, so the end of the slow motion still has to cope with
  // it being gone.
  w->destroy(obj("b"));
  seconds(5);
  // Halfway through the ten seconds the timer image should be about half full; 0.55 leaves a
  // little room above that.
  EXPECT_LT(find<eng::Image>("hud/medic_btn/SlowTimerImage")->fill_amount, 0.55f);
  // 9.9 s have passed here and 10.1 s after the next step, which puts the end close to ten
  // seconds.
  seconds(4.9);
  EXPECT_FLOAT_EQ(a->speed, 0.5f);
  EXPECT_FALSE(btn->interactable);
  seconds(0.2);
  EXPECT_FLOAT_EQ(a->speed, 5);
  EXPECT_FLOAT_EQ(find<eng::Animator>("a")->speed, 1);
  // The late soldier was at full speed throughout. Its speed must stay at 5 and not be scaled up
  // along with those that were slowed.
  EXPECT_FLOAT_EQ(find<enemy_attacking_1>("late")->speed, 5);
  EXPECT_TRUE(btn->interactable);
  EXPECT_FALSE(obj("hud/medic_btn/SlowTimerImage")->active_self());
}

TEST_F(Items, WithoutPacksOrPlayerTheMedicKitSlowsNobodyAndTheButtonWorks) {
  w->settings().set_int(keys::medic_pack_count, 0);
  load(walker("a", 0));
  eng::Button* btn = find<eng::Button>("hud/medic_btn");
  btn->interactable = false;  // as the HUD leaves it before calling
  // A refused use has to give the button back. Otherwise the HUD's earlier lock would stay in
  // place with no slow motion running to end it.
  ctl()->use_medic_kit();
  EXPECT_FLOAT_EQ(find<enemy_attacking_1>("a")->speed, 5);
  EXPECT_TRUE(btn->interactable);
  EXPECT_FALSE(obj("hud/medic_btn/SlowTimerImage")->active_self());
}

// ------------------------------------------------------------------ rocket blasts

TEST_F(Items, ARocketBlastHurtsSoldiersByTheirDistanceAFrameLater) {
  struct Case {
    // The rocket lies at z = 5 and the soldier at 5 + distance. A soldier 10 away takes 50, but
    // 1500 when the inner distance is raised to 12. At 14.9 it still takes 50 and at 20 nothing.
    float min, distance, damage;
  } cases[] = {{0, 10, 50}, {12, 10, 1500}, {0, 20, 0}, {0, 14.9f, 50}};
  for (const Case& c : cases) {
    heard.clear();
    std::string text = fmt::format(R"({{"objects": [
      {{"name": "blast", "tag": "rocket_damage_controller", "components": [
        {{"type": "rocket_damage_controller", "explosion": "effect_explosion", "min_explode_distance": {}}}]}},
      {{"name": "rocket", "position": [5, 0, 5]}},
      {{"name": "s", "tag": "enemy_soldier", "position": [5, 0, {}], "components": [{{"type": "item_probe"}}]}}]}})",
                                   c.min, 5 + c.distance);
    ASSERT_TRUE(w->add_scene_from_text(text, "blast"));
    // This local variable hides the fixture's ctl() for the rest of the loop body.
    auto* ctl = find<rocket_damage_controller>("blast");
    w->send_message(obj("blast"), eng::Name("rocket_hit"), eng::Value(obj("rocket")));
    // The controller moves to the rocket at once, while the damage waits for the next frame. This
    // lets the test tell the two steps apart.
    EXPECT_EQ(obj("blast")->position(), (eng::Vec3{5, 0, 5}));
    EXPECT_EQ(count_heard("s", "damage_is"), 0);
    frames(1);
    // back() must not be called on an empty list, so a null pointer stands for "nothing heard".
    const itemtest::Heard* got = heard.empty() ? nullptr : &heard.back();
    if (c.damage > 0) {
      ASSERT_TRUE(got) << c.distance;
      EXPECT_FLOAT_EQ(got->arg, c.damage);
    } else {
      EXPECT_FALSE(got);
    }
    // The controller's own field changes only for the close hit. After a 50 hit it still reads 0,
    // although the soldier was sent 50.
    EXPECT_FLOAT_EQ(ctl->damage_is, c.damage == 1500 ? 1500 : 0);
    // The next row uses the same names, and a leftover object could be found in place of the new
    // one. The extra frame lets the destruction finish.
    for (const char* n : {"blast", "rocket", "s"}) w->destroy(obj(n));
    frames(1);
  }
}

// ------------------------------------------------------------------ barrels and buildings

std::string exploding(const char* name, bool building, const char* templates) {
  // The templates are passed as raw JSON so that a caller can include null entries. Buildings and
  // barrels share the same tag and component, and is_building alone sets them apart. The turn of
  // 30 degrees lets a test see whether the wreck takes over the direction.
  return fmt::format(R"(, {{"name": "{}", "tag": "explosion_barrel", "position": [0, 0, 0],
    "rotation": [0, 30, 0], "components": [{{"type": "on_barrel_explode", "is_building": {},
    "destroy_templates": {}, "min_explode_distance": 4, "max_explode_distance": 10}}]}})",
                     name, building ? "true" : "false", templates);
}

std::string listeners() {
  // With an inner distance of 4 and an outer one of 10, "near" at 3 is killed, "ring" at 8 is hurt
  // and "far" at 30 is only alarmed. The last two probes are told apart by their tags.
  return probe("near", {0, 0, 3}) + probe("ring", {0, 0, 8}) + probe("far", {0, 0, 30}) +
         probe("voice", {}, "interactive_sound") + probe("music", {}, "ingame_music");
}

TEST_F(Items, ABuildingStandsFourteenBulletsAndFallsAtTheFifteenth) {
  load(exploding("hut", true, R"(["barrel_wreck"])") + listeners());
  // All fourteen hits arrive in one frame, and each is counted separately.
  for (int i = 0; i < 14; ++i) w->send_message(obj("hut"), eng::Name("explode_barrel"));
  frames(2);
  ASSERT_TRUE(obj("hut"));
  // The bullets are counted without touching health, which still reads 100 one hit before the
  // fall.
  EXPECT_FLOAT_EQ(find<on_barrel_explode>("hut")->health, 100);
  w->send_message(obj("hut"), eng::Name("explode_barrel"));
  frames(2);
  EXPECT_FALSE(obj("hut"));
  // One template means one strike, so each listener within reach is told once.
  EXPECT_EQ(count_heard("near", "die_with_building"), 1);
  EXPECT_EQ(count_heard("ring", "damage_is"), 1);
  EXPECT_EQ(count_heard("far", "damage_is"), 0);
  EXPECT_EQ(count_heard("far", "start_shooting"), 1);
  EXPECT_EQ(count_heard("voice", "building_blast_sound"), 1);
  EXPECT_EQ(count_heard("music", "change_music"), 1);
  // This relies on the music being the last to be told; the line above only proves that it was
  // told once.
  EXPECT_FLOAT_EQ(itemtest::heard.back().arg, 2);
  // The rubble falls the building's way.
  eng::SceneObject* wreck = obj("barrel_wreck");
  ASSERT_TRUE(wreck);
  EXPECT_NEAR(wreck->euler_angles().y, 30, 0.01f);
}

TEST_F(Items, ARocketBringsABuildingDownAtOnce) {
  // Null templates leave no wreck, but each entry still makes its own strike, so "near" hears the
  // message twice.
  load(exploding("hut", true, "[null, null]") + listeners());
  w->send_message(obj("hut"), eng::Name("explode_barrel_rocket"));
  frames(2);
  EXPECT_FALSE(obj("hut"));
  EXPECT_EQ(count_heard("near", "die_with_building"), 2);
}

TEST_F(Items, ABarrelWithTwoEffectsStrikesTwiceButExplodesOnlyOnce) {
  load(exploding("barrel", false, R"(["barrel_wreck", "effect_explosion"])") + listeners());
  // Two bullets in the same frame.
  w->send_message(obj("barrel"), eng::Name("explode_barrel"));
  // The second bullet must change nothing. Two templates give two strikes, while a second
  // explosion would raise the counts below to 4.
  w->send_message(obj("barrel"), eng::Name("explode_barrel"));
  // The wreck is created while the message is handled, before any frame has run.
  eng::SceneObject* wreck = obj("barrel_wreck");
  ASSERT_TRUE(wreck);
  EXPECT_NEAR(wreck->euler_angles().x, 270, 0.01f);  // laid down: -90 about x
  EXPECT_EQ(count_heard("", "die_with_barrel_explosion"), 0);  // a frame later
  frames(2);
  EXPECT_EQ(count_heard("near", "die_with_barrel_explosion"), 2);
  EXPECT_EQ(count_heard("ring", "damage_is"), 2);
  EXPECT_EQ(count_heard("far", "start_shooting"), 2);
  EXPECT_EQ(count_heard("voice", "barrel_shot_sound"), 2);
  EXPECT_FALSE(obj("barrel"));
}

TEST_F(Items, SoldiersUnderAFallingBuildingDie) {
  // A real enemy_damage is used here instead of a probe, to show that the message truly kills. The
  // soldier stands about 1.4 from the building, well within the inner distance of 4.
  load(exploding("hut", true, "[null]") +
       R"(, {"name": "s", "tag": "enemy_soldier", "position": [1, 0, 1],
             "components": [{"type": "enemy_damage"}]})");
  w->send_message(obj("hut"), eng::Name("explode_barrel_rocket"));
  frames(2);
  EXPECT_TRUE(find<enemy_damage>("s")->is_dead);
}

// ------------------------------------------------------------------ the jet

TEST_F(Items, TheJetLinesUpOnThePlayerAndStrikesEveryEnemyAsItPasses) {
  struct Case {
    // Both runs start 50 units to one side of the player at (10, 0, 0) and end 150 beyond on the
    // other. With a yaw of 90 the jet flies along -x, from x = 60 to x = -140.
    float yaw;
    eng::Vec3 start, end;
  } cases[] = {{0, {10, 0, -50}, {10, 0, 150}}, {90, {60, 0, 0}, {-140, 0, 0}}};
  for (const Case& c : cases) {
    heard.clear();
    // A new world for each row starts the jet's timers again and empties the list of messages.
    ItemWorld fresh;
    fresh.load(probe("player", {10, 0, 0}, "Player") + probe("voice", {}, "interactive_sound") +
               probe("heli", {0, 20, 80}, "Enemy") + probe("s1", {0, 0, 40}) + probe("s2", {5, 0, 60}) +
               probe("s3", {-5, 0, 70}) +
               fmt::format(R"(, {{"prefab": "air_strike_jet", "name": "jet", "rotation": [0, {}, 0]}})", c.yaw));
    auto* jet = fresh.find<air_strike_movement>("jet");
    ASSERT_TRUE(jet);
    EXPECT_NEAR(eng::distance(jet->start_pos, c.start), 0, 1e-3f) << c.yaw;
    EXPECT_NEAR(eng::distance(jet->final_pos, c.end), 0, 1e-3f) << c.yaw;
    EXPECT_NEAR(eng::distance(fresh.obj("jet")->position(), c.start), 0, 1e-3f);
    eng::Vec3 to_player = (eng::Vec3{10, 0, 0} - c.start).normalized();
    // A dot product of 1 between two unit vectors means that the jet faces the player exactly.
    EXPECT_NEAR(eng::dot(fresh.obj("jet")->forward(), to_player), 1, 1e-4f);
    EXPECT_EQ(count_heard("voice", "play_request_air_support"), 1);

    // The jet holds still at first. The strike falls between 1.45 s and 1.55 s, so the checks sit
    // on both sides of it.
    fresh.seconds(1.45);
    EXPECT_FALSE(jet->can_move);
    EXPECT_EQ(count_heard("heli", "damage_is"), 0);
    fresh.seconds(0.1);
    EXPECT_TRUE(jet->call_destruction);
    EXPECT_EQ(count_heard("heli", "damage_is"), 1);
    for (const itemtest::Heard& h : heard)
      if (h.object == "heli") {
        EXPECT_FLOAT_EQ(h.arg, 4000);
      }
    // The helicopter is struck together with the first soldier, and the others follow at about 0.1
    // s apart. The object is left open because the order of the soldiers is not part of the test.
    EXPECT_EQ(count_heard("", "die_with_air_strike"), 1);
    fresh.seconds(0.1);
    EXPECT_EQ(count_heard("", "die_with_air_strike"), 2);
    fresh.seconds(0.1);
    EXPECT_EQ(count_heard("", "die_with_air_strike"), 3);
    // The later strikes on soldiers must not hit the helicopter again.
    EXPECT_EQ(count_heard("heli", "damage_is"), 1);
    // This brings the total to 8.05 s, just after the jet's removal at about 8 s.
    fresh.seconds(6.3);
    EXPECT_FALSE(fresh.obj("jet"));
  }
}

TEST_F(Items, WithoutAPlayerTheJetOnlyWaitsToBeRemoved) {
  load(probe("s1", {0, 0, 40}) + R"(, {"prefab": "air_strike_jet", "name": "jet"})");
  EXPECT_TRUE(eng::logging::captured_contains("Player not found"));
  // 7.9 s and then 8.1 s enclose the removal, which happens at the same time as after a real
  // strike. The jet thus cleans itself up even when it has no run to fly.
  seconds(7.9);
  EXPECT_TRUE(obj("jet"));
  EXPECT_EQ(count_heard("", "die_with_air_strike"), 0);
  seconds(0.2);
  EXPECT_FALSE(obj("jet"));
}

}  // namespace
