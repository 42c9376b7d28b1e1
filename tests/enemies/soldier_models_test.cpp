// The soldier models of data/models against what the game asks of them: a clip
// for every state and clip the soldier prefabs can play, the ragdoll's bone
// names, the budgets, the camouflage textures; and a soldier dressed for the
// map it stands on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "enemies/camouflage.h"
#include "platform/animation.h"
#include "platform/render/model.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;

const char* const k_ragdoll_bones[] = {"pelvis",  "spine",       "head",   "upper_arm_l",
                                       "forearm_l", "upper_arm_r", "forearm_r", "thigh_l",
                                       "shin_l",  "thigh_r",     "shin_r", "muzzle"};

struct SoldierModel {
  const char* model;
  const char* texture;                   // its atlas; camouflage adds _desert, ...
  std::vector<const char*> controllers;  // Animator controllers whose states it plays
  std::vector<const char*> clips;        // AnimationPlayer clips it plays
};

const SoldierModel k_models[] = {
    {"soldier_ragdoll", "soldier_ragdoll", {"soldier_nav", "soldier_route", "soldier_wave"}, {}},
    {"paratrooper_tower", "soldier_ragdoll", {"soldier_route"}, {}},
    {"soldier_wave", "soldier_ragdoll", {"soldier_wave"}, {}},
    {"soldier_simple",
     "soldier_simple",
     {},
     {"idle", "walk", "aim", "hit", "death", "fire", "blast_death", "run", "seated", "seated_fire",
      "seated_death"}},
    {"paratrooper", "soldier_simple", {}, {"idle", "aim", "hit", "death", "fire", "blast_death", "parachute"}},
};

// Triangles of the near form (suffix "") or of the distant forms named NAME + suffix.
size_t triangles(const eng::Model& m, std::string_view suffix) {
  size_t n = 0;
  for (const eng::ModelNode& node : m.nodes) {
    if (node.mesh < 0 || (suffix.empty() ? node.far_form : !node.name.ends_with(suffix))) continue;
    for (const eng::ModelPrimitive& p : m.meshes[size_t(node.mesh)].primitives) n += p.index_count / 3;
  }
  return n;
}

TEST(SoldierModels, EveryModelHasTheClipsBonesBudgetsAndTexturesTheGameUses) {
  const std::string data = SNIPER_SOURCE_DATA_DIR;
  for (const SoldierModel& s : k_models) {
    SCOPED_TRACE(s.model);
    eng::ModelRef m = eng::load_model(data, s.model);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->skins.size(), 1u);
    size_t bones = m->skins[0].joints.size();
    EXPECT_GE(bones, 18u);
    EXPECT_LE(bones, 30u);
    for (const char* b : k_ragdoll_bones) EXPECT_GE(m->find_node(b), 0) << b;

    std::set<std::string> wanted(s.clips.begin(), s.clips.end());
    for (const char* c : s.controllers) {
      eng::AnimatorControllerRef ctl = eng::load_animator_controller(data, c);
      ASSERT_TRUE(ctl) << c;
      for (const auto& st : ctl->states) wanted.insert(std::string(st.name.str()));
    }
    for (const std::string& c : wanted) EXPECT_GE(m->find_clip(eng::Name(c)), 0) << "clip " << c;

    // Near, distant (about 1k) and tiny (a few hundred: what a field of soldiers draws).
    size_t near = triangles(*m, ""), far = triangles(*m, "_lod1"), tiny = triangles(*m, "_lod2");
    EXPECT_GE(near, 3000u);
    EXPECT_LE(near, 6000u);
    EXPECT_GE(far, 600u);
    EXPECT_LE(far, 1200u);
    EXPECT_GE(tiny, 150u);
    EXPECT_LE(tiny, 400u);

    for (const char* suffix : {"", "_desert", "_harbour", "_mountain"})
      EXPECT_TRUE(fs::exists(data + "/models/textures/" + s.texture + suffix + ".png")) << suffix;
  }
}

TEST(Camouflage, TheEnvironmentsNamePicksTheTexture) {
  camouflage c;
  c.texture = "soldier_ragdoll";
  struct Case {
    const char* env;
    const char* texture;
  };
  for (Case k : {Case{"env_1", "soldier_ragdoll_desert"}, Case{"env_1_assault", "soldier_ragdoll_desert"},
                 Case{"env_2", "soldier_ragdoll_harbour"}, Case{"env_3", "soldier_ragdoll_mountain"},
                 Case{"range", ""}, Case{"", ""}})
    EXPECT_EQ(c.texture_for(k.env), k.texture) << k.env;
  // The longer of two matching names wins; a soldier without an atlas keeps his own.
  c.environments = {"env_1", "env_10"};
  c.suffixes = {"desert", "snow"};
  EXPECT_EQ(c.texture_for("env_10_assault"), "soldier_ragdoll_snow");
  c.texture.clear();
  EXPECT_EQ(c.texture_for("env_1"), "");
}

