// The menu hub on the real menu scene: first visit, mute switches, volume
// sliders, the exit and rate flow, the store's way back, languages, links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "menu_fixture.h"
#include "menus/language_panels.h"
#include "menus/links.h"
#include "menus/main_menu_forced_tutorial.h"
#include "menus/music_value.h"
#include "menus/store_selection.h"
#include "platform/http.h"
#include "platform/localization.h"
#include "startup/game_manager1.h"
#include "startup/stored_keys.h"
#include "weapons/mouse_look.h"

using menutest::MenuWorld;

// Presses the menu's buttons by path, or calls the hub behind them, and checks the panels shown,
// the values stored and the links recorded. Many tests store a language first, because without one
// the language panel takes the main menu's place. The later tests use small scenes for panel
// sequences, then compare the language tables with the terms in the scene data and read the
// mission's labels. Volumes, mute flags and look sensitivity are static, so a test that changes
// them can affect the next one.
TEST(MainMenu, FirstVisitAsksForTheLanguageOnceAndFillsProgress) {
  MenuWorld m;
  m.open();
  EXPECT_TRUE(m.active("Canvas/languages_panel"));
  EXPECT_FALSE(m.active("Canvas/main_menu_panel"));
  // Showing the panel already counts as the choice: 1 is stored before any language is pressed,
  // which is why the panel does not come back on the next visit.
  EXPECT_EQ(m.setting(keys::language_selected), 1);
  EXPECT_EQ(m.setting(keys::levels_unlocked), 1);
  EXPECT_EQ(m->settings().get_string(keys::like_game), "yes");
  EXPECT_FLOAT_EQ(m->settings().get_float(keys::music_value), 0.5f);

  // Even without a choice the next visit shows the main menu.
  ASSERT_TRUE(m->load_scene_now("preloading"));
  // The world and its settings stay; only the scene was replaced. The menu therefore starts again
  // from what the first visit stored.
  m.open();
  EXPECT_FALSE(m.active("Canvas/languages_panel"));
  EXPECT_TRUE(m.active("Canvas/main_menu_panel"));
}

TEST(MainMenu, ChoosingALanguageShowsItsTextsAndFlagAndKeepsThem) {
  MenuWorld m;
  m.open();
  m.press("Canvas/languages_panel/next_btn");
  m.press("Canvas/languages_panel/page_2/lang_de");
  // The labels take the new language in the next frame.
  m.frames(1);
  EXPECT_EQ(m.setting(keys::language_selected), 4);
  EXPECT_TRUE(m.active("Canvas/main_menu_panel"));
  EXPECT_EQ(m.text("Canvas/main_menu_panel/play_btn/label"), "SPIELEN");
  EXPECT_TRUE(m.active("Canvas/main_menu_panel/language_btn/flags/flag_de"));
  // The flags are separate objects, so the old one must be switched off as well as the new one on.
  EXPECT_FALSE(m.active("Canvas/main_menu_panel/language_btn/flags/flag_en"));
  // A second start of the menu shows the same language and flag.
  ASSERT_TRUE(m->load_scene_now("preloading"));
  m.open();
  EXPECT_EQ(m.text("Canvas/main_menu_panel/settings_btn/label"), "OPTIONEN");
  EXPECT_TRUE(m.active("Canvas/main_menu_panel/language_btn/flags/flag_de"));
}

TEST(MainMenu, TheLanguagePanelsBackKeepsTheLanguage) {
  MenuWorld m;
  m.open();
  m.press("Canvas/languages_panel/back_btn");  // the first visit's choice may wait
  EXPECT_FALSE(m.active("Canvas/languages_panel"));
  EXPECT_TRUE(m.active("Canvas/main_menu_panel"));
  m.press("Canvas/main_menu_panel/language_btn");
  ASSERT_TRUE(m.active("Canvas/languages_panel"));
  // French is chosen first so that going back later has something other than the first visit's
  // stored 1 to keep.
  m.press("Canvas/languages_panel/page_1/lang_fr");
  m.press("Canvas/main_menu_panel/language_btn");
  m.press("Canvas/languages_panel/back_btn");
  m.frames(1);
  EXPECT_TRUE(m.active("Canvas/main_menu_panel"));
  // 2 stands for French; a 1 here would mean that opening the panel or going back had reset the
  // choice.
  EXPECT_EQ(m.setting(keys::language_selected), 2);
  EXPECT_EQ(m.text("Canvas/main_menu_panel/play_btn/label"), "JOUER");
}

