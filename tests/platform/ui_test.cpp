// UI model: layout, hit testing, bindings, press-and-hold, sliders, fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/ui_scroll.h"
#include "platform/world.h"

namespace {

// Records what bound calls deliver.
class ui_probe : public eng::Behaviour {
 public:
  // Goes up on each delivery of whatever kind, so a button with three bindings adds three per tap.
  int calls = 0;
  // The -1 starts differ from the arguments in the scenes (7, 5, 2.5), so a value that never
  // arrived shows up.
  int last_int = -1;
  float last_float = -1;
  std::string last_string;
  eng::Ref<eng::SceneObject> last_object;
  void hit() { ++calls; }
  void take_int(int v) { ++calls, last_int = v; }
  void take_float(float v) { ++calls, last_float = v; }
  void take_string(std::string v) { ++calls, last_string = std::move(v); }
  void take_object(eng::SceneObject* o) { ++calls, last_object = o; }
  // The strings given here are what a scene's "operation" has to match; renaming one means
  // changing the scene texts below as well.
  static void reflect(eng::ClassBuilder<ui_probe>& c) {
    c.field("calls", &ui_probe::calls)
        .op("hit", &ui_probe::hit)
        .op("take_int", &ui_probe::take_int)
        .op("take_float", &ui_probe::take_float)
        .op("take_string", &ui_probe::take_string)
        .op("take_object", &ui_probe::take_object);
  }
};
// The scenes use this name both as a component type and as the "component" of a binding, so it has
// to stay the same in them.
ENG_REGISTER(ui_probe);

// Sixty steps make one second, so a speed in pixels a frame is sixty times that in pixels a
// second.
constexpr float kFrame = 1.f / 60.f;

struct UiFixture : ::testing::Test {
  eng::World w;
  eng::Input* in = nullptr;
  eng::UiSystem* ui = nullptr;
  // The services go in before the two systems are looked up. A failed ASSERT here keeps the test
  // body from running with null pointers.
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    eng::install_services(w, {});
    in = w.system<eng::Input>();
    ui = w.system<eng::UiSystem>();
    ASSERT_TRUE(in && ui);
  }
  // Runs after each test, since some change the screen size while others use fixed points such as
  // {640, 400} that count on 1280 x 800.
  void TearDown() override { eng::screen::reset(); }
  // Takes the bare JSON array of objects and wraps it. A failed ASSERT leaves this helper but not
  // the test that called it.
  void load(const std::string& objects_json) {
    ASSERT_TRUE(w.add_scene_from_text("{\"objects\": " + objects_json + "}", "ui_test"));
  }
  eng::SceneObject* obj(const char* path) { return w.find(path); }
  // The middle between two opposite corners, which also holds for a turned rectangle. For int_btn
  // at 1280 x 800: (100 + 300) / 2 = 200 and (100 + 200) / 2 = 150.
  eng::Vec2 centre(const char* path) {
    eng::Vec2 c[4];
    EXPECT_TRUE(ui->screen_corners(obj(path), c)) << path;
    return (c[0] + c[2]) * 0.5f;
  }
  // Press and release each get their own step, so the UI sees them in separate frames. The world
  // is two frames further on afterwards.
  void tap(eng::Vec2 at) {
    in->feed_touch(0, eng::TouchPhase::began, at);
    w.step(kFrame);
    in->feed_touch(0, eng::TouchPhase::ended, at);
    w.step(kFrame);
  }
};

// int_btn has its anchor and pivot in the lower-left corner, so its position is that corner;
// float_btn names no anchors and sits in the middle. One on_click is a single object, the other a
// list: both forms have to load.
const char* kButtons = R"([
  {"name": "hud", "components": [{"type": "ui_probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "panel", "active": true, "children": [
      {"name": "int_btn", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
         "anchored_position": [100, 100], "size": [200, 100]},
        {"type": "Image"},
        {"type": "Button", "on_click": {"target": {"ref": "hud"}, "component": "ui_probe",
                                        "operation": "take_int", "arg": 7}}]},
      {"name": "float_btn", "components": [
        {"type": "RectTransform", "anchored_position": [0, 0], "size": [100, 100]},
        {"type": "Image"},
        {"type": "Button", "on_click": [
          {"target": {"ref": "hud"}, "component": "ui_probe", "operation": "take_float", "arg": 2.5},
          {"target": {"ref": "hud"}, "component": "ui_probe", "operation": "take_string", "arg": "yes"},
          {"target": {"ref": "hud"}, "component": "ui_probe", "operation": "take_object",
           "arg": {"ref": "Canvas/panel"}}]}]}]}]}
])";

