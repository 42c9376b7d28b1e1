// Input: touch phases and deltas, the mouse as finger 0, keys, buttons, axes.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/log.h"

namespace {

using eng::TouchPhase;

std::string phases(const eng::Input& in) {
  std::string s;
  for (const eng::Touch& t : in.touches()) s += std::to_string(t.finger_id) + ":" + eng::touch_phase_name(t.phase) + " ";
  return s;
}

TEST(Input, TouchPhasesFrameByFrame) {
  eng::Input in;
  // A tap that goes down and up between two frames still shows both ends.
  in.feed_touch(0, TouchPhase::began, {10, 10});
  in.feed_touch(0, TouchPhase::ended, {10, 10});
  in.begin_frame();
  EXPECT_EQ(phases(in), "0:began ");
  in.begin_frame();
  EXPECT_EQ(phases(in), "0:ended ");
  in.begin_frame();
  EXPECT_EQ(phases(in), "");
  // Two fingers; one still, one moving; then cancelled.
  in.feed_touch(1, TouchPhase::began, {0, 0});
  in.feed_touch(2, TouchPhase::began, {50, 50});
  in.begin_frame();
  EXPECT_EQ(phases(in), "1:began 2:began ");
  in.feed_touch(2, TouchPhase::moved, {60, 50});
  in.begin_frame();
  EXPECT_EQ(phases(in), "1:stationary 2:moved ");
  in.feed_touch(2, TouchPhase::moved, {60, 50});  // no actual movement
  in.begin_frame();
  EXPECT_EQ(phases(in), "1:stationary 2:stationary ");
  in.release_all();
  in.begin_frame();
  EXPECT_EQ(phases(in), "1:cancelled 2:cancelled ");
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
  // A lift and a new press of the same finger in one batch take two frames.
  in.feed_touch(3, TouchPhase::began, {0, 0});
  in.begin_frame();
  in.feed_touch(3, TouchPhase::ended, {0, 0});
  in.feed_touch(3, TouchPhase::began, {5, 5});
  in.begin_frame();
  EXPECT_EQ(phases(in), "3:ended ");
  in.begin_frame();
  EXPECT_EQ(phases(in), "3:began ");
  EXPECT_EQ(in.touch(0).position, (eng::Vec2{5, 5}));
  // Moves and lifts of fingers that are not down are dropped.
  in.feed_touch(7, TouchPhase::moved, {1, 1});
  in.feed_touch(8, TouchPhase::ended, {1, 1});
  in.begin_frame();
  EXPECT_EQ(phases(in), "3:stationary ");
}

TEST(Input, DragGivesMovedTouchesWithTheirDeltas) {
  eng::Input in;
  in.feed_touch(0, TouchPhase::began, {100, 100});
  in.begin_frame();
  const eng::Vec2 steps[] = {{10, 0}, {10, -5}, {0, 20}};
  eng::Vec2 at{100, 100};
  for (eng::Vec2 d : steps) {
    at += d;
    // Several events within one frame add up to one delta.
    in.feed_touch(0, TouchPhase::moved, at - d * 0.5f);
    in.feed_touch(0, TouchPhase::moved, at);
    in.begin_frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(in.touch(0).delta_position, d);
    EXPECT_EQ(in.touch(0).position, at);
  }
  in.feed_touch(0, TouchPhase::ended, at + eng::Vec2{3, 0});
  in.begin_frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
  EXPECT_EQ(in.touch(0).delta_position, (eng::Vec2{3, 0}));
  EXPECT_EQ(in.touch(0).raw_position, (eng::Vec2{100, 100}));
}

TEST(Input, LeftMouseButtonActsAsFingerZero) {
  eng::Input in;
  in.set_screen_size(1280, 800);
  EXPECT_TRUE(in.is_touch_platform()) << "a desktop reports itself as a touch platform by default";
  in.feed_mouse_move(in.window_to_screen(100, 700));  // window y is from the top
  in.feed_mouse_button(0, true);
  in.begin_frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).position, (eng::Vec2{100, 100}));
  EXPECT_TRUE(in.mouse_button_down(0));
  EXPECT_TRUE(in.mouse_button(0));
  in.feed_mouse_move({130, 90});
  in.begin_frame();
  EXPECT_EQ(in.touch(0).delta_position, (eng::Vec2{30, -10}));
  EXPECT_FLOAT_EQ(in.axis(eng::Name("Mouse X")), 3.f);
  EXPECT_FLOAT_EQ(in.axis(eng::Name("Mouse Y")), -1.f);
  EXPECT_FALSE(in.mouse_button_down(0));
  in.feed_mouse_button(0, false);
  in.begin_frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
  EXPECT_TRUE(in.mouse_button_up(0));
  in.begin_frame();
  EXPECT_EQ(in.axis(eng::Name("Mouse X")), 0.f);
  // Moving without the button is no touch.
  in.feed_mouse_move({400, 400});
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
  in.set_mouse_as_finger(false);
  in.feed_mouse_button(0, true);
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
}

TEST(Input, KeysAndNamedButtons) {
  eng::Input in;
  eng::logging::set_stderr_enabled(false);
  EXPECT_EQ(eng::key_from_name("F"), eng::Key::f);
  EXPECT_EQ(eng::key_from_name("left shift"), eng::Key::left_shift);
  EXPECT_EQ(eng::key_from_name("nonsense"), eng::Key::none);
  in.feed_key(eng::Key::f, true);
  in.feed_key(eng::Key::f, true);  // key repeat changes nothing
  in.begin_frame();
  EXPECT_TRUE(in.key_down(eng::Key::f));
  EXPECT_TRUE(in.key(eng::Key::f));
  in.begin_frame();
  EXPECT_FALSE(in.key_down(eng::Key::f));
  EXPECT_TRUE(in.key(eng::Key::f));
  in.feed_key(eng::Key::f, false);
  in.begin_frame();
  EXPECT_TRUE(in.key_up(eng::Key::f));
  EXPECT_FALSE(in.key(eng::Key::f));
  // "Aim" is the right mouse button; "Horizontal" reads A/D and arrows.
  const eng::Name aim("Aim"), horizontal("Horizontal");
  in.feed_mouse_button(1, true);
  in.feed_key(eng::Key::left, true);
  in.begin_frame();
  EXPECT_TRUE(in.button(aim));
  EXPECT_TRUE(in.button_down(aim));
  EXPECT_EQ(in.touch_count(), 0) << "only the left button is a finger";
  EXPECT_FLOAT_EQ(in.axis(horizontal), -1.f);
  in.feed_key(eng::Key::d, true);
  in.begin_frame();
  EXPECT_FLOAT_EQ(in.axis(horizontal), 0.f);
  eng::logging::clear_capture();
  EXPECT_FALSE(in.button(eng::Name("Warp")));
  EXPECT_TRUE(eng::logging::captured_contains("INPUT: unknown button \"Warp\""));
}

}  // namespace
