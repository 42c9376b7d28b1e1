// Prefab instances copied from a template built once, and destroyed instances
// made new again for the next instantiation.
#include <gtest/gtest.h>

#include <memory>

#include "core_fixture.h"
#include "platform/scene.h"

using namespace coretest;

namespace {

// A behaviour that cannot be copied: its prefab is built from the data.
class Unique : public eng::Behaviour {
 public:
  std::unique_ptr<int> owned;
  int value = 0;
  static void reflect(eng::ClassBuilder<Unique>& c) { c.field("value", &Unique::value); }
};
ENG_REGISTER(Unique);

// A crate whose lid refers to the crate, to a receiver on it and to a list of
// its parts; the lid is a nested prefab with an override and a reference of
// its own into itself.
constexpr const char* kLid = R"({"objects": [
  {"name": "lid", "components": [{"type": "Fields", "count": 1, "target": {"ref": "lid/knob"}}],
   "children": [{"name": "knob", "components": [{"type": "Recorder"}]}]}]})";
constexpr const char* kCrate = R"({"objects": [
  {"name": "crate", "tag": "box", "position": [1, 2, 3],
   "components": [{"type": "Receiver"},
                  {"type": "Fields", "count": 4, "text": "crate", "target": {"ref": "crate/lid/knob"},
                   "receiver": {"ref": "crate"}, "points": [{"ref": "crate"}, {"ref": "crate/side"}],
                   "table": [{"x": 2, "label": "a"}]}],
   "children": [{"name": "side", "active": false, "components": [{"type": "Recorder"}]},
                {"prefab": "lid", "set": {"Fields": {"count": 7, "text": "lid"}}}]}]})";

struct Crate {
  eng::SceneObject* root;
  Fields* f;
  Fields* lid;
  eng::SceneObject* knob;
  eng::SceneObject* side;
};
Crate parts(eng::SceneObject* o) {
  return {o, o->get_component<Fields>(), o->find_child("lid")->get_component<Fields>(),
          o->find_child("lid/knob"), o->find_child("side")};
}

// Every field as the data set it, and every reference into this very copy.
void expect_as_built(const Crate& c) {
  EXPECT_EQ(c.root->name(), "crate");
  EXPECT_EQ(c.f->count, 4);
  EXPECT_EQ(c.f->text, "crate");
  EXPECT_FLOAT_EQ(c.f->speed, 1.5f);
  EXPECT_EQ(c.f->target.get(), c.knob);
  EXPECT_EQ(c.f->receiver.get(), c.root->get_component<Receiver>());
  ASSERT_EQ(c.f->points.size(), 2u);
  EXPECT_EQ(c.f->points[0].get(), c.root);
  EXPECT_EQ(c.f->points[1].get(), c.side);
  ASSERT_EQ(c.f->table.size(), 1u);
  EXPECT_EQ(c.f->table[0].label, "a");
  EXPECT_EQ(c.lid->count, 7);
  EXPECT_EQ(c.lid->text, "lid");
  EXPECT_EQ(c.lid->target.get(), c.knob);
  EXPECT_FALSE(c.side->active_self());
  EXPECT_TRUE(c.root->active_in_hierarchy());
}

class PrefabPoolTest : public ::testing::Test {
 protected:
  eng::World w{test_config()};
  eng::PrefabRef crate;
  void SetUp() override {
    ASSERT_TRUE(w.add_prefab_from_text("lid", kLid));
    crate = w.add_prefab_from_text("crate", kCrate);
    ASSERT_TRUE(crate);
    journal.clear();
  }
  eng::SceneObject* make(eng::Vec3 at = {}) { return w.instantiate(crate, at, eng::Quat::identity()); }
};

}  // namespace

TEST_F(PrefabPoolTest, CopiesKeepReferencesOverridesAndNestedPrefabs) {
  eng::SceneObject* a = make({5, 0, 0});
  eng::SceneObject* b = make({-5, 0, 0});
  ASSERT_TRUE(a && b);
  expect_as_built(parts(a));
  expect_as_built(parts(b));
  EXPECT_NE(parts(a).knob, parts(b).knob);
  EXPECT_NEAR(a->position().x, 5, 1e-5);
  EXPECT_EQ(w.count_with_tag(eng::Name("box")), 2u);
  auto n = w.prefab_counts(crate);
  EXPECT_TRUE(n.templated);
  EXPECT_EQ(n.built, 2u);
  // Both knobs woke, enabled and started as built objects do.
  w.step(1 / 60.f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "knob.start"), 2);
}