TEST_F(UiFixture, ReferenceCanvasPlacesByAnchorsAndScalesToTheScreen) {
  load(kButtons);
  eng::Vec2 c[4];
  // c[0] is the lower-left corner and c[2] the one opposite, so c[2] is position plus size: 100 +
  // 200 = 300 and 100 + 100 = 200.
  ASSERT_TRUE(ui->screen_corners(obj("Canvas/panel/int_btn"), c));
  EXPECT_FLOAT_EQ(c[0].x, 100);
  EXPECT_FLOAT_EQ(c[0].y, 100);
  EXPECT_FLOAT_EQ(c[2].x, 300);
  EXPECT_FLOAT_EQ(c[2].y, 200);
  // Twice the reference size: everything doubles, the centre stays centred.
  in->set_screen_size(2560, 1600);
  // No step runs after the size change, so the corners have to follow the new size at once.
  ASSERT_TRUE(ui->screen_corners(obj("Canvas/panel/int_btn"), c));
  EXPECT_FLOAT_EQ(c[0].x, 200);
  EXPECT_FLOAT_EQ(c[2].y, 400);
  eng::Vec2 m = centre("Canvas/panel/float_btn");
  EXPECT_FLOAT_EQ(m.x, 1280);
  EXPECT_FLOAT_EQ(m.y, 800);
}

TEST_F(UiFixture, FittedRectangleKeepsItsShapeOnEveryScreen) {
  // A square fitted into the whole canvas (a scope's lens): as tall as the
  // screen on a wide one, as wide as the screen on a tall one, centred.
  load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "lens", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0],
       "fit_aspect": 1}, {"type": "Image"}]}]}])");
  // The shape of the reference, a wider one, a squarer one and an upright one; in the last the
  // width is the limit.
  struct Case {
    int w, h;
  } cases[] = {{1280, 800}, {2340, 1080}, {2048, 1536}, {800, 1280}};
  for (const Case& k : cases) {
    in->set_screen_size(k.w, k.h);
    eng::Vec2 c[4];
    ASSERT_TRUE(ui->screen_corners(obj("Canvas/lens"), c));
    // The shorter side of the screen decides: 1080 for 2340 x 1080, 800 for 800 x 1280.
    const float side = float(std::min(k.w, k.h));
    EXPECT_NEAR(c[2].x - c[0].x, side, 0.5f) << k.w << "x" << k.h;
    EXPECT_NEAR(c[2].y - c[0].y, side, 0.5f) << k.w << "x" << k.h;
    EXPECT_NEAR((c[0].x + c[2].x) * 0.5f, k.w * 0.5f, 0.5f) << k.w << "x" << k.h;
    EXPECT_NEAR((c[0].y + c[2].y) * 0.5f, k.h * 0.5f, 0.5f) << k.w << "x" << k.h;
  }
}

TEST_F(UiFixture, ButtonBindingsDeliverTheirArguments) {
  load(kButtons);
  auto* probe = obj("hud")->get_component<ui_probe>();
  tap(centre("Canvas/panel/int_btn"));
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(probe->last_int, 7);
  tap(centre("Canvas/panel/float_btn"));
  // One call from the first button and three from the list on the second: 1 + 3 = 4.
  EXPECT_EQ(probe->calls, 4);
  EXPECT_FLOAT_EQ(probe->last_float, 2.5f);
  EXPECT_EQ(probe->last_string, "yes");
  // The "ref" argument has to arrive as the live object itself, so pointers are compared.
  EXPECT_EQ(probe->last_object.get(), obj("Canvas/panel"));
}

