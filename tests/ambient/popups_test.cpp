// Pop-ins that grow along a curve, slide-ins that move along one, and the
// scope's screen fade.
#include <gtest/gtest.h>

#include <vector>

#include "../startup/game_test_world.h"
#include "ads/custom_interstitial.h"
#include "ambient/curve_move.h"
#include "ambient/fade.h"
#include "ambient/popup_scaling.h"
#include "ambient/popup_scaling_disable.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "startup/game_manager1.h"

namespace {

using gametest::GameWorld;

// Counts the frames until `done` holds (at most `limit`).
template <class F>
int frames_until(GameWorld& g, F done, int limit = 400) {
  // The condition is tested before the first step, so one that already holds gives 0. Running out
  // of frames is not a failure here: the limit is returned, and the caller's next expectation has
  // to catch it.
  int n = 0;
  while (!done() && n < limit) {
    g.frames(1);
    ++n;
  }
  return n;
}

// "reward" sets its own scales and "banner" keeps the defaults, so the two classes can be compared
// side by side in one world.
constexpr const char* kPopups = R"({"objects": [
  {"name": "reward", "components": [{"type": "popup_scaling", "initial_scale_factor": 0.2, "final_scale_factor": 1.5,
                                     "next_obj": [{"ref": "reward_ok"}]}]},
  {"name": "reward_ok"},
  {"name": "banner", "components": [{"type": "popup_scaling_disable", "next_obj": [{"ref": "banner_ok"}]}]},
  {"name": "banner_ok"}
]})";

TEST(PopupScaling, GrowsToItsFinalScaleAndRevealsTheNextObjectsAtTheEnd) {
  GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(kPopups, "popups"));
  g.frames(1);
  // Both follow-up objects are active in the scene text, so finding them inactive shows that the
  // pops hid them.
  EXPECT_FALSE(g.obj("reward_ok")->active_self());
  EXPECT_FALSE(g.obj("banner_ok")->active_self());
  auto* reward = g.find<popup_scaling>("reward");
  auto* banner = g.find<popup_scaling_disable>("banner");
  // The banner gains 1/60 a frame and reveals its object at 0.5, hence about 30 frames. The upper
  // bound of 0.55 allows three frames of overshoot.
  int shown_early = frames_until(g, [&] { return g.obj("banner_ok")->active_self(); });
  EXPECT_GE(banner->incrementStep, 0.5f);
  EXPECT_LT(banner->incrementStep, 0.55f);
  EXPECT_FALSE(g.obj("reward_ok")->active_self()) << "a plain pop-in reveals only at the end";
  EXPECT_NEAR(shown_early, 30, 2);
  frames_until(g, [&] { return g.obj("reward_ok")->active_self(); });
  EXPECT_GE(reward->incrementStep, 1);
  EXPECT_NEAR(g.obj("reward")->local_scale().x, 1.5f, 0.01f);
  // The wait above was for the reward alone; the banner has to have completed its own growth, to
  // scale 1, in the same frames.
  EXPECT_NEAR(g.obj("banner")->local_scale().y, 1.f, 0.01f);

  // Shown again later: the pop starts over from the initial scale.
  g.obj("reward_ok")->set_active(true);
  g.obj("reward")->set_active(false);
  g.obj("reward")->set_active(true);
  // No frame runs between the toggles and these checks, so showing the object must itself reset
  // the step and the scale and hide the follow-up again.
  EXPECT_FLOAT_EQ(reward->incrementStep, 0);
  EXPECT_FLOAT_EQ(g.obj("reward")->local_scale().z, 0.2f);
  EXPECT_FALSE(g.obj("reward_ok")->active_self());
}

TEST(PopupScaling, FinishesOnAPausedScreen) {
  GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(kPopups, "popups"));
  g->set_time_scale(0);
  g.frames(1);
  // The added 1 is the frame already run above. At 0.03 a frame the step passes 1 on frame 34, so
  // the bound of 36 leaves two spare.
  int n = 1 + frames_until(g, [&] { return g.obj("reward_ok")->active_self(); });
  EXPECT_LE(n, 36);  // 0.03 a frame
  EXPECT_NEAR(g.obj("reward")->local_scale().x, 1.5f, 0.01f);
}

