// The start panel's objective: what each mission asks, counted from its
// environment and tables, in every language the game offers.
#include <gtest/gtest.h>

#include <string>

#include "../startup/game_test_world.h"
#include "mission/game_manager.h"
#include "mission/mission_objective.h"
#include "platform/localization.h"
#include "platform/ui.h"

namespace {

// Gives "?" when the panel has no such Text. No expected line equals "?", so a missing object
// fails the comparison instead of ending the run on a null pointer.
std::string line(gametest::GameWorld& g, const char* name) {
  auto* t = g.find<eng::Text>((std::string("start_canvas/start_panel/") + name).c_str());
  return t ? t->text : "?";
}

}  // namespace

// Level 1 has neither escapes nor vehicles, so those two lines must be empty rather than speak of
// zero; level 14 fills all three.
TEST(MissionObjective, TheStartPanelSaysWhatTheMissionAsksInTheShownLanguage) {
  struct Case {
    int level;
    int soldiers, helicopters, humvees;
    bool escapes;
    const char *kill, *vehicles;
  };
  for (Case c : {Case{1, 14, 0, 0, false, "Kill 14 soldiers", ""},
                 Case{14, 15, 1, 1, true, "Kill 15 soldiers",
                      "Vehicles coming - helicopters: 1, humvees: 1"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The second case expects English again, so the switch to German further down must not outlive
    // this world.
    gametest::GameWorld g;
    GameManager::level_no = c.level;
    ASSERT_TRUE(g->load_scene_now("assult_scene"));
    g.frames(2);
    auto* o = g.find<mission_objective>("start_canvas/start_panel");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->soldiers, c.soldiers);
    EXPECT_EQ(o->helicopters, c.helicopters);
    EXPECT_EQ(o->humvees, c.humvees);
    EXPECT_EQ(o->escapes, c.escapes);
    EXPECT_EQ(line(g, "objective_kill"), c.kill);
    EXPECT_EQ(line(g, "objective_escapes"),
              c.escapes ? "Stop every soldier who runs for the exit" : "");
    EXPECT_EQ(line(g, "objective_vehicles"), c.vehicles);
    // Another language: the lines follow at once, counts filled in.
    ASSERT_TRUE(g->system<eng::Localization>()->set_language("de"));
    // One frame is enough for the panel to rewrite its text. The number in the German line is
    // still this level's count, 14 or 15.
    g.frames(1);
    EXPECT_EQ(line(g, "objective_kill"), "Schalte " + std::to_string(c.soldiers) + " Soldaten aus");
  }
  // level_no is static and would carry level 14 into whatever runs next in this process.
  GameManager::level_no = 0;
}

// Every language has the three lines, each keeping its counts' places.
TEST(MissionObjective, EveryLanguageHasTheObjectiveTerms) {
  gametest::GameWorld g;
  auto* loc = g->system<eng::Localization>();
  ASSERT_TRUE(loc);
  // With English alone in the table the comparison below would have nothing to compare and would
  // pass.
  ASSERT_GE(loc->languages().size(), 6u);
  const char* terms[] = {"obj_soldiers", "obj_escapes", "obj_vehicles"};
  // translate answers in the language set at the moment, so the English texts are copied before
  // the loop starts changing it.
  ASSERT_TRUE(loc->set_language("en"));
  std::string english[3];
  for (int i = 0; i < 3; ++i) english[i] = loc->translate(terms[i]);
  for (const auto& lang : loc->languages()) {
    SCOPED_TRACE(lang.code);
    ASSERT_TRUE(loc->set_language(lang.code));
    // Its own words, not the English fallback.
    for (int i = 0; i < 3 && lang.code != "en"; ++i)
      EXPECT_NE(loc->translate(terms[i]), english[i]) << terms[i];
    // The counts are put in at these marks, so a translation that lost one would show a sentence
    // without its number. The line about escapes carries no count.
    EXPECT_NE(loc->translate("obj_soldiers").find("{n}"), std::string::npos);
    std::string v = loc->translate("obj_vehicles");
    EXPECT_NE(v.find("{h}"), std::string::npos);
    EXPECT_NE(v.find("{v}"), std::string::npos);
  }
}