// A soldier placed in the harbour wears its camouflage; his primitive body is
// hidden behind the model, and his head collider stays on the model's head.
TEST(Camouflage, ASoldierOnAMapWearsItsTextureAndHisHeadStaysOnTheModel) {
  eng::World w{[] {
    eng::WorldConfig cfg;
    cfg.data_dir = SNIPER_SOURCE_DATA_DIR;
    return cfg;
  }()};
  eng::install_services(w, {});
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "env_2", "tag": "env", "components": [{"type": "BoxCollider", "size": [40, 1, 40]}],
     "position": [0, -0.5, 0]},
    {"prefab": "soldier_nav", "name": "guard", "position": [3, 0, 5]}]})",
                                    "harbour"));
  for (int i = 0; i < 10; ++i) w.step(1.f / 60.f);
  eng::SceneObject* guard = w.find("guard");
  ASSERT_NE(guard, nullptr);
  auto* skin = guard->get_component<eng::SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->model_texture, "soldier_ragdoll_harbour");
  ASSERT_NE(skin->drawn_model(), nullptr);
  EXPECT_FALSE(w.find("guard/pelvis/spine/mesh")->active_self());
  EXPECT_FALSE(w.find("guard/pelvis/spine/head/mesh")->active_self());

  const eng::Model& m = *skin->drawn_model();
  int head = m.find_node("head");
  ASSERT_GE(head, 0);
  eng::Vec3 joint = guard->transform_point(skin->node_globals()[size_t(head)].transform_point(eng::Vec3::zero()));
  eng::Vec3 collider = w.find("guard/pelvis/spine/head")->position();
  // The head bone starts at the neck; the collider sits 0.12 above it, at the
  // middle of the head.
  EXPECT_LT(eng::distance(collider, joint), 0.2f);
  EXPECT_GT(collider.y, 1.5f);
}

// The prefabs against the models: every part naming a model finds the file and
// its node, and every soldier, vehicle and weapon of the game is drawn from a
// model (its primitives only the fallback).
TEST(PrefabModels, EveryPartFindsItsModelAndNodeAndNoSoldierVehicleOrWeaponIsLeftPrimitive) {
  const std::string data = SNIPER_SOURCE_DATA_DIR;
  std::set<std::string> with_model;
  for (const auto& entry : fs::directory_iterator(data + "/prefabs")) {
    std::ifstream in(entry.path());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
    ASSERT_FALSE(j.is_discarded()) << entry.path();
    std::string prefab = entry.path().stem().string();
    // Every object of the tree, and the fields a derived prefab sets.
    std::vector<const nlohmann::json*> todo{&j};
    while (!todo.empty()) {
      const nlohmann::json& o = *todo.back();
      todo.pop_back();
      if (o.is_array()) {
        for (const auto& e : o) todo.push_back(&e);
        continue;
      }
      if (!o.is_object()) continue;
      if (o.contains("model") && o["model"].is_string()) {
        std::string model = o["model"].get<std::string>();
        eng::ModelRef m = eng::load_model(data, model);
        EXPECT_TRUE(m) << prefab << ": " << model;
        if (m && o.contains("model_node")) {
          EXPECT_GE(m->find_node(o["model_node"].get<std::string>()), 0)
              << prefab << ": " << model << " has no node " << o["model_node"];
        }
        with_model.insert(prefab);
      }
      for (const auto& [k, v] : o.items())
        if (v.is_object() || v.is_array()) todo.push_back(&v);
    }
  }
  for (const char* p : {"soldier_ragdoll", "soldier_simple", "soldier_wave", "paratrooper",
                        "paratrooper_tower", "helicopter", "tutorial_helicopter", "humvee",
                        "humvee_wreck", "air_strike_jet", "boat", "car", "waypoint_flyer", "bird",
                        "gull", "sniper_1", "sniper_2", "assault_rifle", "machine_gun",
                        "rocket_launcher"})
    EXPECT_TRUE(with_model.count(p)) << p << " is drawn from primitives only";
}

}  // namespace
