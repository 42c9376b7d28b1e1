// Timers, rotators, scrollers and the other small scene behaviours.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "ambient/assaign_random_image.h"
#include "ambient/blinking_text.h"
#include "ambient/fill_circle.h"
#include "ambient/rainbow_plasma.h"
#include "ambient/sky_box_rotation.h"
#include "ambient_probe.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui.h"

namespace ambienttest {
namespace {

TEST(BlinkingText, HiddenLabelShowsForTheSecondHalfOfEachSecond) {
  // The label starts disabled, so the first half second is the hidden one. The blinker switches
  // the Text component and not the object, because hiding the object would stop the blinker too.
  SceneWorld s(R"({"objects": [
    {"name": "tap", "components": [{"type": "Text", "text": "TAP TO CONTINUE", "enabled": false},
                                   {"type": "BlinkingText"}]}]})");
  auto* label = s.get<eng::Text>("tap");
  struct Check {
    int frame;  // at 60 frames a second
    bool shown;
  };
  int at = 0;
  // The label changes at frames 30, 60, 90 and 120. Each change is checked three frames before and
  // after, so rounding of the summed frame times cannot tip a result.
  for (Check c : {Check{27, false}, Check{33, true}, Check{57, true}, Check{63, false},
                  Check{87, false}, Check{93, true}, Check{117, true}, Check{123, false}}) {
    // The world keeps running between checks, so only the difference is stepped: 33 - 27 = 6
    // frames for the second one.
    s.frames(c.frame - at);
    at = c.frame;
    EXPECT_EQ(label->enabled(), c.shown) << "frame " << c.frame;
  }
  EXPECT_TRUE(s.obj("tap")->active_self());  // the blinker itself keeps running
}

TEST(Rotate, PerFrameAxesFollowTheFrameRateAndPerSecondAxesDoNot) {
  struct Case {
    const char* axis;
    float fps;
    eng::Vec3 euler;  // after half a second at speed 10
  };
  // "y" and "z" turn 10 degrees a frame: half a second is 15 frames at 30 fps, so 150, and 30
  // frames at 60 fps, so 300. The other axes turn 10 degrees a second, 5 in half a second at
  // either rate. A turn of -5 reads back as 355.
  for (Case c : {Case{"y", 30, {0, 150, 0}}, Case{"y", 60, {0, 300, 0}}, Case{"z", 30, {0, 0, 150}},
                 Case{"x", 30, {5, 0, 0}}, Case{"x", 60, {5, 0, 0}}, Case{"-x", 60, {355, 0, 0}},
                 Case{"-z", 30, {0, 0, 355}}}) {
    SceneWorld s(R"({"objects": [{"name": "spinner", "components": [{"type": "rotate"}]}]})");
    // The axis is set before the first frame, so the whole half second turns about it.
    eng::set_field(*s.obj("spinner")->behaviours()[0], eng::Name("rotate_along"), c.axis);
    s.frames(static_cast<int>(c.fps / 2), 1.f / c.fps);
    eng::Vec3 e = s.obj("spinner")->local_euler_angles();
    EXPECT_NEAR(e.x, c.euler.x, 0.05f) << c.axis << " at " << c.fps;
    EXPECT_NEAR(e.y, c.euler.y, 0.05f) << c.axis << " at " << c.fps;
    EXPECT_NEAR(e.z, c.euler.z, 0.05f) << c.axis << " at " << c.fps;
  }
  // An axis name the behaviour does not know is logged with the object's name, and the object is
  // left unturned.
  SceneWorld s(R"({"objects": [{"name": "fan", "components": [{"type": "rotate", "rotate_along": "up"}]}]})");
  s.frames(1);
  EXPECT_TRUE(eng::logging::captured_contains("please! check your cordinate for rotating for fan"));
  EXPECT_EQ(s.obj("fan")->local_rotation(), eng::Quat::identity());
}