TEST(MainMenu, MuteSwitchesStoreTheChoiceAndTheIndicatorFollows) {
  MenuWorld m;
  m.open([](eng::Settings& s) { s.set_int(keys::language_selected, 1); });
  m.press("Canvas/main_menu_panel/settings_btn");
  const char* music = "Canvas/setting_menu_panel/dialog/music/toggle";
  m.press("Canvas/setting_menu_panel/dialog/music/toggle/on");  // switches music off
  // The stored text says whether music is muted, not whether it plays: "yes" is silence and "no"
  // is sound.
  EXPECT_EQ(m->settings().get_string(keys::Music), "yes");
  EXPECT_TRUE(GameManager1::isMusicMute);
  EXPECT_FLOAT_EQ(GameManager1::music_volume, 0.f);
  EXPECT_TRUE(m.active((std::string(music) + "/off").c_str()));
  EXPECT_FALSE(m.active((std::string(music) + "/on").c_str()));

  // Off again while off: no click and nothing stored, the indicator refreshed.
  const int clicks = m.sounds->clicks;
  m->settings().set_string(keys::Music, "yes");
  // The button that switches music off is hidden by now, so the hub is called directly with the
  // same toggle.
  m.menu()->music_clicked_off(m.obj(music));
  EXPECT_EQ(m.sounds->clicks, clicks);

  // On: full volume whatever the slider shows; the slider keeps the stored level.
  m.press("Canvas/setting_menu_panel/dialog/music/toggle/off");
  EXPECT_EQ(m->settings().get_string(keys::Music), "no");
  EXPECT_FLOAT_EQ(GameManager1::music_volume, 1.f);
  // The volume jumps to 1 while the slider stays at the stored 0.5, so the two differ until the
  // slider is moved.
  EXPECT_FLOAT_EQ(m.find<eng::Slider>("Canvas/setting_menu_panel/dialog/music/slider")->value, 0.5f);

  // Sound off has no guard: twice, two clicks.
  const int before = m.sounds->clicks;
  m.menu()->sound_clicked_off(m.obj("Canvas/setting_menu_panel/dialog/sound/toggle"));
  m.menu()->sound_clicked_off(m.obj("Canvas/setting_menu_panel/dialog/sound/toggle"));
  EXPECT_EQ(m.sounds->clicks, before + 2);
  EXPECT_EQ(m->settings().get_string(keys::Sound), "yes");
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.f);
  // Both flags are static, and the sound was left muted; later tests would start with that.
  GameManager1::isMusicMute = GameManager1::isSoundMute = false;
}

TEST(MainMenu, VolumeSlidersClampAndStore) {
  MenuWorld m;
  m.open([](eng::Settings& s) { s.set_int(keys::language_selected, 1); });
  m.press("Canvas/main_menu_panel/settings_btn");
  auto* slider = m.find<eng::Slider>("Canvas/setting_menu_panel/dialog/sound/slider");
  ASSERT_NE(slider, nullptr);
  slider->min_value = -1;  // let a bad value through to the behaviour
  slider->max_value = 2;
  // -0.5 must end as 0 and 1.7 as 1, in the settings, in the live volume and on the slider itself,
  // which is moved back to the corrected value.
  for (auto [in, stored] : {std::pair{0.3f, 0.3f}, {-0.5f, 0.f}, {1.7f, 1.f}}) {
    slider->set_value(in);
    EXPECT_FLOAT_EQ(m->settings().get_float(keys::sound_value), stored) << in;
    EXPECT_FLOAT_EQ(GameManager1::sound_volume, stored) << in;
    EXPECT_FLOAT_EQ(slider->value, stored) << in;
  }
}

