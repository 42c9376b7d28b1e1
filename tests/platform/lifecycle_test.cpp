// Engine order of the behaviour hooks.
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace coretest;
using Journal = std::vector<std::string>;

namespace {
// A world together with a cleared journal. The journal is shared by all recorders, not kept per
// world, so creating an Env also drops what an earlier one recorded.
struct Env {
  eng::World w{test_config()};
  Env() {
    journal.clear();
    w.time().fixed_delta_time = 1.f / 60.f;  // one fixed step per frame keeps journals short
  }
  eng::SceneObject* make(const char* name, eng::SceneObject* parent = nullptr, bool active = true) {
    eng::SceneObject* o = w.create_object(name, parent);
    // The active flag is set before the recorder is added, because adding it to an active object
    // runs awake and on_enable straight away. An inactive object must not get that far.
    o->set_active(active);
    o->add_component<Recorder>();
    return o;
  }
};
// Inheriting from Env lets tests use w and make directly, while table tests can still create a
// separate Env for each case.
struct Lifecycle : ::testing::Test, Env {};
}  // namespace

TEST_F(Lifecycle, ActiveObjectRunsCreationAndActivationAtOnceThenStartBeforeFirstFrame) {
  make("a");
  EXPECT_EQ(journal, (Journal{"a.awake", "a.on_enable"}));
  journal.clear();
  // Two frames show that start runs once, before the first fixed update, and is not repeated.
  run_frames(w, 2);
  EXPECT_EQ(journal, (Journal{"a.start", "a.fixed_update", "a.update", "a.late_update",
                              "a.fixed_update", "a.update", "a.late_update"}));
}

