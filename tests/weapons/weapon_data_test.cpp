// Weapon statistics: the stored levels, the find-or-create holder, the gun's
// formulas, the ammunition display and the clip-size upgrade row.
#include <gtest/gtest.h>

#include "../startup/game_test_world.h"
#include "platform/ui.h"
#include "weapons/clip_size_controller.h"
#include "weapons/clip_size_manager.h"
#include "weapons/game_data.h"
#include "weapons/weapon_stats.h"

namespace {

using gametest::GameWorld;

// ---------------------------------------------------------------- formulas

TEST(WeaponStats, DerivedValuesByKindLevelAndMission) {
  // The kinds differ only in these flags, and a gun with none of them set is the sniper. The last
  // kind shows that SemiAuto alone does not bring the automatic formula; InfinityAmmo is needed
  // too.
  const GunKind sniper{};
  const GunKind machine_gun{.SemiAuto = true, .InfinityAmmo = true, .is_machine_gun = true};
  const GunKind rifle{.SemiAuto = true, .InfinityAmmo = true};
  const GunKind rocket_launcher{.is_rocket_launcher = true};
  const GunKind semi_auto_limited{.SemiAuto = true, .InfinityAmmo = false};  // not automatic
  struct Case {
    const char* what;
    GunKind kind;
    int level, mission;
    int bullets, damage;
  };
  // A sniper's bullets equal its level and its damage is 100 per level, so level 3 gives 3 and
  // 300. On missions 0 to 2 the damage is a set 150, not a share of the usual value: the level 3
  // sniper falls from 300 to it, while the level 2 rifle rises from 140.
  const Case cases[] = {
      {"sniper 1", sniper, 1, 3, 1, 100},
      {"sniper 3 on mission 3", sniper, 3, 3, 3, 300},
      {"sniper 3 on mission 2", sniper, 3, 2, 3, 150},
      {"sniper 3 on mission 1", sniper, 3, 1, 3, 150},
      {"sniper 3, level not set", sniper, 3, 0, 3, 150},
      {"machine gun 2", machine_gun, 2, 5, 200, 60},
      {"automatic rifle 2", rifle, 2, 5, 110, 140},
      {"automatic rifle 2 on mission 2", rifle, 2, 2, 110, 150},
      {"rocket launcher 3", rocket_launcher, 3, 4, 1, 300},
      {"automatic without endless reloads counts as other", semi_auto_limited, 2, 4, 2, 200},
      {"a negative stored level is used as read", sniper, -2, 4, -2, -200},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(clip_size_bullets_for(k.kind, k.level), k.bullets);
    EXPECT_EQ(gun_damage_for(k.kind, k.level, k.mission), k.damage);
  }
  // The threshold is 20 plus 5 per level: 25 at level 1 and 40 at level 4.
  EXPECT_FLOAT_EQ(zoom_threshold_for(1), 25);
  EXPECT_FLOAT_EQ(zoom_threshold_for(4), 40);
  // Zoom level 1 narrows the view to 20 degrees at full zoom; each level 5 more.
  EXPECT_FLOAT_EQ(scoped_field_of_view(1, zoom_threshold_for(1)), 20);
  // The view is 45 degrees minus dial times threshold. Level 2 at a full dial gives 45 - 30 = 15,
  // and level 1 at half a dial gives 45 - 12.5 = 32.5.
  EXPECT_FLOAT_EQ(scoped_field_of_view(1, zoom_threshold_for(2)), 15);
  EXPECT_FLOAT_EQ(scoped_field_of_view(0, zoom_threshold_for(3)), 45);
  EXPECT_FLOAT_EQ(scoped_field_of_view(0.5f, zoom_threshold_for(1)), 32.5f);
  // Zoom level 5 at a full dial would close the view: it stops at 2.5 degrees.
  EXPECT_FLOAT_EQ(scoped_field_of_view(1, zoom_threshold_for(5)), kMinScopedFov);
  // What the weapon screen compares: a rifle's scope at a full dial, the
  // machine gun's fixed sliver of zoom.
  EXPECT_NEAR(full_zoom_magnification(sniper, 1), 2.35f, 0.01f);  // 45 to 20 degrees
  // Magnification compares the tangents of the half angles: tan(22.5) / tan(10) is about 2.35. At
  // level 5 the view is held at 2.5 degrees, so tan(22.5) / tan(1.25) gives 18.98. Without that
  // limit the divisor would be 0.
  EXPECT_NEAR(full_zoom_magnification(sniper, 5), 18.98f, 0.01f);
  EXPECT_NEAR(full_zoom_magnification(machine_gun, 5), 1.0f, 0.02f);
  EXPECT_EQ(rocket_reserve_for(2, 3), 5);
}

// ---------------------------------------------------------------- game_data

TEST(GameData, AFreshInstallReadsWeaponZeroAtLevelOne) {
  GameWorld g;
  game_data* d = game_data::Instance();
  ASSERT_NE(d, nullptr);
  // Creating the holder writes nothing. The selection key appears only with setvalues().
  EXPECT_FALSE(g->settings().has_key("weapon_sel_1"));
  d->setvalues();
  EXPECT_EQ(g->settings().kind("weapon_sel_1"), eng::Settings::Kind::integer);
  EXPECT_EQ(g->settings().get_int("weapon_sel_1", -1), 0);
  EXPECT_EQ(d->ist_clip_size, 1);
  EXPECT_EQ(d->ist_damage, 1);
  EXPECT_EQ(d->zoom, 1);
  EXPECT_EQ(d->ist_stability, 1);
  // The levels come out as 1 because that is the default for a missing key, and reading them must
  // not store it.
  EXPECT_EQ(g->settings().size(), 1u) << "no level key is created";
}

TEST(GameData, EquippingAWeaponReadsItsOwnLevels) {
  GameWorld g;
  eng::Settings& s = g->settings();
  s.set_int("weapon_4_clipsize", 2);
  s.set_int("weapon_4_damage", 3);
  s.set_int("weapon_4_stability", 5);
  // If the weapon number were ignored when the key is built, the zoom would come out as 4 instead
  // of the default 1.
  s.set_int("weapon_1_zoom", 4);  // another weapon's level
  game_data* d = game_data::Instance();
  // The weapon has to be chosen first, because setvalues() reads the levels of the weapon selected
  // at that moment.
  d->set_ist_weapon_no(4);
  d->setvalues();
  EXPECT_EQ(s.get_int("weapon_sel_1"), 4);
  EXPECT_EQ(d->ist_clip_size, 2);
  EXPECT_EQ(d->ist_damage, 3);
  EXPECT_EQ(d->zoom, 1);
  EXPECT_EQ(d->ist_stability, 5);
  EXPECT_FALSE(s.has_key("weapon_4_zoom"));
}

TEST(GameData, BadStoredLevelsAreUsedAsRead) {
  GameWorld g;
  eng::Settings& s = g->settings();
  s.set_string("weapon_sel_1", "two");   // reads as weapon 0, and stays as it is
  s.set_string("weapon_0_damage", "x");  // reads as the missing default
  s.set_int("weapon_0_clipsize", -3);
  s.set_float("weapon_0_zoom", 2.5f);    // a float where an int belongs
  game_data* d = game_data::Instance();
  d->setvalues();
  EXPECT_EQ(d->get_ist_weapon_no(), 0);
  // A missing selection is filled in with 0, but one of the wrong kind is read as 0 and left
  // alone.
  EXPECT_EQ(s.get_string("weapon_sel_1"), "two");
  EXPECT_EQ(d->ist_damage, 1);
  // A negative level passes through unchanged, since it has the right type. Only values of another
  // type fall back to the default.
  EXPECT_EQ(d->ist_clip_size, -3);
  EXPECT_EQ(d->zoom, 1);
}

// ---------------------------------------------------------------- Singleton

TEST(Singleton, NoneFoundCreatesOneThatSurvivesSceneLoads) {
  GameWorld g;
  game_data* d = game_data::Instance();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->object()->name(), "game_data");
  EXPECT_TRUE(d->object()->survives_scene_load());
  EXPECT_EQ(game_data::Instance(), d);
  // The pointer from before the scene change must still be valid, so the holder has to be carried
  // over and not created again.
  ASSERT_TRUE(g->load_scene_now("main_menu"));
  EXPECT_EQ(game_data::Instance(), d);
  EXPECT_EQ(g->find("game_data"), d->object());
}