TEST(MainMenu, TheSensitivitySliderShowsTheStoredValueAndTheLookFollowsAtOnce) {
  MenuWorld m;
  m.open([](eng::Settings& s) {
    s.set_int(keys::language_selected, 1);
    s.set_float(keys::sen_value, 0.5f);  // what the first start-up writes
  });
  // Set after the menu has opened, to a value that differs from the stored one, so the 0.5
  // expected below can only come from opening the settings panel.
  MouseLook::sensitivity = 1;
  m.press("Canvas/main_menu_panel/settings_btn");
  auto* slider = m.find<eng::Slider>("Canvas/setting_menu_panel/dialog/sensitivity/slider");
  ASSERT_NE(slider, nullptr);
  // The slider's 0 to 1 covers sensitivities from 0 to 2: a stored 0.5 shows as 0.25, and moving
  // the slider to 0.8 stores 1.6.
  EXPECT_FLOAT_EQ(slider->value, 0.25f);
  EXPECT_FLOAT_EQ(MouseLook::sensitivity, 0.5f);
  slider->set_value(0.8f);
  EXPECT_FLOAT_EQ(m->settings().get_float(keys::sen_value), 1.6f);
  EXPECT_FLOAT_EQ(MouseLook::sensitivity, 1.6f);
  // The sensitivity is static and would otherwise stay at 1.6 for the tests that follow.
  MouseLook::sensitivity = 1;
}

TEST(MainMenu, ExitAndRateFlowByStoredAnswer) {
  struct Case {
    int answer;
    bool prompt_first, quits_first, quits_second;
  };
  // -1 is a player who was never asked: the first call brings the question and the second quits. 0
  // declined and quits at once. 1 agreed and is shown the rate panel once more before the second
  // call quits.
  for (Case c : {Case{-1, true, false, true}, Case{0, false, true, true}, Case{1, false, false, true}}) {
    MenuWorld m;
    m.open([&](eng::Settings& s) {
      s.set_int(keys::language_selected, 1);
      s.set_int(keys::yes_no_rate_us, c.answer);
    });
    m.press("Canvas/main_menu_panel/exit_btn");
    EXPECT_TRUE(m.active("Canvas/rate_us_panel"));
    EXPECT_FALSE(m.active("Canvas/main_menu_panel"));  // the panel hides the menu behind it
    // The exit button has already opened the panel. Closing it here lets the first call show it
    // again; with the panel in front, a call means quit.
    if (c.answer == 1) m.obj("Canvas/rate_us_panel")->set_active(false);
    m.menu()->exit_rate();
    EXPECT_EQ(m.active("Canvas/want_to_rate"), c.prompt_first) << c.answer;
    EXPECT_EQ(m->quit_requested(), c.quits_first) << c.answer;
    if (c.answer == 1) {
      EXPECT_TRUE(m.active("Canvas/rate_us_panel"));
    }
    // Pressing quit on the panel in front of the player leaves the game.
    m.menu()->exit_rate();
    // After a 0 the first call has already asked to quit, so this only confirms that the request
    // stands.
    EXPECT_EQ(m->quit_requested(), c.quits_second) << c.answer;
  }
}

