// Models: glTF import (frames, meshes, textures, skins, clips), poses and
// skinning matrices, skinned renderers driven by animators and players,
// animation events, the ragdoll taking the animated pose, bad files falling
// back; and (with a display) models drawn by the GL renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <filesystem>
#include <fstream>

#include "model_fixture.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/world.h"

namespace fs = std::filesystem;
using eng::Mat4;
using eng::Quat;
using eng::Vec3;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Counts the "kick" events of its object's animator.
class KickCounter : public eng::Behaviour {
 public:
  int kicks = 0;
  float at_time = -1;
  void kick() {
    ++kicks;
    at_time = object()->get_component<eng::Animator>()->current_state_info().normalized_time;
  }
  static void reflect(eng::ClassBuilder<KickCounter>& c) { c.op("kick", &KickCounter::kick); }
};

// A content folder with the fixture models, a bad file and a second texture.
struct ModelDir {
  fs::path root;
  ModelDir() {
    root = fs::temp_directory_path() / ("model_test_" + std::to_string(::getpid()));
    fs::create_directories(root / "models/textures");
    fs::create_directories(root / "animation");
    ok = modeltest::write_crate((root / "models/crate.glb").string()) &&
         modeltest::write_crate((root / "models/crate_ext.gltf").string(), "textures/crate.png") &&
         modeltest::write_arm((root / "models/arm.glb").string());
    std::ofstream(root / "models/garbage.glb") << "glTF but not really";
    std::ofstream(root / "animation/arm.json") << R"({
      "parameters": [{"name": "bent", "type": "bool"}],
      "default_state": "straight",
      "states": [{"name": "straight", "length": 1, "loop": true},
                 {"name": "bend", "length": 2, "events": [{"time": 1, "op": "kick"}]}],
      "transitions": [{"from": "straight", "to": "bend", "duration": 0.5,
                       "conditions": [{"parameter": "bent", "mode": "if"}]}]})";
  }
  ~ModelDir() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  bool ok = false;
};

ModelDir& dir() {
  static ModelDir d;
  return d;
}

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-3f) {
  if ((a - b).length() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z
                                       << ") is not near (" << b.x << ", " << b.y << ", " << b.z
                                       << ")";
}

// Where palette joint `j` takes a point of the bind pose (model frame).
Vec3 skinned(const std::vector<float>& pal, size_t j, Vec3 p) {
  const float* r = &pal[j * 12];
  return {r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3], r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7],
          r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11]};
}

struct ModelFixture : ::testing::Test {
  std::unique_ptr<eng::World> w;
  void SetUp() override {
    ASSERT_TRUE(dir().ok) << "the fixture models could not be written";
    eng::logging::set_stderr_enabled(false);
    eng::logging::clear_capture();
    eng::WorldConfig cfg;
    cfg.data_dir = dir().root.string();
    w = std::make_unique<eng::World>(cfg);
    eng::install_services(*w, {});
  }
  bool load(const std::string& objects) {
    return w->add_scene_from_text("{\"objects\": " + objects + "}", "model_test");
  }
  template <class T>
  T* comp(const char* path) {
    eng::SceneObject* o = w->find(path);
    return o ? o->get_component<T>() : nullptr;
  }
  size_t model_lines() const {
    size_t n = 0;
    for (const auto& l : eng::logging::captured())
      if (l.text.find("MODEL") != std::string::npos) ++n;
    return n;
  }
};

}  // namespace

ENG_REGISTER(KickCounter);

