// Scenes and prefabs from data files, and what a bad file does.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core_fixture.h"
#include "platform/log.h"
#include "platform/scene.h"

using namespace coretest;

// The expected values mirror the data of the "basic" scene, so the two must change together.
// Loading happens inside the call: the checks run without a single frame in between.
TEST(SceneData, FieldsReferencesAndPrefabsLoad) {
  eng::World w{test_config()};
  ASSERT_TRUE(w.load_scene_now("basic"));
  eng::SceneObject* root = w.find_with_tag("hub");
  ASSERT_NE(root, nullptr);
  EXPECT_NEAR(root->position().y, 2, 1e-5);
  auto* f = root->get_component<Fields>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->count, 4);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->text, "hello");
  // Colour channels given as bytes are scaled to 0..1: 128 becomes about 0.502, and a plain 0.5
  // would miss the 1e-4 tolerance.
  EXPECT_NEAR(f->tint.a, 128 / 255.f, 1e-4);
  EXPECT_EQ(f->target.get(), root->find_child("child"));
  // A reference to a component resolves to the Receiver on the named object, not to the object
  // itself.
  EXPECT_EQ(f->receiver.get(), w.find("other")->get_component<Receiver>());
  ASSERT_EQ(f->points.size(), 2u);
  EXPECT_EQ(f->points[1].get(), w.find("other"));
  ASSERT_EQ(f->table.size(), 2u);
  EXPECT_EQ(f->table[0].label, "a");
  EXPECT_EQ(f->table[1].x, 2);
  ASSERT_TRUE(f->spawn);

  // The prefab instance in the scene, with its override.
  eng::SceneObject* crate2 = w.find("crate 2");
  ASSERT_NE(crate2, nullptr);
  EXPECT_EQ(crate2->find_child("lid")->get_component<Fields>()->count, 7);
  // The lid's reference leads to the root of its own instance, although that root goes by the
  // scene's name for it, "crate 2".
  EXPECT_EQ(crate2->find_child("lid")->get_component<Fields>()->target.get(), crate2);

  // Instantiating the prefab: references inside it point into the copy.
  eng::SceneObject* c = w.instantiate(f->spawn, {0, 1, 0}, eng::Quat::identity());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->find_child("lid")->get_component<Fields>()->target.get(), c);
  EXPECT_EQ(w.count_with_tag("box"), 2u);

  // Copying a scene object rebuilds it from its data.
  eng::SceneObject* copy = w.instantiate(root, {5, 5, 5}, eng::Quat::identity());
  ASSERT_NE(copy, nullptr);
  // References within the copied tree move to the copy's own child, while the receiver, which lies
  // outside the tree, still points at the original "other".
  EXPECT_EQ(copy->get_component<Fields>()->target.get(), copy->find_child("child"));
  EXPECT_EQ(copy->get_component<Fields>()->receiver.get(), w.find("other")->get_component<Receiver>());
}

TEST(SceneData, SceneSwitchKeepsSurvivorsOnly) {
  eng::World w{test_config()};
  ASSERT_TRUE(w.load_scene_now("basic"));
  eng::SceneObject* keeper = w.create_object("keeper");
  w.dont_destroy_on_load(keeper);
  // Held as a Ref because the switch destroys the object: a Ref then tests false, where a raw
  // pointer would dangle.
  eng::Ref<eng::SceneObject> old_root = w.find_with_tag("hub");
  ASSERT_TRUE(w.load_scene_now("second"));
  EXPECT_FALSE(old_root);
  EXPECT_NE(w.find("keeper"), nullptr);
  EXPECT_EQ(w.find_with_tag("hub")->name(), "second_root");
  EXPECT_EQ(w.active_scene(), "second");
  ASSERT_TRUE(w.reload_active_scene());
  // The two roots are the keeper and the reloaded scene's own root, so a reload neither drops the
  // survivor nor doubles it.
  EXPECT_EQ(w.roots().size(), 2u);
}