TEST(Singleton, ExactlyOneInTheSceneIsKeptAndRenamed) {
  GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(
      R"({"objects": [{"name": "weapon data", "components": [{"type": "game_data", "zoom": 3}]}]})",
      "one"));
  // The zoom of 3 proves that this is the holder from the scene and not a new one, whose zoom
  // would be 1.
  game_data* d = game_data::Instance();
  EXPECT_EQ(d->zoom, 3);
  EXPECT_EQ(d->object()->name(), "game_data");
  // Being found doesn't make an object outlive its scene; that mark is given only to a holder the
  // look-up creates.
  EXPECT_FALSE(d->object()->survives_scene_load());
}

TEST(Singleton, DuplicatesAreReportedDestroyedAndReplaced) {
  GameWorld g;
  // An older message in the captured log could otherwise satisfy the check below.
  eng::logging::clear_capture();
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
      {"name": "a", "components": [{"type": "game_data", "zoom": 2}]},
      {"name": "b", "components": [{"type": "game_data", "zoom": 3}]}]})", "two"));
  // These references turn null when their object is destroyed, so they can be tested afterwards.
  // Plain pointers would be left dangling.
  eng::Ref<eng::SceneObject> a = g->find("a"), b = g->find("b");
  game_data* d = game_data::Instance();
  EXPECT_TRUE(eng::logging::captured_contains(
      "You have more than one game_data in the scene. You only need 1, it's a singleton!"));
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  ASSERT_NE(d, nullptr);
  // The new holder starts at the default and takes neither the 2 nor the 3 from the two that were
  // destroyed.
  EXPECT_EQ(d->zoom, 1);
  EXPECT_TRUE(d->object()->survives_scene_load());
  std::vector<game_data*> all;
  g->find_objects_of_type(all);
  EXPECT_EQ(all.size(), 1u);
}