TEST(ObjectsEnablingOrDisabling, ShowsAndHidesWithItselfAndUndoesOnlyWhenAsked) {
  for (bool undo : {false, true}) {
    // The switch starts inactive so that `undo` can be set before it first acts. The lists hold a
    // null after and before a valid entry, so a null must neither crash nor end the loop.
    SceneWorld s(R"({"objects": [
      {"name": "on", "active": false}, {"name": "off"}, {"name": "on2", "active": false}, {"name": "off2"},
      {"name": "switch", "active": false, "components": [{"type": "ObjectsEnablingOrDisabling",
        "EnableWithThis": {"ref": "on"}, "DisableWithThis": {"ref": "off"},
        "EnableWithThisMultiple": [{"ref": "on2"}, null], "DisableWithThisMultiple": [null, {"ref": "off2"}]}]}]})");
    eng::set_field(*s.obj("switch")->behaviours()[0], eng::Name("undo"), undo);
    s.obj("switch")->set_active(true);
    // No frame is run, so the objects must change at the moment the switch is shown.
    for (const char* n : {"on", "on2"}) EXPECT_TRUE(s.obj(n)->active_self()) << n;
    for (const char* n : {"off", "off2"}) EXPECT_FALSE(s.obj(n)->active_self()) << n;
    s.obj("switch")->set_active(false);
    // With undo, hiding the switch reverses both groups: "on" goes inactive and "off" active.
    // Without it they stay as the switch left them.
    for (const char* n : {"on", "on2"}) EXPECT_EQ(s.obj(n)->active_self(), !undo) << n << " undo " << undo;
    for (const char* n : {"off", "off2"}) EXPECT_EQ(s.obj(n)->active_self(), undo) << n << " undo " << undo;
  }
}

TEST(EnableAfter, HidesTheMeshLeavesItsParentAndShowsItAgainAfterAMoment) {
  SceneWorld s(R"({"objects": [{"name": "dock", "position": [5, 0, 0], "children": [
    {"name": "crate", "position": [1, 0, 0], "components": [{"type": "MeshRenderer"}, {"type": "enable_after"}]},
    {"name": "boat", "position": [2, 0, 0], "components": [{"type": "MeshRenderer"},
                                                          {"type": "enable_after", "is_boat": true}]}]}]})");
  // The renderer is fetched once and kept, because the path "dock/crate" no longer leads to the
  // crate after it leaves its parent.
  auto* crate = s.get<eng::MeshRenderer>("dock/crate");
  EXPECT_FALSE(crate->enabled());
  s.frames(1);
  EXPECT_EQ(crate->object()->parent(), nullptr);
  // Leaving the parent must not move the crate: 5 for the dock plus 1 of its own is still 6 in the
  // world.
  EXPECT_EQ(crate->object()->position(), (eng::Vec3{6, 0, 0}));
  // `is_boat` keeps the object under its parent; the hiding and showing are the same for both.
  EXPECT_EQ(s.obj("boat")->parent(), s.obj("dock"));
  EXPECT_FALSE(crate->enabled());
  // One frame is 0.0167 s, too short for the wait of 0.03 s; two make 0.033 s.
  s.frames(2);  // 0.03 s later
  EXPECT_TRUE(crate->enabled());
  EXPECT_TRUE(s.get<eng::MeshRenderer>("boat")->enabled());
}

TEST(FillCircle, FillsOverTheConfiguredTimeThenStops) {
  // The ring starts at 0.7 and without a filled image type, so the checks below show that the
  // behaviour sets the type and starts again from empty.
  SceneWorld s(R"({"objects": [{"name": "ring", "components": [{"type": "Image", "fill_amount": 0.7},
    {"type": "fill_circle", "buttonToLoad": {"ref": "ring"}, "timeToLoad": 2}]}]})");
  auto* img = s.get<eng::Image>("ring");
  auto* fill = s.get<fill_circle>("ring");
  s.frames(1);
  EXPECT_EQ(img->image_type, eng::ImageType::filled);
  EXPECT_FLOAT_EQ(fill->originalTime, 2);
  // One frame of 1/60 s out of 2 s is 1/120.
  EXPECT_NEAR(img->fill_amount, 1.f / 120, 1e-5f);
  s.frames(59);
  EXPECT_NEAR(img->fill_amount, 0.5f, 1e-3f);
  // That is 130 frames, 10 past the 120 needed, so the amount must stop at exactly 1.
  s.frames(70);
  EXPECT_FLOAT_EQ(img->fill_amount, 1);
  EXPECT_FALSE(fill->canRun);
}

