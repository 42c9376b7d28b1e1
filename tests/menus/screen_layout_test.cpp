// Every screen on every phone shape: the controls a player can touch on the
// menu and the mission's screens stay on the screen, out of the safe margins
// of the long edges, and clear of each other, and every text shown fits its
// box in every language (measured with the renderer's fonts). Laid out
// headless on the UI model at each size; a failure names the control or
// text, the screen and the size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../startup/game_test_world.h"
#include "ads/read_date.h"
#include "mission/game_manager.h"
#include "mission/game_starter.h"
#include "mission/tutorial.h"
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/localization.h"
#include "platform/render/ui_text.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace {

struct Size {
  int w, h;
  const char* shape;
};
constexpr Size kSizes[] = {{1280, 800, "16:10"},
                           {1920, 1080, "16:9"},
                           {2340, 1080, "19.5:9"},
                           {2400, 1080, "20:9"},
                           {2048, 1536, "4:3"}};

std::string path_of(const eng::SceneObject* o) {
  std::string p = o->name();
  for (const eng::SceneObject* a = o->parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

bool is_control(const eng::SceneObject& o) {
  for (eng::Behaviour* b : o.behaviours())
    if (b->enabled() && dynamic_cast<eng::PointerHandler*>(b)) return true;
  return false;
}

void collect(eng::SceneObject& o, std::vector<eng::SceneObject*>& out) {
  if (!o.active_in_hierarchy()) return;
  if (is_control(o)) out.push_back(&o);
  for (eng::SceneObject* c : o.children()) collect(*c, out);
}

bool inside_control(const eng::SceneObject* hit, const eng::SceneObject* control) {
  for (const eng::SceneObject* a = hit; a; a = a->parent())
    if (a == control) return true;
  return false;
}

bool related(const eng::SceneObject* a, const eng::SceneObject* b) {
  return inside_control(a, b) || inside_control(b, a);
}

// Whether `control` lies under a panel that holds `hit` (the control found at
// its centre) but not `control` itself: a dialog drawn over it.
bool covered(eng::UiSystem& ui, const eng::SceneObject* control, const eng::SceneObject* hit,
             eng::Vec2 at) {
  for (const eng::SceneObject* a = hit; a; a = a->parent()) {
    if (inside_control(control, a)) return false;
    auto* g = a->get_component<eng::Graphic>();
    if (g && g->enabled() && g->raycast_target && ui.contains(a, at)) return true;
  }
  return false;
}

// The problems of what is shown now, one line each.
std::vector<std::string> check_shown(eng::World& w, const std::string& screen, const Size& s,
                                     std::vector<std::string>& seen) {
  auto* ui = w.system<eng::UiSystem>();
  std::vector<eng::SceneObject*> all, controls;
  for (eng::SceneObject* r : w.roots()) collect(*r, all);
  std::vector<eng::Rect> rects;
  for (eng::SceneObject* c : all) {
    eng::Vec2 k[4];
    if (!ui->screen_corners(c, k)) continue;
    float x0 = std::min({k[0].x, k[1].x, k[2].x, k[3].x}), x1 = std::max({k[0].x, k[1].x, k[2].x, k[3].x});
    float y0 = std::min({k[0].y, k[1].y, k[2].y, k[3].y}), y1 = std::max({k[0].y, k[1].y, k[2].y, k[3].y});
    eng::Rect r{x0, y0, x1 - x0, y1 - y0};
    if (r.empty()) continue;
    // A control under a dialog's backdrop is out of reach, not in the way.
    eng::SceneObject* hit = ui->hit_test(w, r.center());
    bool reachable = hit && std::any_of(all.begin(), all.end(), [&](eng::SceneObject* o) {
                       return inside_control(hit, o);
                     });
    if (!reachable || covered(*ui, c, hit, r.center())) continue;
    controls.push_back(c);
    rects.push_back(r);
    seen.push_back(path_of(c));
  }
  std::vector<std::string> bad;
  const std::string at = " on " + screen + " at " + std::to_string(s.w) + "x" +
                         std::to_string(s.h) + " (" + s.shape + ")";
  const float margin = float(eng::screen::safe_margin());
  for (size_t i = 0; i < controls.size(); ++i) {
    const eng::Rect& r = rects[i];
    if (r.x < -0.5f || r.y < -0.5f || r.x + r.width > s.w + 0.5f || r.y + r.height > s.h + 0.5f)
      bad.push_back(path_of(controls[i]) + " is off the screen" + at);
    else if (r.x < margin - 0.5f || r.x + r.width > s.w - margin + 0.5f)
      bad.push_back(path_of(controls[i]) + " is inside the safe margin" + at);
    for (size_t j = i + 1; j < controls.size(); ++j) {
      if (related(controls[i], controls[j])) continue;
      const eng::Rect& q = rects[j];
      float ox = std::min(r.x + r.width, q.x + q.width) - std::max(r.x, q.x);
      float oy = std::min(r.y + r.height, q.y + q.height) - std::max(r.y, q.y);
      if (ox > 1 && oy > 1)
        bad.push_back(path_of(controls[i]) + " overlaps " + path_of(controls[j]) + at);
    }
  }
  return bad;
}

// The texts shown now that do not fit their boxes, one line each.
std::vector<std::string> check_texts(eng::World& w, const eng::TextMeasure& fonts,
                                     const std::string& at) {
  std::vector<eng::UiDrawItem> items;
  w.system<eng::UiSystem>()->build_draw_list(w, items);
  std::vector<std::string> bad;
  for (const eng::UiDrawItem& it : items) {
    if (!it.graphic->class_info().is_a(&eng::class_of<eng::Text>())) continue;
    const auto& t = static_cast<const eng::Text&>(*it.graphic);
    float x0 = it.corners[0].x, x1 = x0, y0 = it.corners[0].y, y1 = y0;
    for (const eng::Vec2& p : it.corners) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (t.text.empty() || fonts.fits(t, it.scale, x1 - x0, y1 - y0)) continue;
    eng::TextMeasure::Layout l = fonts.measure(t, it.scale, x1 - x0);
    bad.push_back(path_of(t.object()) + " \"" + t.text + "\" needs " + std::to_string(int(l.width)) +
                  " x " + std::to_string(int(l.height)) + (l.word_split ? " (a word cut)" : "") +
                  " in " + std::to_string(int(x1 - x0)) + " x " + std::to_string(int(y1 - y0)) + at);
  }
  return bad;
}

// What a player may read in one language: every text of its term table (a
// term with {placeholders} as a pattern), each language's own name (on the
// language pages), and texts that are no words: numbers, prices, counts
// ("x12"), arrows and single-letter signs ("i").
struct Terms {
  std::set<std::string> texts;
  std::vector<std::regex> patterns;

  explicit Terms(const std::string& code) {
    std::string bytes, err;
    eng::Json j;
    eng::Json list;
    EXPECT_TRUE(eng::content::read(eng::content::path(SNIPER_SOURCE_DATA_DIR, "lang/languages.json"),
                                   bytes) &&
                eng::parse_json(bytes, list, err));
    for (const auto& l : list["languages"]) texts.insert(l["name"].get<std::string>());
    EXPECT_TRUE(eng::content::read(eng::content::path(SNIPER_SOURCE_DATA_DIR, "lang/" + code + ".json"),
                                   bytes) &&
                eng::parse_json(bytes, j, err))
        << code << " " << err;
    for (auto it = j["terms"].begin(); it != j["terms"].end(); ++it) {
      const std::string t = it.value().get<std::string>();
      if (t.find('{') == std::string::npos) {
        texts.insert(t);
        continue;
      }
      std::string re;
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '{') {
          re += "[0-9]+";
          i = t.find('}', i);
        } else {
          re += std::strchr(".^$|()[]*+?\\", t[i]) ? std::string("\\") + t[i] : std::string(1, t[i]);
        }
      }
      patterns.emplace_back(re);
    }
  }
  bool has(const std::string& text) const {
    static const std::regex sign("[^A-Za-z\\x80-\\xff]*([A-Za-z][^A-Za-z\\x80-\\xff]*)?");
    if (std::regex_match(text, sign)) return true;
    if (texts.count(text)) return true;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::regex& r) { return std::regex_match(text, r); });
  }
};

