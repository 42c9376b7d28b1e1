// Guns: field of view while zoomed, the scope camera, zoom steps, equipping
// and cycling weapons, the run-in at the start of a mission.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/nav_markers.h"
#include "weapons/mouse_look.h"
#include "weapons_fixture.h"

using weapontest::PlayerWorld;

namespace {

constexpr int kAutomaticRifle = 0, kSniper = 1, kRocketLauncher = 2;

struct GunZoom : ::testing::Test {
  PlayerWorld pw;
  void equip(int weapon) {
    pw->settings().set_int("weapon_sel_1", weapon);
    pw.build();
  }
};

}  // namespace

TEST_F(GunZoom, SniperDialSetsTheFieldOfViewFromTheZoomLevel) {
  equip(kSniper);
  Gun* g = pw.current();
  ASSERT_TRUE(g && g->object()->name() == "sniper_1");
  EXPECT_FLOAT_EQ(g->zoom_threshold, 25);  // zoom level 1
  g->Zoom();
  struct Case {
    float dial, fov;
  } cases[] = {{100, 20}, {60, 30}, {10, 42.5f}};
  for (const Case& c : cases) {
    g->fov_radial_slider_value(c.dial);
    pw.frames(1);
    EXPECT_NEAR(pw.main_camera()->field_of_view, c.fov, 1e-4) << "dial " << c.dial;
  }
}

TEST_F(GunZoom, HigherZoomLevelsReachFurther) {
  // Read once, when the gun starts: zoom level 3 reaches 10 degrees further.
  pw->settings().set_int("weapon_1_zoom", 3);
  equip(kSniper);
  pw.current()->Zoom();
  pw.current()->fov_radial_slider_value(100);
  pw.frames(1);
  EXPECT_NEAR(pw.main_camera()->field_of_view, 10, 1e-4);
}

TEST_F(GunZoom, ScopeCameraTakesOverAndEasesTowardFiveDegrees) {
  equip(kSniper);
  Gun* g = pw.current();
  g->fov_radial_slider_value(80);
  g->Zoom();
  eng::Camera* scope = pw.scope_camera();
  EXPECT_TRUE(scope->enabled());
  EXPECT_FLOAT_EQ(scope->field_of_view, 30);
  EXPECT_TRUE(pw.main_camera()->enabled()) << "the main view goes one frame later";
  EXPECT_EQ(g->raycast_camera.get(), scope);
  // On-screen markers follow the view the player looks through.
  auto* markers = pw->system<eng::NavigationMarkers>();
  ASSERT_TRUE(markers);
  EXPECT_EQ(markers->player_camera(*pw), scope);
  pw.frames(1);
  EXPECT_FALSE(pw.main_camera()->enabled());
  float before = scope->field_of_view;
  EXPECT_LT(before, 30);
  pw.seconds(4);
  EXPECT_LT(scope->field_of_view, before);
  EXPECT_NEAR(scope->field_of_view, 5, 0.1);
  // Zooming out brings the main view back at once.
  g->Zoom();
  EXPECT_TRUE(pw.main_camera()->enabled());
  EXPECT_FALSE(scope->enabled());
  EXPECT_EQ(g->raycast_camera.get(), pw.main_camera());
  EXPECT_EQ(markers->player_camera(*pw), pw.main_camera());
  // In and straight out again: the main view must not go dark a frame later.
  g->Zoom();
  g->Zoom();
  pw.frames(2);
  EXPECT_TRUE(pw.main_camera()->enabled());
  EXPECT_TRUE(pw.player->find_child("main_camera")->get_component<MouseLook>()->enabled());
}

TEST_F(GunZoom, AutomaticWeaponZoomsBySliverAndNeverFades) {
  equip(kAutomaticRifle);
  Gun* g = pw.current();
  ASSERT_TRUE(g->automatic());
  g->fov_radial_slider_value(100);  // the dial does not reach automatic weapons
  g->Zoom();
  pw.frames(3);
  EXPECT_NEAR(pw.main_camera()->field_of_view, 45 - 0.01f * 25, 1e-4);
  EXPECT_FALSE(g->called);
  EXPECT_FALSE(pw.scope_camera()->enabled());
  // Unzoomed the view eases back a tenth of the way each frame.
  g->Zoom();
  pw.frames(1);
  EXPECT_NEAR(pw.main_camera()->field_of_view, 44.75f + 0.025f, 1e-4);
}