TEST_F(UiFixture, TagTargetIsFoundWhenTheCallRuns) {
  // A screen from a prefab reaches an object of the scene by its tag.
  w.add_prefab_from_text("tagged_screen", R"({"objects": [{"name": "screen", "components": [
      {"type": "Canvas"}], "children": [{"name": "btn", "components": [
      {"type": "RectTransform", "size": [200, 100]}, {"type": "Image"},
      {"type": "Button", "on_click": {"target": {"tag": "hud_tag"}, "component": "ui_probe",
                                      "operation": "take_int", "arg": 5}}]}]}]})");
  eng::SceneObject* screen = w.instantiate(w.prefab("tagged_screen"));
  ASSERT_TRUE(screen);
  auto* button = screen->find_child("btn")->get_component<eng::Button>();
  button->click();  // nobody has the tag yet: skipped with a line
  // The target comes into being after the screen and after the first click, so a lookup made once
  // at loading could not find it.
  eng::SceneObject* hud = w.create_object("late_hud");
  hud->set_tag("hud_tag");
  auto* probe = hud->add_component<ui_probe>();
  button->click();
  EXPECT_EQ(probe->last_int, 5);
  nlohmann::json out;
  eng::write_field(out, button->on_click);
  // The prefab gave one object, yet the binding is written as a list, hence out[0]. The tag is
  // written back, not the object it was resolved to.
  EXPECT_EQ(out[0]["target"]["tag"], "hud_tag");
}

TEST_F(UiFixture, HiddenParentBlocksClicksOnItsChildren) {
  load(kButtons);
  auto* probe = obj("hud")->get_component<ui_probe>();
  // The point is taken while the panel is still shown, and the same point serves both taps.
  eng::Vec2 at = centre("Canvas/panel/int_btn");
  // The parent is switched off and the button's own flag is left alone, so the button has to take
  // its parent's state into account.
  obj("Canvas/panel")->set_active(false);
  tap(at);
  EXPECT_EQ(probe->calls, 0);
  EXPECT_EQ(ui->hit_test(w, at), nullptr);
  obj("Canvas/panel")->set_active(true);
  tap(at);
  EXPECT_EQ(probe->calls, 1);
}

}  // namespace

namespace {

// The icon has an image but no button of its own. The cover spans 50 to 100 right of the middle:
// over the fire button, which reaches 100, but clear of the icon, which reaches 25. As the later
// sibling it lies on top.
const char* kHold = R"([
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "fire", "components": [
      {"type": "RectTransform", "size": [200, 200]}, {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "icon", "components": [
       {"type": "RectTransform", "size": [50, 50]}, {"type": "Image"}]}]},
    {"name": "cover", "components": [
      {"type": "RectTransform", "anchored_position": [75, 0], "size": [50, 50]},
      {"type": "Image", "raycast_target": false}]}]}
])";

TEST_F(UiFixture, HeldButtonReportsHeldEveryFrameUntilRelease) {
  load(kHold);
  auto* fire = obj("Canvas/fire")->get_component<eng::Button>();
  // Pressed on the child icon: the button above it takes the press.
  eng::Vec2 at = centre("Canvas/fire/icon");
  // One began event is all that is fed for the first ten frames; the button has to stay held
  // without further touch events.
  in->feed_touch(0, eng::TouchPhase::began, at);
  for (int f = 1; f <= 30; ++f) {
    w.step(kFrame);
    ASSERT_TRUE(fire->is_pressed()) << "frame " << f;
    // The count is 1 already on the frame that takes the press, and goes up by one per step.
    ASSERT_EQ(fire->held_frames, f);
    // Sliding off keeps a fire button held.
    if (f == 10) in->feed_touch(0, eng::TouchPhase::moved, {5, 5});
  }
  in->feed_touch(0, eng::TouchPhase::ended, {5, 5});
  w.step(kFrame);
  EXPECT_FALSE(fire->is_pressed());
  EXPECT_EQ(fire->click_count, 0) << "released off the button: no click";
  // A graphic that is not a raycast target does not shield what is under it.
  tap(centre("Canvas/cover"));
  // The tap lands at {715, 400}, on both the cover and the button. The count was 0 after the long
  // press, so this click is the tap's.
  EXPECT_EQ(fire->click_count, 1);
}

