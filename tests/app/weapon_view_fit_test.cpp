// The first-person weapon leaves the HUD's controls clear at every phone and
// tablet shape: each weapon is drawn alone (its camera over a plain colour)
// and no pixel of it may fall inside a control whose picture lets the view
// show through (the zoom dial, the item buttons, pause, the ammunition). The
// fire and scope buttons are solid discs drawn over the weapon on purpose.
// Needs a display (CTest runs it under Xvfb); skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "mission/game_manager.h"
#include "mission/game_starter.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Shape {
  int w, h;
  const char* name;
};
// The five shapes of the layout check, an eighth of their size.
constexpr Shape kShapes[] = {{160, 100, "16:10"},
                             {240, 135, "16:9"},
                             {292, 135, "19.5:9"},
                             {300, 135, "20:9"},
                             {256, 192, "4:3"}};
const char* const kSeeThrough[] = {
    "hud_canvas/gun_hud/zoom_dial", "hud_canvas/hud_status/pause_btn",
    "hud_canvas/ingame_penel/hud_items/air_strike_btn",
    "hud_canvas/ingame_penel/hud_items/medic_btn", "hud_canvas/ingame_penel/ammo"};
const char* const kWeapons[] = {"assault rifle", "SR-1", "rocket launcher", "SR-50", "machine gun"};

TEST(WeaponViewDraw, NoWeaponCoversASeeThroughControlAtAnyShape) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run)";
  eng::logging::set_stderr_enabled(false);
  fs::path dir = fs::temp_directory_path() / ("sniper_weapon_view_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  eng::WindowConfig wc;
  wc.hidden = true;
  wc.vsync = false;
  wc.max_fps = 0;
  wc.data_dir = app::default_content_dir();
  auto win = eng::Window::open(wc);
  if (!win) GTEST_SKIP() << "no OpenGL ES 3 context here";

  app::Options o;
  o.level = 3;
  o.data_dir = dir.string();
  o.fresh_data = true;
  auto w = app::make_world(o);
  for (int weapon = 0; weapon < 5; ++weapon) {
    SCOPED_TRACE(kWeapons[weapon]);
    w->settings().set_int("weapon_sel_1", weapon);
    w->settings().set_int("tut", 6);
    ASSERT_TRUE(w->load_scene_now("assult_scene"));
    w->step(kFrame);
    auto* starter = w->find_object_of_type<game_starter>();
    ASSERT_NE(starter, nullptr);
    starter->start_the_game();
    for (int i = 0; i < 60; ++i) w->step(kFrame);
    // Only the weapon's own camera draws, over magenta.
    eng::SceneObject* cam_obj = w->find("player/main_camera/weapon_camera");
    ASSERT_NE(cam_obj, nullptr);
    eng::Camera* weapon_cam = cam_obj->get_component<eng::Camera>();
    ASSERT_NE(weapon_cam, nullptr);
    weapon_cam->clear_flags = eng::CameraClearFlags::solid_color;
    weapon_cam->background_color = {1, 0, 1, 1};
    for (eng::SceneObject* cam :
         {w->find("player/main_camera"), w->find("player/main_camera/scope_camera")})
      if (auto* c = cam ? cam->get_component<eng::Camera>() : nullptr) c->culling_mask = 0;
    ASSERT_NE(w->find("hud_canvas"), nullptr);
    auto* hud = w->find("hud_canvas")->get_component<eng::Canvas>();
    for (const Shape& s : kShapes) {
      SCOPED_TRACE(s.name);
      eng::screen::set_size(s.w, s.h);
      hud->set_enabled(true);
      w->step(kFrame);
      std::vector<eng::Rect> controls;
      for (const char* path : kSeeThrough) {
        eng::SceneObject* c = w->find(path);
        ASSERT_NE(c, nullptr) << path;
        controls.push_back(c->get_component<eng::RectTransform>()->screen_rect());
      }
      hud->set_enabled(false);
      eng::OffscreenTarget t(s.w, s.h);
      ASSERT_TRUE(t.ok());
      win->render(*w, kFrame, t.framebuffer(), s.w, s.h);
      std::vector<uint8_t> rgba;
      eng::Renderer::read_pixels(t.framebuffer(), s.w, s.h, rgba);
      int weapon_pixels = 0;
      for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        weapon_pixels += !(rgba[i] > 240 && rgba[i + 1] < 15 && rgba[i + 2] > 240);
      EXPECT_GT(weapon_pixels, s.w * s.h / 50) << "the weapon is drawn";
      for (size_t k = 0; k < controls.size(); ++k) {
        const eng::Rect& r = controls[k];
        int covered = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
          for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            if (x < 0 || y < 0 || x >= s.w || y >= s.h) continue;
            const uint8_t* p = &rgba[(size_t(s.h - 1 - y) * s.w + x) * 4];  // rows top first
            covered += !(p[0] > 240 && p[1] < 15 && p[2] > 240);
          }
        EXPECT_EQ(covered, 0) << kSeeThrough[k];
      }
    }
  }
  GameManager::level_no = 0;
  w.reset();
  win.reset();
  eng::screen::reset();
  fs::remove_all(dir);
}

}  // namespace
