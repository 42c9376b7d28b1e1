// The ground of the three environments as drawn: a height-grid terrain with a
// splat material. Where the soldiers walk (the ground collider's top) the
// drawn ground must lie at the collider's height, or they would sink into it
// or float above it; beyond it the map rises into its hills. Under the
// harbour's water the bed lies well below the surface (a bed at the water's
// level fights it for the depth buffer). The material must find its splat
// map and layers, and give every layer a colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../startup/game_test_world.h"
#include "mission/game_manager.h"
#include "platform/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

TEST(EnvironmentGround, TerrainIsFlatWhereSoldiersWalkAndSplatMaterialLoads) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    gametest::GameWorld g;
    GameManager::level_no = level;
    ASSERT_TRUE(g->load_scene_now("assult_scene"));
    g.frames(1);
    eng::SceneObject* env = g->find_with_tag("env");
    ASSERT_TRUE(env);
    eng::SceneObject* terrain = env->find_child("terrain");
    eng::SceneObject* ground = env->find_child("ground");
    ASSERT_TRUE(terrain && ground);
    auto* mr = terrain->get_component<eng::MeshRenderer>();
    auto* box = ground->get_component<eng::BoxCollider>();
    ASSERT_TRUE(mr && box);

    const eng::MeshData* mesh = mr->custom_mesh.get();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 81u * 81u);
    // In the ground's own frame (the level's anchor may turn the environment).
    const eng::Mat4 to_ground = ground->local_to_world().inverse();
    const float top = box->size.y / 2;
    // The water plane (the primitive plane is 10 x 10 in its own frame).
    eng::SceneObject* water = env->find_child("open_water");
    const eng::Mat4 to_water = water ? water->local_to_world().inverse() : eng::Mat4{};
    int on_ground = 0, off_level = 0, under_water = 0, shallow = 0;
    float highest = 0;
    for (const eng::Vec3& v : mesh->vertices) {
      eng::Vec3 world = terrain->local_to_world().transform_point(v);
      eng::Vec3 p = to_ground.transform_point(world);
      highest = std::max(highest, p.y);
      if (water) {
        eng::Vec3 w = to_water.transform_point(world);
        if (std::fabs(w.x) < 5 && std::fabs(w.z) < 5) {
          ++under_water;
          if (world.y > water->position().y - 0.25f) ++shallow;
          continue;
        }
      }
      if (std::fabs(p.x) > box->size.x / 2 || std::fabs(p.z) > box->size.z / 2) continue;
      ++on_ground;
      if (std::fabs(p.y - top) > 0.01f) ++off_level;
    }
    EXPECT_GT(on_ground, 200) << "the grid covers the play area";
    EXPECT_EQ(off_level, 0) << "drawn ground off the collider's top";
    EXPECT_EQ(water != nullptr, level == 2) << "the harbour's water";
    EXPECT_EQ(shallow, 0) << "of " << under_water << " vertices under the water, some lie at or just below it";
    EXPECT_GT(highest, 25.f) << "hills beyond the play area";

    const eng::Material* m = mr->draw_material();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader, eng::ShaderKind::terrain);
    auto has_picture = [&](eng::Name n) {
      eng::PictureRef p = m->get_texture(n);
      return p && p->width > 0 && p->height > 0;
    };
    EXPECT_TRUE(has_picture(eng::prop::splat));
    EXPECT_TRUE(has_picture(eng::prop::layers));
    for (eng::Name c : eng::prop::layer_colors) EXPECT_TRUE(m->has_property(c)) << c.str();
    GameManager::level_no = 0;
  }
}