TEST_F(ModelFixture, GltfImportMirrorsIntoTheEngineFrameWithMeshesTexturesSkinsAndClips) {
  for (const char* name : {"crate", "crate_ext"}) {
    SCOPED_TRACE(name);
    eng::ModelRef m = eng::load_model(dir().root.string(), name);
    ASSERT_TRUE(m);
    EXPECT_EQ(m, eng::load_model(dir().root.string(), name)) << "read once, shared";
    ASSERT_EQ(m->nodes.size(), 2u);
    int body = m->find_node("body"), rotor = m->find_node("rotor");
    ASSERT_GE(body, 0);
    EXPECT_EQ(m->nodes[size_t(rotor)].parent, body);
    EXPECT_EQ(m->roots, std::vector<int>{body});
    // glTF's +X is the engine's -X; up and forward stay.
    EXPECT_TRUE(near(m->nodes[size_t(body)].translation, {-1, 0, 0}));
    EXPECT_TRUE(near({m->rest_globals[size_t(rotor)].m[12], m->rest_globals[size_t(rotor)].m[13],
                      m->rest_globals[size_t(rotor)].m[14]},
                     {-1, 1, 0}));
    EXPECT_EQ(m->triangle_count(), 4u);
    EXPECT_TRUE(near(m->bounds_min, {-2, -1, 0}, 0.01f));
    EXPECT_TRUE(near(m->bounds_max, {0, 1.5f, 0}, 0.01f));
    // Triangles wind as the engine's primitives do (clockwise seen from the
    // front, in a left-handed frame): the winding's cross product points
    // along the normal, toward the front.
    const auto& v = m->vertices;
    const auto& i = m->indices;
    Vec3 n = eng::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position);
    EXPECT_GT(n.z, 0);
    EXPECT_GT(v[i[0]].normal.z, 0.99f);
    ASSERT_EQ(m->materials.size(), 1u);
    eng::PictureRef tex = m->materials[0]->main_texture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 2);
    EXPECT_EQ(tex->rgba[0], 255) << "top-left texel red";
  }

  eng::ModelRef arm = eng::load_model(dir().root.string(), "arm.glb");
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->name, "arm");
  ASSERT_EQ(arm->skins.size(), 1u);
  EXPECT_EQ(arm->skins[0].joints.size(), 2u);
  EXPECT_EQ(arm->skinned_vertices.size(), 18u);
  EXPECT_TRUE(arm->vertices.empty());
  int strip = arm->find_node("strip");
  EXPECT_EQ(arm->nodes[size_t(strip)].far, arm->find_node("strip_lod1"));
  EXPECT_EQ(arm->nodes[size_t(strip)].tiny, arm->find_node("strip_lod2"));
  EXPECT_TRUE(arm->nodes[size_t(arm->find_node("strip_lod1"))].far_form);
  EXPECT_TRUE(arm->nodes[size_t(arm->find_node("strip_lod2"))].far_form);
  for (const auto& sv : arm->skinned_vertices)
    EXPECT_EQ(sv.weights[0] + sv.weights[1] + sv.weights[2] + sv.weights[3], 255);
  int bend = arm->find_clip(eng::Name("bend")), lift = arm->find_clip(eng::Name("lift"));
  ASSERT_GE(bend, 0);
  ASSERT_GE(lift, 0);
  EXPECT_FLOAT_EQ(arm->clips[size_t(bend)].length, 1);
  EXPECT_FLOAT_EQ(arm->clips[size_t(lift)].length, 2);
  EXPECT_EQ(model_lines(), 0u);
}

TEST_F(ModelFixture, ClipsSampleBlendAndGiveSkinningMatrices) {
  eng::ModelRef m = eng::load_model(dir().root.string(), "arm");
  ASSERT_TRUE(m);
  const eng::ModelClip& bend = m->clips[size_t(m->find_clip(eng::Name("bend")))];
  const eng::ModelClip& lift = m->clips[size_t(m->find_clip(eng::Name("lift")))];
  eng::Pose p, q;
  std::vector<Mat4> g;
  std::vector<float> pal;
  auto palette_of = [&](const eng::Pose& pose) {
    eng::pose_globals(*m, pose, g);
    pal.clear();
    eng::skin_palette(*m, 0, g, pal);
    return pal;
  };
  // The rest pose leaves every vertex where it was modelled.
  eng::pose_rest(*m, p);
  palette_of(p);
  ASSERT_EQ(pal.size(), 24u);
  EXPECT_TRUE(near(skinned(pal, 1, {0.1f, 2, 0}), {0.1f, 2, 0}));
  EXPECT_TRUE(near(skinned(pal, 0, {0.1f, 0, 0}), {0.1f, 0, 0}));

  // The tip turned 90 degrees about glTF's +Z: its end, 1 above the joint,
  // swings to glTF -X, which is the engine's +X.
  struct Case {
    float time;
    Vec3 tip_end;
  };
  const float h = std::sqrt(0.5f);
  for (Case c : {Case{0, {0, 2, 0}}, Case{0.5f, {h, 1 + h, 0}}, Case{1, {1, 1, 0}},
                 Case{5, {1, 1, 0}}}) {
    SCOPED_TRACE(c.time);
    eng::pose_rest(*m, p);
    eng::sample_clip(*m, bend, c.time, p);
    palette_of(p);
    EXPECT_TRUE(near(skinned(pal, 1, {0, 2, 0}), c.tip_end));
    EXPECT_TRUE(near(skinned(pal, 0, {0, 1, 0}), {0, 1, 0})) << "the root does not move";
  }

  // Cross-fade half-way from the rest pose into the full bend is the 45-degree pose;
  // two clips on different nodes blend each by its weight.
  eng::pose_rest(*m, p);
  eng::pose_rest(*m, q);
  eng::sample_clip(*m, bend, 1, q);
  eng::blend_poses(p, q, 0.5f);
  palette_of(p);
  EXPECT_TRUE(near(skinned(pal, 1, {0, 2, 0}), {h, 1 + h, 0}));
  eng::pose_rest(*m, q);
  eng::sample_clip(*m, lift, 2, q);
  eng::blend_poses(p, q, 0.25f);
  palette_of(p);
  EXPECT_TRUE(near(skinned(pal, 0, {0, 0, 0}), {0, 0.25f, 0}));
}

