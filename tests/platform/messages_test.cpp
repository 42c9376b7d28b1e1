// Named messages: conversion to the receiver's declared type, reach, logging.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/log.h"

using namespace coretest;

namespace {
// The members are built in this order, each from the one before: the world, an object in it, then
// a receiver on that object.
struct Messages : ::testing::Test {
  eng::World w{test_config()};
  eng::SceneObject* obj = w.create_object("o");
  Receiver* r = obj->add_component<Receiver>();
  // Several tests look for a line in the captured log, or for its absence, so lines from earlier
  // tests must be gone.
  void SetUp() override { eng::logging::clear_capture(); }
};
}  // namespace

TEST_F(Messages, ArgumentsConvertToTheDeclaredType) {
  struct Case {
    const char* op;
    eng::Value arg;
    bool delivered;
    // Runs for refused messages too, where it shows that the receiver's field still has its
    // starting value, such as -1 for got_int.
    std::function<void(const Receiver&)> check;
  };
  // Fractions are cut toward zero, so 7.9 gives 7 and -2.5 gives -2, not -3. Numbers and bools
  // convert into each other, but text, vectors and empty values are never turned into numbers.
  std::vector<Case> cases = {
      {"take_int", eng::Value(7.9f), true, [](const Receiver& x) { EXPECT_EQ(x.got_int, 7); }},
      {"take_int", eng::Value(-2.5), true, [](const Receiver& x) { EXPECT_EQ(x.got_int, -2); }},
      {"take_int", eng::Value(true), true, [](const Receiver& x) { EXPECT_EQ(x.got_int, 1); }},
      {"take_float", eng::Value(3), true, [](const Receiver& x) { EXPECT_FLOAT_EQ(x.got_float, 3.f); }},
      {"take_bool", eng::Value(0), true, [](const Receiver& x) { EXPECT_FALSE(x.got_bool); }},
      {"take_bool", eng::Value(2), true, [](const Receiver& x) { EXPECT_TRUE(x.got_bool); }},
      {"take_string", eng::Value("hi"), true, [](const Receiver& x) { EXPECT_EQ(x.got_string, "hi"); }},
      {"ping", eng::Value(12), true, [](const Receiver&) {}},  // no-argument receivers ignore it
      {"take_int", eng::Value("12"), false, [](const Receiver& x) { EXPECT_EQ(x.got_int, -1); }},
      {"take_string", eng::Value(5), false, [](const Receiver& x) { EXPECT_EQ(x.got_string, ""); }},
      {"take_int", eng::Value(), false, [](const Receiver& x) { EXPECT_EQ(x.got_int, -1); }},
      {"take_vector", eng::Value(eng::Vec3{1, 2, 3}), true,
       [](const Receiver& x) { EXPECT_EQ(x.got_vector, (eng::Vec3{1, 2, 3})); }},
      {"take_vector", eng::Value(4), false,
       [](const Receiver& x) { EXPECT_EQ(x.got_vector, (eng::Vec3{-1, -1, -1})); }},
      {"take_float", eng::Value(eng::Vec3{1, 2, 3}), false,
       [](const Receiver& x) { EXPECT_FLOAT_EQ(x.got_float, -1.f); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " with " + eng::arg_type_name(c.arg.type));
    // With a new receiver for every case, a value left by an earlier delivery cannot pass for this
    // one.
    eng::World fw{test_config()};
    auto* rr = fw.create_object("x")->add_component<Receiver>();
    int n = fw.send_message(rr->object(), c.op, c.arg);
    // The result counts the behaviours that took the message, so a refused conversion counts the
    // same as no receiver.
    EXPECT_EQ(n, c.delivered ? 1 : 0);
    c.check(*rr);
  }
}

TEST_F(Messages, ObjectArgumentArrives) {
  eng::SceneObject* other = w.create_object("other");
  w.send_message(obj, "take_object", eng::Value(other));
  EXPECT_EQ(r->got_object, other);
}

TEST_F(Messages, MissingReceiverLogsOnlyWhenRequired) {
  // The last argument says whether a receiver is required. Left out, as in the second call, it is,
  // and a miss is logged; both calls return 0.
  EXPECT_EQ(w.send_message(obj, "no_such_op", {}, false), 0);
  EXPECT_FALSE(eng::logging::captured_contains("no_such_op"));
  EXPECT_EQ(w.send_message(obj, "no_such_op"), 0);
  EXPECT_TRUE(eng::logging::captured_contains("SendMessage no_such_op has no receiver!"));
}

TEST_F(Messages, ReachDisabledBehavioursButNotInactiveObjects) {
  r->set_enabled(false);
  // Disabling a behaviour stops its updates but not its messages; only switching off the object
  // does that.
  EXPECT_EQ(w.send_message(obj, "ping"), 1);
  obj->set_active(false);
  EXPECT_EQ(w.send_message(obj, "ping", {}, false), 0);
}

TEST_F(Messages, BroadcastGoesDownAndUpwardsGoesUp) {
  eng::SceneObject* child = w.create_object("child", obj);
  auto* rc = child->add_component<Receiver>();
  eng::SceneObject* grandchild = w.create_object("gc", child);
  auto* rg = grandchild->add_component<Receiver>();
  // The broadcast reaches the object itself, its child and its grandchild: 3.
  EXPECT_EQ(w.broadcast_message(obj, "ping"), 3);
  // Going up starts at the child itself and then reaches its parent, 2 in all. The grandchild
  // below is left out, so its count stays at 1 while the others reach 2.
  EXPECT_EQ(w.send_message_upwards(child, "ping"), 2);
  EXPECT_EQ(r->calls, 2);
  EXPECT_EQ(rc->calls, 2);
  EXPECT_EQ(rg->calls, 1);
}

TEST_F(Messages, EveryBehaviourWithTheOperationAnswers) {
  obj->add_component<Receiver>();
  // The recorder does not know this operation, so only two of the three behaviours count.
  obj->add_component<Recorder>();
  EXPECT_EQ(w.send_message(obj, "ping"), 2);
}

namespace {
// Its operation destroys the object it sits on while the message is still being delivered.
class SelfDestroyer : public eng::Behaviour {
 public:
  void die() { world().destroy(object()); }
  // Messages find operations by the name given here, so without this entry "die" would have no
  // receiver.
  static void reflect(eng::ClassBuilder<SelfDestroyer>& c) { c.op("die", &SelfDestroyer::die); }
};
}  // namespace
ENG_REGISTER(SelfDestroyer);

TEST_F(Messages, ReceiverDestroyingItsObjectOutsideAFrameIsSafe) {
  obj->add_component<SelfDestroyer>();
  // A second receiver is needed: the first one destroys the object, and the delivery must still
  // reach the other.
  obj->add_component<SelfDestroyer>();
  // The reference goes empty with the object, whereas the plain pointer obj would be left
  // dangling.
  eng::Ref<eng::SceneObject> ref = obj;
  EXPECT_EQ(w.broadcast_message(obj, "die"), 2);  // both answer before the object goes
  EXPECT_FALSE(ref);
}
