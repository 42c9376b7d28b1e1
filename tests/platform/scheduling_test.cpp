// Scheduled calls by name and timed sequences, under time scales.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/log.h"

using namespace coretest;

namespace {
// A timed sequence owner that logs when each wait ends.
class Sequencer : public eng::Behaviour {
 public:
  std::vector<std::string> events;
  // Each event carries the frame count at which the sequence resumed, so the tests can check the
  // exact frame as well as the order.
  eng::Task scaled(float s) {
    co_await eng::wait_seconds(s);
    events.push_back("scaled@" + std::to_string(world().time().frame_count));
  }
  eng::Task unscaled(float s) {
    co_await eng::wait_unscaled(s);
    events.push_back("unscaled@" + std::to_string(world().time().frame_count));
  }
  eng::Task frames() {
    events.push_back("begin@" + std::to_string(world().time().frame_count));
    co_await eng::next_frame();
    events.push_back("next@" + std::to_string(world().time().frame_count));
    // Awaiting another task suspends this one until that task has ended.
    co_await scaled(0.1f);  // nested sequence
    events.push_back("after-nested@" + std::to_string(world().time().frame_count));
  }
};
}  // namespace
ENG_REGISTER(Sequencer);

// The members are initialized in the order they are declared, and each needs the one before it:
// the world makes the object, and the object gets the Receiver.
struct Scheduling : ::testing::Test {
  eng::World w{test_config()};
  eng::SceneObject* obj = w.create_object("o");
  Receiver* r = obj->add_component<Receiver>();
  void SetUp() override { journal.clear(); }
};

TEST_F(Scheduling, InvokeRunsAfterItsDelayInScaledTime) {
  struct Case {
    float scale;
    float delay;
    int frames;
    int ticks;
  };
  // At 60 frames per second a 0.4 s call lands on frame 24 at scale 1, frame 48 at 0.5.
  std::vector<Case> cases = {{1, 0.4f, 23, 0}, {1, 0.4f, 24, 1}, {0.5f, 0.4f, 47, 0},
                             {0.5f, 0.4f, 48, 1}, {0, 0.4f, 600, 0}, {1, 0, 1, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + " frames " + std::to_string(c.frames));
    // A world for each case, so that its clock starts at zero and its Receiver has no earlier
    // ticks.
    eng::World fw{test_config()};
    auto* rr = fw.create_object("x")->add_component<Receiver>();
    fw.set_time_scale(c.scale);
    rr->invoke("tick", c.delay);
    run_frames(fw, c.frames);
    EXPECT_EQ(rr->ticks, c.ticks);
  }
}

TEST_F(Scheduling, RepeatCancelAndIsInvoking) {
  r->invoke_repeating("tick", 0.5f, 0.25f);
  EXPECT_TRUE(r->is_invoking("tick"));
  run_frames(w, 60);  // ticks at 0.5, 0.75, 1.0
  EXPECT_EQ(r->ticks, 3);
  r->cancel_invoke("tick");
  EXPECT_FALSE(r->is_invoking("tick"));
  // Another second would have brought four more ticks, at 1.25, 1.5, 1.75 and 2.0.
  run_frames(w, 60);
  EXPECT_EQ(r->ticks, 3);
}

TEST_F(Scheduling, InvokeOfUnknownOperationLogsAndSchedulesNothing) {
  eng::logging::clear_capture();
  r->invoke("missing_op", 0.1f);
  // Without a name it asks whether anything at all is scheduled.
  EXPECT_FALSE(r->is_invoking());
  EXPECT_TRUE(eng::logging::captured_contains("Receiver.missing_op couldn't be called"));
}

TEST_F(Scheduling, InvokesKeepRunningOnDisabledButStopOnDestroyed) {
  r->invoke("tick", 0.1f);
  r->set_enabled(false);
  // A delay of 0.1 s is 6 frames at 60 per second, so 10 are enough for the tick.
  run_frames(w, 10);
  EXPECT_EQ(r->ticks, 1);
  r->invoke("tick", 0.1f);
  // The Receiver goes with its object, so r must not be used after the destroy; the Ref can still
  // be tested. The frames that follow run past the time when the pending call was due.
  eng::Ref<Receiver> ref = r;
  w.destroy(obj);
  run_frames(w, 10);
  EXPECT_FALSE(ref);
}

TEST_F(Scheduling, SequencesWaitScaledUnscaledAndFrames) {
  auto* s = obj->add_component<Sequencer>();
  w.set_time_scale(0);
  s->start_coroutine(s->scaled(0.5f));
  s->start_coroutine(s->unscaled(0.5f));
  // At scale 0 the unscaled half second still ends on frame 30, while the scaled wait has not
  // advanced at all. It then needs 30 frames at scale 1, counted from frame 60, and so ends on
  // frame 90.
  run_frames(w, 60);
  EXPECT_EQ(s->events, (std::vector<std::string>{"unscaled@30"}));
  w.set_time_scale(1);
  run_frames(w, 30);
  EXPECT_EQ(s->events.back(), "scaled@90");
}

TEST_F(Scheduling, NestedSequenceAndNextFrame) {
  auto* s = obj->add_component<Sequencer>();
  run_frames(w, 1);
  s->start_coroutine(s->frames());  // runs at once until its first wait
  EXPECT_EQ(s->events, (std::vector<std::string>{"begin@1"}));
  run_frames(w, 10);
  // The next frame after 1 is 2, and 0.1 s adds 6 frames, giving 8. The outer sequence goes on in
  // the same frame in which the nested one ends.
  EXPECT_EQ(s->events, (std::vector<std::string>{"begin@1", "next@2", "scaled@8", "after-nested@8"}));
}

TEST_F(Scheduling, SequencesStopWhenTheObjectIsDeactivatedOrStopped) {
  auto* s = obj->add_component<Sequencer>();
  s->start_coroutine(s->scaled(0.1f));
  // Deactivating ends the first sequence for good; activating the object again does not resume it.
  obj->set_active(false);
  obj->set_active(true);
  eng::TaskId id = s->start_coroutine(s->scaled(0.1f));
  s->stop_coroutine(id);
  // Both waits would have ended after 6 frames, so 20 leave no doubt that neither sequence went
  // on.
  run_frames(w, 20);
  EXPECT_TRUE(s->events.empty());
}