TEST(PopupScaling, ASoundPacedPopMarksTheSoundsEndWithAnEffect) {
  GameWorld g;
  // The volume is a static shared with other tests, so a local object puts it back to 0 even when
  // an ASSERT returns early.
  struct SoundOn {
    SoundOn() { GameManager1::sound_volume = 1; }
    ~SoundOn() { GameManager1::sound_volume = 0; }
  } sound_on;
  g->add_prefab_from_text("pop_spark", R"({"objects": [{"name": "pop_spark"}]})");
  // "star" gives no place for its effect and "coin" gives x 7 and y 8, which covers both ways of
  // placing it.
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
    {"name": "star", "position": [3, 4, 0], "components": [{"type": "AudioSource"},
      {"type": "popup_scaling", "is_sound_depended": true, "hit_sound": "blast_hit", "sound_end_effect": "pop_spark"}]},
    {"name": "coin", "position": [1, 2, 0], "components": [{"type": "AudioSource"},
      {"type": "popup_scaling_disable", "is_sound_depended": true, "hit_sound": "blast_hit", "sound_end_effect": "pop_spark",
       "instantiate_x_pos": 7, "instantiate_y_pos": 8}]}]})", "sound pop"));
  g.frames(1);
  auto* star = g.find<popup_scaling>("star");
  const float len = float(eng::load_clip(*g, "blast_hit")->length());
  // The pop takes its duration from the clip, so the step rises by 1 / length a second until the
  // mark.
  EXPECT_NEAR(star->sound_time, len, 1e-3f);
  auto* audio = g->system<eng::AudioSystem>();
  std::vector<eng::AudioSystem::VoiceInfo> voices;
  audio->voices_of(*g.find<eng::AudioSource>("star"), voices);
  EXPECT_EQ(voices.size(), 1u);

  // 0.3 of the way through the sound.
  int n = frames_until(g, [&] { return star->once; });
  // Reaching 0.3 takes 0.3 * length seconds, times 60 for frames: a clip of 1 s would give 18.
  EXPECT_NEAR(n, 0.3f * len * 60, 1);
  voices.clear();
  audio->voices_of(*g.find<eng::AudioSource>("star"), voices);
  // The first voice is still sounding at this point, so the repeat makes two.
  EXPECT_EQ(voices.size(), 2u) << "the hit sound again";
  std::vector<eng::SceneObject*> sparks;
  for (eng::SceneObject* r : g->roots())
    if (r->name() == "pop_spark") sparks.push_back(r);
  // Both pops use the same clip and so reach the mark together, giving one effect from each.
  ASSERT_EQ(sparks.size(), 2u);
  std::vector<eng::Vec3> at{sparks[0]->position(), sparks[1]->position()};
  // The order of the roots is not relied on, so each position is looked for in the pair. The
  // effect takes x and y from the star or from the configured values, but z is -22 in both cases.
  EXPECT_NE(std::find(at.begin(), at.end(), eng::Vec3{3, 4, -22}), at.end());
  EXPECT_NE(std::find(at.begin(), at.end(), eng::Vec3{7, 8, -22}), at.end());
  voices.clear();
  audio->voices_of(*g.find<eng::AudioSource>("coin"), voices);
  EXPECT_EQ(voices.size(), 1u) << "the disabling pop plays its sound once";
  // From then on at speed 1: the remaining 0.7 takes 0.7 s.
  n = frames_until(g, [&] { return star->incrementStep >= 1; });
  EXPECT_NEAR(n, 42, 2);
}

TEST(PopupScaling, ASoundPacedPopWithTheSoundOffStillEnds) {
  GameWorld g;
  GameManager1::sound_volume = 0;  // nothing plays, so there is no sound length to pace by
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [{"name": "star", "components": [{"type": "AudioSource"},
    {"type": "popup_scaling", "is_sound_depended": true, "hit_sound": "blast_hit"}]}]})", "silent pop"));
  // Paused frames come first: with no elapsed time and no sound length, pacing by time over length
  // would be 0 / 0, and a NaN step would never pass the check for 1. The 70 normal frames then add
  // 70 / 60 = 1.17 s, enough for a pop that runs at speed 1.
  g->set_time_scale(0);
  g.frames(40);
  g->set_time_scale(1);
  g.frames(70);
  EXPECT_GE(g.find<popup_scaling>("star")->incrementStep, 1);
  EXPECT_NEAR(g.obj("star")->local_scale().x, 1, 0.01f);
}

// The panel is placed where it should end up, not where it starts. "rate_us" begins inactive,
// since an active one would hold the slide from the first frame.
constexpr const char* kSlide = R"({"objects": [
  {"name": "panel", "position": [40, 10, 0], "components": [{"type": "curveMove", "next_obj": [{"ref": "panel_btn"}],
                                                             "rateUs": {"ref": "rate_us"}}]},
  {"name": "panel_btn"},
  {"name": "rate_us", "active": false}
]})";