// The texts shown now that are no term of the language, one line each.
std::vector<std::string> check_terms(eng::World& w, const Terms& terms, const std::string& at) {
  std::vector<eng::UiDrawItem> items;
  w.system<eng::UiSystem>()->build_draw_list(w, items);
  std::vector<std::string> bad;
  for (const eng::UiDrawItem& it : items) {
    if (!it.graphic->class_info().is_a(&eng::class_of<eng::Text>())) continue;
    const auto& t = static_cast<const eng::Text&>(*it.graphic);
    // A network's banner shows the advertiser's words, not the game's.
    if (path_of(t.object()).rfind("test_ad_banner/", 0) == 0) continue;
    if (!terms.has(t.text)) bad.push_back(path_of(t.object()) + " \"" + t.text + "\" is no term" + at);
  }
  return bad;
}

struct ScreenLayout : ::testing::Test, gametest::GameWorld {
  static inline std::unique_ptr<eng::TextMeasure> fonts;
  static void SetUpTestSuite() { fonts = std::make_unique<eng::TextMeasure>(SNIPER_SOURCE_DATA_DIR); }
  static void TearDownTestSuite() { fonts.reset(); }
  static const Terms& terms(const std::string& code) {
    static std::map<std::string, Terms> tables;
    return tables.try_emplace(code, code).first->second;
  }
  // Cross-promotion allowed (the ad setting the remote configuration gives).
  void SetUp() override { read_date::MyAdSettingValue = 1; }
  void TearDown() override {
    eng::screen::reset();
    GameManager::level_no = 0;
    read_date::MyAdSettingValue = 0;
  }
  // Shows the screen by `show` and checks it at every size; `expected` are
  // controls that must be among those checked (the screen is really shown).
  // Shows the screen by `show` in each language and checks it at every size;
  // `expected` are controls that must be among those checked (the screen is
  // really shown). `show` starts from scratch (it loads its scene).
  void check(const std::string& screen, const std::function<void()>& show,
             std::vector<std::string> expected) {
    auto* loc = w->system<eng::Localization>();
    const std::vector<eng::Localization::Language> languages = loc->languages();
    for (const auto& lang : languages) {
      loc->set_language(lang.code);
      show();
      for (const Size& s : kSizes) {
        eng::screen::set_size(s.w, s.h);
        frames(1);
        const std::string at = " (" + lang.code + ") on " + screen + " at " + std::to_string(s.w) +
                               "x" + std::to_string(s.h) + " (" + s.shape + ")";
        for (const std::string& line : check_texts(*w, *fonts, at)) ADD_FAILURE() << line;
        // Words are the same at every size, and controls in every language.
        if (&s == &kSizes[0])
          for (const std::string& line : check_terms(*w, terms(lang.code), at)) ADD_FAILURE() << line;
        if (lang.code != languages.front().code) continue;
        std::vector<std::string> seen;
        for (const std::string& line : check_shown(*w, screen, s, seen)) ADD_FAILURE() << line;
        for (const std::string& e : expected)
          EXPECT_NE(std::find(seen.begin(), seen.end(), e), seen.end())
              << e << " is not shown on " << screen << " at " << s.w << "x" << s.h;
      }
      eng::screen::reset();
    }
    loc->set_language(languages.front().code);
  }
  void click(const char* path) {
    eng::SceneObject* o = obj(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->active_in_hierarchy()) << path;
    o->get_component<eng::Button>()->click();
    frames(2);
  }
  // A network's banner (the simulated network's own prefab, a control as a
  // real banner is) where the screen's cross-promotion banner was.
  void show_network_banner(const char* custom_banner) {
    eng::SceneObject* ours = obj(custom_banner);
    ASSERT_NE(ours, nullptr) << custom_banner;
    ours->set_active(false);
    w->instantiate(w->prefab("test_ad_banner"));
    frames(2);
  }
  // Shows what the game shows by switching an object on (a dialog, a page).
  void show(const char* path) {
    eng::SceneObject* o = obj(path);
    ASSERT_NE(o, nullptr) << path;
    o->set_active(true);
    frames(40);  // dialogs pop in
  }
  // The menu after the language was chosen, then `clicks` pressed in turn.
  void open_menu(std::vector<const char*> clicks) {
    w->settings().set_int("language_selected", 1);
    ASSERT_TRUE(w->load_scene_now("main_menu"));
    frames(90);  // the column has slid in
    for (const char* c : clicks) {
      click(c);
      frames(40);
    }
  }
  void tell_mission(const char* message) {
    w->send_message(w->find_with_tag(eng::Name("ingamegui")), eng::Name(message));
    frames(40);
  }
  // A mission with a sniper rifle in hand (`weapon`: the stored weapon).
  void open_mission(int level, int weapon = 1, int lesson_step = tutorial::k_complete,
                    bool start = true) {
    w->settings().set_int("weapon_sel_1", weapon);
    tutorial::is_tut_running = false;
    w->settings().set_int("tut", lesson_step);
    GameManager::level_no = level;
    ASSERT_TRUE(w->load_scene_now("assult_scene"));
    frames(1);
    game_starter* starter = w->find_object_of_type<game_starter>();
    ASSERT_NE(starter, nullptr);
    if (!start) return;
    starter->start_the_game();
    frames(30);
  }
};

