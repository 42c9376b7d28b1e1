// Starting the game on its data folder, with and without --fresh-data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/app.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

// Plants a log and a cache file in a scratch folder, then starts three worlds on it in turn: one
// stores 250 coins, a plain start reads them back, and a start with fresh_data must find neither
// coins nor log while the cache file survives.
TEST(FreshData, ForgetsStoredStateButKeepsTheCacheAndANormalStartKeepsEverything) {
  fs::path dir = fs::temp_directory_path() / ("sniper_fresh_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "navcache");
  std::ofstream(dir / "analytics.jsonl") << R"({"event":"level_start"})" << '\n';
  std::ofstream(dir / "navcache" / "env_1.bin") << "cache";

  app::Options o;
  o.headless = true;
  o.data_dir = dir.string();
  {
    auto w = app::make_world(o);
    w->settings().set_int("total_coins", 250);
  }
  {
    auto w = app::make_world(o);  // a normal start
    EXPECT_EQ(w->settings().get_int("total_coins", -1), 250);
  }
  EXPECT_TRUE(fs::exists(dir / "analytics.jsonl"));

  o.fresh_data = true;
  {
    auto w = app::make_world(o);
    // The default of -1 was never stored, so getting it back means the key is gone, not zero.
    EXPECT_EQ(w->settings().get_int("total_coins", -1), -1);
  }
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
  EXPECT_TRUE(fs::exists(dir / "navcache" / "env_1.bin"));
  fs::remove_all(dir);
}

}  // namespace
