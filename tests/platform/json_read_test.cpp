// Reading JSON from data files and the network: every failure is a message,
// never an exception or a crash, and numbers convert only when they fit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>

#include "core_fixture.h"
#include "platform/json_read.h"
#include "platform/log.h"

using namespace coretest;

namespace {
std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }
}  // namespace

TEST(JsonRead, BadTextIsAMessageWithItsPlace) {
  struct Case {
    std::string text;
    bool ok;
    std::string mentions;
  };
  std::vector<Case> cases = {
      {R"({"a": [1, 2], /* note */ "b": "[[[{{{" // more
       })", true, ""},
      {"{\"a\": 1e400}", false, "number overflow"},
      {"[-1e400]", false, "number overflow"},
      {"{\"a\": 1,\n \"b\": }", false, "line 2, column"},
      {nested(100000), false, "nested deeper than 256 levels"},
      {nested(256), true, ""},
      {nested(257), false, "line 1, column 257"},
      {"", false, "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    eng::Json j = 5;
    std::string err;
    EXPECT_EQ(eng::parse_json(c.text, j, err), c.ok) << err;
    if (!c.ok) {
      EXPECT_TRUE(j.is_null());
      EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
  }
}

TEST(JsonRead, NumbersConvertOnlyWhenTheTargetHoldsThem) {
  struct Case {
    const char* text;
    bool is_int;
    int as_int;
    bool is_float;
  };
  const Case cases[] = {
      {"7", true, 7, true},
      {"-2147483648", true, INT_MIN, true},
      {"2147483647", true, INT_MAX, true},
      {"2147483648", false, 0, true},
      {"5000000000", false, 0, true},
      {"18446744073709551615", false, 0, true},
      {"3.0", true, 3, true},
      {"2.5", false, 0, true},
      {"1e30", false, 0, true},
      {"-1e30", false, 0, true},
      {"1e300", false, 0, false},
      {"\"3\"", false, 0, false},
      {"true", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    eng::Json j = eng::Json::parse(c.text);
    int i = -99;
    EXPECT_EQ(eng::json_int(j, i), c.is_int);
    EXPECT_EQ(i, c.is_int ? c.as_int : -99);
    float f = -99;
    EXPECT_EQ(eng::json_float(j, f), c.is_float);
    if (!c.is_float) {
      EXPECT_EQ(f, -99);
    }
  }
}

// A scene nested far deeper than any real one fails with one line, whichever
// way it is loaded, and the running scene carries on.
TEST(JsonRead, AHostileSceneFailsWithOneLine) {
  std::string deep = "{\"objects\": [";
  for (int i = 0; i < 100000; ++i) deep += "{\"name\": \"n\", \"children\": [";
  for (int i = 0; i < 100000; ++i) deep += "]}";
  deep += "]}";
  eng::WorldConfig cfg = test_config();
  cfg.deterministic = true;  // the background read is over by the frame's end
  eng::World w{cfg};
  ASSERT_TRUE(w.load_scene_now("second"));
  eng::logging::clear_capture();
  EXPECT_FALSE(w.add_scene_from_text(deep, "deep.json"));
  EXPECT_FALSE(w.load_scene("bad_number"));
  auto async = w.load_scene_async("bad_number");
  for (int i = 0; i < 5 && !async->is_done(); ++i) run_frames(w, 1);
  EXPECT_TRUE(async->failed());
  std::vector<std::string> errors;
  for (auto& l : eng::logging::captured())
    if (l.level == eng::LogLevel::error) errors.push_back(l.text);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("deep.json: at line 1"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("nested deeper"), std::string::npos) << errors[0];
  for (int i : {1, 2}) {
    EXPECT_NE(errors[size_t(i)].find("bad_number.json"), std::string::npos) << errors[size_t(i)];
    EXPECT_NE(errors[size_t(i)].find("1e400"), std::string::npos) << errors[size_t(i)];
  }
  EXPECT_EQ(w.active_scene(), "second");
}

// A number no field can hold keeps the field's default, with a line naming
// the place; the rest of the file loads.
TEST(JsonRead, OutOfRangeFieldsKeepTheirDefaults) {
  eng::World w{test_config()};
  eng::logging::clear_capture();
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "a", "components": [{"type": "Fields", "count": 1e30, "speed": -1e300, "text": "kept"}]},
    {"name": "b", "components": [{"type": "Fields", "count": 5000000000}]}]})", "ranges.json"));
  auto* a = w.find("a")->get_component<Fields>();
  EXPECT_EQ(a->count, 0);
  EXPECT_FLOAT_EQ(a->speed, 1.5f);
  EXPECT_EQ(a->text, "kept");
  EXPECT_EQ(w.find("b")->get_component<Fields>()->count, 0);
  EXPECT_TRUE(eng::logging::captured_contains("ranges.json: at /objects/0/components/0/count: 1e+30 is out of range"));
  EXPECT_TRUE(eng::logging::captured_contains("ranges.json: at /objects/0/components/0/speed: -1e+300 is out of range"));
  EXPECT_TRUE(eng::logging::captured_contains("/objects/1/components/0/count: 5000000000 is out of range"));
  // A fraction where a whole number belongs is still a bad file.
  EXPECT_FALSE(w.add_scene_from_text(R"({"objects": [{"name": "c", "components": [{"type": "Fields", "count": 2.5}]}]})", "frac.json"));
}