// Each case starts a new world with "second" running, then tries the bad scene. The load must
// return false, log a single error and leave the running scene in place.
TEST(SceneData, BadFilesFailWithOneLineAndKeepTheRunningScene) {
  struct Case {
    const char* scene;
    // Pieces of text that the error line has to contain: the file, and for most cases the place in
    // it and the reason.
    std::vector<std::string> mentions;
  };
  std::vector<Case> cases = {
      {"bad_syntax", {"bad_syntax.json", "line 2, column"}},
      {"bad_field", {"bad_field.json", "/objects/0/components/0/speed", "expected a number"}},
      {"bad_type", {"bad_type.json", "/objects/0/components/0/type", "NoSuchBehaviour"}},
      {"bad_ref", {"bad_ref.json", "receiver", "has no Receiver"}},
      {"missing_scene", {"missing_scene.json", "no such scene file"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.scene);
    eng::World w{test_config()};
    ASSERT_TRUE(w.load_scene_now("second"));
    // Cleared after the good load, so that only lines from the failing one are counted.
    eng::logging::clear_capture();
    EXPECT_FALSE(w.load_scene_now(c.scene));
    int errors = 0;
    for (auto& l : eng::logging::captured())
      if (l.level == eng::LogLevel::error) {
        ++errors;
        // The pieces are looked for in each error line; together with the count of one below, this
        // means a single line carries them all.
        for (auto& m : c.mentions) EXPECT_NE(l.text.find(m), std::string::npos) << l.text;
      }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(w.active_scene(), "second");
    EXPECT_NE(w.find("second_root"), nullptr);
  }
}

// A scene that names a prefab which cannot be used (here: no such file) still
// loads: a prefab field is left empty and an instance is left out, each with
// an error line naming the place.
TEST(SceneData, AnUnusablePrefabIsLeftOutAndTheSceneStillLoads) {
  eng::World w{test_config()};
  eng::logging::clear_capture();
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "holder", "components": [{"type": "Fields", "spawn": "no_such_prefab", "count": 3}]},
    {"prefab": "no_such_prefab", "name": "ghost"},
    {"prefab": "crate", "name": "crate"}]})",
                                    "unusable prefab"));
  auto* f = w.find("holder")->get_component<Fields>();
  EXPECT_FALSE(f->spawn);
  // The count comes after the failed spawn in the data, yet it is set: one empty prefab field does
  // not stop the rest of the component.
  EXPECT_EQ(f->count, 3);
  EXPECT_EQ(w.find("ghost"), nullptr);
  EXPECT_NE(w.find("crate"), nullptr);
  EXPECT_TRUE(eng::logging::captured_contains("/objects/0/components/0/spawn: no usable prefab \"no_such_prefab\"; left empty"));
  // Paths count from zero, so the ghost, second in the list, is /objects/1. The crate behind it is
  // still made.
  EXPECT_TRUE(eng::logging::captured_contains("/objects/1/prefab: no usable prefab \"no_such_prefab\"; the object is left out"));
}