TEST(Singleton, StoringAnythingButTheTypeStoresNothing) {
  GameWorld g;
  game_data* d = game_data::Instance();
  eng::SceneObject* other = g->create_object("other");
  // The component is a real one of another type, so the type check is tested and not just the
  // handling of null.
  game_data::set_mInstance(other->add_component<clip_size_manager>());
  // Nothing was stored, so the next look-up finds the existing holder again.
  EXPECT_EQ(game_data::Instance(), d);
  game_data::set_Instance(nullptr);
  EXPECT_EQ(game_data::Instance(), d);
}

// ---------------------------------------------------------------- displays

constexpr const char* kAmmo = R"({"objects": [
  {"name": "ammo", "components": [{"type": "clip_size_manager",
    "bullets": [{"ref": "ammo/i0"}, {"ref": "ammo/i1"}, {"ref": "ammo/i2"}, {"ref": "ammo/i3"}],
    "fired_bullet_anim": {"ref": "ammo/fired"}, "count_text": {"ref": "ammo/count"}}],
   "children": [{"name": "i0"}, {"name": "i1"}, {"name": "i2"}, {"name": "i3"},
                {"name": "fired", "active": false}, {"name": "count", "components": [{"type": "Text"}]}]}]})";

TEST(ClipSizeManager, ShowsOneIconPerLoadedBulletAndTheNumber) {
  GameWorld g;
  // The manager takes the clip size from the holder when it starts, so the value has to be in
  // place before the scene is loaded.
  game_data::Instance()->ist_clip_size = 2;
  ASSERT_TRUE(g->add_scene_from_text(kAmmo, "ammo"));
  g.frames(1);
  auto* m = g.find<clip_size_manager>("ammo");
  auto shown = [&](const char* icon) { return g.obj(icon)->active_self(); };
  EXPECT_EQ(m->last_time_bullets, 2);
  EXPECT_TRUE(shown("ammo/i1"));
  // Icon n stands for the nth bullet, so a clip of 2 lights i1 and i2 and leaves i3 dark.
  EXPECT_TRUE(shown("ammo/i2"));
  EXPECT_FALSE(shown("ammo/i3"));
  EXPECT_FALSE(shown("ammo/fired"));
  EXPECT_EQ(g.find<eng::Text>("ammo/count")->text, "2");
  // Icon 0 is switched off by hand, so a call that turned it on would be noticed.
  g.obj("ammo/i0")->set_active(false);
  m->set_bullet_active(0);
  EXPECT_FALSE(shown("ammo/i1") || shown("ammo/i2") || shown("ammo/i3"));
  EXPECT_FALSE(shown("ammo/i0")) << "icon 0 is never touched";
  EXPECT_TRUE(shown("ammo/fired"));
  // The remembered count stays at 2 even though none are loaded now.
  EXPECT_EQ(m->last_time_bullets, 2);
  // More bullets than icons: all shown, nothing fired.
  g.obj("ammo/fired")->set_active(false);
  // Nine bullets against a list of four entries: the icons must stop at the end of the list while
  // the number still shows 9.
  m->set_bullet_active(9);
  EXPECT_TRUE(shown("ammo/i3"));
  EXPECT_FALSE(shown("ammo/fired"));
  EXPECT_EQ(g.find<eng::Text>("ammo/count")->text, "9");
}

