// PartAnimator: a model's node clips move the objects named as the nodes (the
// arm fixture's joints stand in for a weapon's rigid parts), blending by the
// player's weights, leaving parts alone that no clip or no model moves.
#include <gtest/gtest.h>

#include <filesystem>

#include "model_fixture.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/render/part_animator.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60.f;

struct PartAnimatorTest : ::testing::Test {
  fs::path root = fs::temp_directory_path() / ("part_animator_test_" + std::to_string(::getpid()));
  std::unique_ptr<eng::World> w;
  void SetUp() override {
    fs::create_directories(root / "models");
    ASSERT_TRUE(modeltest::write_arm((root / "models/arm.glb").string()));
    eng::logging::set_stderr_enabled(false);
    eng::WorldConfig cfg;
    cfg.data_dir = root.string();
    w = std::make_unique<eng::World>(cfg);
    eng::install_services(*w, {});
  }
  void TearDown() override {
    w.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // "root" and "tip" are the parts; "bystander" is named as no node.
  bool load(const char* model) {
    std::string s = R"({"objects": [{"name": "gun", "components": [
      {"type": "AnimationPlayer", "play_automatically": false,
       "clips": [{"name": "bend", "length": 1}, {"name": "lift", "length": 2}, {"name": "Idle", "length": 1}]},
      {"type": "PartAnimator", "model": ")" + std::string(model) + R"("}],
      "children": [{"name": "root", "position": [5, 0, 0], "children": [
        {"name": "tip", "position": [7, 1, 0]}]}, {"name": "bystander", "position": [0, 3, 0]}]}]})";
    return w->add_scene_from_text(s, "part_animator_test");
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w->step(kFrame);
  }
};

TEST_F(PartAnimatorTest, ClipsMoveTheNamedPartsAndBlendByWeight) {
  ASSERT_TRUE(load("arm"));
  auto* player = w->find("gun")->get_component<eng::AnimationPlayer>();
  eng::SceneObject* root = w->find("gun/root");
  eng::SceneObject* tip = w->find("gun/root/tip");
  eng::SceneObject* bystander = w->find("gun/bystander");
  steps(2);
  // Nothing playing: the animated parts take the model's rest (the root at its
  // origin, not where this test's prefab put it), so a clip stopped half-way
  // does not leave a bolt drawn back.
  EXPECT_NEAR(root->local_position().x, 0.f, 1e-4f);

  // "lift" raises the root 0 -> 1 over 2 s.
  player->play(eng::Name("lift"));
  steps(60);
  EXPECT_NEAR(root->local_position().y, 0.5f, 0.03f);
  // The tip takes its rest (1 up) while "lift" does not turn it.
  EXPECT_NEAR(tip->local_position().y, 1.f, 1e-3f);
  EXPECT_LT(eng::angle_between(tip->local_rotation(), eng::Quat{}), 0.5f);

  // "bend" half-way turns the tip 45 degrees; a cross-fade hands over.
  player->play(eng::Name("bend"));
  steps(30);
  EXPECT_NEAR(eng::angle_between(tip->local_rotation(), eng::Quat{}), 45.f, 2.f);
  player->cross_fade(eng::Name("lift"), 1.f);
  steps(30);
  float turned = eng::angle_between(tip->local_rotation(), eng::Quat{});
  EXPECT_GT(turned, 5.f);
  EXPECT_LT(turned, 60.f);

  // A clip the model lacks moves nothing; objects named as no node never move.
  player->play(eng::Name("Idle"));
  steps(90);
  EXPECT_NEAR(bystander->local_position().y, 3.f, 1e-5f);
}

TEST_F(PartAnimatorTest, WithoutAModelThePrefabPlacesStay) {
  ASSERT_TRUE(load("no_such_model"));
  w->find("gun")->get_component<eng::AnimationPlayer>()->play(eng::Name("lift"));
  steps(30);
  EXPECT_NEAR(w->find("gun/root")->local_position().x, 5.f, 1e-5f);
  EXPECT_NEAR(w->find("gun/root/tip")->local_position().x, 7.f, 1e-5f);
}

}  // namespace
