// app.cpp - command line parsing and the headless loop.
#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include <SDL.h>

#include "app/bot.h"
#include "app/scenario.h"
#include "platform/assets.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/world.h"

namespace app {

namespace {
std::vector<WorldHook>& hooks() {
  static std::vector<WorldHook> h;
  return h;
}
WindowRunner& window_runner() {
  static WindowRunner r;
  return r;
}
constexpr float kHeadlessFrame = 1.f / 60.f;
}  // namespace

void add_world_hook(WorldHook h) { hooks().push_back(std::move(h)); }
void run_world_hooks(eng::World& w, const Options& o) {
  for (auto& h : hooks()) h(w, o);
}
void set_window_runner(WindowRunner r) { window_runner() = std::move(r); }

std::string usage() {
  return "usage: sniper [--headless] [--scene NAME] [--level N] [--frames F | --seconds S]\n"
         "              [--seed X] [--data-dir DIR] [--content-dir DIR] [--fresh-data]\n"
         "              [--dev-build] [--script FILE.json] [--bot [--human]] [--screenshot FILE.png]\n"
         "              [--screen WxH]\n"
         "       sniper --headless --campaign --bot [--seed X] [--data-dir DIR]\n";
}

bool parse_screen_size(const std::string& s, int& w, int& h) {
  size_t x = s.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  auto whole = [](const std::string& t, int& out) {
    if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out = std::stoi(t);
    return out >= 16 && out <= 16384;
  };
  int a = 0, b = 0;
  if (!whole(s.substr(0, x), a) || !whole(s.substr(x + 1), b)) return false;
  w = a;
  h = b;
  return true;
}

Options parse_options(int argc, char** argv) {
  Options o;
  auto need = [&](int& i, const char* flag) -> const char* {
    if (i + 1 >= argc) {
      o.errors.push_back(std::string(flag) + " needs a value");
      return nullptr;
    }
    return argv[++i];
  };
  auto to_num = [&](const char* s, const char* flag, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    if (!end || *end || end == s) o.errors.push_back(std::string(flag) + ": not a number: " + s);
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    double d = 0;
    const char* v = nullptr;
    if (a == "--headless") o.headless = true;
    else if (a == "--dev-build") o.dev_build = true;
    else if (a == "--fresh-data") o.fresh_data = true;
    else if (a == "--bot") o.bot = true;
    else if (a == "--human") o.human = true;
    else if (a == "--campaign") o.campaign = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--scene") { if ((v = need(i, "--scene"))) o.scene = v; }
    else if (a == "--script") { if ((v = need(i, "--script"))) o.script = v; }
    else if (a == "--data-dir") { if ((v = need(i, "--data-dir"))) o.data_dir = v; }
    else if (a == "--content-dir") { if ((v = need(i, "--content-dir"))) o.content_dir = v; }
    else if (a == "--screenshot") { if ((v = need(i, "--screenshot"))) o.screenshot = v; }
    else if (a == "--screen") {
      if ((v = need(i, "--screen")) && !parse_screen_size(v, o.screen_width, o.screen_height))
        o.errors.push_back(std::string("--screen: not a size WxH (16..16384 a side): ") + v);
    }
    else if (a == "--frames") { if ((v = need(i, "--frames"))) { to_num(v, "--frames", d); o.frames = int(d); } }
    else if (a == "--seconds") { if ((v = need(i, "--seconds"))) { to_num(v, "--seconds", d); o.seconds = d; } }
    else if (a == "--seed") { if ((v = need(i, "--seed"))) { to_num(v, "--seed", d); o.seed = uint64_t(d); } }
    else if (a == "--level") { if ((v = need(i, "--level"))) { to_num(v, "--level", d); o.level = int(d); } }
    else o.errors.push_back("unknown option " + a);
  }
  return o;
}

std::string default_content_dir() {
  if (const char* env = std::getenv("SNIPER_CONTENT_DIR"); env && *env) return env;
#ifdef __ANDROID__
  // Relative: the package's assets, read in place through SDL's file streams.
  return "data";
#else
  // Beside the program (an installed copy) or one folder up (the build tree),
  // else the source tree's; a folder is known by its start-up scene.
  auto has_content = [](const std::string& dir) {
    return eng::content::exists(eng::content::path(dir, std::string("scenes/") + kStartupScene + ".json"));
  };
  if (char* base = SDL_GetBasePath()) {
    std::string exe = base;
    SDL_free(base);
    for (std::string p : {exe + "data", exe + "../data"})
      if (has_content(p)) return p;
  }
#ifdef SNIPER_SOURCE_DATA_DIR
  if (has_content(SNIPER_SOURCE_DATA_DIR)) return SNIPER_SOURCE_DATA_DIR;
#endif
  return "data";
#endif
}

std::string user_folder(const Options& o) {
  std::string folder = o.data_dir;
  if (folder.empty()) {
    // SDL knows the platform's place: the app's private files on a phone,
    // $XDG_DATA_HOME/sniper or ~/.local/share/sniper on the desktop.
    if (char* pref = SDL_GetPrefPath("", "sniper")) {
      folder = pref;
      SDL_free(pref);
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    } else {
      folder = eng::default_data_folder();
    }
  }
  std::string why;
  if (!eng::user_files::make_folder(folder, &why)) {
    // Logged once per folder: a scripted restart opens the same one again.
    static std::set<std::string> told;
    if (told.insert(folder).second)
      eng::log_error("APP", "the user folder {} cannot be created ({}); settings are kept in "
                     "memory and progress cannot be saved", folder, why);
  }
  return folder;
}

std::unique_ptr<eng::World> make_world(const Options& o) {
  eng::WorldConfig cfg;
  cfg.data_dir = o.content_dir.empty() ? default_content_dir() : o.content_dir;
  std::string folder = user_folder(o);
  // In a folder that could not be made the store cannot open its file: it keeps the
  // values in memory and reports unsaved(), which the menus tell the player.
  cfg.settings_path = folder + "/settings.db";
  // A fresh start forgets what the player's runs stored: the settings and the
  // analytics journal. The navigation cache is only a cache and stays.
  if (o.fresh_data) {
    for (const char* suffix : {"", "-wal", "-shm"}) eng::user_files::remove(cfg.settings_path + suffix);
    eng::user_files::remove(folder + "/analytics.jsonl");
  }
  // A headless run on another screen shape lays its screens out for that shape.
  if (o.headless && o.screen_width > 0) eng::screen::set_size(o.screen_width, o.screen_height);
  cfg.seed = o.seed;
  cfg.dev_build = o.dev_build;
  // Headless, screenshot and scripted runs keep the fixed clock: make them repeat exactly.
  cfg.deterministic = o.headless || !o.screenshot.empty() || !o.script.empty();
  auto w = std::make_unique<eng::World>(cfg);
  eng::ServiceOptions so;
  // A screenshot run draws in a window but keeps the headless clock and sound.
  so.headless = o.headless || !o.screenshot.empty();
  so.with_window = !o.headless;
  eng::install_services(*w, so);
  run_world_hooks(*w, o);
  return w;
}

int run_script(std::unique_ptr<eng::World>& w, const Options& o) {
  // A restart step starts the game again on the same settings file.
  auto restart = [o](const nlohmann::json& step) {
    Options again = o;
    again.fresh_data = false;
    again.dev_build = step.value("dev_build", o.dev_build);
    again.level = step.value("level", o.level);
    return make_world(again);
  };
  return run_scenario(w, o.script, std::cout, restart);
}

int run_headless(const Options& o) {
  if (o.bot && o.campaign) return run_campaign(o);
  if (o.bot) return run_bot(o);
  auto w = make_world(o);
  if (!o.script.empty()) return run_script(w, o) ? 1 : 0;
  std::string scene = o.scene.empty() ? kStartupScene : o.scene;
  if (!w->load_scene_now(scene)) return 1;
  int frames = o.frames >= 0 ? o.frames
               : o.seconds >= 0 ? int(o.seconds * 60.0 + 0.5)
                                : 600;
  // Report each scene change as it happens, so a demo run tells its story.
  std::string shown = w->active_scene();
  std::cout << nlohmann::json{{"scene", shown}, {"frame", 0}}.dump() << std::endl;
  for (int i = 0; i < frames && !w->quit_requested(); ++i) {
    w->step(kHeadlessFrame);
    if (w->active_scene() != shown) {
      shown = w->active_scene();
      std::cout << nlohmann::json{{"scene", shown}, {"frame", w->time().frame_count},
                                  {"time", w->time().unscaled_time}}
                       .dump()
                << std::endl;
    }
  }
  nlohmann::json summary = {{"scene", w->active_scene()},
                            {"frames", w->time().frame_count},
                            {"time", w->time().time},
                            {"objects", w->live_object_count()}};
  std::cout << summary.dump() << std::endl;
  return 0;
}

bool video_available() {
  // A phone has no DISPLAY variable, only SDL's own video driver: ask SDL. It is
  // started and stopped again, so the window sets its hints before the real start.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_GetNumVideoDisplays() > 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool any = SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return any;
}

int run(int argc, char** argv) {
  Options o = parse_options(argc, argv);
  if (o.help) {
    std::cout << usage();
    return 0;
  }
  if (!o.errors.empty()) {
    for (auto& e : o.errors) std::cerr << "sniper: " << e << "\n";
    std::cerr << usage();
    return 2;
  }
  bool has_display = !o.headless && video_available();
  if (!o.screenshot.empty() && (o.headless || !has_display || !window_runner())) {
    // A picture cannot be drawn without a display; saying so beats a run
    // that ends without the file it was asked for.
    std::cerr << "sniper: --screenshot draws the game, so it needs a display (try xvfb-run) "
                 "and cannot be combined with --headless\n";
    return 2;
  }
  if (!o.headless) {
    if (window_runner() && has_display) return window_runner()(o);
    std::cerr << "sniper: no display (or no window support built); running the headless demo\n";
    o.headless = true;
    std::string demo = (o.content_dir.empty() ? default_content_dir() : o.content_dir) +
                       "/demo/headless_demo.json";
    if (o.script.empty() && o.scene.empty() && eng::content::exists(demo)) {
      o.script = demo;
      // The demo plays a first run: it keeps its own data, not the player's.
      if (o.data_dir.empty()) {
        o.data_dir = eng::user_files::join(eng::user_files::temp_folder(), "sniper-demo");
        o.fresh_data = true;
      }
    }
  }
  // Nothing draws a headless run and nothing is heard: its assets keep sizes and
  // lengths only (the window decides for itself in its own runner).
  eng::assets::set_keep({.pixels = false, .sound = false});
  return run_headless(o);
}

}  // namespace app