TEST(MainMenu, RatePromptAnswersAreStored) {
  MenuWorld m;
  m.open([](eng::Settings& s) {
    s.set_int(keys::language_selected, 1);
    s.set_int(keys::yes_no_rate_us, -1);
  });
  m.menu()->exit_rate();
  m.press("Canvas/want_to_rate/dialog/yes_btn");
  EXPECT_EQ(m.setting(keys::yes_no_rate_us), 1);
  // Agreeing leads to the rate panel and must not end the game, unlike the refusal at the end of
  // this test.
  EXPECT_TRUE(m.active("Canvas/rate_us_panel"));
  EXPECT_FALSE(m->quit_requested());
  m.press("Canvas/rate_us_panel/dialog/rate_btn");
  EXPECT_EQ(m.setting(keys::rate_us_pressed), 1);
  auto* web = m->system<eng::Http>();
  // Taking the last element of an empty list is undefined, so the test has to stop here if no link
  // was opened.
  ASSERT_FALSE(web->opened_links().empty());
  EXPECT_EQ(web->opened_links().back(), links::rate_us_link);
  EXPECT_NE(links::rate_us_link.find("play.google.com"), std::string::npos);
  m.press("Canvas/rate_us_panel/dialog/back_btn");
  EXPECT_TRUE(m.active("Canvas/main_menu_panel"));
  m.menu()->yes_or_no(7);  // not an answer: nothing changes
  EXPECT_EQ(m.setting(keys::yes_no_rate_us), 1);
  // A refusal is stored even over an earlier yes, and it also quits.
  m.menu()->yes_or_no(0);
  EXPECT_EQ(m.setting(keys::yes_no_rate_us), 0);
  EXPECT_TRUE(m->quit_requested());
}

TEST(MainMenu, StoreReturnsToThePanelItWasOpenedFrom) {
  MenuWorld m;
  m.open([](eng::Settings& s) { s.set_int(keys::language_selected, 1); });
  // The store is opened from the level pages and not from the main menu, so a fixed way back to
  // the main menu would fail this test.
  m.press("Canvas/main_menu_panel/play_btn");
  m.press("Canvas/level_selection_panel/store_btn");
  EXPECT_TRUE(m.active("Canvas/store_panel"));
  EXPECT_FALSE(m.active("Canvas/level_selection_panel"));
  EXPECT_TRUE(m.active("Canvas/store_panel/dialog/page_1"));
  m.press("Canvas/store_panel/dialog/back_btn");
  EXPECT_FALSE(m.active("Canvas/store_panel"));
  EXPECT_TRUE(m.active("Canvas/level_selection_panel"));
}

TEST(MainMenu, ShareAndLinksUseTheBuildsStore) {
  MenuWorld m;
  m.open([](eng::Settings& s) { s.set_int(keys::language_selected, 1); });
  m.press("Canvas/main_menu_panel/share_btn");
  auto* web = m->system<eng::Http>();
  // The link is part of the shared text, so the message must be built after the store's links are
  // set.
  EXPECT_NE(web->last_share().find("Try this game as a challenge " + links::rate_us_link), std::string::npos);
  m.press("Canvas/main_menu_panel/more_btn");
  EXPECT_EQ(web->opened_links().back(), links::more_games_link1);

  // The component is switched to another store by hand and its start-up methods are called again,
  // since the links are worked out there and not when they are read.
  auto* l = m.obj("menu")->get_component<links>();
  l->plate_form = amazon;
  l->start();
  EXPECT_EQ(links::rate_us_link, l->amazon_app_link);
  EXPECT_EQ(links::more_games_link, l->amazon_more_games);
  l->plate_form = android;
  l->awake();
  // This link is checked after awake(), the other two after start(), so changing the store needs
  // both calls to refresh them all.
  EXPECT_EQ(links::more_games_link1, l->android_more_games);
}

// The menu's rate button turns into a more-games button for a player who
// declined to rate: its sign and label say so and it never opens the rate page.
TEST(MainMenu, TheRateButtonSendsOnlyAPlayerWhoDidNotDeclineToTheRatePage) {
  for (int answer : {-1, 0, 1}) {
    MenuWorld m;
    m.open([&](eng::Settings& s) {
      s.set_int(keys::language_selected, 1);
      s.set_int(keys::yes_no_rate_us, answer);
    });
    // Only a stored 0 is a refusal; a player who was never asked (-1) is still sent to the rate
    // page.
    const bool declined = answer == 0;
    EXPECT_EQ(m.find<eng::Image>("Canvas/main_menu_panel/rate_btn/icon")->sprite.name,
              declined ? "menu_more_games" : "hud_star")
        << answer;
    // The icon is right as soon as the menu is open, but the label shows its term only after a
    // frame.
    m.frames(1);
    EXPECT_EQ(m.text("Canvas/main_menu_panel/rate_btn/label"), declined ? "MORE" : "RATE") << answer;
    const int clicks = m.sounds->clicks;
    m.press("Canvas/main_menu_panel/rate_btn");
    auto* web = m->system<eng::Http>();
    ASSERT_FALSE(web->opened_links().empty());
    EXPECT_EQ(web->opened_links().back(), declined ? links::more_games_link : links::rate_us_link)
        << answer;
    // If the two links were equal, the check above would pass whichever page had opened.
    EXPECT_NE(links::more_games_link, links::rate_us_link);
    // Opening the more-games page must not be recorded as having rated.
    EXPECT_EQ(m.setting(keys::rate_us_pressed), declined ? 0 : 1) << answer;
    EXPECT_EQ(m.sounds->clicks, clicks + 1) << answer;
  }
}

