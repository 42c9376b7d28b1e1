// Aiming input: the look's gain and limits, the stored sensitivity, the zoom
// dial, the zoom slider and the pause.
#include <gtest/gtest.h>

#include "mission/in_game_gui.h"
#include "weapons/fps_input_controller.h"
#include "weapons/mouse_look.h"
#include "weapons/radial_slider_zoom.h"
#include "weapons/sensitivity_value.h"
#include "weapons_fixture.h"

using weapontest::PlayerWorld;

namespace {

constexpr int kSniper = 1;

struct AimInput : ::testing::Test {
  PlayerWorld pw;
  // The sensitivity is static and outlives a test, so it is set to 1 before and after each one;
  // the order of the tests then does not matter.
  void SetUp() override { MouseLook::sensitivity = 1; }
  void TearDown() override { MouseLook::sensitivity = 1; }
  MouseLook* main_look() { return pw.player->find_child("main_camera")->get_component<MouseLook>(); }
  MouseLook* scope_look() {
    return pw.player->find_child("main_camera/scope_camera")->get_component<MouseLook>();
  }
  // One finger down at `from`, then moved by `by` in the next frame (and
  // lifted after it unless `keep`).
  void drag(eng::Vec2 from, eng::Vec2 by, int finger = 0, bool keep = false) {
    // The press is seen in one frame and the movement in the next, so the look has a starting
    // position to measure the drag from.
    pw.input().feed_touch(finger, eng::TouchPhase::began, from);
    pw.frames(1);
    pw.input().feed_touch(finger, eng::TouchPhase::moved, from + by);
    pw.frames(1);
    if (keep) return;
    pw.input().feed_touch(finger, eng::TouchPhase::ended, from + by);
    pw.frames(1);
  }
};

}  // namespace

TEST_F(AimInput, GainFollowsTheFieldOfViewAndTheSensitivity) {
  pw->settings().set_int("weapon_sel_1", kSniper);
  pw.build();
  ASSERT_FLOAT_EQ(pw.main_camera()->field_of_view, 45);
  // A pixel turns the view by the field of view over 300, times the sensitivity: 300 px give 300 *
  // 45 / 300 = 45 degrees, or 90 at sensitivity 2. sensitivityX holds just the 45 / 300 part and
  // is the same in both cases.
  struct Case {
    float sensitivity, expected_turn;
  } cases[] = {{1, 45}, {2, 90}};  // 300 px at 45/300 per pixel
  for (const Case& c : cases) {
    MouseLook::sensitivity = c.sensitivity;
    // The angle carries over from one case to the next, so the turn is taken as a difference.
    float before = main_look()->rotationXtemp;
    drag({300, 400}, {300, 0});
    EXPECT_NEAR(main_look()->rotationXtemp - before, c.expected_turn, 1e-3);
    EXPECT_NEAR(main_look()->sensitivityX, 45.f / 300, 1e-6);
  }
  // Scoped at 5 degrees: 5/300 per pixel.
  MouseLook::sensitivity = 1;
  pw.current()->Zoom();
  // Set by hand after zooming in, so that the gain is known: 300 px now give 5 degrees instead of
  // 45.
  pw.scope_camera()->field_of_view = 5;
  pw.frames(2);
  ASSERT_TRUE(scope_look()->enabled());
  float main_before = main_look()->rotationXtemp;
  float before = scope_look()->rotationXtemp;
  drag({300, 400}, {300, 0});
  EXPECT_NEAR(scope_look()->rotationXtemp - before, 5, 1e-3);
  EXPECT_NEAR(scope_look()->sensitivityX, 5.f / 300, 1e-6);
  EXPECT_EQ(main_look()->rotationXtemp, main_before) << "the main look is off while scoped";
}