TEST_F(ScreenLayout, MainMenuHoldsOnEveryShape) {
  w->settings().set_int("language_selected", 1);
  check("the main menu", [&] {
    ASSERT_TRUE(w->load_scene_now("main_menu"));
    frames(90);  // the column has slid in
  }, {"Canvas/main_menu_panel/play_btn", "Canvas/main_menu_panel/exit_btn",
      "Canvas/main_menu_panel/info_btn", "Canvas/main_menu_panel/custom_banner/strip",
      "Canvas/main_menu_panel/promo_tile"});
  // A network's banner in the place of our own (they never show together).
  check("the main menu with a network's banner", [&] {
    ASSERT_TRUE(w->load_scene_now("main_menu"));
    frames(90);
    show_network_banner("Canvas/main_menu_panel/custom_banner");
  }, {"test_ad_banner/strip", "Canvas/main_menu_panel/play_btn"});
  check("the main menu with the privacy link out",
        [&] { open_menu({"Canvas/main_menu_panel/info_btn"}); frames(20); },
        {"Canvas/main_menu_panel/privacy_btn", "Canvas/main_menu_panel/store_btn"});
}

TEST_F(ScreenLayout, MissionHudHoldsInHipAndScopeView) {
  check("the mission HUD", [&] { open_mission(2); },
        {"hud_canvas/gun_hud/zoom_btn", "hud_canvas/gun_hud/zoom_dial",
         "hud_canvas/hud_status/pause_btn"});
  check("the mission HUD in scope view",
        [&] { open_mission(2); click("hud_canvas/gun_hud/zoom_btn"); frames(30); },
        {"hud_canvas/gun_hud/zoom_panel/zoom_in", "hud_canvas/gun_hud/zoom_dial"});
}