// Both lists are indexed by level, with entry 0 unused. The price shown is that of the next level:
// 500 to reach level 2 and 1200 to reach level 3. The row starts inactive so that a test can have
// the settings ready before it is switched on.
constexpr const char* kRow = R"({"objects": [
  {"name": "row", "active": false, "components": [{"type": "clip_size_controller",
    "weapon_number": 3, "initial_value": 1, "final_value": 3,
    "upgrade_price_text": {"ref": "row/price"}, "upgrade_btn": {"ref": "row/btn"},
    "blips": [null, {"ref": "row/p1"}, {"ref": "row/p2"}, {"ref": "row/p3"}],
    "upgrade_prices": [0, 0, 500, 1200]}],
   "children": [{"name": "price", "components": [{"type": "Text"}]}, {"name": "btn"},
                {"name": "p1"}, {"name": "p2"}, {"name": "p3"}]}]})";

TEST(ClipSizeController, ShowsTheLevelAndOffersTheNextOne) {
  struct Case {
    int stored;  // -1: missing
    int level;
    bool button;
    const char* price;
    bool pips[3];
  };
  // At level 3, the final value, there is nothing more to buy, and a stored 7 is treated the same
  // way. Level -4 is below the final value, so the button stays, but its next level, -3, has no
  // entry in the price list and the text is empty.
  const Case cases[] = {{-1, 1, true, "500", {true, false, false}},
                        {2, 2, true, "1200", {true, true, false}},
                        {3, 3, false, "", {true, true, true}},
                        {7, 7, false, "", {true, true, true}},
                        {-4, -4, true, "", {false, false, false}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    GameWorld g;
    // The row marked -1 writes no key at all, so it tests a missing level and not a negative one.
    if (k.stored != -1) g->settings().set_int("weapon_3_clipsize", k.stored);
    ASSERT_TRUE(g->add_scene_from_text(kRow, "row"));
    // Activation makes the row read its level and fill in the display.
    g.obj("row")->set_active(true);
    auto* row = g.find<clip_size_controller>("row");
    EXPECT_EQ(row->weapon_name, "3");
    // A missing level is stored as the initial value 1, while a level already there, even 7 or -4,
    // is left as it was.
    EXPECT_EQ(g->settings().get_int("weapon_3_clipsize"), k.level);
    EXPECT_EQ(g.obj("row/btn")->active_self(), k.button);
    EXPECT_EQ(g.find<eng::Text>("row/price")->text, k.price);
    EXPECT_EQ(g.obj("row/p1")->active_self(), k.pips[0]);
    EXPECT_EQ(g.obj("row/p2")->active_self(), k.pips[1]);
    EXPECT_EQ(g.obj("row/p3")->active_self(), k.pips[2]);
  }
}

}  // namespace
