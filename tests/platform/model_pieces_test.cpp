// A Destructible whose parts are drawn from a model: each piece stays its part
// of the model, in the charred picture, and parts joined into another in the
// model (empty nodes) break off nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "model_fixture.h"
#include "platform/destructible.h"
#include "platform/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;

TEST(ModelPieces, PiecesKeepTheirNodeInTheCharredPictureAndEmptyNodesMakeNone) {
  fs::path root = fs::temp_directory_path() / ("model_pieces_test_" + std::to_string(::getpid()));
  fs::create_directories(root / "models");
  ASSERT_TRUE(modeltest::write_crate((root / "models/crate.glb").string()));
  ASSERT_TRUE(modeltest::write_arm((root / "models/arm.glb").string()));
  eng::logging::set_stderr_enabled(false);
  {
    eng::WorldConfig cfg;
    cfg.data_dir = root.string();
    eng::World w(cfg);
    eng::install_services(w, {});
    // "rotor" has a mesh; the arm's "root" joint is a node without one.
    ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [{"name": "heli", "components": [
      {"type": "Destructible", "hit_points": 1, "charred_texture": "burnt", "piece_life": 0}],
      "children": [
        {"name": "rotor", "components": [{"type": "MeshRenderer", "model": "crate", "model_node": "rotor",
                                          "model_texture": "olive", "mesh": "box"}]},
        {"name": "joined", "components": [{"type": "MeshRenderer", "model": "arm", "model_node": "root",
                                           "mesh": "box"}]},
        {"name": "plain", "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}]}]})",
                                      "model_pieces_test"));
    w.step(1.f / 60.f);
    w.find("heli")->get_component<eng::Destructible>()->apply_damage(5);
    w.step(1.f / 60.f);
    eng::SceneObject* debris = w.find("heli (broken)");
    ASSERT_NE(debris, nullptr);
    eng::SceneObject* rotor = debris->find_child("rotor");
    ASSERT_NE(rotor, nullptr);
    auto* look = rotor->get_component<eng::MeshRenderer>();
    ASSERT_TRUE(look->model);
    EXPECT_EQ(look->model_node, "rotor");
    EXPECT_EQ(look->model_texture, "burnt");
    EXPECT_EQ(debris->find_child("joined"), nullptr);
    // A primitive part breaks off as before, without a model.
    eng::SceneObject* plain = debris->find_child("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->get_component<eng::MeshRenderer>()->model);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