// A load that may not activate stops at a progress of 0.9 and leaves the old scene active until it
// is allowed to go on.
TEST(SceneData, BackgroundLoadWaitsForActivation) {
  eng::World w{test_config()};
  ASSERT_TRUE(w.load_scene_now("second"));
  auto load = w.load_scene_async("basic");
  load->allow_scene_activation = false;
  // The sleep gives the background work real time, which simulated frames alone do not. The limit
  // of 100 rounds makes a stuck load fail the check below instead of hanging the test.
  for (int i = 0; i < 100 && load->progress() < 0.9f; ++i) {
    run_frames(w, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  // Further frames show that the load really holds at this point and does not just activate a
  // little later.
  run_frames(w, 5);
  EXPECT_EQ(w.active_scene(), "second");
  load->allow_scene_activation = true;
  run_frames(w, 1);
  EXPECT_TRUE(load->is_done());
  EXPECT_EQ(w.active_scene(), "basic");
}

namespace {
// Counts how many are made, woken and still alive.
class held_probe : public eng::Behaviour {
 public:
  // Static because the world creates the instances itself and the test has to read the counts
  // after they are gone. They outlast a test, so the test sets them to zero first.
  static inline int made = 0, woken = 0, alive = 0;
  held_probe() { ++made, ++alive; }
  ~held_probe() override { --alive; }
  void awake() override { ++woken; }
  static void reflect(eng::ClassBuilder<held_probe>&) {}
};
ENG_REGISTER(held_probe);

// Runs frames until the load reports 0.9 or 100 rounds have passed. It reports no failure of its
// own on running out; the callers' checks on the counts show that.
void wait_until_held(eng::World& w, const eng::AsyncLoad& load) {
  for (int i = 0; i < 100 && load.progress() < 0.9f; ++i) {
    run_frames(w, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
}  // namespace

TEST(SceneData, AHeldLoadIsBuiltWhileHeldAndOnlyWokenAtActivation) {
  held_probe::made = held_probe::woken = held_probe::alive = 0;
  {
    eng::World w{test_config()};
    ASSERT_TRUE(w.load_scene_now("second"));
    auto load = w.load_scene_async("held");
    load->allow_scene_activation = false;
    wait_until_held(w, *load);
    // One more frame after 0.9, so that the objects are built and not merely read when they are
    // counted.
    run_frames(w, 1);
    EXPECT_EQ(held_probe::made, 1) << "built behind the loading panel";
    EXPECT_EQ(held_probe::woken, 0);
    EXPECT_EQ(w.find("probe"), nullptr) << "and kept out of the running scene";
    load->allow_scene_activation = true;
    run_frames(w, 1);
    EXPECT_EQ(w.active_scene(), "held");
    // Still one: activation wakes the instance that was built during the hold and does not
    // construct a second.
    EXPECT_EQ(held_probe::made, 1);
    EXPECT_EQ(held_probe::woken, 1);
    ASSERT_NE(w.find("probe"), nullptr);
    EXPECT_EQ(w.find("probe")->child_count(), 1u);
  }
  // Checked outside the block, since the world's destructor has to run first.
  EXPECT_EQ(held_probe::alive, 0);
  // A world that ends with a built load still held deletes what it built.
  {
    eng::World w{test_config()};
    auto load = w.load_scene_async("held");
    load->allow_scene_activation = false;
    wait_until_held(w, *load);
    run_frames(w, 1);
    EXPECT_EQ(held_probe::alive, 1);
  }
  EXPECT_EQ(held_probe::alive, 0);
  // The one waking is from the first block. The probe built in the second was deleted without its
  // awake() having run.
  EXPECT_EQ(held_probe::woken, 1);
}

namespace {
// Makes one of its choices when it wakes, as a mission builds its level's
// environment; `spawn` names a prefab made later in play.
class start_picker : public eng::Behaviour {
 public:
  std::vector<eng::PrefabRef> choices;
  int pick = 0;
  eng::PrefabRef spawn;
  void awake() override {
    // The cast turns a negative pick into a huge number, so one comparison rejects both ends of
    // the range. An empty list makes nothing, which is the case for the components inside the
    // choice prefabs.
    if (size_t(pick) < choices.size()) world().instantiate(choices[size_t(pick)]);
  }
  static void reflect(eng::ClassBuilder<start_picker>& c) {
    // made_at_start() applies to "choices", the field named just before it, and keeps those
    // prefabs from being read ahead. "spawn" has no such mark.
    c.field("choices", &start_picker::choices).made_at_start().field("pick", &start_picker::pick)
        .field("spawn", &start_picker::spawn);
  }
};
ENG_REGISTER(start_picker);
}  // namespace

// With pick left at 0, the level makes choice_a, whose component names later_a, so later_a is
// warmed. choice_b is not made, so neither it nor the later_b it names is read.
TEST(SceneData, PrefabsMadeAtStartAreNotReadAheadButWhatTheMadeOneNamesIs) {
  eng::World w{test_config()};
  for (const char* n : {"later_a", "later_b"})
    ASSERT_TRUE(w.add_prefab_from_text(n, R"({"objects": [{"name": "later"}]})"));
  ASSERT_TRUE(w.add_prefab_from_text("choice_a", R"({"objects": [
    {"name": "a", "components": [{"type": "start_picker", "spawn": "later_a"}]}]})"));
  ASSERT_TRUE(w.add_prefab_from_text("choice_b", R"({"objects": [
    {"name": "b", "components": [{"type": "start_picker", "spawn": "later_b"}]}]})"));
  // The prefabs have to be added before this call, because the level wakes and makes its choice
  // inside it.
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "level", "components": [{"type": "start_picker", "choices": ["choice_a", "choice_b"]}]}]})",
                                    "level"));
  ASSERT_NE(w.find("a"), nullptr);
  EXPECT_FALSE(w.prefab("choice_b")->warmed) << "the choice not made is not read";
  EXPECT_FALSE(w.prefab("later_b")->warmed);
  EXPECT_TRUE(w.prefab("later_a")->warmed) << "what the made one names is read before play";
}

namespace {
// A class with fields named like the meta keys of component data.
class meta_named : public eng::Behaviour {
 public:
  // Starts at -1, so the 3 read back below can only have come from the data.
  int type = -1;
  std::string label;
  static void reflect(eng::ClassBuilder<meta_named>& c) {
    c.field("type", &meta_named::type).field("label", &meta_named::label);
  }
};
ENG_REGISTER(meta_named);
}  // namespace

// Directly in the component data, "type" selects the class; inside "fields" the same key sets the
// member. "label" still reaches its member from the outer level.
TEST(SceneData, FieldsNamedLikeMetaKeysAreSetInsideFields) {
  eng::World w{test_config()};
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [{"name": "a", "components": [
      {"type": "meta_named", "label": "x", "fields": {"type": 3}}]}]})", "meta"));
  auto* m = w.find("a")->get_component<meta_named>();
  EXPECT_EQ(m->type, 3);
  EXPECT_EQ(m->label, "x");
  eng::logging::set_stderr_enabled(false);
  // An unknown name inside "fields" makes the whole scene fail.
  EXPECT_FALSE(w.add_scene_from_text(R"({"objects": [{"name": "b", "components": [
      {"type": "meta_named", "fields": {"nope": 1}}]}]})", "meta_bad"));
  // The switch belongs to the process and not to this world, so leaving it off would silence later
  // tests.
  eng::logging::set_stderr_enabled(true);
}
