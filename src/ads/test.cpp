// test.cpp
#include "ads/test.h"

#include "ads/ad_helpers.h"
#include "weapons/game_data.h"

// Writes the zoom label once at start, so a later weapon change does not reach it; without a label
// or game_data the text stays as it was. The button ops look their link up anew at each press.
void test::start() {
  if (!label) label = get_component<eng::Text>();
  game_data* data = game_data::Instance();
  if (label && data) label->text = std::to_string(data->get_ist_zoom() * 10) + "X";
}

void test::onlick_more_games() { ads::open_link(world(), ads::link("more_games_link")); }
void test::open_more_games1() { ads::open_link(world(), ads::link("more_games_link1")); }

void test::reflect(eng::ClassBuilder<test>& c) {
  c.field("label", &test::label)
      .op("onlick_more_games", &test::onlick_more_games)
      .op("open_more_games1", &test::open_more_games1);
}

ENG_REGISTER(test);
