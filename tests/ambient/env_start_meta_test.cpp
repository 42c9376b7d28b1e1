// The level's sky, ambient light and fog chosen by env_start_meta.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "ambient/env_start_meta.h"
#include "ambient_probe.h"
#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace ambienttest {
namespace {

// Three skies (sky_0..sky_2, told apart by "_Exposure") with one colour each;
// entries by level: level 1 -> sky 2, level 2 -> -1, level 3 -> sky 0.
std::string look_scene(int type, bool with_env, const char* extra = "") {
  std::string s = R"({"objects": [
    {"name": "look", "components": [{"type": "RenderSettings", "fog_density": 0.5, "skybox": {"shader": "sky"}}]},
    {"name": "sun", "components": [{"type": "Light", "color": [1, 1, 1]}]},
    {"name": "env_root", "tag": ")" + std::string(with_env ? "env" : "Untagged") + R"(", "components": [
      {"type": "env_start_meta", "start_effects_type": )" + std::to_string(type) + R"(,
       "skyboxes": [{"shader": "sky", "_Exposure": 0}, {"shader": "sky", "_Exposure": 1}, {"shader": "sky", "_Exposure": 2}],
       "ambient_color": [[0.1, 0, 0], [0.2, 0, 0], [0.3, 0, 0]],
       "public_seq_array": [0, 2, -1, 0], "random_after_no": 2, "dir_light": {"ref": "sun"})" + extra + R"(}]}]})";
  return s;
}

struct Look {
  int sky = -1;  // index of the sky now in use, -1: the scene's own
  float red = 0, fog_red = 0, density = 0, sun_red = 0;
};

Look run_look(int type, int level, bool with_env = true, const char* extra = "", uint64_t seed = 1) {
  GameManager::level_no = level;
  SceneWorld s(look_scene(type, with_env, extra).c_str(), seed);
  s.frames(1);
  Look out;
  auto& rs = *eng::RenderSettings::find(s.w);
  if (rs.skybox && rs.skybox->has_property(eng::prop::exposure))
    out.sky = static_cast<int>(rs.skybox->get_float(eng::prop::exposure));
  out.red = rs.ambient_light.r;
  out.fog_red = rs.fog_color.r;
  out.density = rs.fog_density;
  out.sun_red = s.get<eng::Light>("sun")->color.r;
  GameManager::level_no = 0;
  return out;
}

TEST(EnvStartMeta, PicksTheLevelsSkyByType) {
  struct Case {
    int type, level, sky;  // sky -1: a random one
  };
  for (Case c : {Case{1, 1, 2}, Case{1, 3, -1},  // level 3 is past random_after_no
                 Case{2, 1, 2}, Case{2, 3, 0}, Case{2, 9, -1}}) {
    Look l = run_look(c.type, c.level);
    if (c.sky >= 0) {
      EXPECT_EQ(l.sky, c.sky) << "type " << c.type << " level " << c.level;
    }
    ASSERT_GE(l.sky, 0);
    EXPECT_NEAR(l.red, 0.1f * (l.sky + 1), 1e-6f) << "ambient follows the sky";
    EXPECT_NEAR(l.fog_red, l.red, 1e-6f);
    EXPECT_NEAR(l.sun_red, c.type == 1 ? l.red : 1.f, 1e-6f) << "only type 1 tints the sun";
  }
}

TEST(EnvStartMeta, TypeTwoWithMinusOneForTheLevelDrawsEverySkyAtRandom) {
  std::set<int> skies;
  for (uint64_t seed = 1; seed <= 40; ++seed) skies.insert(run_look(2, 2, true, "", seed).sky);
  EXPECT_EQ(skies, (std::set<int>{0, 1, 2}));
}

TEST(EnvStartMeta, FogDensityIsDrawnThenSettledInAMissionExceptForTypeTwo) {
  std::set<float> drawn;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    Look l = run_look(2, 1, true, "", seed);
    EXPECT_GE(l.density, 0.002f);
    EXPECT_LE(l.density, 0.003f);
    drawn.insert(l.density);
  }
  EXPECT_GT(drawn.size(), 5u);
  EXPECT_FLOAT_EQ(run_look(0, 1).density, 0.002f);  // types 0 and 1 in a mission: the initial value
  EXPECT_FLOAT_EQ(run_look(1, 1).density, 0.002f);
  float outside = run_look(1, 1, /*with_env=*/false).density;  // no "env": the drawn value stands
  EXPECT_GE(outside, 0.002f);
  EXPECT_LE(outside, 0.003f);

  Look kept = run_look(1, 1, true, R"(, "fog_value": true)");
  EXPECT_FLOAT_EQ(kept.density, 0.5f);  // the scene's own fog
  EXPECT_FLOAT_EQ(kept.fog_red, 0.5f);
  EXPECT_NEAR(kept.red, 0.3f, 1e-6f);   // the light still changes
}

TEST(EnvStartMeta, OtherTypesAndShortListsLeaveWhatTheyCannotReach) {
  Look none = run_look(5, 1);
  EXPECT_EQ(none.sky, -1);
  EXPECT_FLOAT_EQ(none.density, 0.5f);

  eng::logging::clear_capture();
  // Level 1's entry points at a fourth sky that does not exist.
  GameManager::level_no = 1;
  SceneWorld s(look_scene(1, true, R"(, "public_seq_array": [0, 3])").c_str());
  s.frames(1);
  GameManager::level_no = 0;
  auto& rs = *eng::RenderSettings::find(s.w);
  EXPECT_FALSE(rs.skybox->has_property(eng::prop::exposure));
  EXPECT_FLOAT_EQ(rs.fog_density, 0.5f);
  EXPECT_TRUE(eng::logging::captured_contains("sky 3 is not in its list of 3 skies"));
}

}  // namespace
}  // namespace ambienttest