TEST_F(ScreenLayout, PauseHoldsOnEveryShape) {
  check("the pause screen", [&] {
    open_mission(2);
    w->send_message(w->find_with_tag(eng::Name("ingamegui")), eng::Name("paused_btn_pressed"));
    frames(30);
  }, {"mission_screens/pause_panel/custom_banner/strip",
      "mission_screens/pause_panel/box/sensitivity/slider"});
}

TEST_F(ScreenLayout, MenuPanelsHoldOnEveryShape) {
  w->settings().set_int("language_selected", 1);
  auto menu = [&](const char* button) {
    return [this, button] {
      ASSERT_TRUE(w->load_scene_now("main_menu"));
      frames(90);
      click(button);
      frames(60);
    };
  };
  check("the level pages", menu("Canvas/main_menu_panel/play_btn"),
        {"Canvas/level_selection_panel/custom_banner/strip", "Canvas/level_selection_panel/back_btn"});
  check("the level pages with a network's banner and the video offer", [&] {
    menu("Canvas/main_menu_panel/play_btn")();
    show_network_banner("Canvas/level_selection_panel/custom_banner");
    // As when a video is ready.
    w->send_message(obj("Canvas/level_selection_panel/unlock_level_btn"), eng::Name("OnMe"));
    frames(2);
  }, {"test_ad_banner/strip", "Canvas/level_selection_panel/unlock_level_btn"});
  check("the weapon screen", menu("Canvas/main_menu_panel/weapons_btn"), {});
  check("the store", menu("Canvas/main_menu_panel/store_btn"), {});
  check("the settings", menu("Canvas/main_menu_panel/settings_btn"), {});
}