TEST_F(UiFixture, NonInteractableButtonBlocksButIgnoresPresses) {
  load(kButtons);
  auto* probe = obj("hud")->get_component<ui_probe>();
  auto* btn = obj("Canvas/panel/int_btn")->get_component<eng::Button>();
  btn->interactable = false;
  tap(centre("Canvas/panel/int_btn"));
  EXPECT_FALSE(btn->is_pressed());
  EXPECT_EQ(probe->calls, 0);
  // A button that is not interactable is still what the hit test finds, so a press on it does not
  // fall through to something below.
  EXPECT_EQ(ui->hit_test(w, centre("Canvas/panel/int_btn")), obj("Canvas/panel/int_btn"));
}

TEST_F(UiFixture, LaterSiblingsAndHigherCanvasesAreHitFirst) {
  load(R"([
    {"name": "low", "components": [{"type": "Canvas", "sort_order": 0}], "children": [
      {"name": "a", "components": [{"type": "RectTransform", "size": [100, 100]}, {"type": "Image"}]},
      {"name": "b", "components": [{"type": "RectTransform", "size": [100, 100]}, {"type": "Image"}]}]},
    {"name": "high", "components": [{"type": "Canvas", "sort_order": 5}], "children": [
      {"name": "c", "components": [{"type": "RectTransform", "anchor_min": [0,0], "anchor_max": [0,0],
                                     "size": [100, 100]}, {"type": "Image"}]}]}
  ])");
  // Both a and b fill the same square in the middle; b comes later in the list and so lies on top.
  EXPECT_EQ(ui->hit_test(w, {640, 400}), obj("low/b"));
  obj("low/b")->set_active(false);
  EXPECT_EQ(ui->hit_test(w, {640, 400}), obj("low/a"));
  // c is centred on the screen's lower-left corner and reaches 50 pixels in, so {10, 10} is on it.
  EXPECT_EQ(ui->hit_test(w, {10, 10}), obj("high/c"));
  std::vector<eng::UiDrawItem> items;
  ui->build_draw_list(w, items);
  ASSERT_EQ(items.size(), 2u);
  // The draw list runs from back to front, the reverse of the hit order: the canvas with
  // sort_order 0 comes before the one with 5. The hidden b has no entry.
  EXPECT_EQ(items[0].graphic->object(), obj("low/a"));
  EXPECT_EQ(items[1].graphic->object(), obj("high/c"));
}

TEST_F(UiFixture, TurnedAndScaledObjectsHitWhereTheyAreDrawn) {
  load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "bar", "rotation": [0, 0, 90], "scale": [2, 1, 1], "components": [
      {"type": "RectTransform", "size": [100, 10]}, {"type": "Image"}]}]}])");
  // 200 x 10 turned a quarter: a tall thin bar through the centre.
  EXPECT_EQ(ui->hit_test(w, {640, 400 + 90}), obj("Canvas/bar"));
  EXPECT_EQ(ui->hit_test(w, {640 + 90, 400}), nullptr);
}

TEST_F(UiFixture, SliderFollowsTheDragAndRunsItsChangeBinding) {
  // The binding is "dynamic" and has no "arg": it passes on the slider's new value instead of a
  // fixed one.
  load(R"([
    {"name": "hud", "components": [{"type": "ui_probe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "s", "components": [
        {"type": "RectTransform", "size": [400, 40]}, {"type": "Image"},
        {"type": "Slider", "min_value": 0, "max_value": 10, "whole_numbers": true, "value": 5,
         "on_value_changed": {"target": {"ref": "hud"}, "component": "ui_probe",
                              "operation": "take_float", "dynamic": true}}]}]}
  ])");
  auto* s = obj("Canvas/s")->get_component<eng::Slider>();
  auto* probe = obj("hud")->get_component<ui_probe>();
  // The slider covers x 440 to 840, so 640 stands for 5, the value it already has; an unchanged
  // value runs no binding.
  in->feed_touch(0, eng::TouchPhase::began, {640, 400});  // the middle: no change
  w.step(kFrame);
  EXPECT_EQ(probe->calls, 0);
  in->feed_touch(0, eng::TouchPhase::moved, {640 + 100, 400});
  w.step(kFrame);
  EXPECT_FLOAT_EQ(s->value, 8);  // 5 + 100/400 * 10 = 7.5, rounded to a whole number
  EXPECT_FLOAT_EQ(probe->last_float, 8);
  // Far past the slider's right end: the drag still holds it, and the value stops at max_value.
  in->feed_touch(0, eng::TouchPhase::moved, {2000, 400});
  w.step(kFrame);
  EXPECT_FLOAT_EQ(s->value, 10);
  // Setting the value from code keeps to the range as well, -3 becoming 0, and runs the binding
  // just as a drag does.
  s->set_value(-3);
  EXPECT_FLOAT_EQ(s->value, 0);
  EXPECT_FLOAT_EQ(probe->last_float, 0);
}