TEST_F(Lifecycle, ActivationRules) {
  struct Case {
    const char* what;
    std::function<void(Env&)> act;
    Journal expected;
  };
  std::vector<Case> cases = {
      {"inactive object waits for activation",
       [](Env& f) {
         // The frame run while the object is inactive leaves no trace, not even awake. No frame
         // follows the activation, so start is missing from the expected list.
         eng::SceneObject* o = f.make("a", nullptr, false);
         run_frames(f.w, 1);
         o->set_active(true);
       },
       {"a.awake", "a.on_enable"}},
      {"disabled behaviour is created but not enabled",
       [](Env& f) {
         eng::SceneObject* o = f.w.create_object("a");
         // The recorder is created by hand so that it can be disabled before it is attached. Going
         // through make would enable it at once.
         auto* r = new Recorder();
         r->set_enabled(false);
         o->add_component(eng::class_of<Recorder>(), r);
         // This frame adds nothing: start waits for the first frame after the behaviour is
         // enabled.
         run_frames(f.w, 1);
         r->set_enabled(true);
         run_frames(f.w, 1);
       },
       {"a.awake", "a.on_enable", "a.start", "a.fixed_update", "a.update", "a.late_update"}},
      {"an inactive parent silences its children and keeps their state",
       [](Env& f) {
         eng::SceneObject* p = f.make("p");
         f.make("c", p);
         run_frames(f.w, 1);
         // Creation and the first frame are dropped from the journal. What remains shows that the
         // children are switched together with the parent, after it, and are not awakened again.
         journal.clear();
         p->set_active(false);
         run_frames(f.w, 1);
         p->set_active(true);
       },
       {"p.on_disable", "c.on_disable", "p.on_enable", "c.on_enable"}},
      {"a child switched off stays off when its parent comes back",
       [](Env& f) {
         eng::SceneObject* p = f.make("p");
         eng::SceneObject* c = f.make("c", p);
         // The child's own flag is now off. Switching the parent off and on leaves that flag
         // alone, so only the parent is enabled again.
         c->set_active(false);
         p->set_active(false);
         journal.clear();
         p->set_active(true);
       },
       {"p.on_enable"}},
      {"re-enabling does not run start again",
       [](Env& f) {
         eng::SceneObject* o = f.make("a");
         run_frames(f.w, 1);
         journal.clear();
         // Both hooks run inside the calls, before the next frame, which then goes straight to the
         // updates.
         o->get_component<Recorder>()->set_enabled(false);
         o->get_component<Recorder>()->set_enabled(true);
         run_frames(f.w, 1);
       },
       {"a.on_disable", "a.on_enable", "a.fixed_update", "a.update", "a.late_update"}},
      {"destruction takes effect at the end of the frame",
       [](Env& f) {
         eng::SceneObject* o = f.make("a");
         run_frames(f.w, 1);
         journal.clear();
         f.w.destroy(o);  // outside a frame: at once
       },
       {"a.on_disable", "a.on_destroy"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, with its journal cleared, keeps recorders of one case out of
    // the next.
    Env f;
    c.act(f);
    EXPECT_EQ(journal, c.expected);
  }
}

// Destroying from inside a frame: the object keeps answering until frame end.
class Destroyer : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> victim;
  bool seen_after = false;
  void update() override {
    if (eng::SceneObject* v = victim.get()) {
      world().destroy(v);
      // Both halves are checked right after the destroy call: the reference still answers, but a
      // search by tag already skips the object.
      seen_after = victim.get() != nullptr && world().find_with_tag("victim") == nullptr;
      // Emptying the reference makes later updates do nothing, so the object is destroyed only
      // once.
      victim.reset();
    }
  }
};
ENG_REGISTER(Destroyer);

TEST_F(Lifecycle, DestroyInFrameIsDeferredAndRefsGoEmpty) {
  eng::SceneObject* v = make("v");
  v->set_tag("victim");
  eng::SceneObject* child = make("vc", v);
  // The test keeps references of its own, since the destroyer empties its one itself. These go
  // empty only when the objects are really gone, the child along with its parent.
  eng::Ref<eng::SceneObject> ref_v = v, ref_c = child;
  auto* d = w.create_object("d")->add_component<Destroyer>();
  d->victim = v;
  run_frames(w, 1);
  EXPECT_TRUE(d->seen_after);  // still there, but no longer found by tag
  EXPECT_FALSE(ref_v);
  EXPECT_FALSE(ref_c);
  // on_destroy came after the frame's late updates
  auto last = std::find(journal.begin(), journal.end(), "v.on_destroy");
  // The position is used as the end of a range below, so it must be a real entry first.
  ASSERT_NE(last, journal.end());
  // The search stops at on_destroy; getting that position back would mean no late update came
  // before it.
  EXPECT_NE(std::find(journal.begin(), last, "v.late_update"), last);
}

TEST_F(Lifecycle, DelayedDestroyFollowsScaledTime) {
  eng::SceneObject* o = make("a");
  eng::Ref<eng::SceneObject> r = o;
  w.destroy(o, 1.0f);
  // At 60 frames a second this is 0.5 s of the 1 s delay. The 31 frames at the end bring it to
  // 61/60 s, one frame more than needed, which leaves room for rounding.
  run_frames(w, 30);
  w.set_time_scale(0);
  // Two seconds of frames at time scale 0 add nothing to the delay; counted in real frames, the
  // object would be long gone.
  run_frames(w, 120);
  EXPECT_TRUE(r);
  w.set_time_scale(1);
  run_frames(w, 31);
  EXPECT_FALSE(r);
}

TEST_F(Lifecycle, DetachKeepsWorldTransform) {
  eng::SceneObject* p = w.create_object("p");
  p->set_position({10, 0, 0});
  p->set_rotation(eng::Quat::euler(0, 90, 0));
  p->set_local_scale({2, 2, 2});
  eng::SceneObject* c = w.create_object("c", p);
  c->set_local_position({0, 0, 1});
  eng::Vec3 before = c->position();
  EXPECT_NEAR(before.x, 12, 1e-4);  // +Z of a 90-degree yaw is +X, scaled by 2
  c->detach();
  EXPECT_NEAR(c->position().x, before.x, 1e-4);
  // The parent's scale of 2 must move into the object's own scale, or it would shrink to 1 when
  // detached.
  EXPECT_NEAR(c->lossy_scale().x, 2, 1e-4);
  // The object is at (12, 0, 0), so the target lies straight along +Z and forward must become (0,
  // 0, 1).
  c->look_at({12, 0, 10});
  EXPECT_NEAR(c->forward().z, 1, 1e-4);
}