TEST_F(ScreenLayout, ResultsHoldOnEveryShape) {
  for (bool won : {true, false}) {
    check(won ? "the success panel" : "the failure panel", [&] {
      open_mission(2);
      w->send_message(w->find_with_tag(eng::Name("ingamegui")), eng::Name("game_is_ended"), won);
      frames(120);
    }, won ? std::vector<std::string>{"mission_results/level_success_panel/box/next_btn"}
           : std::vector<std::string>{"mission_results/level_fail_panel/custom_banner/strip",
                                      "mission_results/level_fail_panel/box/restart_btn"});
  }
}

TEST_F(ScreenLayout, StartUpHoldsOnEveryShape) {
  check("the consent prompt", [&] {
    w->settings().delete_key("PlayerConsent");  // a first start
    ASSERT_TRUE(w->load_scene_now("preloading"));
    frames(10);
  }, {"Canvas/dialog/yes", "Canvas/dialog/no"});
  check("the loading screen", [&] {
    w->settings().delete_key("PlayerConsent");
    ASSERT_TRUE(w->load_scene_now("preloading"));
    frames(10);
    click("Canvas/dialog/yes");
    frames(30);
  }, {});
}

TEST_F(ScreenLayout, EveryMenuPageAndDialogHoldsOnEveryShape) {
  const char* M = "Canvas/main_menu_panel/";
  const char* W = "Canvas/Weapon_Selection/weapon_button/";
  struct Screen {
    const char* name;
    std::vector<std::string> clicks;  // from the main menu, in turn
    const char* shown = nullptr;      // then switched on, as the game does
    const char* inner = nullptr;      // and a part of it
  } screens[] = {
      {"the language pages", {std::string(M) + "language_btn"}},
      {"the second language page",
       {std::string(M) + "language_btn", "Canvas/languages_panel/next_btn"}},
      {"the second level page",
       {std::string(M) + "play_btn", "Canvas/level_selection_panel/next_btn"}},
      {"the third level page",
       {std::string(M) + "play_btn", "Canvas/level_selection_panel/next_btn",
        "Canvas/level_selection_panel/next_btn"}},
      {"the rocket launcher's page", {std::string(M) + "weapons_btn", std::string(W) + "next_btn"}},
      {"the heavy sniper's page",
       {std::string(M) + "weapons_btn", std::string(W) + "next_btn", std::string(W) + "next_btn"}},
      {"the machine gun's page",
       {std::string(M) + "weapons_btn", std::string(W) + "next_btn", std::string(W) + "next_btn",
        std::string(W) + "next_btn"}},
      {"the upgrades",
       {std::string(M) + "weapons_btn", std::string(W) + "gun_1/unlocked/upgrade_btn",
        "Canvas/Weapon_Selection/upgrade_panel/upgrade_1/tab_damage"}},
      {"the upgrade message", {std::string(M) + "weapons_btn"},
       "Canvas/Weapon_Selection/upgrade_message"},
      {"the weapon unlocked message", {std::string(M) + "weapons_btn"},
       "Canvas/Weapon_Selection/weapon_unlocked"},
      {"the air strikes in the store", {std::string(M) + "store_btn", "Canvas/store_panel/dialog/tab_2"}},
      {"the rockets in the store", {std::string(M) + "store_btn", "Canvas/store_panel/dialog/tab_3"}},
      {"the rate prompt", {}, "Canvas/rate_us_panel"},
      {"the rating question", {}, "Canvas/want_to_rate"},
      {"the not-enough-coins dialog", {}, "Canvas/not_enough_panel"},
      {"the not-enough-coins payout", {}, "Canvas/not_enough_panel", "Canvas/not_enough_panel/dialog/paid"},
      {"the free coins", {std::string(M) + "free_coins_btn"}},
      {"the free coins payout", {std::string(M) + "free_coins_btn"}, "Canvas/free_coins_panel/dialog/paid"},
      {"the level unlocked message", {}, "Canvas/level_unlocked_panel"},
      {"the loading screen", {std::string(M) + "play_btn"}, "Canvas/loading_panel"},
  };
  for (const Screen& sc : screens) {
    check(sc.name, [&] {
      std::vector<const char*> clicks;
      for (const std::string& c : sc.clicks) clicks.push_back(c.c_str());
      open_menu(clicks);
      if (sc.shown) show(sc.shown);
      if (sc.inner) show(sc.inner);
    }, {});
  }
}