TEST_F(GunZoom, TurningTheDialBackZoomsOut) {
  equip(kSniper);
  Gun* g = pw.current();
  g->Zoom();
  g->fov_radial_slider_value(50);
  pw.frames(1);
  EXPECT_TRUE(g->called);
  g->fov_radial_slider_value(4);
  pw.frames(1);
  EXPECT_FALSE(Gun::Zooming);
  EXPECT_FALSE(g->called);
  EXPECT_FALSE(pw.scope_camera()->enabled());
}

TEST_F(GunZoom, ZoomStepsStayWithinTheList) {
  equip(kSniper);
  Gun* g = pw.current();
  ASSERT_EQ(g->ZoomFOVLists.size(), 4u);
  struct Case {
    int from, plus, to;
  } cases[] = {{0, 1, 1}, {3, 1, 3}, {3, 0, 2}, {0, 0, 0}, {2, -1, 1}};
  for (const Case& c : cases) {
    Gun::IndexZoom = c.from;
    g->ZoomDelta(c.plus);
    EXPECT_EQ(Gun::IndexZoom, c.to) << c.from << " + " << c.plus;
  }
  g->Active = false;  // an unequipped gun ignores the buttons
  Gun::IndexZoom = 1;
  g->ZoomDelta(1);
  EXPECT_EQ(Gun::IndexZoom, 1);
}

TEST_F(GunZoom, EquippingShowsOneGunAndCyclesThroughTheList) {
  equip(kAutomaticRifle);
  ASSERT_EQ(pw.handdle->Guns.size(), 5u);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    pw.handdle->SwitchGun();
    seen.push_back(pw.handdle->GunIndex);
    int shown = 0;
    for (auto& g : pw.handdle->Guns) shown += g->object()->active_self();
    EXPECT_EQ(shown, 1);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  EXPECT_EQ(pw->settings().get_int("weapon_sel_1"), 1);
  EXPECT_EQ(pw.current()->object()->name(), "sniper_1");
}

TEST_F(GunZoom, RocketLauncherIsAnnouncedEvenWhileTheCameraIsOff) {
  equip(kSniper);
  weapontest::heard.clear();
  pw.main_camera()->set_enabled(false);  // as while scoped
  pw.handdle->SwitchGun(kRocketLauncher);
  EXPECT_EQ(weapontest::count_heard("switch_gun"), 1);
  EXPECT_EQ(pw.current()->object()->name(), "sniper_1") << "no switch while the camera is off";
  EXPECT_EQ(pw->settings().get_int("weapon_sel_1"), kRocketLauncher);

  // A weapon number outside the list equips nothing but is stored.
  pw.main_camera()->set_enabled(true);
  pw.handdle->SwitchGun(7);
  for (auto& g : pw.handdle->Guns) EXPECT_FALSE(g->object()->active_self());
  EXPECT_EQ(pw->settings().get_int("weapon_sel_1"), 7);
  EXPECT_EQ(weapontest::count_heard("switch_gun"), 1);
}

TEST_F(GunZoom, OnlyTheFirstGunOfAMissionRunsIn) {
  equip(kSniper);
  Gun* first = pw.current();
  EXPECT_EQ(pw->settings().get_int("run"), 1);
  ASSERT_TRUE(first->anim_controller);
  EXPECT_TRUE(first->anim_controller->get_bool("running"));
  pw.handdle->SwitchGun(kAutomaticRifle);
  pw.frames(2);
  Gun* later = pw.current();
  ASSERT_NE(later, first);
  EXPECT_FALSE(later->anim_controller->get_bool("running"));
  EXPECT_EQ(pw->settings().get_int("run"), 1);
}
