// The --screen WxH option: what it accepts and the size a headless run gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "platform/screen.h"
#include "platform/world.h"

namespace {

// Runs --screen through app::parse_options and, separately, hands a size straight to
// app::make_world to see it reach eng::screen. parse() puts a program name in front, as argv[0] is
// not an option, and passes pointers into its own copy of the strings.
app::Options parse(std::vector<std::string> args) {
  args.insert(args.begin(), "sniper");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return app::parse_options(int(argv.size()), argv.data());
}

TEST(ScreenOption, ReadsWidthByHeightAndRefusesAnythingElse) {
  app::Options o = parse({"--screen", "2340x1080"});
  EXPECT_TRUE(o.errors.empty());
  EXPECT_EQ(o.screen_width, 2340);
  EXPECT_EQ(o.screen_height, 1080);
  EXPECT_EQ(parse({"--screen", "2048X1536"}).screen_height, 1536);
  // 8x8 and 20000x1080 are well formed but refused for their size; the rest fail on form or sign.
  for (const char* bad : {"2340", "x1080", "2340x", "-5x10", "8x8", "20000x1080", "12ax800",
                          "1280x800x2", ""}) {
    app::Options b = parse({"--screen", bad});
    ASSERT_EQ(b.errors.size(), 1u) << bad;
    EXPECT_NE(b.errors[0].find("--screen"), std::string::npos) << bad;
    EXPECT_EQ(b.screen_width, 0) << bad;
  }
  EXPECT_EQ(parse({"--screen"}).errors.size(), 1u);
}

TEST(ScreenOption, HeadlessRunLaysOutForTheGivenScreen) {
  app::Options o;
  o.headless = true;
  o.screen_width = 2400;
  o.screen_height = 1080;
  o.data_dir = testing::TempDir() + "screen_option";
  o.fresh_data = true;
  auto w = app::make_world(o);
  EXPECT_EQ(eng::screen::width(), 2400);
  EXPECT_EQ(eng::screen::height(), 1080);
  // The screen size is global, not the world's, so it is put back for later tests.
  eng::screen::reset();
}

}  // namespace