TEST_F(AimInput, StartingViewComesFromTheEnvironment) {
  if (!eng::registry::find("array_start_pos")) GTEST_SKIP() << "no environment start point in this build";
  struct Case {
    const char* limits;
    // rot_x_limits holds the two limits, in either order, and then the start: [60, -60, 20] starts
    // at 20 and runs from -60 to 60.
    float start, lowest, highest;
  } cases[] = {{"[60, -60, 20]", 20, -60, 60}, {"[-360, 360, 0]", 0, -360, 360}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits);
    PlayerWorld w;
    w.build(std::string(R"([{"name": "env", "tag": "env", "components": [
        {"type": "array_start_pos", "rot_x_limits": )") + c.limits + "}]}]");
    MouseLook* look = w.player->find_child("main_camera")->get_component<MouseLook>();
    EXPECT_NEAR(look->rotationX, c.start, 0.01f);  // then the one-time settle drift
    EXPECT_NEAR(eng::wrap_angle(look->object()->euler_angles().y), c.start, 1e-3);
    EXPECT_FLOAT_EQ(look->minimumX, c.lowest);
    EXPECT_FLOAT_EQ(look->maximumX, c.highest);
    // The second drag starts at the upper limit and must cross the whole range to reach the lower
    // one, so it is twice as long. Both overshoot, and rotationXtemp has to stop at the limit.
    for (float dx : {4000.f, -8000.f}) {
      w.input().feed_touch(0, eng::TouchPhase::began, {640, 400});
      w.frames(1);
      w.input().feed_touch(0, eng::TouchPhase::moved, {640 + dx, 400});
      w.frames(1);
      w.input().feed_touch(0, eng::TouchPhase::ended, {640 + dx, 400});
      w.frames(1);
      EXPECT_FLOAT_EQ(look->rotationXtemp, dx > 0 ? c.highest : c.lowest);
    }
  }
}

TEST_F(AimInput, SensitivitySliderStoresTwiceItsValueWithinLimits) {
  gametest::GameWorld g;
  auto make = [&](const char* name) {
    eng::SceneObject* o = g->create_object(name);
    // The slider goes on first because sensitivity_value picks it up from its own object while
    // being added; the checks below run without a frame in between.
    o->add_component<eng::Slider>();
    return o->add_component<sensitivity_value>();
  };
  // First run of the settings screen: the key is written as 1.
  sensitivity_value* s = make("fresh");
  EXPECT_FLOAT_EQ(g->settings().get_float("sen_value"), 1);
  EXPECT_FLOAT_EQ(s->slider->value, 0.5f);
  EXPECT_FLOAT_EQ(MouseLook::sensitivity, 1);
  // The stored value is twice the slider but not below 0.1: 0.02 would give 0.04, so 0.1 is stored
  // and the slider moves up to 0.05.
  struct Case {
    float slider, stored, shown;
  } cases[] = {{1.0f, 2.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {0.02f, 0.1f, 0.05f}, {0.3f, 0.6f, 0.3f}};
  for (const Case& c : cases) {
    s->slider->value = c.slider;
    s->on_slider_change();
    EXPECT_FLOAT_EQ(g->settings().get_float("sen_value"), c.stored) << c.slider;
    EXPECT_FLOAT_EQ(s->slider->value, c.shown);
    EXPECT_FLOAT_EQ(MouseLook::sensitivity, c.stored);
  }
  // What start-up writes (0.5) shows the slider at 0.25; bad stored values
  // fall back to the nearest sound one with a line.
  struct Stored {
    const char* what;
    std::function<void()> write;
    float sensitivity;
    bool warned;
  } stored[] = {{"0.5", [&] { g->settings().set_float("sen_value", 0.5f); }, 0.5f, false},
                {"int 2", [&] { g->settings().set_int("sen_value", 2); }, 2, false},
                {"text", [&] { g->settings().set_string("sen_value", "fast"); }, 1, true},
                {"9", [&] { g->settings().set_float("sen_value", 9); }, 2, true},
                {"-1", [&] { g->settings().set_float("sen_value", -1); }, 0.1f, true}};
  // An int counts as a number without a warning, a text gives 1, 9 is cut to 2 and -1 is raised to
  // 0.1.
  for (const Stored& c : stored) {
    // Clearing the log keeps a warning of the case before from counting for this one. The stored
    // value is read when the component is added, so each case writes first and then makes a new
    // object.
    eng::logging::clear_capture();
    c.write();
    sensitivity_value* t = make(c.what);
    EXPECT_FLOAT_EQ(MouseLook::sensitivity, c.sensitivity) << c.what;
    EXPECT_FLOAT_EQ(t->slider->value, c.sensitivity / 2);
    EXPECT_EQ(eng::logging::captured_contains("SETTINGS: sen_value"), c.warned) << c.what;
  }
}

TEST_F(AimInput, ZoomDialMeasuresEveryDragFromTheFirstOne) {
  pw->settings().set_int("weapon_sel_1", kSniper);
  pw.build(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "dial", "components": [{"type": "Image"}, {"type": "radial_slider_zoom",
       "_bar": {"ref": "Canvas/dial"}}]}]}])");
  auto* dial = pw.find<radial_slider_zoom>("Canvas/dial");
  Gun* g = pw.current();
  float look_before = main_look()->rotationXtemp;
  // First drag: from 500 px down to 250 px is half way to the bottom.
  drag({1000, 500}, {0, -250}, 3, true);
  // The first touch fixes the reference height for later drags too. The value is (500 - 250) / 500
  // * 100 = 50, and as a full dial fills 155 / 360 of the picture, the bar stands at about 0.215.
  EXPECT_FLOAT_EQ(dial->start_pos_val, 500);
  EXPECT_FLOAT_EQ(g->value_radial_slider, 50);
  EXPECT_NEAR(dial->_bar->fill_amount, 0.5f * 155 / 360, 1e-5);
  EXPECT_EQ(main_look()->slider_finger_id_not_move, 3) << "the look is told to ignore the dial's finger";
  EXPECT_FLOAT_EQ(main_look()->rotationXtemp, look_before) << "dragging the dial does not aim";
  pw.input().feed_touch(3, eng::TouchPhase::ended, {1000, 250});
  pw.frames(1);
  EXPECT_EQ(dial->slider_finger_id, -1);
  EXPECT_EQ(main_look()->slider_finger_id_not_move, -1);
  // A second drag begun 100 px higher still measures from 500.
  drag({1000, 600}, {0, -300}, 4);
  // The drag ends at 600 - 300 = 300 px, so (500 - 300) / 500 * 100 = 40. Measured from its own
  // start it would be 50.
  EXPECT_FLOAT_EQ(g->value_radial_slider, 40);
  EXPECT_FLOAT_EQ(dial->_value, 40);
  // Values at or beyond the ends leave the dial as it was.
  float fill = dial->_bar->fill_amount;
  dial->value_change(100);
  dial->value_change(-5);
  EXPECT_FLOAT_EQ(dial->_bar->fill_amount, fill);
}