TEST(ScrollersAndSky, MoveWithGameTimeAndStopWhenItStops) {
  SceneWorld s(R"({"objects": [
    {"name": "look", "components": [{"type": "RenderSettings", "skybox": {"shader": "sky", "_Rotation": 0}},
                                    {"type": "sky_box_rotation"}]},
    {"name": "river", "components": [{"type": "MeshRenderer", "material": {"_MainTex": {"offset": [0, 0.25]}}},
                                     {"type": "scrollTexture"}]}]})");
  s.frames(60);
  auto* river = s.get<eng::MeshRenderer>("river");
  // One second of scrolling moves x by 0.5. The 0.25 that the scene gave y is replaced by 0, not
  // kept.
  EXPECT_NEAR(river->material().get_texture_offset(eng::prop::main_tex).x, 0.5f, 1e-4f);
  EXPECT_EQ(river->material().get_texture_offset(eng::prop::main_tex).y, 0);
  // The sky's speed is drawn at random and may be negative, so the test reads it and checks its
  // range first. The rotation is then that speed times the one second run.
  float speed = s.get<sky_box_rotation>("look")->speed;
  EXPECT_GE(speed, -3.5f);
  EXPECT_LE(speed, 3.5f);
  eng::Material* sky = eng::RenderSettings::find(s.w)->skybox_material();
  EXPECT_NEAR(sky->get_float(eng::prop::rotation), speed * 1.0f, 1e-3f);
  // With time stopped, 30 more frames must leave the angle where it was.
  s.w.set_time_scale(0);
  s.frames(30);
  EXPECT_NEAR(sky->get_float(eng::prop::rotation), speed * 1.0f, 1e-3f);
}

TEST(MiniMapFollow, HoldsItsHeightAboveThePlayerLookingDownWithThePlayersYaw) {
  SceneWorld s(R"({"objects": [
    {"name": "player", "tag": "Player", "position": [10, 2, -4], "rotation": [0, 30, 0]},
    {"name": "map_cam", "position": [0, 50, 0], "components": [{"type": "Mini_map_follow"}]}]})");
  s.frames(1);
  eng::SceneObject* cam = s.obj("map_cam");
  // x and z come from the player, while y stays at the camera's own 50 and ignores the player's 2.
  EXPECT_EQ(cam->position(), (eng::Vec3{10, 50, -4}));
  // The rotations are compared by the angle between them: at a pitch of 90 degrees yaw and roll
  // turn about the same axis, so separate Euler angles would not be unique.
  EXPECT_LT(eng::angle_between(cam->rotation(), eng::Quat::euler(90, 30, 0)), 0.01f);
  EXPECT_NEAR(cam->forward().y, -1, 1e-5f);
}

TEST(ScreenHelpers, FailScreenCameraRandomPictureAndTextureNumber) {
  SceneWorld s(R"({"objects": [
    {"name": "cam", "components": [{"type": "Camera", "enabled": false}]},
    {"name": "fail_panel", "active": false, "components": [{"type": "OnFailMainCam", "MainCam": {"ref": "cam"}}]},
    {"name": "tip", "active": false, "components": [{"type": "Image"},
      {"type": "AssaignRandomImage", "Images": ["hud_coin", "hud_star", "hud_skull"]}]},
    {"name": "board", "components": [{"type": "ambient_probe"}]},
    {"name": "switcher", "components": [{"type": "texture_no", "obj": {"ref": "board"}}]},
    {"name": "dummy", "components": [{"type": "test_enemy_script"}]}]})");
  // The panel is inactive in the scene text, so showing it is what turns the camera on, without a
  // frame being run.
  s.obj("fail_panel")->set_active(true);
  EXPECT_TRUE(s.get<eng::Camera>("cam")->enabled());

  std::set<std::string> seen;
  // Each showing draws a picture anew. With three equally likely pictures, 30 draws miss one with
  // a chance of about 3 * (2/3)^30, or 0.00002, and the world's fixed default seed makes the
  // result repeatable.
  for (int i = 0; i < 30; ++i) {
    s.obj("tip")->set_active(true);
    seen.insert(s.get<eng::Image>("tip")->sprite.name);
    s.obj("tip")->set_active(false);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"hud_coin", "hud_star", "hud_skull"}));

  s.w.send_message(s.obj("switcher"), eng::Name("texture_is"), eng::Value(3));
  // The whole list is compared, so the number must be passed on once, and to the board alone.
  EXPECT_EQ(heard, (std::vector<std::string>{"board:change_tex 3"}));
  s.w.send_message(s.obj("dummy"), eng::Name("damage"), eng::Value(40));
  EXPECT_TRUE(eng::logging::captured_contains("I got damage"));
}