TEST(CurveMove, SlidesInFromTheSideAndShowsItsButtonsOnTheWay) {
  GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(kSlide, "slide"));
  eng::SceneObject* panel = g.obj("panel");
  auto* slide = g.find<curveMove>("panel");
  // The target is taken from the placed position before any frame runs; read after the jump to the
  // left, it would be wrong.
  EXPECT_EQ(slide->targetToReach, (eng::Vec3{40, 10, 0}));
  g.frames(1);
  // The jump leads to 40 - 200 = -160, so the bound leaves the first frame 10 units of travel.
  EXPECT_LT(panel->local_position().x, -150);  // jumped 200 to the left, then moved a little
  EXPECT_FALSE(g.obj("panel_btn")->active_self());
  frames_until(g, [&] { return g.obj("panel_btn")->active_self(); });
  EXPECT_GE(slide->incrementStep, 0.4f);
  EXPECT_LT(slide->incrementStep, 0.45f);
  frames_until(g, [&] { return slide->incrementStep >= 1; });
  // The frame after the step reaches 1 must leave the panel on its target.
  g.frames(1);
  EXPECT_NEAR(panel->local_position().x, 40, 0.05f);
  EXPECT_FLOAT_EQ(panel->local_position().y, 10);

  // The rate-us prompt on top holds the slide where it is.
  panel->set_active(false);
  panel->set_active(true);
  // The prompt appears after the panel is shown again but before a frame runs, so the restarted
  // slide is held at step 0.
  g.obj("rate_us")->set_active(true);
  float x = panel->local_position().x;
  g.frames(20);
  EXPECT_FLOAT_EQ(panel->local_position().x, x);
  EXPECT_FLOAT_EQ(slide->incrementStep, 0);
  g.obj("rate_us")->set_active(false);
  // So does the cross-promotion interstitial while it is on screen.
  Custom_Interstitial::custom_ins_started = true;
  g.frames(20);
  EXPECT_FLOAT_EQ(panel->local_position().x, x);
  Custom_Interstitial::custom_ins_started = false;
  g.frames(90);
  EXPECT_NEAR(panel->local_position().x, 40, 0.05f);
}

TEST(CurveMove, OnAPausedScreenCompletesWithinFortyFrames) {
  GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(kSlide, "slide"));
  // Scaled time stands still from the first frame, so the slide can progress only if each frame
  // counts by itself.
  g->set_time_scale(0);
  g.frames(40);
  EXPECT_NEAR(g.obj("panel")->local_position().x, 40, 0.01f);
  EXPECT_TRUE(g.obj("panel_btn")->active_self());
}

TEST(ScopeFade, EachSwitchOfTheScopeDarkensTheViewWhichClearsOverTheClip) {
  GameWorld g;
  // The panel is given an opacity of 0.3 so that the check for 0 below proves the fade cleared it.
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
    {"name": "fade", "tag": "fade", "components": [{"type": "Panel", "color": [0, 0, 0, 0.3]},
      {"type": "AnimationPlayer", "play_automatically": false, "clips": [{"name": "fade_anim", "length": 0.5}]},
      {"type": "fade", "anim_name": "fade_anim", "overlay": {"ref": "fade"}}]}]})", "fade"));
  g.frames(1);
  auto* fader = g.find<eng::AnimationPlayer>("fade");
  auto* dark = g.find<eng::Panel>("fade");
  EXPECT_FALSE(fader->is_playing());
  EXPECT_FLOAT_EQ(dark->color.a, 0) << "clear until the scope moves";
  // The second round shows that a finished fade can be started again from full darkness.
  for (const char* when : {"scope up", "scope down"}) {
    g->send_message(g->find_with_tag(eng::Name("fade")), eng::Name("fade_in"));
    EXPECT_TRUE(fader->is_playing(eng::Name("fade_anim"))) << when;
    g.frames(1);
    // One frame is 1/60 s of a 0.5 s clip, which is 1/30 of the way, and the opacity falls from 1
    // by that share. After 15 frames, 0.25 s, it is at half.
    EXPECT_NEAR(dark->color.a, 1 - 1.f / 30, 1e-3f) << when;
    g.frames(14);
    EXPECT_NEAR(dark->color.a, 0.5f, 1e-3f) << when;
    // This makes 31 frames in all, one more than the clip's 30, so the clip has ended and the view
    // must be fully clear.
    g.frames(16);
    EXPECT_FALSE(fader->is_playing()) << when;
    EXPECT_FLOAT_EQ(dark->color.a, 0) << when;
    EXPECT_FLOAT_EQ(dark->color.r, 0) << "only the opacity changes";
  }
}

}  // namespace