TEST_F(PrefabPoolTest, ADestroyedInstanceComesBackAsBuiltWithNoOldReferences) {
  eng::SceneObject* a = make();
  Crate c = parts(a);
  // Play changes it: fields, lists, names, flags, placement.
  c.f->count = 99;
  c.f->text = "a much longer text than the prefab's own";
  c.f->points.clear();
  c.f->target = a;
  c.lid->count = 0;
  c.side->set_active(true);
  a->set_name("renamed");
  a->find_child("lid")->set_local_position({0, 9, 0});
  eng::Ref<eng::SceneObject> old_root = a, old_knob = c.knob;
  eng::Ref<Fields> old_fields = c.f;
  // A component removed in play (a dead soldier's animator) is gone at once...
  eng::Ref<Receiver> receiver = a->get_component<Receiver>();
  w.destroy(receiver.get());
  EXPECT_FALSE(receiver);
  EXPECT_EQ(a->get_component<Receiver>(), nullptr);
  w.step(1 / 60.f);
  w.destroy(a);
  w.step(1 / 60.f);
  EXPECT_FALSE(old_root);
  EXPECT_FALSE(old_knob);
  EXPECT_FALSE(old_fields);
  EXPECT_EQ(w.count_with_tag(eng::Name("box")), 0u);

  journal.clear();
  eng::SceneObject* again = make({0, 0, 4});
  auto n = w.prefab_counts(crate);
  EXPECT_EQ(n.built, 1u);
  EXPECT_EQ(n.reused, 1u);
  expect_as_built(parts(again));  // ...and back, in its place, in the next instance
  EXPECT_EQ(again->behaviours()[0], again->get_component<Receiver>());
  EXPECT_NEAR(again->find_child("lid")->local_position().y, 0, 1e-5);
  EXPECT_NEAR(again->position().z, 4, 1e-5);
  EXPECT_FALSE(old_root);  // the old handle stays dead on the new instance
  EXPECT_EQ(w.count_with_tag(eng::Name("box")), 1u);
  w.step(1 / 60.f);
  // The hooks run again from the start; the side child stays asleep (inactive).
  ASSERT_GE(journal.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 3),
            (std::vector<std::string>{"knob.awake", "knob.on_enable", "knob.start"}));
  EXPECT_EQ(journal.back(), "knob.late_update");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "side.awake"), 0);
}

TEST(PrefabPool, AnInstanceWhoseShapeChangedIsNotReused) {
  struct Case {
    const char* what;
    void (*change)(eng::World&, eng::SceneObject*);
  };
  const Case cases[] = {
      {"a child added", [](eng::World& w, eng::SceneObject* o) { w.create_object("extra", o); }},
      {"a child destroyed", [](eng::World& w, eng::SceneObject* o) { w.destroy(o->find_child("side")); }},
      {"a child taken away", [](eng::World&, eng::SceneObject* o) { o->find_child("side")->detach(); }},
      {"a component added", [](eng::World&, eng::SceneObject* o) { o->add_component<Recorder>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::World w{test_config()};
    w.add_prefab_from_text("lid", kLid);
    eng::PrefabRef crate = w.add_prefab_from_text("crate", kCrate);
    eng::SceneObject* changed = w.instantiate(crate, {}, eng::Quat::identity());
    eng::SceneObject* kept = w.instantiate(crate, {}, eng::Quat::identity());
    c.change(w, changed);
    w.step(1 / 60.f);
    w.destroy(changed);
    w.destroy(kept);
    w.step(1 / 60.f);
    // Only the unchanged one went back: the second of these is a new copy.
    eng::SceneObject* a = w.instantiate(crate, {}, eng::Quat::identity());
    eng::SceneObject* b = w.instantiate(crate, {}, eng::Quat::identity());
    EXPECT_EQ(a, kept);
    EXPECT_EQ(w.prefab_counts(crate).reused, 1u);
    EXPECT_EQ(w.prefab_counts(crate).built, 3u);
    expect_as_built(parts(a));
    expect_as_built(parts(b));
  }
}

TEST_F(PrefabPoolTest, ASceneSwitchEmptiesThePools) {
  w.destroy(make());
  w.step(1 / 60.f);
  ASSERT_TRUE(w.load_scene_now("basic"));
  make();
  EXPECT_EQ(w.prefab_counts(crate).reused, 0u);
  EXPECT_EQ(w.prefab_counts(crate).built, 2u);
}

TEST(PrefabPool, APrefabThatCannotBeCopiedIsBuiltFromItsDataEachTime) {
  eng::World w{test_config()};
  eng::PrefabRef p = w.add_prefab_from_text(
      "unique", R"({"objects": [{"name": "u", "components": [{"type": "Unique", "value": 3}]}]})");
  for (int i = 0; i < 2; ++i) {
    eng::SceneObject* o = w.instantiate(p, {}, eng::Quat::identity());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_component<Unique>()->value, 3);
    o->get_component<Unique>()->value = 9;
    w.destroy(o);
    w.step(1 / 60.f);
  }
  EXPECT_FALSE(w.prefab_counts(p).templated);
  EXPECT_EQ(w.prefab_counts(p).reused, 0u);
}
