// The sound objects as the scenes place them: every clip named in the data
// exists, the tags are where the rest of the game sends its messages.
#include "audio/ingame_music.h"
#include "audio/interactive_sound_player.h"
#include "audio/play_fx.h"
#include "sound_fixture.h"

using namespace soundtest;

// Loads the real scenes and soldier prefabs in place of hand-built objects, to check that the data
// and the sound code fit together. Each scene is loaded and stepped once, then its objects are
// looked up by the tags that messages are sent to, and their clips are checked. The captured log
// is part of the result: a line that begins with "AUDIO:" fails the test. The soldier test goes on
// to damage and the cry it causes.
TEST_F(SoundFixture, EveryScenePlacesItsSoundObjectsWithClipsThatExist) {
  struct Row {
    const char* scene;
    bool voice;  // the mission's voice player
    const char* music;
  };
  for (Row r : {Row{"preloading", false, nullptr}, {"main_menu", false, "music_menu"},
                {"assult_scene", true, "music_calm"}}) {
    SCOPED_TRACE(r.scene);
    eng::logging::clear_capture();
    ASSERT_TRUE(w.load_scene_now(r.scene));
    step();
    // rfind with position 0 matches only at the start of the text, so this is a prefix test;
    // "AUDIO:" further inside a line does not count.
    for (const eng::LogLine& l : eng::logging::captured())
      EXPECT_EQ(l.text.rfind("AUDIO:", 0), std::string::npos) << l.text;

    eng::SceneObject* cam = w.find_with_tag("MainCamera");
    ASSERT_TRUE(cam);
    auto* fx = cam->get_component<play_fx>();
    ASSERT_TRUE(fx && cam->get_component<eng::AudioSource>());
    EXPECT_TRUE(fx->click_sound && fx->LOCKED_click_sound && fx->buy_click_sound);
    EXPECT_EQ(w.send_message(cam, "Click"), 1);

    eng::SceneObject* voice = w.find_with_tag("interactive_sound");
    // Checked in both directions: a voice player in a scene that should have none is as wrong as a
    // missing one.
    EXPECT_EQ(voice != nullptr, r.voice);
    if (voice) {
      auto* p = voice->get_component<interactive_sound_player>();
      ASSERT_TRUE(p);
      for (const auto* list : {&p->random_vocals, &p->golden_bullet, &p->kill_them_all,
                               &p->mission_accom, &p->you_are_spotted, &p->generic_mission_fail,
                               &p->wave_sounds, &p->mans_left})
        EXPECT_FALSE(list->empty());
      EXPECT_TRUE(p->head_shot && p->fire_sound && p->request_air_support && p->barrel_blast);
      // The player must hold the very object that carries the music tag, since that is the one its
      // victory line mutes.
      EXPECT_EQ(p->main_menu_music.get(), w.find_with_tag("ingame_music"));
    }
    eng::SceneObject* music = w.find_with_tag("ingame_music");
    EXPECT_EQ(music != nullptr, r.music != nullptr);
    if (music) {
      Heard h = heard(music->get_component<eng::AudioSource>());
      EXPECT_EQ(h, (Heard{{r.music, 1}}));
    }
  }
}

TEST_F(SoundFixture, SoldiersMutterAndCryOutWhenKilled) {
  for (const char* prefab : {"soldier_ragdoll", "soldier_simple"}) {
    SCOPED_TRACE(prefab);
    eng::logging::clear_capture();
    eng::SceneObject* s = w.instantiate(w.prefab(prefab), {0, 0, 20}, eng::Quat::identity());
    ASSERT_TRUE(s);
    auto* src = s->get_component<eng::AudioSource>();
    ASSERT_TRUE(src);
    bool muttered = false;
    // The wait before a mutter is random, so this polls for up to 15 s and stops at the first
    // sound.
    for (int i = 0; i < 60 * 15 && !muttered; ++i) {
      step();
      muttered = !heard(src).empty();
    }
    EXPECT_TRUE(muttered);
    for (const eng::LogLine& l : eng::logging::captured())
      EXPECT_EQ(l.text.rfind("AUDIO:", 0), std::string::npos) << l.text;
    // Removed before the next prefab is placed, so each soldier is tested alone.
    w.destroy(s);
    step();
  }
  // The health behaviour of the controller-driven soldier calls for the death cry.
  eng::SceneObject* s = w.instantiate(w.prefab("soldier_ragdoll"), {0, 0, 20}, eng::Quat::identity());
  step();
  w.send_message(s, "damage_is", 1000.f);
  // Read without stepping a frame, so the cry has to start while the damage message is being
  // handled.
  Heard h = heard(s->get_component<eng::AudioSource>());
  ASSERT_EQ(h.size(), 1u);
  // Only the start of the name is compared, which lets the data offer several death cries.
  EXPECT_EQ(h[0].first.rfind("soldier_die_", 0), 0u) << h[0].first;
  EXPECT_FLOAT_EQ(h[0].second, 5);
}