TEST(OutlineStore, EachShowingRestartsTheRainbowFromItsStart) {
  // Speed and intensity are set in the scene so that the end of the test can tell whether they
  // survive a hiding and showing.
  SceneWorld s(R"({"objects": [{"name": "item", "components": [{"type": "Image", "color": [0.2, 0.4, 0.6, 0.8]},
    {"type": "outlineStore"}, {"type": "rainbow_plasma", "speed": 0.25, "intensity": 1}]}]})");
  s.frames(60);
  auto* fx = s.get<rainbow_plasma>("item");
  EXPECT_NEAR(fx->elapsed, 1, 1e-4f);
  auto* img = s.get<eng::Image>("item");
  // The expected colour comes from the effect's own static function: 1 s at 0.25 turns a second is
  // a quarter of the colour circle. The image's opacity of 0.8 is not touched.
  eng::Color green_ish = rainbow_plasma::hue_at(1, 0.25f);  // a quarter turn: past yellow
  EXPECT_NEAR(img->color.g, green_ish.g, 1e-4f);
  EXPECT_FLOAT_EQ(img->color.a, 0.8f);

  s.obj("item")->set_active(false);
  // The effect overwrites the image's colour while it runs, so hiding must put the original back,
  // or the next showing would start from a rainbow colour.
  EXPECT_FLOAT_EQ(img->color.r, 0.2f);  // the picture's own colour while hidden
  s.obj("item")->set_active(true);
  s.frames(1);
  std::vector<rainbow_plasma*> effects;
  s.obj("item")->get_components(effects);
  // Showing the item again must leave exactly one effect: a second one would write to the same
  // image.
  ASSERT_EQ(effects.size(), 1u);
  // The time restarts, here at one frame, while the configured speed and intensity carry over.
  EXPECT_NEAR(effects[0]->elapsed, 1.f / 60, 1e-5f);
  EXPECT_FLOAT_EQ(effects[0]->speed, 0.25f);
  EXPECT_FLOAT_EQ(effects[0]->intensity, 1);
}

TEST(EnvComponentToner, DropsShadowsAndMeshCollidersAcrossTheScene) {
  // The toner sits on an object of its own, so the changes to "rock" and "house" show that it
  // works on the whole scene. The rock has two kinds of collider to show which one goes.
  SceneWorld s(R"({"objects": [
    {"name": "toner", "components": [{"type": "env_component_toner"}]},
    {"name": "rock", "components": [{"type": "MeshRenderer"}, {"type": "MeshCollider"}, {"type": "BoxCollider"}]},
    {"name": "house", "components": [{"type": "MeshRenderer", "receive_shadows": true}]}]})");
  s.frames(1);
  for (const char* n : {"rock", "house"}) {
    auto* r = s.get<eng::MeshRenderer>(n);
    EXPECT_FALSE(r->cast_shadows) << n;
    EXPECT_FALSE(r->receive_shadows) << n;
  }
  // The mesh collider is removed from the object, not just disabled, and the box collider stays.
  EXPECT_EQ(s.get<eng::MeshCollider>("rock"), nullptr);
  EXPECT_NE(s.get<eng::BoxCollider>("rock"), nullptr);
}

TEST(AnimatedScenery, SlowClipAndScopeFade) {
  // "idle" comes first in the list and the player may start by itself, so the behaviour has to
  // replace it with "wave". The fade has no overlay here and must still play its clip.
  SceneWorld s(R"({"objects": [
    {"name": "flag", "components": [{"type": "AnimationPlayer", "clips": [{"name": "idle"}, {"name": "wave", "loop": true}]},
                                    {"type": "animation_acc_time", "animation_name": "wave"}]},
    {"name": "fade", "tag": "fade", "components": [
      {"type": "AnimationPlayer", "play_automatically": false, "clips": [{"name": "fade_anim", "length": 0.5}]},
      {"type": "fade", "anim_name": "fade_anim"}]}]})");
  s.frames(1);
  auto* flag = s.get<eng::AnimationPlayer>("flag");
  EXPECT_TRUE(flag->is_playing(eng::Name("wave")));
  EXPECT_FALSE(flag->is_playing(eng::Name("idle")));
  // The speed is changed on the state of this one clip.
  EXPECT_FLOAT_EQ(flag->state(eng::Name("wave"))->speed, 0.3f);
  auto* fader = s.get<eng::AnimationPlayer>("fade");
  EXPECT_FALSE(fader->is_playing());
  // The fade is found by its tag, and the message alone starts the clip, since automatic play is
  // off.
  s.w.send_message(s.w.find_with_tag(eng::Name("fade")), eng::Name("fade_in"));
  EXPECT_TRUE(fader->is_playing(eng::Name("fade_anim")));
}

}  // namespace
}  // namespace ambienttest
