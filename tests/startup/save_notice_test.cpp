// The notice a player sees while progress cannot be saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "game_test_world.h"
#include "platform/localization.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace {

// A save whose header says it is only readable (as another program's newer
// format would): it loads, but takes no writes.
std::string read_only_save() {
  fs::path dir = fs::temp_directory_path() / ("sniper_notice_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "settings.db").string();
  for (const char* s : {"", "-wal", "-shm"}) fs::remove(path + s);
  { eng::Settings s(path); s.set_int("total_coins", 300); }
  std::vector<char> b;
  {
    std::ifstream in(path, std::ios::binary);
    // The Settings above lived in its own block, so it has closed and its data is in the file
    // before the bytes are read.
    b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // One header byte changes and the data after it is untouched, which is why the 300 coins can
  // still be read.
  b[18] = 7;
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // path is returned.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(b.data(), std::streamsize(b.size()));
  return path;
}

}  // namespace

TEST(SaveNotice, ShowsInTheMenuAndTheMissionWhileNothingCanBeSavedInEveryLanguage) {
  for (const char* scene : {"main_menu", "assult_scene"}) {
    SCOPED_TRACE(scene);
    // The healthy run is the control: the line object exists there too but must be hidden.
    for (bool broken : {false, true}) {
      gametest::GameWorld g(broken ? read_only_save() : ":memory:");
      g->load_scene_now(scene);
      g.frames(2);
      eng::SceneObject* line = g.obj("save_notice/line");
      ASSERT_TRUE(line);
      EXPECT_EQ(line->active_in_hierarchy(), broken);
      if (broken) {
        EXPECT_EQ(g->settings().get_int("total_coins"), 300) << "the save is still read";
      }
    }
  }
  gametest::GameWorld g;
  auto* loc = g->system<eng::Localization>();
  ASSERT_TRUE(loc);
  ASSERT_TRUE(loc->set_language("en"));
  const std::string english = loc->translate("cannot_save");
  EXPECT_EQ(english, "Progress cannot be saved right now");
  for (const char* lang : {"fr", "es", "de", "it", "pt"}) {
    ASSERT_TRUE(loc->set_language(lang));
    // A missing translation that falls back to the English text would equal it and fail here.
    EXPECT_NE(loc->translate("cannot_save"), english) << lang << " has its own words";
  }
}
