// A headless world with the audio service, and what a source is sounding.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mission/game_manager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/world.h"
#include "startup/game_manager1.h"

namespace soundtest {

constexpr float kFrame = 1.f / 60.f;

// A silent clip of `seconds` (at 6000 Hz, so lengths are exact in frames).
inline eng::AudioClipRef clip(const std::string& name, float seconds = 0.5f) {
  return eng::make_clip(name, std::vector<float>(size_t(seconds * 6000), 0.1f), 6000);
}

// What a source sounds: clip name and volume scale of each voice, oldest first.
using Heard = std::vector<std::pair<std::string, float>>;

struct SoundFixture : ::testing::Test {
  eng::World w{[] {
    eng::WorldConfig c;
    c.data_dir = SNIPER_TEST_DIR "/../data";
    return c;
  }()};
  eng::AudioSystem* audio = nullptr;

  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    eng::logging::clear_capture();
    eng::rng().seed(7);
    eng::install_services(w, {});
    audio = w.system<eng::AudioSystem>();
    ASSERT_TRUE(audio);
    GameManager1::sound_volume = 0.5f;
    GameManager1::music_volume = 0.5f;
    GameManager::game_over = false;
  }
  Heard heard(const eng::AudioSource* s) const {
    std::vector<eng::AudioSystem::VoiceInfo> v;
    audio->voices_of(*s, v);
    Heard out;
    for (auto& i : v) out.emplace_back(i.clip ? i.clip->name : "", i.scale);
    return out;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) w.step(kFrame);
  }
  void step_seconds(float s) { step(int(s / kFrame + 0.5f)); }
};

}  // namespace soundtest