TEST(MenuParts, LanguageArrowsSkipPageZero) {
  gametest::GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
    {"name": "p0", "active": false}, {"name": "p1", "active": false},
    {"name": "p2", "active": false}, {"name": "p3", "active": false},
    {"name": "lang", "components": [{"type": "language_panels", "language_panel":
      [{"ref": "p0"}, {"ref": "p1"}, {"ref": "p2"}, {"ref": "p3"}]}]}]})", "carousel"));
  auto* c = g.find<language_panels>("lang");
  // The component stores page 1 as it starts, with no frame stepped.
  EXPECT_EQ(g->settings().get_int(keys::LangPanel), 1);
  std::vector<int> forward, backward;
  // The comma runs the press first and then yields the page it led to. From page 1 the presses
  // give 2 and 3, and then wrap to 1 instead of 0.
  for (int i = 0; i < 3; ++i) forward.push_back((c->next_btn_click(), c->count));
  // Back on page 1, the first step backward must jump over page 0 to 3.
  for (int i = 0; i < 3; ++i) backward.push_back((c->prev_btn_click(), c->count));
  EXPECT_EQ(forward, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(backward, (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(g.obj("p1")->active_self());
  EXPECT_FALSE(g.obj("p0")->active_self());
}

TEST(MenuParts, HintPanelsRunInOrderAndDoNotRunPastTheEnd) {
  gametest::GameWorld g;
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
    {"name": "h0", "active": false}, {"name": "h1", "active": false},
    {"name": "hints", "components": [{"type": "MainMenuForcedTutorial", "panels": [{"ref": "h0"}, {"ref": "h1"}]}]}]})",
                                     "hints"));
  auto* t = g.find<MainMenuForcedTutorial>("hints");
  // Nothing is open yet, so the first call shows the first panel and does not skip to the second.
  t->SwitchNext();
  EXPECT_TRUE(g.obj("h0")->active_self());
  t->SwitchNext();
  EXPECT_FALSE(g.obj("h0")->active_self());
  EXPECT_TRUE(g.obj("h1")->active_self());
  t->SwitchNext();  // past the last: all closed, the next call starts over
  EXPECT_FALSE(g.obj("h1")->active_self());
  // Back at 0, the index stays inside the two-panel list for the next call.
  EXPECT_EQ(t->panelIndex, 0);
}

TEST(Localization, FallsBackToEnglishThenTheTermAndRefusesUnknownLanguages) {
  gametest::GameWorld g;
  auto* loc = g->system<eng::Localization>();
  ASSERT_NE(loc, nullptr);
  EXPECT_EQ(loc->language(), "en");
  EXPECT_EQ(loc->translate("play"), "PLAY");
  EXPECT_TRUE(loc->set_language("fr"));
  EXPECT_EQ(loc->translate("play"), "JOUER");
  // A term that neither French nor English knows comes back as itself, so a label shows its key
  // and not an empty text.
  EXPECT_EQ(loc->translate("no_such_term"), "no_such_term");
  // A code must be one of the known languages; one written as a path to another data file is
  // refused in the same way as "xx".
  EXPECT_FALSE(loc->set_language("../scenes/main_menu"));
  EXPECT_FALSE(loc->set_language("xx"));
  EXPECT_EQ(loc->language(), "fr");
  // The two refusals above must leave the stored choice as well as the current one untouched.
  EXPECT_EQ(g->settings().get_string(eng::Localization::kStoredKey), "fr");
  // Every language has every term of the first one.
  for (const auto& l : loc->languages()) {
    // The check looks at the language in use, so each one has to be set first. It asks for the
    // term itself because translate() would hide a gap behind the English text.
    ASSERT_TRUE(loc->set_language(l.code));
    for (const char* t : {"play", "not_enough_coins", "tip_5", "upgraded_stability", "weapon_4"})
      EXPECT_TRUE(loc->has_term(t)) << l.code << " " << t;
  }
}