// A list the finger scrolls (1280 x 800, one canvas unit a pixel): the
// content follows a drag, flings on and slows to a stop, springs back from
// past its bounds, rests on a page; a drag begun on a tile inside scrolls
// and does not press it, a tap still does.
const char* kScroll = R"([
  {"name": "hud", "components": [{"type": "ui_probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "view", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0.5], "anchor_max": [1, 0.5], "size": [0, 200]},
      {"type": "Image"},
      {"type": "ScrollView", "content": {"ref": "Canvas/view/content"}, "min_position": -2000,
       "max_position": 0}],
     "children": [{"name": "content", "components": [{"type": "RectTransform", "size": [0, 0]}],
       "children": [{"name": "tile", "components": [
         {"type": "RectTransform", "anchored_position": [0, 0], "size": [120, 120]}, {"type": "Image"},
         {"type": "Button", "on_click": {"target": {"ref": "hud"}, "component": "ui_probe",
                                         "operation": "hit"}}]}]}]}]}
])";

struct ScrollFixture : UiFixture {
  eng::ScrollView* view = nullptr;
  ui_probe* probe = nullptr;
  void SetUp() override {
    // The base has to run first: it installs the services and fills in the systems. The test
    // framework calls this override alone.
    UiFixture::SetUp();
    load(kScroll);
    view = obj("Canvas/view")->get_component<eng::ScrollView>();
    probe = obj("hud")->get_component<ui_probe>();
  }
  // A finger from `from` moving `dx` pixels a frame for `n` frames, then let go.
  void drag(eng::Vec2 from, float dx, int n) {
    in->feed_touch(0, eng::TouchPhase::began, from);
    w.step(kFrame);
    for (int i = 1; i <= n; ++i) {
      // Each place is worked out from the start, not from the last one. With dx = 40 and n = 10 a
      // finger from 300 passes 340, 380 and so on to 700.
      in->feed_touch(0, eng::TouchPhase::moved, {from.x + dx * float(i), from.y});
      w.step(kFrame);
    }
    // Let go where the last move ended, so the release itself adds no distance.
    in->feed_touch(0, eng::TouchPhase::ended, {from.x + dx * float(n), from.y});
    w.step(kFrame);
  }
  // The default of 240 frames is four seconds, time enough for a fling or a spring to end.
  void settle(int frames = 240) {
    for (int i = 0; i < frames; ++i) w.step(kFrame);
  }
};