TEST_F(ModelFixture, AnAnimatorPosesItsSkinCrossFadingStatesAndFiringEvents) {
  ASSERT_TRUE(load(R"([{"name": "arm", "components": [
    {"type": "Animator", "controller": "arm"},
    {"type": "SkinnedMeshRenderer", "model": "arm", "fallback": [{"ref": "arm/stick"}]},
    {"type": "KickCounter"}],
    "children": [{"name": "stick", "components": [{"type": "MeshRenderer"}]}]}])"));
  auto* sr = comp<eng::SkinnedMeshRenderer>("arm");
  auto* anim = comp<eng::Animator>("arm");
  ASSERT_TRUE(sr && anim);
  EXPECT_FALSE(w->find("arm/stick")->active_self()) << "the primitive body gives way to the model";
  w->step(kFrame);
  ASSERT_TRUE(sr->drawn_model());
  // "straight" has no clip in the model: one line, the rest pose.
  EXPECT_EQ(model_lines(), 1u);
  EXPECT_TRUE(eng::logging::captured_contains("no clip \"straight\""));
  EXPECT_TRUE(near(skinned(sr->palette(), 1, {0, 2, 0}), {0, 2, 0}));

  anim->set_bool(eng::Name("bent"), true);
  // The cross-fade lasts 0.5 s; the "bend" state runs 2 s, so its clip (1 s) runs at half speed.
  w->step(kFrame);  // the transition begins
  for (int i = 0; i < 15; ++i) w->step(kFrame);
  ASSERT_TRUE(anim->is_in_transition());
  float k = anim->transition_progress();
  EXPECT_NEAR(k, 0.5f, 0.05f);
  Vec3 mid = skinned(sr->palette(), 1, {0, 2, 0});
  EXPECT_GT(mid.x, 0.02f) << "part-way into the bend";
  EXPECT_LT(mid.x, 0.5f) << "still blended with the straight pose";

  // The event at 1 s of "bend" reaches the object once, on the frame its clock passes it.
  auto* kicks = comp<KickCounter>("arm");
  ASSERT_TRUE(kicks);
  for (int i = 0; i < 120; ++i) w->step(kFrame);
  EXPECT_EQ(kicks->kicks, 1);
  EXPECT_NEAR(kicks->at_time, 0.5f, 0.01f) << "normalised time of the state when it fired";
  EXPECT_FALSE(anim->is_in_transition());
  EXPECT_TRUE(near(skinned(sr->palette(), 1, {0, 2, 0}), {1, 1, 0}, 0.01f))
      << "held at the end of the clip";
  EXPECT_EQ(model_lines(), 1u) << "the missing clip is reported once";
}

TEST_F(ModelFixture, AnAnimationPlayerBlendsItsClipsByWeight) {
  ASSERT_TRUE(load(R"([{"name": "arm", "components": [
    {"type": "AnimationPlayer", "clips": [{"name": "bend", "length": 1}, {"name": "lift", "length": 2}],
     "play_automatically": false},
    {"type": "SkinnedMeshRenderer", "model": "arm"}]}])"));
  auto* sr = comp<eng::SkinnedMeshRenderer>("arm");
  auto* player = comp<eng::AnimationPlayer>("arm");
  player->play(eng::Name("bend"));
  for (int i = 0; i < 90; ++i) w->step(kFrame);  // played once: it ends and rewinds
  EXPECT_TRUE(near(skinned(sr->palette(), 1, {0, 2, 0}), {0, 2, 0}, 0.01f));
  player->play(eng::Name("bend"));
  for (int i = 0; i < 30; ++i) w->step(kFrame);
  const float h = std::sqrt(0.5f);
  EXPECT_TRUE(near(skinned(sr->palette(), 1, {0, 2, 0}), {h, 1 + h, 0}, 0.01f)) << "half-way";
  // Cross-fading to "lift" hands the pose over as the weights move.
  player->cross_fade(eng::Name("lift"), 1.f);
  for (int i = 0; i < 30; ++i) w->step(kFrame);
  Vec3 root = skinned(sr->palette(), 0, {0, 0, 0});
  EXPECT_GT(root.y, 0.05f);
  EXPECT_LT(root.y, 0.5f);
  EXPECT_EQ(model_lines(), 0u);
}

