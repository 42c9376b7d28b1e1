// The settings store: types, persistence and a damaged file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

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

// ------------------------------------------------------------------ damaged saves

namespace {

// A good save as a player leaves it: coins, levels, a weapon.
void write_good_save(const std::string& path) {
  eng::Settings s(path);
  s.set_int("total_coins", 1234);
  s.set_int("levels_unlocked", 7);
  s.set_string("weapon_2", "owned");
}

std::vector<char> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<char>& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(b.data(), std::streamsize(b.size()));
}

std::vector<std::string> aside_files(const std::string& path) {
  std::vector<std::string> out;
  fs::path p(path);
  for (auto& e : fs::directory_iterator(p.parent_path()))
    if (e.path().filename().string().rfind(p.filename().string() + ".corrupt-", 0) == 0)
      out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

void raw_sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// A -wal file with frames, made by another copy of the save.
std::vector<char> foreign_wal(const std::string& dir) {
  std::string other = dir + "/other.db";
  for (const char* s : {"", "-wal", "-shm"}) fs::remove(other + s);
  sqlite3* db = nullptr;
  sqlite3_open(other.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
               "CREATE TABLE junk(a, b); INSERT INTO junk VALUES(randomblob(3000), 1);"
               "INSERT INTO junk SELECT randomblob(3000), b + 1 FROM junk;"
               "INSERT INTO junk SELECT randomblob(3000), b + 2 FROM junk;",
               nullptr, nullptr, nullptr);
  std::vector<char> wal = bytes_of(other + "-wal");  // while the connection holds it
  sqlite3_close(db);
  return wal;
}

}  // namespace

// Every way a save can be found damaged, started twice: what the player sees
// and what is kept beside the save. Only files SQLite calls damaged go aside,
// byte for byte; everything else keeps the save and its values.
TEST(Settings, DamagedSavesKeepWhatThePlayerEarned) {
  enum Want { kept, fresh, defaults };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
    Want first;          // what the first start shows
    bool aside;          // whether the main file was moved aside (byte for byte)
    bool unsaved_first;  // whether the first start says progress cannot be saved
  };
  const std::string dir = fs::path(temp_db("x")).parent_path().string();
  std::vector<Case> cases = {
      {"zero bytes", [](const std::string& p) { write_bytes(p, {}); }, defaults, false, false},
      {"truncated", [](const std::string& p) {
         auto b = bytes_of(p);
         b.resize(b.size() / 2 + 100);
         write_bytes(p, b);
       }, fresh, true, false},
      {"random bytes", [](const std::string& p) {
         std::vector<char> b(8192);
         for (size_t i = 0; i < b.size(); ++i) b[i] = char((i * 7919 + 13) % 251);
         write_bytes(p, b);
       }, fresh, true, false},
      {"bad page size in the header", [](const std::string& p) {
         auto b = bytes_of(p);
         b[16] = 0, b[17] = 3;
         write_bytes(p, b);
       }, fresh, true, false},
      {"read-only header (byte 18 = 7)", [](const std::string& p) {
         auto b = bytes_of(p);
         b[18] = 7;
         write_bytes(p, b);
       }, kept, false, true},
      {"a foreign -wal", [&](const std::string& p) { write_bytes(p + "-wal", foreign_wal(dir)); }, kept, false, false},
      {"garbage -shm", [](const std::string& p) { write_bytes(p + "-shm", std::vector<char>(32768, 'z')); },
       kept, false, false},
      {"a folder in its place", [](const std::string& p) {
         fs::remove(p);
         fs::create_directories(p);
       }, defaults, false, true},
      {"a foreign schema", [](const std::string& p) {
         fs::remove(p);
         raw_sql(p, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);");
       }, defaults, false, true},
      {"a NULL key and wrong types", [](const std::string& p) {
         fs::remove(p);
         raw_sql(p,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                 "INSERT INTO prefs VALUES(NULL, 1, 5), ('total_coins', 1, 1234), ('levels_unlocked', 1, 7),"
                 "('weapon_2', 3, 'owned'), ('odd', 9, 'x'), ('sen_value', 2, 'not a number');");
       }, kept, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp_db("damaged.db");
    for (const std::string& a : aside_files(path)) fs::remove_all(a);
    write_good_save(path);
    c.damage(path);
    const std::vector<char> damaged = fs::is_regular_file(path) ? bytes_of(path) : std::vector<char>{};
    eng::logging::clear_capture();
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE(start);
      eng::Settings s(path);
      Want want = start == 1 ? c.first : (c.first == fresh ? defaults : c.first);
      EXPECT_EQ(s.get_int("total_coins"), want == kept ? 1234 : 0);
      EXPECT_EQ(s.get_string("weapon_2"), want == kept ? "owned" : "");
      EXPECT_EQ(s.unsaved(), c.unsaved_first);
      // The game plays on: a change reads back at once, and sticks when it can be written.
      s.set_int("levels_unlocked", 8 + start);
      EXPECT_EQ(s.get_int("levels_unlocked"), 8 + start);
    }
    std::vector<std::string> aside = aside_files(path);
    size_t main_files = std::count_if(aside.begin(), aside.end(), [](const std::string& a) {
      return a.find("-wal") == std::string::npos && a.find("-shm") == std::string::npos;
    });
    EXPECT_EQ(main_files, c.aside ? 1u : 0u);
    if (c.aside && main_files == 1) {
      EXPECT_EQ(bytes_of(aside[0]), damaged) << "moved aside as it was found";
    }
    if (!c.unsaved_first) {
      eng::Settings again(path);
      EXPECT_EQ(again.get_int("levels_unlocked"), 10) << "the second start's change was kept";
    }
    fs::remove_all(path);
  }
}