TEST_F(ScrollFixture, ADragMovesTheContentWithTheFingerAndFlingsOnToAStop) {
  in->feed_touch(0, eng::TouchPhase::began, {900, 400});
  w.step(kFrame);
  in->feed_touch(0, eng::TouchPhase::moved, {800, 400});
  w.step(kFrame);
  // 800 - 900 = -100: the first move counts in full, with nothing held back for telling a drag
  // from a tap.
  EXPECT_NEAR(view->position(), -100, 0.01f);
  EXPECT_TRUE(view->dragging);
  // Ten moves of 10 pixels bring the total to -200. They also slow the finger from 100 pixels a
  // frame to 10, which makes the fling a gentle one.
  for (float x = 790; x >= 700; x -= 10) {
    in->feed_touch(0, eng::TouchPhase::moved, {x, 400});
    w.step(kFrame);
  }
  EXPECT_NEAR(view->position(), -200, 0.01f) << "the content follows the finger";
  in->feed_touch(0, eng::TouchPhase::ended, {700, 400});
  w.step(kFrame);
  const float let_go = view->position();
  EXPECT_LT(view->velocity, 0) << "the finger's speed carries on";
  settle(20);
  const float soon = view->position();
  EXPECT_LT(soon, let_go);
  settle();
  // Compared with zero exactly: the fling has to end outright, not just become very slow.
  EXPECT_EQ(view->velocity, 0) << "and slows to a stop";
  EXPECT_LT(view->position(), soon);
  EXPECT_GT(view->position(), -2000) << "a gentle fling ends well before the end";
  EXPECT_EQ(probe->calls, 0) << "a drag is no tap";
}

TEST_F(ScrollFixture, PastItsBoundsTheContentSpringsBack) {
  drag({300, 400}, 40, 10);  // to the right: past the start
  // The finger goes 400 pixels to the right from a start at max_position, so the whole way is past
  // the bound. Full pace would give 400, hence the limit of 395.
  EXPECT_GT(view->position(), 0);
  EXPECT_LT(view->position(), 395) << "it follows at half pace past the bound";
  settle();
  EXPECT_NEAR(view->position(), 0, 0.01f);
  // 300 past the other end and with no finger down: it has to come to rest at min_position.
  view->set_position(-2300);
  settle();
  EXPECT_NEAR(view->position(), -2000, 0.01f);
}

TEST_F(ScrollFixture, WithPagesItComesToRestOnOne) {
  view->page_size = 500;
  // 8 moves of 5 pixels make 40, a small part of the 500 of a page.
  drag({900, 400}, -5, 8);  // a short slow drag stays on the first page
  settle(60);                // even the finger's speed does not carry it far
  const float p = view->position();
  settle();
  EXPECT_NEAR(view->position(), 0, 0.01f) << p;
  // The finger covers 6 x 60 = 360, less than a page, so the content has to go on by itself to
  // reach -500.
  drag({900, 400}, -60, 6);  // a long fast one goes on a page or more
  settle();
  float rest = view->position();
  EXPECT_LE(rest, -500);
  // Which page it stops on is left open; the rest has to be a multiple of 500. Positions run
  // negative, hence the minus sign.
  EXPECT_NEAR(std::fmod(-rest, 500.f), 0, 0.01f);
}

TEST_F(ScrollFixture, ADragBegunOnATileScrollsWithoutPressingItAndATapPressesIt) {
  const eng::Vec2 tile = centre("Canvas/view/content/tile");
  // 5 moves of 30 pixels carry the content about 150 to the left, although the press began on the
  // button.
  drag(tile, -30, 5);
  EXPECT_EQ(probe->calls, 0);
  EXPECT_LT(view->position(), -100);
  EXPECT_FALSE(obj("Canvas/view/content/tile")->get_component<eng::Button>()->pressed);
  settle();
  // The tile has moved along with the content, so its centre is asked for again, after the fling
  // has come to an end.
  tap(centre("Canvas/view/content/tile"));
  EXPECT_EQ(probe->calls, 1);
}

TEST_F(UiFixture, BadBindingsFailTheSceneWithTheReason) {
  // Emptied first, so that a line logged earlier cannot satisfy the checks below.
  eng::logging::clear_capture();
  EXPECT_FALSE(w.add_scene_from_text(R"({"objects": [{"name": "b", "components": [
    {"type": "Button", "on_click": {"component": "NoSuchClass", "operation": "x"}}]}]})", "bad"));
  EXPECT_TRUE(eng::logging::captured_contains("NoSuchClass"));
  EXPECT_FALSE(w.add_scene_from_text(R"({"objects": [{"name": "b", "components": [
    {"type": "Image", "fill_method": "sideways"}]}]})", "bad2"));
  // The scene says "sideways" and nowhere radial_360, so the logged reason has to name the
  // accepted methods.
  EXPECT_TRUE(eng::logging::captured_contains("radial_360"));
}

