// Keyframe curves: evaluation between and beyond keys, and their data form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/animation_curve.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// Checks a keyframe curve on its own and as a reflected field of a component. The first test
// evaluates curves built in code, between and beyond their keys. The others push JSON through
// set_field into the probe's curve, then read back its keys, its written form or the fact that it
// did not change. The probe starts out linear, not empty, so a refused read can be told from one
// that cleared the field.
class curve_probe : public eng::Behaviour {
 public:
  eng::AnimationCurve curve = eng::AnimationCurve::linear();
  static void reflect(eng::ClassBuilder<curve_probe>& c) { c.field("curve", &curve_probe::curve); }
};
ENG_REGISTER(curve_probe);

TEST(AnimationCurve, EvaluatesKeysSegmentsAndHoldsBeyondTheEnds) {
  using eng::AnimationCurve;
  struct Case {
    const char* what;
    AnimationCurve curve;
    float t, expected;
  };
  // Two keys share time 0.5 and must keep the order given. At 0.75 the flat segment from 1 to 1
  // gives 1; with the pair swapped, a ramp from 0 to 1 would give 0.5.
  AnimationCurve step({{0, 0, 0, 0}, {0.5f, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});
  for (const Case& c : {
           Case{"empty", AnimationCurve(), 0.7f, 0},
           Case{"lone key", AnimationCurve({{0.3f, 4, 1, 1}}), 9, 4},
           Case{"linear middle", AnimationCurve::linear(), 0.25f, 0.25f},
           Case{"before the first key", AnimationCurve::linear(), -3, 0},
           Case{"after the last key", AnimationCurve::linear(), 7, 1},
           Case{"ease: flat start", AnimationCurve::ease_in_out(), 0.1f, 0.028f},
           Case{"ease: half way", AnimationCurve::ease_in_out(), 0.5f, 0.5f},
           Case{"keys out of order", AnimationCurve({{1, 1, 1, 1}, {0, 0, 1, 1}}), 0.5f, 0.5f},
           Case{"step at equal times", step, 0.75f, 1},
           Case{"just before a step", step, 0.49f, 0},
       })
    EXPECT_NEAR(c.curve.evaluate(c.t), c.expected, 1e-4f) << c.what;
  EXPECT_EQ(AnimationCurve::linear().evaluate(std::nanf("")), 0);
}

TEST(AnimationCurve, ReadsKeyListsAndPresetsWithSmoothTangents) {
  eng::World w;
  auto* p = w.create_object("p")->add_component<curve_probe>();
  // An overshoot curve written as plain points: smooth through every key.
  ASSERT_TRUE(eng::set_field(*p, "curve", eng::Json::parse("[[0, 0], [0.6, 1.2], [1, 1]]")));
  EXPECT_NEAR(p->curve.evaluate(0.6f), 1.2f, 1e-6f);
  EXPECT_NEAR(p->curve.keys()[1].out_tangent, 1.0f, 1e-6f);  // (1 - 0) / (1 - 0)
  // An end key has one neighbour, so its slope is (1.2 - 0) / (0.6 - 0) = 2.
  EXPECT_NEAR(p->curve.keys()[0].out_tangent, 2.0f, 1e-6f);  // towards its one neighbour
  ASSERT_TRUE(eng::set_field(
      *p, "curve", eng::Json::parse(R"([{"time": 1, "value": 3}, {"time": 0, "value": 1, "in": 0, "out": 0}])")));
  EXPECT_EQ(p->curve.keys()[0].time, 0);
  // Explicit tangents win over derived ones: the slope to the neighbour would be (3 - 1) / (1 - 0)
  // = 2.
  EXPECT_EQ(p->curve.keys()[0].out_tangent, 0);
  ASSERT_TRUE(eng::set_field(*p, "curve", "ease_in_out"));
  EXPECT_EQ(p->curve, eng::AnimationCurve::ease_in_out());
  ASSERT_TRUE(eng::set_field(*p, "curve", nullptr));
  EXPECT_TRUE(p->curve.empty());

  // Written back as full keys, which read again to the same curve.
  p->curve = eng::AnimationCurve({{0, 0, 0, 2}, {1, 1, 0.5f, 0}});
  const eng::FieldInfo* f = p->class_info().field("curve");
  eng::Json out;
  f->write(*f, p, out);
  EXPECT_EQ(out, eng::Json::parse("[[0, 0, 0, 2], [1, 1, 0.5, 0]]"));
  eng::AnimationCurve before = p->curve;
  ASSERT_TRUE(eng::set_field(*p, "curve", out));
  EXPECT_EQ(p->curve, before);
}

TEST(AnimationCurve, BadDataIsRefusedAndKeepsTheCurve) {
  eng::logging::set_stderr_enabled(false);
  eng::World w;
  auto* p = w.create_object("p")->add_component<curve_probe>();
  for (const char* bad : {R"("bouncy")", "[[0]]", "[[0, 1, 2]]", R"([["a", 1]])", "[[0, 1e999]]",
                          R"([{"time": 0}])", "3"}) {
    eng::Json j = eng::Json::parse(bad, nullptr, false);
    // JSON has no infinity and 1e999 overflows a double, so that text fails to parse. The value is
    // built by hand instead, so that the curve reader itself has to refuse an infinite number.
    if (j.is_discarded()) j = eng::Json::array({eng::Json::array({0.0, INFINITY})});
    EXPECT_FALSE(eng::set_field(*p, "curve", j)) << bad;
    EXPECT_EQ(p->curve, eng::AnimationCurve::linear()) << bad;
  }
}

}  // namespace
