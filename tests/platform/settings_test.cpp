// The settings store: types, persistence and a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/log.h"
#include "platform/settings.h"

namespace fs = std::filesystem;

namespace {
std::string temp_db(const char* name) {
  fs::path dir = fs::temp_directory_path() / ("sniper_settings_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path p = dir / name;
  for (const char* s : {"", "-wal", "-shm"}) fs::remove(p.string() + s);
  return p.string();
}
}  // namespace

TEST(Settings, TypedValuesAndDefaults) {
  eng::Settings s;
  EXPECT_EQ(s.get_int("missing"), 0);
  EXPECT_EQ(s.get_string("missing"), "");
  EXPECT_EQ(s.get_int("missing", 5), 5);
  s.set_int("coins", 10);
  s.set_float("volume", 0.5f);
  s.set_string("Music", "yes");
  EXPECT_EQ(s.get_int("coins"), 10);
  EXPECT_FLOAT_EQ(s.get_float("volume"), 0.5f);
  EXPECT_EQ(s.get_string("Music"), "yes");
  // A value of another type reads as the default, as a missing one does.
  EXPECT_EQ(s.get_int("Music", -1), -1);
  EXPECT_EQ(s.get_float("coins", 2.f), 2.f);
  EXPECT_TRUE(s.has_key("coins"));
  s.delete_key("coins");
  EXPECT_FALSE(s.has_key("coins"));
  s.set_int("volume", 3);  // a key changes type when written with another
  EXPECT_EQ(s.get_int("volume"), 3);
}

TEST(Settings, EveryWriteSurvivesReopening) {
  std::string path = temp_db("persist.db");
  {
    eng::Settings s(path);
    s.set_int("levels_unlocked", 4);
    s.set_string("stars_value1", std::string(61, '0'));
    s.set_float("sen_value", 1.25f);
    s.delete_key("nothing");
  }  // no save() call: writes are durable as they happen
  eng::Settings again(path);
  EXPECT_EQ(again.get_int("levels_unlocked"), 4);
  EXPECT_EQ(again.get_string("stars_value1").size(), 61u);
  EXPECT_FLOAT_EQ(again.get_float("sen_value"), 1.25f);
}

TEST(Settings, DamagedFileIsMovedAsideNotOverwritten) {
  std::string path = temp_db("broken.db");
  {
    std::ofstream out(path, std::ios::binary);
    out << "this is not a database, but somebody's data all the same" << std::string(4096, 'x');
  }
  eng::logging::clear_capture();
  eng::Settings s(path);
  EXPECT_TRUE(eng::logging::captured_contains("moved to"));
  EXPECT_FALSE(s.degraded());
  s.set_int("total_coins", 10);
  bool found_aside = false;
  for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
    if (e.path().filename().string().rfind("broken.db.corrupt-", 0) == 0) found_aside = true;
  EXPECT_TRUE(found_aside);
  eng::Settings again(path);
  EXPECT_EQ(again.get_int("total_coins"), 10);
}

// A process that dies inside a group of writes leaves none of them; one that
// ends the group keeps all of them.
TEST(Settings, AGroupOfWritesSurvivesACrashWholeOrNotAtAll) {
  const std::string path = temp_db("group.db");
  {
    eng::Settings s(path);
    s.set_int("total_coins", 500);
  }
  for (bool finish_group : {false, true}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      eng::Settings s(path);
      {
        eng::Settings::Group purchase(s);
        s.set_int("total_coins", 100);
        eng::Settings::Group nested(s);
        s.set_int("weapons_unlocked_2", 1);
        if (!finish_group) ::_exit(0);  // the game dies mid-purchase
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    eng::Settings after(path);
    EXPECT_EQ(after.get_int("total_coins"), finish_group ? 100 : 500) << finish_group;
    EXPECT_EQ(after.has_key("weapons_unlocked_2"), finish_group) << finish_group;
  }
}