TEST_F(ModelFixture, AStateCanPlayAClipNamedOtherwise) {
  ASSERT_TRUE(load(R"([{"name": "arm", "components": [
    {"type": "AnimationPlayer", "clips": [{"name": "swing", "length": 1}], "default_clip": "swing"},
    {"type": "SkinnedMeshRenderer", "model": "arm", "clips": [{"state": "swing", "clip": "bend"}]}]}])"));
  auto* sr = comp<eng::SkinnedMeshRenderer>("arm");
  for (int i = 0; i < 30; ++i) w->step(kFrame);
  const float h = std::sqrt(0.5f);
  EXPECT_TRUE(near(skinned(sr->palette(), 1, {0, 2, 0}), {h, 1 + h, 0}, 0.01f)) << "bend, half-way";
  EXPECT_EQ(model_lines(), 0u);
}

// The ragdoll shape of a soldier in miniature: bone objects named as the
// joints, with kinematic bodies, under the animated object.
const char* kRagdollArm = R"([
  {"name": "ground", "position": [0, -5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
  {"name": "arm", "position": [3, 0, 0], "rotation": [0, 90, 0], "components": [
    {"type": "AnimationPlayer", "clips": [{"name": "bend", "length": 1}], "default_clip": "bend"},
    {"type": "SkinnedMeshRenderer", "model": "arm"}],
   "children": [
    {"name": "root", "position": [0, 0.5, 0], "components": [
      {"type": "BoxCollider", "size": [0.2, 1, 0.2]}, {"type": "Rigidbody", "mass": 2, "is_kinematic": true}],
     "children": [
      {"name": "tip", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider", "size": [0.2, 1, 0.2]}, {"type": "Rigidbody", "mass": 1, "is_kinematic": true},
        {"type": "HingeJoint", "connected_body": {"ref": "arm/root"}, "anchor": [0, -0.5, 0],
         "axis": [0, 0, 1]}]}]}]}])";

TEST_F(ModelFixture, BoneObjectsFollowTheClipThenTheSkinFollowsTheRagdoll) {
  ASSERT_TRUE(load(kRagdollArm));
  auto* sr = comp<eng::SkinnedMeshRenderer>("arm");
  eng::SceneObject* arm = w->find("arm");
  eng::SceneObject* tip = w->find("arm/root/tip");
  ASSERT_TRUE(sr && tip);
  // Alive: the tip's object keeps its bind-pose offset from the joint (0.5
  // above it) while the clip turns the joint: half-way, 45 degrees.
  for (int i = 0; i < 30; ++i) w->step(kFrame);
  const float h = std::sqrt(0.5f);
  Vec3 expect_local{0.5f * h, 1 + 0.5f * h, 0};  // in the arm's frame
  EXPECT_TRUE(near(tip->position(), arm->transform_point(expect_local), 0.02f));
  EXPECT_NEAR(eng::angle_between(tip->rotation(), arm->rotation()), 45.f, 1.f);
  EXPECT_FALSE(sr->ragdoll_active());

  // Death: the bodies are released in the pose of that instant and fall;
  // the skin now follows them.
  Vec3 at_death = tip->position();
  Quat turn_at_death = tip->rotation();
  for (auto* rb : {comp<eng::Rigidbody>("arm/root"), comp<eng::Rigidbody>("arm/root/tip")})
    rb->is_kinematic = false;
  w->step(kFrame);
  EXPECT_TRUE(sr->ragdoll_active());
  EXPECT_TRUE(near(tip->position(), at_death, 0.05f)) << "released where the clip had it";
  EXPECT_LT(eng::angle_between(tip->rotation(), turn_at_death), 3.f);
  for (int i = 0; i < 60; ++i) w->step(kFrame);
  EXPECT_LT(tip->position().y, at_death.y - 1.f) << "physics took over";
  // The tip joint's skin matrix places the bone object's bind point (0, 1.5)
  // of the model where the object now is.
  Vec3 skin_point = arm->transform_point(skinned(sr->palette(), 1, {0, 1.5f, 0}));
  EXPECT_TRUE(near(skin_point, tip->position(), 0.02f));
}