// A lock held by another program: nothing is moved aside, the save is read,
// changes wait in memory and go in once the lock is gone.
TEST(Settings, ALockHeldByAnotherProgramOnlyDelaysTheWrites) {
  const std::string path = temp_db("locked.db");
  for (const std::string& a : aside_files(path)) fs::remove_all(a);
  write_good_save(path);
  int to_child[2], to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    char go = 'x';
    (void)!::write(to_parent[1], &go, 1);
    (void)!::read(to_child[0], &go, 1);  // hold the lock until told
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
  {
    eng::Settings s(path);
    EXPECT_EQ(s.get_int("total_coins"), 1234) << "the save is read though it cannot be written";
    EXPECT_TRUE(s.unsaved());
    {
      eng::Settings::Group purchase(s);
      s.set_int("total_coins", 234);
      s.set_string("weapon_3", "owned");
    }
    EXPECT_EQ(s.get_int("total_coins"), 234);
    EXPECT_TRUE(s.unsaved());
    (void)!::write(to_child[1], &c, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    s.retry(true);
    EXPECT_FALSE(s.unsaved()) << "written once the lock is gone";
  }
  EXPECT_TRUE(aside_files(path).empty());
  eng::Settings after(path);
  EXPECT_EQ(after.get_int("total_coins"), 234);
  EXPECT_EQ(after.get_string("weapon_3"), "owned");
  EXPECT_EQ(after.get_int("levels_unlocked"), 7);
}

// A full disk, where the test may mount a small one (as root): the save is
// read, nothing is moved aside, and the writes go in once there is room.
TEST(Settings, AFullDiskKeepsTheSaveAndWritesLater) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
  fs::path mnt = fs::temp_directory_path() / ("sniper_full_" + std::to_string(::getpid()));
  fs::create_directories(mnt);
  if (std::system(("mount -t tmpfs -o size=1m tmpfs " + mnt.string() + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no permission to mount a small disk here";
  const std::string path = (mnt / "settings.db").string();
  write_good_save(path);
  const std::string filler = (mnt / "filler").string();
  std::system(("dd if=/dev/zero of=" + filler + " bs=4k 2>/dev/null").c_str());  // fill it up
  {
    eng::Settings s(path);
    EXPECT_EQ(s.get_int("total_coins"), 1234);
    for (int i = 0; i < 20; ++i) s.set_string("note_" + std::to_string(i), std::string(2000, 'n'));
    s.set_int("total_coins", 99);
    EXPECT_TRUE(s.unsaved());
    EXPECT_TRUE(aside_files(path).empty());
    fs::remove(filler);
    s.retry(true);
    EXPECT_FALSE(s.unsaved());
  }
  {
    eng::Settings after(path);
    EXPECT_EQ(after.get_int("total_coins"), 99);
    EXPECT_EQ(after.get_string("note_19").size(), 2000u);
  }
  std::system(("umount " + mnt.string()).c_str());
  fs::remove_all(mnt);
}