TEST_F(AimInput, NothingTurnsOrZoomsWhileTheMissionIsPaused) {
  pw->settings().set_int("weapon_sel_1", kSniper);
  pw.build(R"([{"name": "gui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}]},
               {"name": "zoom_slider", "components": [{"type": "Slider"}]}])",
           false);
  auto* input = pw.player->get_component<FPSInputController>();
  input->zoom_slider = pw.find<eng::Slider>("zoom_slider");
  InGameGUI* gui = pw.find<InGameGUI>("gui");
  gui->Mode = 1;
  float before = main_look()->rotationXtemp;
  drag({300, 400}, {200, 50});
  EXPECT_EQ(main_look()->rotationXtemp, before);
  input->zoom_slider->value = 0.5f;
  pw.frames(3);
  EXPECT_FALSE(Gun::Zooming);
  // Back in play: the slider past 5 % zooms in, and back below zooms out.
  gui->Mode = 0;
  // The slider still stands at 0.5 from the pause, so play picks it up in the first frame without
  // new input.
  pw.frames(1);
  EXPECT_TRUE(Gun::Zooming);
  EXPECT_TRUE(input->called);
  input->zoom_slider->value = 0.01f;
  pw.frames(1);
  EXPECT_FALSE(Gun::Zooming);
  drag({300, 400}, {200, 0});
  // The angle in before was taken ahead of the pause, so this also shows that the paused drag was
  // not saved up: 200 px give 30 degrees and nothing more.
  EXPECT_NEAR(main_look()->rotationXtemp - before, 200 * 45.f / 300, 1e-3);
}

TEST_F(AimInput, DragsFromAControlDoNotTurnTheViewButDragsOverPicturesDo) {
  pw->settings().set_int("weapon_sel_1", kSniper);
  pw.build(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "vignette", "components": [{"type": "Panel", "color": "#00000020"}]},
      {"name": "fire", "components": [
        {"type": "RectTransform", "anchor_min": [1, 0], "anchor_max": [1, 0], "pivot": [1, 0],
         "size": [200, 200]},
        {"type": "Image"}, {"type": "Button"}]}]}])");
  float before = main_look()->rotationXtemp;
  // The finger slides 300 px and the button is 200 px wide, so it ends outside: where the touch
  // began decides.
  drag({1180, 100}, {-300, 0});  // starts on the fire button
  EXPECT_EQ(main_look()->rotationXtemp, before);
  drag({400, 400}, {100, 0});  // starts on the full-screen picture
  // 100 px give the full 15 degrees, so a picture without a Button does not take the drag.
  EXPECT_NEAR(main_look()->rotationXtemp - before, 100 * 45.f / 300, 1e-3);
}