TEST_F(UiFixture, CallsToAVanishedTargetAreSkippedWithALogLine) {
  load(kButtons);
  // Emptied after loading and before the tap, so the line looked for comes from the skipped call.
  eng::logging::clear_capture();
  w.destroy(obj("hud"));
  // A frame passes between the destroying and the tap, so the binding's ref points at an object
  // that is gone by then.
  w.step(kFrame);
  tap(centre("Canvas/panel/int_btn"));
  EXPECT_TRUE(eng::logging::captured_contains("UI: bound call take_int"));
}

// Filled images: the area the triangles cover is the fill amount of the rectangle.
float covered_area(const eng::Image& img) {
  // A square of side 1, counter-clockwise from the lower left, so the summed area is directly the
  // share that is covered.
  eng::Vec2 c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<eng::UiVertex> v;
  eng::image_geometry(img, c, v);
  float area = 0;
  // Three vertices in a row make a triangle, with no index list. An empty list gives an area of 0,
  // as a fill of 0 needs.
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    eng::Vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
    // Twice the signed area, positive when counter-clockwise: {0, 0}, {1, 0}, {1, 1} gives 1 and
    // adds 0.5. The small slack lets triangles of no area pass. Overlapping triangles would count
    // twice and push the sum too high.
    float cross = a.x * b.y - a.y * b.x;
    EXPECT_GE(cross, -1e-5f) << "triangles wind counter-clockwise";
    area += 0.5f * cross;
  }
  return area;
}

TEST(UiGeometry, FilledImagesCoverTheirFillAmount) {
  using M = eng::FillMethod;
  struct Case { M method; int origin; bool cw; float fill, area; };
  // Radial fills sweep equal angles, not equal areas: a 22.5 degree wedge
  // from a corner covers tan(22.5)/2 of the square.
  const float wedge = 0.5f * std::tan(22.5f * eng::kDeg2Rad);
  // Where the sweep ends on a line of symmetry, share and area agree: half of radial_90 stops at
  // the diagonal, and 0.125 of radial_360 is 45 degrees, a triangle with legs of 0.5 and an area
  // of 0.125.
  const Case cases[] = {
      {M::horizontal, 0, true, 0.3f, 0.3f},   {M::horizontal, 1, true, 0.3f, 0.3f},
      {M::vertical, 1, true, 0.7f, 0.7f},     {M::radial_90, 0, true, 0.5f, 0.5f},
      {M::radial_90, 2, false, 0.25f, wedge}, {M::radial_180, 0, true, 0.5f, 0.5f},
      {M::radial_180, 3, false, 0.5f, 0.5f},  {M::radial_360, 0, true, 0.125f, 0.125f},
      {M::radial_360, 2, false, 0.75f, 0.75f}, {M::radial_360, 1, true, 1.0f, 1.0f},
      {M::radial_360, 3, true, 0.0f, 0.0f}};
  for (const Case& k : cases) {
    eng::Image img;
    img.image_type = eng::ImageType::filled;
    img.fill_method = k.method;
    img.fill_origin = k.origin;
    img.fill_clockwise = k.cw;
    img.fill_amount = k.fill;
    EXPECT_NEAR(covered_area(img), k.area, 1e-4f) << int(k.method) << " origin " << k.origin;
  }
}

TEST(UiGeometry, RadialFillStartsAtItsOrigin) {
  eng::Image img;
  img.image_type = eng::ImageType::filled;
  img.fill_method = eng::FillMethod::radial_360;
  img.fill_origin = 0;  // bottom, clockwise: the first quarter is the lower-left
  img.fill_amount = 0.25f;
  eng::Vec2 c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<eng::UiVertex> v;
  eng::image_geometry(img, c, v);
  // The area would be the same for any quarter; the positions tell which one is filled, as both
  // coordinates have to stay at or below the middle.
  for (const eng::UiVertex& p : v) {
    EXPECT_LE(p.position.x, 0.5f + 1e-5f);
    EXPECT_LE(p.position.y, 0.5f + 1e-5f);
  }
}

}  // namespace
