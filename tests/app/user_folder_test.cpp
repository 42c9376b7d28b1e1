// The user's folder: --data-dir, else the platform's; one that cannot be made leaves
// the game running on settings kept in memory, which say they are unsaved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/app.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope.
class EnvVar {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. had_
  // keeps a variable that was set but empty apart from one that was not set. Only the name's
  // pointer is kept, so the name must outlive this object.
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// Clears the path but does not create it, so a folder found there later was made by the code under
// test.
fs::path scratch(const char* what) {
  fs::path p = fs::temp_directory_path() /
               ("sniper_user_" + std::string(what) + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  return p;
}

TEST(UserFolder, DataDirOverridesThePlatformFolderAndEachKeepsTheSettings) {
  fs::path xdg = scratch("xdg"), own = scratch("own");
  EnvVar env("XDG_DATA_HOME", xdg.string());
  struct Case {
    const char* name;
    std::string data_dir;  // --data-dir; empty: the platform's folder
    fs::path expected;
  };
  // Only the platform's folder gets sniper appended; a --data-dir is used as given. The third case
  // runs after the second has made own, so a and b are the two levels still to be created.
  const Case cases[] = {
      {"platform folder", "", xdg / "sniper"},
      {"--data-dir", own.string(), own},
      {"--data-dir, two levels new", (own / "a" / "b").string(), own / "a" / "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::Options o;
    o.headless = true;
    o.data_dir = c.data_dir;
    // user_folder() makes the folder as well as naming it: the directory is checked before any
    // world is built for this case.
    EXPECT_EQ(fs::path(app::user_folder(o)), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    {
      auto w = app::make_world(o);
      w->settings().set_int("total_coins", 70);
      EXPECT_FALSE(w->settings().unsaved());
    }
    EXPECT_TRUE(fs::exists(c.expected / "settings.db"));
    auto w = app::make_world(o);
    EXPECT_EQ(w->settings().get_int("total_coins", -1), 70);
  }
  fs::remove_all(xdg);
  fs::remove_all(own);
}

TEST(UserFolder, AFolderThatCannotBeMadeIsToldOnceAndTheGameRunsUnsaved) {
  fs::path base = scratch("blocked");
  fs::create_directories(base);
  std::ofstream(base / "file") << "not a folder";
  // A regular file stands where a parent folder is needed, so creating the path fails whatever the
  // user's rights.
  const std::string blocked = (base / "file" / "sniper").string();
  app::Options o;
  o.headless = true;
  o.data_dir = blocked;
  eng::logging::clear_capture();
  for (int start = 0; start < 2; ++start) {  // a scripted restart opens it again
    auto w = app::make_world(o);
    w->settings().set_int("total_coins", 5);
    EXPECT_EQ(w->settings().get_int("total_coins", -1), 5) << "kept in memory";
    EXPECT_TRUE(w->settings().unsaved()) << "the menus tell the player";
    ASSERT_TRUE(w->load_scene_now(app::kStartupScene));
    for (int i = 0; i < 30; ++i) w->step(1.f / 60.f);
  }
  int told = 0;
  for (const eng::LogLine& l : eng::logging::captured())
    if (l.text.rfind("APP:", 0) == 0 && l.text.find(blocked) != std::string::npos) ++told;
  // Both starts fail on the same folder, yet the count over the two is 1, so the message is not
  // repeated for each world.
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(fs::is_regular_file(base / "file")) << "nothing of the player's is touched";
  fs::remove_all(base);
}

}  // namespace
