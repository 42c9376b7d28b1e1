// app.h - the command line, the headless loop and the window loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace app {

struct Options {
  bool headless = false;
  std::string scene;         // empty: the start-up scene
  std::string script;        // scenario file
  int frames = -1;
  double seconds = -1;
  uint64_t seed = 1;
  std::string data_dir;      // the user's data folder (settings); empty: default
  std::string content_dir;   // scenes, prefabs...; empty: the built-in data folder
  bool fresh_data = false;   // start from an empty settings store
  bool dev_build = false;
  int level = 0;             // 0: as stored / chosen by the menus
  bool bot = false;
  bool human = false;        // the bot plays with a person's limits (always in a campaign)
  bool campaign = false;     // with --bot: levels 1-20 on one fresh save, through the menus
  std::string screenshot;
  // --screen WxH: the screen size of window, screenshot and headless runs
  // (0: the window's own size, 1280 x 800 for screenshots and headless).
  int screen_width = 0, screen_height = 0;
  bool help = false;
  std::vector<std::string> errors;
};

// The first scene the game opens.
inline constexpr const char* kStartupScene = "preloading";

Options parse_options(int argc, char** argv);
// Reads "WxH" (both 16..16384); false for anything else.
bool parse_screen_size(const std::string& s, int& w, int& h);
std::string usage();
// Builds a World with every service installed, per the options.
std::unique_ptr<eng::World> make_world(const Options& o);
std::string default_content_dir();
// The user's folder (settings, navigation cache, analytics journal): --data-dir, else
// the platform's (SDL_GetPrefPath). Created if missing; one "APP:" line when that fails,
// and the folder is returned anyway (the settings store then keeps values in memory).
std::string user_folder(const Options& o);

// Code that needs to run once a world exists and before the first scene (the
// game uses it to pass --level on). Registered from game or app files.
using WorldHook = std::function<void(eng::World&, const Options&)>;
void add_world_hook(WorldHook h);
void run_world_hooks(eng::World& w, const Options& o);

// A window front end registers itself here; without one (or without a
// display) the game runs the headless demo.
using WindowRunner = std::function<int(const Options&)>;
void set_window_runner(WindowRunner r);

// The game's part of going to the background: a mission being played pauses
// as by its pause button, so the pause panel shows on return.
void pause_running_mission(eng::World& w);

// Whether SDL finds a video device with a display to open the window on.
bool video_available();

int run(int argc, char** argv);
int run_headless(const Options& o);
// Runs the scenario o.script on `w` (a restart step replaces the world);
// returns the number of failures.
int run_script(std::unique_ptr<eng::World>& w, const Options& o);

}  // namespace app
