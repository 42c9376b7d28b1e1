// The mix as the player hears it: radio lines over the music, each
// environment's own wind and echo, impacts and soldiers where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/animals_sfx.h"
#include "audio/interactive_sound_player.h"
#include "sound_fixture.h"

namespace {

using soundtest::SoundFixture;

// RMS level of a clip in dB of full scale, played at volume scale `scale`.
double heard_db(const eng::AudioClipRef& c, double scale) {
  std::vector<float> s;
  EXPECT_TRUE(c && eng::decode_all(*c, s)) << (c ? c->name : "no clip");
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  double rms = s.empty() ? 0 : std::sqrt(sum / double(s.size()));
  return 20 * std::log10(std::max(rms * scale, 1e-9));
}

TEST_F(SoundFixture, RadioLinesSitAtLeastSixDecibelsOverTheMusic) {
  // The music and the voices both follow their stored levels, 0.5 each at
  // first; what differs is the files and the scale each line is played at.
  double music = -200;
  for (const char* track : {"music_menu", "music_calm", "music_combat"})
    music = std::max(music, heard_db(eng::load_clip(w, track), 1));
  eng::SceneObject* o = w.instantiate(w.prefab("interactive_sound"));
  ASSERT_TRUE(o);
  auto* p = o->get_component<interactive_sound_player>();
  ASSERT_TRUE(p);
  struct Line {
    eng::AudioClipRef clip;
    double scale;
  };
  std::vector<Line> lines;
  for (auto* list : {&p->mans_left, &p->golden_bullet, &p->kill_them_all, &p->you_are_spotted,
                     &p->generic_mission_fail, &p->wave_sounds})
    for (auto& c : *list)
      if (c) lines.push_back({c, p->generic_vol});  // men_left has no line for nobody
  for (auto& c : p->mission_accom) lines.push_back({c, 1});
  for (auto& c : p->random_vocals) lines.push_back({c, interactive_sound_player::kChatterVolume});
  for (auto* c : {&p->head_shot, &p->looser, &p->request_air_support, &p->under_heavy_fire})
    if (*c) lines.push_back({*c, 1});
  for (auto* c : {&p->open_fire, &p->shoot_for_head, &p->try_again, &p->try_some_time, &p->you_are_notgood,
                  &p->you_not_forjob})
    if (*c) lines.push_back({*c, p->generic_vol});
  ASSERT_GT(lines.size(), 20u);
  for (const Line& l : lines) {
    ASSERT_TRUE(l.clip);
    EXPECT_GE(heard_db(l.clip, l.scale) - music, 6.0) << l.clip->name << " is drowned by the music";
  }
}

TEST_F(SoundFixture, EachEnvironmentPlaysItsOwnWindAndEcho) {
  struct Place {
    const char* prefab;
    const char* ambience;
  } places[] = {{"env_1", "amb_desert"}, {"env_2", "amb_harbour"}, {"env_3", "amb_mountain"}};
  std::vector<float> delays;
  for (const Place& pl : places) {
    eng::SceneObject* env = w.instantiate(w.prefab(pl.prefab));
    ASSERT_TRUE(env) << pl.prefab;
    step();
    auto* s = env->get_component<eng::AudioSource>();
    ASSERT_TRUE(s) << pl.prefab;
    EXPECT_EQ(heard(s), (soundtest::Heard{{pl.ambience, 1.f}})) << pl.prefab;
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, GameManager1::sound_volume) << "the wind follows the effect level";
    EXPECT_TRUE(eng::load_clip(w, pl.ambience)->streamed());
    delays.push_back(audio->echo().delay);
    EXPECT_GT(audio->echo().delay, 0.f) << pl.prefab;
    w.destroy(env);
    step();
    EXPECT_EQ(audio->echo().delay, 0.f) << "the echo goes with its place";
  }
  std::sort(delays.begin(), delays.end());
  EXPECT_TRUE(std::adjacent_find(delays.begin(), delays.end()) == delays.end()) << "three different echoes";
}

TEST_F(SoundFixture, EachImpactSoundsItsMaterialWhereItLandsForTheWholeSound) {
  struct Hit {
    const char* effect;
    const char* clip;
  } hits[] = {{"effect_metal", "impact_metal"}, {"effect_sand", "impact_sand"}, {"effect_wood", "wood_hit"},
              {"effect_concrete", "impact_concrete"}, {"effect_water", "impact_water"},
              {"effect_blood_hit", "bullet_hit"}};
  for (const Hit& h : hits) {
    eng::SceneObject* fx = w.instantiate(w.prefab(h.effect), {3, 0, 40}, {});
    ASSERT_TRUE(fx) << h.effect;
    auto* s = fx->get_component<eng::AudioSource>();
    ASSERT_TRUE(s) << h.effect;
    step();
    EXPECT_EQ(heard(s), (soundtest::Heard{{h.clip, 1.f}})) << h.effect;
    EXPECT_EQ(s->spatial_blend, 1.f) << h.effect;
    // The effect object outlives its sound (it goes away on its own).
    eng::Ref<eng::AudioSource> ref(s);
    step_seconds(float(eng::load_clip(w, h.clip)->length()) - 0.05f);
    EXPECT_TRUE(ref.get() && ref->is_playing()) << h.effect << " cut its own sound short";
    step_seconds(1.5f);
    EXPECT_FALSE(ref.get()) << h.effect << " stays behind";
  }
}

TEST_F(SoundFixture, EverySoldierIsHeardFromWhereHeStands) {
  // Both designs and the prefabs made from them: the voice and the death cry
  // are placed in the world, still heard from the farthest firing points.
  for (const char* name : {"soldier_ragdoll", "soldier_simple", "soldier", "soldier_active", "soldier_tower",
                           "soldier_wave", "soldier_wander", "paratrooper", "paratrooper_tower"}) {
    eng::SceneObject* o = w.instantiate(w.prefab(name), {3, 0, 40}, {});
    ASSERT_TRUE(o) << name;
    auto* sfx = o->get_component_in_children<AnimalsSFX>(true);
    ASSERT_TRUE(sfx) << name;
    auto* s = sfx->object()->get_component<eng::AudioSource>();
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(s->spatial_blend, 1.f) << name;
    EXPECT_GE(s->max_distance, 200.f) << name;
    EXPECT_GE(s->min_distance, 5.f) << name;
  }
}

}  // namespace