// Every term a screen names (menu, mission screens, start panel) is in every
// language's table, so no label falls back to English or to its term.
TEST(Localization, EveryTermOnTheScreensIsInEveryLanguage) {
  namespace fs = std::filesystem;
  // A set, because many screens share a term and each needs checking once per language.
  std::set<std::string> terms;
  // The raw string needs its own delimiter: the pattern contains a closing bracket followed by a
  // quote, which would end a plain one early.
  const std::regex term_field(R"re("Term":\s*"([A-Za-z0-9_]+)")re");
  for (const char* dir : {"scenes", "prefabs"}) {
    // Reads the files directly in the two folders; the iterator does not go down into subfolders.
    for (const auto& f : fs::directory_iterator(fs::path(SNIPER_SOURCE_DATA_DIR) / dir)) {
      std::ifstream in(f.path());
      std::stringstream text;
      text << in.rdbuf();
      // The text needs a name here because the regex iterator keeps pointing into it while the
      // loop runs; a temporary would already be gone.
      const std::string s = text.str();
      for (std::sregex_iterator m(s.begin(), s.end(), term_field), end; m != end; ++m)
        terms.insert((*m)[1]);
    }
  }
  // Both the menu's labels and the mission's were found.
  ASSERT_TRUE(terms.count("play") && terms.count("paused") && terms.count("start"));
  gametest::GameWorld g;
  auto* loc = g->system<eng::Localization>();
  ASSERT_NE(loc, nullptr);
  for (const auto& l : loc->languages()) {
    ASSERT_TRUE(loc->set_language(l.code));
    for (const std::string& t : terms) EXPECT_TRUE(loc->has_term(t)) << l.code << " " << t;
  }
}

// The mission's screens follow the language chosen in the menu.
TEST(Localization, MissionScreensShowTheChosenLanguage) {
  gametest::GameWorld g;
  // Set before the mission loads, so its labels are expected in Spanish from the start and not
  // after a later switch.
  ASSERT_TRUE(g->system<eng::Localization>()->set_language("es"));
  g->settings().set_int(keys::tut, 6);
  ASSERT_TRUE(g->load_scene_now("assult_scene"));
  g.frames(2);
  auto text = [&](const char* path) {
    eng::Text* t = g.find<eng::Text>(path);
    // A label that is not found yields a readable text, so the comparison fails with a message
    // instead of crashing on null.
    return t ? t->text : std::string("(missing)");
  };
  EXPECT_EQ(text("start_canvas/start_panel/caption"), "MISIÓN");
  EXPECT_EQ(text("start_canvas/start_panel/start_btn/label"), "EMPEZAR");
  // The pause and fail panels are switched on directly, without playing up to them; the frame that
  // follows lets their labels take the language.
  g.obj("mission_screens/pause_panel")->set_active(true);
  g.obj("mission_results/level_fail_panel")->set_active(true);
  g.frames(1);
  EXPECT_EQ(text("mission_screens/pause_panel/box/title"), "PAUSA");
  EXPECT_EQ(text("mission_screens/pause_panel/box/resume_btn/label"), "CONTINUAR");
  EXPECT_EQ(text("mission_results/level_fail_panel/box/title"), "MISIÓN FALLIDA");
  EXPECT_EQ(text("mission_results/level_fail_panel/box/store_btn/label"), "TIENDA");
}
