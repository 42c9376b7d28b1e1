// Value displays read the stored counts; the star total with default strings is 0.
#include <gtest/gtest.h>

#include <string>

#include "mission/show_values.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {
// Looks the label up without a check, so it must name an object that has a Text.
std::string shown(eng::World& w, const char* label) {
  return w.find(label)->get_component<eng::Text>()->text;
}
}  // namespace

TEST(ShowValues, EachTypeShowsItsStoredCount) {
  // The display of type 5 logs a complaint on purpose. It is kept off the console, and old lines
  // are cleared so that the check below finds this one.
  eng::logging::set_stderr_enabled(false);
  eng::logging::clear_capture();
  eng::World w;
  eng::install_services(w, {});
  eng::Settings& s = w.settings();
  s.set_int("total_coins", 1234);
  s.set_int("medic_pack_count", 3);
  s.set_int("air_strike_count", 2);
  s.set_int("rocket_count", 5);
  std::string zeros(61, '0');
  for (const char* k : {"stars_value1", "stars_value2", "stars_value3"}) s.set_string(k, zeros);
  std::string objects;
  // Types 0 to 4 show coins, stars, medic packs, air strikes and rockets; 5 is no known type. Each
  // object refers to its own Text, so the name "v" plus the type finds it again.
  for (int type = 0; type <= 5; ++type) {
    std::string n = "v" + std::to_string(type);
    objects += std::string(type ? "," : "") + R"({"name": ")" + n + R"(", "components": [
        {"type": "Canvas"}, {"type": "Text", "text": "?"},
        {"type": "show_values", "fields": {"type": )" +
               std::to_string(type) + R"(}, "text": {"ref": ")" + n + R"("}}]})";
  }
  ASSERT_TRUE(w.add_scene_from_text("{\"objects\": [" + objects + "]}", "values"));
  EXPECT_EQ(shown(w, "v0"), "1234");
  EXPECT_EQ(shown(w, "v1"), "0");
  EXPECT_EQ(shown(w, "v2"), "3");
  EXPECT_EQ(shown(w, "v3"), "2");
  EXPECT_EQ(shown(w, "v4"), "5");
  // An unknown type leaves the text as the scene had it.
  EXPECT_EQ(shown(w, "v5"), "?");
  EXPECT_TRUE(eng::logging::captured_contains("select your type"));

  // show() after a change, and a refresh on activation.
  s.set_int("total_coins", 10);
  w.find("v0")->get_component<show_values>()->show();
  EXPECT_EQ(shown(w, "v0"), "10");
  std::string stars = zeros;
  // Position 1 is the first that counts; position 0 would add nothing.
  stars[1] = '3';
  s.set_string("stars_value2", stars);
  w.find("v1")->set_active(false);
  // The second lookup passes true because the object is inactive by now. Turning it on again
  // refreshes the text without a call to show().
  w.find("v1", true)->set_active(true);
  EXPECT_EQ(shown(w, "v1"), "3");
}
