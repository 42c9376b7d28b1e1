// A scene's roots come into the world together: creation hooks of an early
// root find later roots by tag.
#include <gtest/gtest.h>

#include "platform/world.h"

namespace {

class finds_later_root : public eng::Behaviour {
 public:
  bool found_on_awake = false, found_on_enable = false;
  void awake() override { found_on_awake = world().find_with_tag("later") != nullptr; }
  void on_enable() override { found_on_enable = world().find_with_tag("later") != nullptr; }
};
ENG_REGISTER(finds_later_root);

TEST(SceneRoots, CreationHooksSeeEveryRootOfTheFile) {
  eng::World w;
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "first", "components": [{"type": "finds_later_root"}]},
    {"name": "second", "tag": "later"}]})", "roots"));
  auto* f = w.find("first")->get_component<finds_later_root>();
  EXPECT_TRUE(f->found_on_awake);
  EXPECT_TRUE(f->found_on_enable);
}

}  // namespace
