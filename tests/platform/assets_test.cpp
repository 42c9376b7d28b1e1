// What assets keep in a run that draws nothing and has no sound device: the
// same sizes, bounds, node trees and lengths as a run that keeps everything,
// without the pixels, vertices and samples.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render/model.h"
#include "platform/ui.h"

namespace {

std::vector<unsigned char> data_file(const std::string& rel) {
  std::ifstream in(SNIPER_TEST_DIR "/../data/" + rel, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps nothing for the length of a test, then everything again.
struct KeepNothing {
  KeepNothing() { eng::assets::set_keep({.pixels = false, .sound = false}); }
  ~KeepNothing() { eng::assets::set_keep({}); }
};

}  // namespace

TEST(AssetKeep, PicturesAndModelsKeepTheirSizesAndBoundsWithoutPixelsOrVertices) {
  eng::logging::set_stderr_enabled(false);
  for (const char* file : {"sprites/fire_button.png", "models/textures/humvee.png"}) {
    std::vector<unsigned char> bytes = data_file(file);
    eng::PictureRef full = eng::decode_asset_picture(bytes.data(), bytes.size(), file);
    KeepNothing none;
    eng::PictureRef bare = eng::decode_asset_picture(bytes.data(), bytes.size(), file);
    ASSERT_TRUE(full && bare) << file;
    EXPECT_EQ(bare->width, full->width) << file;
    EXPECT_EQ(bare->height, full->height) << file;
    EXPECT_FALSE(full->rgba.empty()) << file;
    EXPECT_TRUE(bare->rgba.empty()) << file;
    // Pictures from the network are never cut short.
    EXPECT_FALSE(eng::decode_picture(bytes.data(), bytes.size(), file)->rgba.empty()) << file;
  }
  // A skinned model with textures, and a static one.
  for (const char* name : {"soldier_simple", "env_outpost"}) {
    std::string path = std::string(SNIPER_TEST_DIR "/../data/models/") + name + ".glb";
    eng::ModelRef full = eng::load_model_file(path, name);
    KeepNothing none;
    eng::ModelRef bare = eng::load_model_file(path, name);
    ASSERT_TRUE(full && bare) << name;
    EXPECT_GT(full->triangle_count(), 0u) << name;
    EXPECT_TRUE(bare->vertices.empty() && bare->skinned_vertices.empty()) << name;
    EXPECT_EQ(bare->triangle_count(), 0u) << name;
    EXPECT_EQ(bare->nodes.size(), full->nodes.size()) << name;
    EXPECT_EQ(bare->clips.size(), full->clips.size()) << name;
    EXPECT_EQ(bare->skins.size(), full->skins.size()) << name;
    EXPECT_EQ(bare->bounds_min, full->bounds_min) << name;
    EXPECT_EQ(bare->bounds_max, full->bounds_max) << name;
    ASSERT_EQ(bare->materials.size(), full->materials.size()) << name;
  }
}

TEST(AssetKeep, ClipsKeepTheirLengthWithoutSamples) {
  eng::logging::set_stderr_enabled(false);
  // A short clip (decoded when kept) and a long one (streamed when kept).
  for (const char* file : {"rifle_shot.ogg", "music_menu.ogg"}) {
    std::vector<unsigned char> bytes = data_file(std::string("sounds/") + file);
    eng::AudioClipRef full = eng::decode_ogg(bytes.data(), bytes.size(), file);
    KeepNothing none;
    eng::AudioClipRef bare = eng::decode_ogg(bytes.data(), bytes.size(), file);
    ASSERT_TRUE(full && bare) << file;
    EXPECT_GT(full->memory_bytes(), 0u) << file;
    EXPECT_EQ(bare->memory_bytes(), 0u) << file;
    EXPECT_EQ(bare->file_frames, full->file_frames) << file;
    EXPECT_EQ(bare->frequency, full->frequency) << file;
    EXPECT_EQ(bare->channels, full->channels) << file;
    EXPECT_DOUBLE_EQ(bare->length(), full->length()) << file;
  }
}