TEST_F(ScreenLayout, EveryMissionScreenHoldsOnEveryShape) {
  check("the start panel", [&] { open_mission(2, 1, tutorial::k_complete, false); },
        {"start_canvas/start_panel/start_btn"});
  struct Screen {
    const char* name;
    const char* message;  // told to the mission
    const char* shown;    // or switched on
  } screens[] = {
      {"the mission's store", "buy_button_pressed", nullptr},
      {"the revive offer", "open_respwan_panel", nullptr},
      {"the mission's not-enough-coins dialog", nullptr, "mission_screens/not_enough_panel"},
      {"the rating check", nullptr, "mission_results/rate_us_check"},
      {"the rating dialog", nullptr, "mission_results/rate_us_panel"},
      {"the share offer", nullptr, "mission_results/share_us_panel"},
      {"the share reward", nullptr, "mission_results/share_added_coins"},
      {"the doubled reward", nullptr, "mission_results/doubled_panel"},
      {"the no-video notice", nullptr, "mission_results/ad_not_available_panel"},
      {"the out-of-rockets offer", nullptr, "hud_canvas/hud_status/out_of_rockets"},
      {"the escape warning", nullptr, "hud_canvas/hud_status/escapingText"},
  };
  for (const Screen& sc : screens) {
    check(sc.name, [&] {
      open_mission(2);
      if (sc.message) tell_mission(sc.message);
      if (sc.shown) show(sc.shown);
    }, {});
  }
}

TEST_F(ScreenLayout, EveryLessonCardHoldsOnEveryShape) {
  for (int step = tutorial::k_not_started; step < tutorial::k_complete; ++step)
    check("the lesson card of step " + std::to_string(step), [&] {
      open_mission(tutorial::k_lesson_level, 1, step);
    }, {});
}

}  // namespace