TEST_F(ModelFixture, AMissingOrBadModelLogsOneLineAndThePrimitiveStays) {
  struct Case {
    const char* model;
    const char* line;
  };
  for (Case c : {Case{"no_such_model", "no_such_model.glb: no such file"},
                 Case{"garbage", "garbage.glb: "}, Case{"../escape", "bad model name"}}) {
    SCOPED_TRACE(c.model);
    eng::logging::clear_capture();
    ASSERT_TRUE(load(std::string(R"([{"name": "thing", "components": [{"type": "MeshRenderer", "mesh": "sphere", "model": ")") +
                     c.model + R"("}]},
      {"name": "body", "components": [{"type": "Animator", "controller": "arm"},
        {"type": "SkinnedMeshRenderer", "model": ")" + c.model + R"(", "fallback": [{"ref": "body/part"}]}],
       "children": [{"name": "part", "components": [{"type": "MeshRenderer"}]}]}])"))
        << "the scene still loads";
    w->step(kFrame);
    EXPECT_EQ(model_lines(), 1u) << "one line for the file, however many users";
    EXPECT_TRUE(eng::logging::captured_contains(c.line));
    int node;
    EXPECT_EQ(comp<eng::MeshRenderer>("thing")->drawn_model(node), nullptr);
    EXPECT_EQ(comp<eng::SkinnedMeshRenderer>("body")->drawn_model(), nullptr);
    EXPECT_TRUE(w->find("body/part")->active_self()) << "the primitive body is kept";
    w->destroy(w->find("thing"));
    w->destroy(w->find("body"));
    w->step(kFrame);
  }
  // A node the file lacks falls back the same way, naming the node.
  eng::logging::clear_capture();
  ASSERT_TRUE(load(R"([{"name": "part", "components": [{"type": "MeshRenderer", "model": "crate", "model_node": "wing"}]}])"));
  int node;
  EXPECT_EQ(comp<eng::MeshRenderer>("part")->drawn_model(node), nullptr);
  EXPECT_TRUE(eng::logging::captured_contains("no node \"wing\""));
  EXPECT_EQ(model_lines(), 1u);
}

// Closed surfaces facing out are sorted first (drawn one-sided); anything with
// an open edge, a flipped face or an inward turn keeps both sides, and so does
// a degenerate triangle (without spoiling the surface it sits on).
TEST(ModelSurfaces, ClosedOutwardSurfacesComeFirst) {
  // A unit cube as a file stores it: four corners of its own a face (the
  // faces split where normals change), triangles counter-clockwise from out.
  auto cube = [](float ox, std::vector<float>& pos, std::vector<uint32_t>& idx, int faces,
                 bool inward, bool flip_one) {
    const float f[6][4][3] = {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
                              {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                              {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                              {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};
    for (int k = 0; k < faces; ++k) {
      uint32_t b = uint32_t(pos.size() / 3);
      for (auto& c : f[k]) pos.insert(pos.end(), {c[0] + ox, c[1], c[2]});
      bool turn = inward != (flip_one && k == 0);
      if (turn)
        idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
      else
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
  };
  struct Case {
    const char* what;
    int faces;
    bool inward, flip_one, add_card, degenerate;
    uint32_t closed;  // indices of the cube counted closed
  };
  for (Case c : {Case{"closed cube", 6, false, false, false, false, 36},
                 Case{"open box", 5, false, false, false, false, 0},
                 Case{"inside out", 6, true, false, false, false, 0},
                 Case{"one face flipped", 6, false, true, false, false, 0},
                 Case{"cube beside a card", 6, false, false, true, false, 36},
                 Case{"cube with a degenerate triangle", 6, false, false, false, true, 36}}) {
    SCOPED_TRACE(c.what);
    std::vector<float> pos;
    std::vector<uint32_t> idx;
    if (c.add_card) {  // an open quad first: it must end up after the cube
      pos.insert(pos.end(), {5, 0, 0, 6, 0, 0, 6, 1, 0, 5, 1, 0});
      idx.insert(idx.end(), {0, 1, 2, 0, 2, 3});
    }
    cube(0, pos, idx, c.faces, c.inward, c.flip_one);
    if (c.degenerate) idx.insert(idx.end(), {0u, 0u, 1u});
    std::vector<uint32_t> before = idx;
    uint32_t n = eng::sort_closed_first(pos, idx);
    EXPECT_EQ(n, c.closed);
    std::vector<uint32_t> a = before, b = idx;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "the same triangles, reordered";
    for (uint32_t i = 0; i < n; ++i) EXPECT_GE(idx[i], c.add_card ? 4u : 0u) << "only cube corners";
  }
}
