// The support-items test world and its probe.
#include "support_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "mission/game_manager.h"
#include "weapons/auto_shoot.h"
#include "weapons/game_data.h"
#include "weapons/golden_effect_controller.h"

namespace itemtest {

// Builds a HUD scene from JSON text and keeps one list of what the probes in it were told. A
// probe's methods append to the list and count_heard() searches it, so a test can ask who heard
// what. Constructing an ItemWorld empties the list and resets the static game flags, which would
// otherwise carry over from the previous world. load() comes after that, once the test has stored
// the settings it wants the scene to start with.
std::vector<Heard> heard;

int count_heard(const std::string& object, const std::string& message) {
  int n = 0;
  for (const Heard& h : heard) n += h.message == message && (object.empty() || h.object == object);
  return n;
}

void item_probe::reflect(eng::ClassBuilder<item_probe>& c) {
  // Each operation is registered under the same name its method passes to note(), so count_heard()
  // takes the message name exactly as it was sent.
  c.op("damage_is", &item_probe::damage_is)
      .op("die_with_barrel_explosion", &item_probe::die_with_barrel_explosion)
      .op("die_with_building", &item_probe::die_with_building)
      .op("die_with_air_strike", &item_probe::die_with_air_strike)
      .op("start_shooting", &item_probe::start_shooting)
      .op("barrel_shot_sound", &item_probe::barrel_shot_sound)
      .op("building_blast_sound", &item_probe::building_blast_sound)
      .op("play_request_air_support", &item_probe::play_request_air_support)
      .op("change_music", &item_probe::change_music)
      .op("use_medic_kit", &item_probe::use_medic_kit);
}
ENG_REGISTER(item_probe);

std::string probe(const char* name, eng::Vec3 at, const char* tag) {
  // The text begins with a comma so that pieces can be joined after the scene's first objects.
  // Doubled braces are fmt's way of writing a literal one. Name and tag go in unescaped, so they
  // must not contain quotes.
  return fmt::format(R"(, {{"name": "{}", "tag": "{}", "position": [{}, {}, {}],
    "components": [{{"type": "item_probe"}}]}})",
                     name, tag, at.x, at.y, at.z);
}

ItemWorld::ItemWorld() {
  heard.clear();
  auto_shoot::is_auto_shot = false;
  golden_effect_controller::is_golden_bullet = false;
  GameManager::game_over = false;
  GameManager::level_no = 2;
  game_data::is_game_end = false;
}

void ItemWorld::load(const std::string& objects, bool with_items) {
  // Without the items object, items<T>() returns null.
  std::string items = with_items ? R"(,
    {"name": "items", "tag": "store_item_controller",
     "components": [{"type": "store_item_controller"}, {"type": "auto_shoot"}]})"
                                 : "";
  std::string text = R"({"objects": [
    {"name": "ingamegui", "tag": "ingamegui", "components": [
      {"type": "GameManager"},
      {"type": "InGameGUI", "slowMotion_btn": {"ref": "hud/medic_btn"},
       "SlowTimerImage": {"ref": "hud/medic_btn/SlowTimerImage"},
       "air_strike_count": {"ref": "hud/air_count"}, "medi_kit_count": {"ref": "hud/medic_count"}}]},
    {"name": "hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "air_count", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "medic_count", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "medic_btn", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "SlowTimerImage", "active": false, "components": [
         {"type": "RectTransform"}, {"type": "Image", "image_type": "filled"}]}]}]})" +
                     items + objects + "]}";
  // A failed assertion returns from load() but doesn't stop the calling test. The printed text
  // helps to find a mistake in the joined JSON.
  ASSERT_TRUE(w->add_scene_from_text(text, "items_test")) << text;
  // One frame lets the components start before the test looks at them.
  frames(1);
}

}  // namespace itemtest
