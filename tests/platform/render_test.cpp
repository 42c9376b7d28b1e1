// Renderer: primitive meshes, materials as data, camera maths, scene look
// settings, and (with a display) pixels drawn by the GL renderer and the UI.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model_fixture.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/world.h"

namespace fs = std::filesystem;
using eng::Color;
using eng::Vec3;

namespace {

constexpr float kFrame = 1.f / 60.f;

// A content folder with a few materials and a 2 x 2 texture.
struct ContentDir {
  fs::path root;
  ContentDir() {
    root = fs::temp_directory_path() / ("render_test_" + std::to_string(::getpid()));
    fs::create_directories(root / "materials");
    fs::create_directories(root / "textures");
    fs::create_directories(root / "scenes");
    write("materials/red.json", R"({"shader": "unlit", "_Color": [1, 0, 0]})");
    write(
        "materials/sky_grad.json",
        R"({"shader": "sky", "_TopColor": [0, 0, 1], "_HorizonColor": [1, 1, 1], "_Exponent": 1})");
    write("materials/broken.json", R"({"shader": "glass"})");
    write("materials/not_json.json", R"({"shader": )");
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    stbi_write_png((root / "textures/checker.png").string().c_str(), 2, 2, 4, px, 8);
    // Terrain: a splat map giving its left half to layer 0 and its right half
    // to layer 2, and layers of even brightness but for a dark layer 2.
    const uint8_t splat[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0};
    stbi_write_png((root / "textures/splat_lr.png").string().c_str(), 4, 1, 4, splat, 16);
    auto plain = [&](const char* name, uint8_t r, uint8_t g, uint8_t b) {
      uint8_t p[16];
      for (int i = 0; i < 4; ++i)
        p[i * 4] = r, p[i * 4 + 1] = g, p[i * 4 + 2] = b, p[i * 4 + 3] = 255;
      stbi_write_png((root / "textures" / (std::string(name) + ".png")).string().c_str(), 2, 2, 4,
                     p, 8);
    };
    plain("layers_even", 128, 128, 64);
    write("materials/ground_splat.json", R"({"shader": "terrain",
      "_Splat": {"texture": "splat_lr", "scale": [0.5, 0.5], "offset": [0.5, 0.5]},
      "_Layers": {"texture": "layers_even", "scale": [2, 2]},
      "_Layer0Color": [0, 0, 1], "_Layer1Color": [1, 1, 0], "_Layer2Color": [1, 1, 1]})");
    fs::create_directories(root / "models");
    fs::create_directories(root / "animation");
    modeltest::write_crate((root / "models/crate.glb").string());
    modeltest::write_arm((root / "models/arm.glb").string());
    write("animation/arm.json", R"({"parameters": [{"name": "bent", "type": "bool"}],
      "default_state": "lift", "states": [{"name": "lift", "length": 2}, {"name": "bend", "length": 1}],
      "transitions": [{"from": "lift", "to": "bend", "conditions": [{"parameter": "bent", "mode": "if"}]}]})");
  }
  ~ContentDir() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

ContentDir& content() {
  static ContentDir c;
  return c;
}

struct RenderFixture : ::testing::Test {
  std::unique_ptr<eng::World> w;
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    eng::logging::clear_capture();
    eng::screen::reset();
    eng::WorldConfig cfg;
    cfg.data_dir = content().root.string();
    w = std::make_unique<eng::World>(cfg);
    eng::install_services(*w, {});
  }
  void TearDown() override { eng::screen::reset(); }
  bool load(const std::string& objects) {
    return w->add_scene_from_text("{\"objects\": " + objects + "}", "render_test");
  }
  template <class T>
  T* comp(const char* path) {
    eng::SceneObject* o = w->find(path);
    return o ? o->get_component<T>() : nullptr;
  }
};

// ---------------------------------------------------------------- meshes

TEST(PrimitiveMesh, EveryShapeIsClosedWoundClockwiseAndSizedAsDocumented) {
  struct Case {
    eng::PrimitiveMesh mesh;
    Vec3 lo, hi;
  };
  const Case cases[] = {
      {eng::PrimitiveMesh::box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {eng::PrimitiveMesh::sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {eng::PrimitiveMesh::capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {eng::PrimitiveMesh::cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {eng::PrimitiveMesh::plane, {-5, 0, -5}, {5, 0, 5}},
      {eng::PrimitiveMesh::quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases)
    for (int detail = 0; detail < eng::kMeshDetailLevels; ++detail) {
      SCOPED_TRACE(std::string(eng::EnumNames<eng::PrimitiveMesh>::names[int(c.mesh)]) +
                   " detail " + std::to_string(detail));
      eng::MeshGeometry d = eng::build_primitive(c.mesh, detail);
      ASSERT_FALSE(d.indices.empty());
      ASSERT_EQ(d.indices.size() % 3, 0u);
      for (int k = 0; k < 3; ++k) {
        // The rough level's 6 segments reach only cos 30 degrees across.
        const float tol = detail == 2 ? 0.07f : 0.03f;
        EXPECT_NEAR((&d.bounds_min.x)[k], (&c.lo.x)[k], tol);
        EXPECT_NEAR((&d.bounds_max.x)[k], (&c.hi.x)[k], tol);
      }
      int backwards = 0;
      for (size_t i = 0; i < d.indices.size(); i += 3) {
        ASSERT_LT(d.indices[i + 2], d.vertices.size());
        const auto &a = d.vertices[d.indices[i]], &b = d.vertices[d.indices[i + 1]],
                   &e = d.vertices[d.indices[i + 2]];
        EXPECT_NEAR(a.normal.length(), 1.f, 1e-3f);
        Vec3 face = eng::cross(b.position - a.position, e.position - a.position);
        if (face.length() < 1e-7f) continue;  // the poles' collapsed triangles
        // Clockwise seen from the front (left-handed): the face normal by this
        // cross product points out, along the vertex normals.
        if (eng::dot(face, a.normal + b.normal + e.normal) <= 0) ++backwards;
      }
      EXPECT_EQ(backwards, 0);
    }
  EXPECT_LT(eng::build_primitive(eng::PrimitiveMesh::sphere, 1).vertices.size(),
            eng::build_primitive(eng::PrimitiveMesh::sphere, 0).vertices.size() / 3);
}

// ---------------------------------------------------------------- materials

TEST_F(RenderFixture, MaterialsComeFromAssetsOrInlineAndGameCodeChangesTheirProperties) {
  ASSERT_TRUE(load(R"([
    {"name": "a", "components": [{"type": "MeshRenderer", "mesh": "capsule", "material": "red"}]},
    {"name": "b", "components": [{"type": "MeshRenderer", "material": "red"}]},
    {"name": "c", "components": [{"type": "MeshRenderer", "mesh": "quad", "cast_shadows": false,
      "material": {"blend": "alpha", "double_sided": true, "_TintColor": "#ffffff80", "_Glow": 2.5,
                   "_MainTex": {"texture": "checker", "offset": [0.25, 0], "scale": [4, 2]}}}]}])"));
  auto *a = comp<eng::MeshRenderer>("a"), *b = comp<eng::MeshRenderer>("b"),
       *c = comp<eng::MeshRenderer>("c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->mesh, eng::PrimitiveMesh::capsule);
  EXPECT_EQ(a->shared_material(), b->shared_material()) << "an asset is loaded once and shared";
  EXPECT_EQ(a->shared_material()->shader, eng::ShaderKind::unlit);
  EXPECT_EQ(a->shared_material()->color(), Color(1, 0, 0, 1));

  const eng::Material& m = *c->shared_material();
  EXPECT_TRUE(m.transparent());
  EXPECT_TRUE(m.double_sided);
  EXPECT_FALSE(c->cast_shadows);
  EXPECT_NEAR(m.get_color(eng::prop::tint_color).a, 128 / 255.f, 1e-3f);
  EXPECT_FLOAT_EQ(m.get_float("_Glow"), 2.5f);
  ASSERT_TRUE(m.main_texture());
  EXPECT_EQ(m.main_texture()->width, 2);
  EXPECT_EQ(m.get_texture_offset(eng::prop::main_tex), eng::Vec2(0.25f, 0));
  EXPECT_EQ(m.get_texture_scale(eng::prop::main_tex), eng::Vec2(4, 2));
  // Missing properties read neutral.
  EXPECT_EQ(m.get_color("_Nothing"), Color::white());
  EXPECT_EQ(m.get_texture_scale("_Nothing"), eng::Vec2(1, 1));

  // A fade through one renderer's material leaves the shared asset alone.
  eng::Material& own = a->material();
  own.set_color(eng::prop::tint_color, {1, 1, 1, 0.3f});
  own.set_texture_offset(eng::prop::main_tex, {0.5f, 0});
  EXPECT_NE(a->shared_material(), b->shared_material());
  EXPECT_EQ(b->shared_material()->get_color(eng::prop::tint_color), Color::white());
  EXPECT_EQ(&a->material(), &own) << "the copy is made once";
  EXPECT_FLOAT_EQ(a->draw_material()->get_color(eng::prop::tint_color).a, 0.3f);
}

TEST_F(RenderFixture, BadMaterialDataIsReportedAndDrawsTheDefaultLook) {
  struct Case {
    const char* material;
    bool scene_loads;
    const char* log;
  };
  const Case cases[] = {
      {R"("no_such_material")", true, "RENDER: cannot open material"},
      {R"("broken")", true, "\"shader\" is \"standard\", \"unlit\", \"sky\" or \"terrain\""},
      {R"("not_json")", true, "not valid JSON"},
      {R"({"_MainTex": "no_such_picture"})", true, "no picture \"no_such_picture\""},
      {R"({"colour": [1, 0, 0]})", false, "unknown material key \"colour\""},
      {R"({"_MainTex": {"texture": "checker", "offset": 3}})", false, "\"offset\" must be [x, y]"},
      {R"(42)", false, "expected a material name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    eng::logging::clear_capture();
    bool ok =
        load(std::string(R"([{"name": "m", "components": [{"type": "MeshRenderer", "material": )") +
             c.material + "}]}]");
    EXPECT_EQ(ok, c.scene_loads);
    EXPECT_TRUE(eng::logging::captured_contains(c.log));
    if (ok) {
      auto* mr = comp<eng::MeshRenderer>("m");
      ASSERT_TRUE(mr);
      if (c.material[0] == '"') {
        EXPECT_EQ(mr->draw_material(), nullptr) << "a bad asset leaves the default look";
      }
      w->destroy(w->find("m"));
      w->step(kFrame);
    }
  }
}

// ---------------------------------------------------------------- cameras

TEST_F(RenderFixture, CamerasReadTheirDataAndMapScreenPointsToRays) {
  ASSERT_TRUE(load(R"([
    {"name": "scope", "position": [0, 2, 0], "components": [{"type": "Camera", "depth": 1,
      "field_of_view": 5, "rect": [0.5, 0.5, 0.5, 0.5], "clear_flags": "solid_color",
      "culling_mask": 256}]},
    {"name": "main", "tag": "MainCamera", "position": [0, 2, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Camera", "field_of_view": 60}]},
    {"name": "off", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false, "depth": -5}]}])"));
  auto* scope = comp<eng::Camera>("scope");
  auto* main = comp<eng::Camera>("main");
  ASSERT_TRUE(scope && main);
  EXPECT_EQ(eng::Camera::main(*w), main);
  std::vector<eng::Camera*> all;
  eng::Camera::all_cameras(*w, all);
  ASSERT_EQ(all.size(), 2u) << "the disabled camera does not draw";
  EXPECT_EQ(all[0], main);
  EXPECT_EQ(all[1], scope);

  EXPECT_EQ(scope->clear_flags, eng::CameraClearFlags::solid_color);
  EXPECT_TRUE(scope->sees_layer(8));
  EXPECT_FALSE(scope->sees_layer(0));
  eng::PixelRect pr = scope->pixel_rect();
  EXPECT_EQ(pr.x, 640);
  EXPECT_EQ(pr.y, 400);
  EXPECT_EQ(pr.width, 640);
  EXPECT_EQ(pr.height, 400);

  // The screen centre looks straight ahead; the scope's own centre is the
  // centre of its rect.
  eng::Ray r = main->screen_point_to_ray({640, 400, 0});
  EXPECT_NEAR(r.direction.x, 1, 1e-4f);
  EXPECT_NEAR(r.direction.y, 0, 1e-4f);
  EXPECT_NEAR(r.origin.x, main->near_clip_plane, 1e-3f);
  eng::Ray s = scope->screen_point_to_ray({960, 600, 0});
  EXPECT_NEAR(s.direction.z, 1, 1e-4f);

  // A point up and to the right comes back to the same screen point.
  Vec3 p = main->object()->position() + Vec3{50, 10, -12};
  Vec3 sp = main->world_to_screen_point(p);
  EXPECT_NEAR(sp.z, 50, 1e-3f);
  eng::Ray back = main->screen_point_to_ray(sp);
  Vec3 on_ray = back.point(eng::dot(p - back.origin, back.direction));
  EXPECT_NEAR(eng::distance(on_ray, p), 0, 1e-2f);
  EXPECT_GT(sp.x, 640);
  EXPECT_GT(sp.y, 400);

  // A narrower view magnifies: the same offset lands farther from the centre.
  main->field_of_view = 5;
  EXPECT_GT(main->world_to_screen_point(p).y - 400, (sp.y - 400) * 10);
}

TEST_F(RenderFixture, AnOrthographicCameraLooksAlongParallelRays) {
  // A minimap: straight down from 50 units, 10 units from the centre to the top.
  ASSERT_TRUE(load(R"([{"name": "map", "position": [0, 50, 0], "rotation": [90, 0, 0],
    "components": [{"type": "Camera", "orthographic": true, "orthographic_size": 10}]}])"));
  auto* cam = comp<eng::Camera>("map");
  ASSERT_TRUE(cam && cam->orthographic);
  for (Vec3 ground : {Vec3{0, 0, 0}, Vec3{6, 0, -4}, Vec3{-9, 0, 9}}) {
    Vec3 sp = cam->world_to_screen_point(ground);
    EXPECT_NEAR(sp.z, 50, 1e-3f);
    eng::Ray r = cam->screen_point_to_ray(sp);
    EXPECT_NEAR(r.direction.y, -1, 1e-4f) << "every ray points straight down";
    EXPECT_NEAR(r.origin.x, ground.x, 1e-3f);
    EXPECT_NEAR(r.origin.z, ground.z, 1e-3f);
  }
  // The top edge of the view is 10 units up the screen (+Z on the ground).
  EXPECT_NEAR(cam->world_to_viewport_point({0, 0, 10}).y, 1, 1e-4f);
  EXPECT_NEAR(cam->half_height_at(1), cam->half_height_at(500), 1e-6f);
}

// ---------------------------------------------------------------- scene look

TEST_F(RenderFixture, RenderSettingsComeFromTheSceneOrAreMadeWhenMissing) {
  ASSERT_TRUE(load(R"([{"name": "look", "components": [{"type": "RenderSettings",
    "ambient_light": [0.2, 0.3, 0.4], "fog": true, "fog_density": 0.02, "fog_color": "#808080",
    "skybox": "sky_grad", "sun": {"ref": "sun"}}]},
    {"name": "sun", "rotation": [50, 0, 0], "components": [{"type": "Light", "shadows": "hard"}]}])"));
  eng::RenderSettings* rs = eng::RenderSettings::find(*w);
  ASSERT_TRUE(rs);
  EXPECT_EQ(&eng::RenderSettings::of(*w), rs);
  EXPECT_TRUE(rs->fog);
  EXPECT_FLOAT_EQ(rs->fog_density, 0.02f);
  ASSERT_TRUE(rs->skybox_material());
  EXPECT_EQ(rs->skybox_material()->shader, eng::ShaderKind::sky);
  ASSERT_TRUE(rs->sun);
  EXPECT_EQ(rs->sun->shadows, eng::LightShadows::hard);
  EXPECT_LT(rs->sun->direction().y, -0.7f) << "a light pitched down shines down";
  // Turning the sky is a property change on the shared sky material.
  rs->skybox_material()->set_float(eng::prop::rotation, 45);
  EXPECT_FLOAT_EQ(rs->skybox->get_float(eng::prop::rotation), 45);

  w->destroy(w->find("look"));
  w->step(kFrame);
  EXPECT_EQ(eng::RenderSettings::find(*w), nullptr);
  eng::RenderSettings& made = eng::RenderSettings::of(*w);
  EXPECT_FALSE(made.fog);
  EXPECT_EQ(eng::RenderSettings::find(*w), &made);
}

TEST_F(RenderFixture, AnEnvironmentPlacesAndColoursTheScenesSun) {
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "sun": {"ref": "sun"}}]},
    {"name": "lamp", "components": [{"type": "Light"}]},
    {"name": "sun", "components": [{"type": "Light"}]},
    {"name": "env", "components": [{"type": "EnvironmentLight", "sun_rotation": [36, -25, 0],
      "sun_color": [1, 0.9, 0.8], "sun_intensity": 1.3, "shadow_strength": 0.5,
      "ambient_sky_tint": [1, 1.1, 1.3], "ambient_ground_tint": [0.8, 0.8, 0.9]}]}])"));
  auto* sun = comp<eng::Light>("sun");
  EXPECT_NEAR(sun->direction().y, -std::sin(36 * eng::kDeg2Rad), 1e-4f) << "36 degrees up";
  EXPECT_FLOAT_EQ(sun->intensity, 1.3f);
  EXPECT_FLOAT_EQ(sun->color.g, 0.9f);
  EXPECT_FLOAT_EQ(sun->shadow_strength, 0.5f);
  EXPECT_FLOAT_EQ(comp<eng::Light>("lamp")->intensity, 1.f) << "only the scene's sun";
  EXPECT_FLOAT_EQ(eng::RenderSettings::find(*w)->ambient_sky_tint.b, 1.3f);

  // Without a light there is nothing to place: one line, and the tints still apply.
  for (const char* name : {"sun", "lamp"}) w->destroy(w->find(name));
  w->step(kFrame);
  ASSERT_TRUE(load(R"([{"name": "env2", "components": [{"type": "EnvironmentLight",
    "ambient_ground_tint": [0.5, 0.5, 0.5]}]}])"));
  EXPECT_TRUE(eng::logging::captured_contains("no light to place"));
  EXPECT_FLOAT_EQ(eng::RenderSettings::of(*w).ambient_ground_tint.r, 0.5f);
}

// ---------------------------------------------------------------- pixels

// A hidden window shared by the drawing tests; they skip without a display.
eng::Window* gl_window() {
  static std::unique_ptr<eng::Window> win;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const char* d = std::getenv("DISPLAY");
    if (d && *d) {
      eng::WindowConfig wc;
      wc.hidden = true;
      wc.vsync = false;
      wc.max_fps = 0;
      wc.data_dir = SNIPER_SOURCE_DATA_DIR;
      win = eng::Window::open(wc);
    }
  }
  return win.get();
}

struct Pixels {
  int w, h;
  std::vector<uint8_t> rgba;
  // (x, y) from the bottom-left, like screen points.
  Color at(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(h - 1 - y) * w + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
  }
};

::testing::AssertionResult near(Color a, Color b, float tol = 0.06f) {
  if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.r << ", " << a.g << ", " << a.b << ") is not near (" << b.r << ", " << b.g
         << ", " << b.b << ")";
}

struct DrawFixture : RenderFixture {
  static constexpr int W = 160, H = 100;
  eng::Window* win = nullptr;
  void SetUp() override {
    RenderFixture::SetUp();
    win = gl_window();
    if (!win) GTEST_SKIP() << "no display with OpenGL ES 3 (run under xvfb-run)";
    eng::screen::set_size(W, H);
  }
  Pixels draw() {
    w->step(kFrame);
    eng::OffscreenTarget t(W, H);
    EXPECT_TRUE(t.ok());
    win->render(*w, kFrame, t.framebuffer(), W, H);
    Pixels p{W, H, {}};
    eng::Renderer::read_pixels(t.framebuffer(), W, H, p.rgba);
    return p;
  }
};

// A camera at the origin looking along +Z at an unlit red box 10 units away.
const char* kBoxView = R"([
  {"name": "look", "components": [{"type": "RenderSettings", "skybox": "sky_grad"}]},
  {"name": "cam", "components": [{"type": "Camera", "field_of_view": 40, "clear_flags": "skybox"}]},
  {"name": "box", "position": [0, 0, 10], "scale": [2, 2, 2],
   "components": [{"type": "MeshRenderer", "material": "red"}]}])";

TEST_F(DrawFixture, CamerasDrawSkyAndMeshesThroughMasksViewportsAndDepthOrder) {
  ASSERT_TRUE(load(kBoxView));
  Pixels p = draw();
  EXPECT_TRUE(near(p.at(W / 2, H / 2), {1, 0, 0})) << "the box fills the centre";
  EXPECT_GT(p.at(W / 2, H - 2).b, p.at(W / 2, H - 2).r + 0.2f)
      << "sky above is bluer (gradient to _TopColor)";
  EXPECT_GT(p.at(2, H / 2 + 3).r, 0.85f) << "sky at the horizon is near white";

  // A disabled renderer and a layer outside the culling mask draw nothing.
  comp<eng::MeshRenderer>("box")->set_enabled(false);
  EXPECT_FALSE(near(draw().at(W / 2, H / 2), {1, 0, 0}));
  comp<eng::MeshRenderer>("box")->set_enabled(true);
  w->find("box")->set_layer(8);
  comp<eng::Camera>("cam")->culling_mask = ~eng::layer_bit(8);
  EXPECT_FALSE(near(draw().at(W / 2, H / 2), {1, 0, 0}));

  // A second camera with a higher depth draws its rect on top, in its colour.
  ASSERT_TRUE(load(R"([{"name": "inset", "components": [{"type": "Camera", "depth": 2,
    "clear_flags": "solid_color", "background_color": [0, 1, 0], "rect": [0.75, 0.75, 0.25, 0.25]}]}])"));
  comp<eng::Camera>("cam")->culling_mask = eng::kAllLayers;
  p = draw();
  EXPECT_TRUE(near(p.at(W - 5, H - 5), {0, 1, 0}));
  EXPECT_TRUE(near(p.at(W / 2, H / 2), {1, 0, 0}));
}

TEST_F(DrawFixture, CustomMeshesDrawFromEitherSideLitBySmoothNormals) {
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "ambient_light": [0.2, 0.2, 0.2],
      "sun": {"ref": "sun"}}]},
    {"name": "sun", "components": [{"type": "Light", "color": [1, 1, 1], "shadows": "none"}]},
    {"name": "cam", "components": [{"type": "Camera", "clear_flags": "solid_color", "background_color": [0, 0, 0]}]},
    {"name": "sheet", "position": [0, 0, 10], "components": [{"type": "MeshRenderer"}]}])"));
  auto* mr = comp<eng::MeshRenderer>("sheet");
  // A square facing the camera (and the sun, which shines along +Z), wound
  // one way, then the other: both sides draw and take the light.
  std::vector<Vec3> v = {{-3, -3, 0}, {-3, 3, 0}, {3, 3, 0}, {3, -3, 0}};
  for (std::vector<uint32_t> tris :
       {std::vector<uint32_t>{0, 1, 2, 0, 2, 3}, std::vector<uint32_t>{0, 2, 1, 0, 3, 2}}) {
    mr->custom_mesh = eng::make_mesh("sheet", v, tris);
    Pixels p = draw();
    EXPECT_GT(p.at(W / 2, H / 2).r, 0.9f) << "lit from the front: ambient + sun";
    EXPECT_TRUE(near(p.at(2, 2), {0, 0, 0})) << "outside the square";
  }
  w->find("sun")->set_euler_angles({0, 180, 0});  // shining at the camera: the sheet's back is lit
  EXPECT_TRUE(near(draw().at(W / 2, H / 2), {0.2f, 0.2f, 0.2f}))
      << "only ambient on the side we see";
}

// A terrain sheet seen from above: the splat map (read at its vertices)
// picks a layer per half, each drawn in its colour times its channel of the
// packed layers picture.
TEST_F(DrawFixture, TerrainBlendsItsLayersBySplatMap) {
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "ambient_light": [1, 1, 1]}]},
    {"name": "cam", "rotation": [90, 0, 0], "position": [0, 10, 0],
     "components": [{"type": "Camera", "field_of_view": 60, "clear_flags": "solid_color"}]},
    {"name": "ground", "components": [{"type": "MeshRenderer", "material": "ground_splat"}]},
    {"name": "box", "position": [0, 5, 1.5], "components": [{"type": "MeshRenderer", "material": "red"}]}])"));
  // 8 x 8 units in three strips (texture coordinates -1..1, the splat map
  // across the whole): the outer strips' vertices sit on texels of one layer.
  std::vector<Vec3> v;
  std::vector<uint32_t> tris;
  for (float x : {-4.f, -1.f, 1.f, 4.f}) v.insert(v.end(), {{x, 0, -4}, {x, 0, 4}});
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t a = i * 2, b = a + 1, c = a + 3, d = a + 2;
    tris.insert(tris.end(), {a, b, c, a, c, d});
  }
  comp<eng::MeshRenderer>("ground")->custom_mesh = eng::make_mesh("terrain_sheet", v, tris);
  Pixels p = draw();
  const int left = W / 2 - 28, right = W / 2 + 28;
  EXPECT_TRUE(near(p.at(left, H / 2), {0, 0, 1})) << "layer 0 in its colour";
  EXPECT_TRUE(near(p.at(right, H / 2), {0.5f, 0.5f, 0.5f})) << "layer 2, half as bright";
  EXPECT_TRUE(near(p.at(W / 2, H / 2 + 25), {1, 0, 0})) << "a plain mesh in the same view draws as before";
}

TEST_F(DrawFixture, TheSkyShowsTheSunWhereTheLightIsAndCloudsByCoverAndPreset) {
  // The camera looks 60 degrees up along +Z; the light shines straight back at it.
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "sun": {"ref": "sun"}, "skybox":
      {"shader": "sky", "_TopColor": [0, 0, 1], "_HorizonColor": [0.3, 0.3, 1], "_SunSize": 4,
       "_CloudCover": 0, "_CloudColor": [1, 0, 0], "_CloudShade": [1, 0, 0]}}]},
    {"name": "sun", "rotation": [60, 180, 0], "components": [{"type": "Light", "color": [1, 1, 1]}]},
    {"name": "cam", "rotation": [-60, 0, 0], "components": [{"type": "Camera", "field_of_view": 40}]}])"));
  Color c = draw().at(W / 2, H / 2);
  EXPECT_GT(c.r, 0.9f) << "the sun's disc";
  EXPECT_GT(c.g, 0.9f);
  w->find("cam")->set_euler_angles({-60, 180, 0});
  c = draw().at(W / 2, H / 2);
  EXPECT_GT(c.b, c.r + 0.5f) << "clear sky away from the sun";

  // Full cover: the red clouds hide the sky, except on the low preset.
  eng::Material* sky = eng::RenderSettings::find(*w)->skybox_material();
  sky->set_float(eng::Name("_CloudCover"), 1);
  auto redness = [](const Pixels& p) {
    float r = 0, b = 0;
    for (int y = H / 4; y < H * 3 / 4; ++y)
      for (int x = W / 4; x < W * 3 / 4; ++x) r += p.at(x, y).r, b += p.at(x, y).b;
    return r - b;
  };
  EXPECT_GT(redness(draw()), 0.f) << "mostly cloud";
  w->settings().set_int(eng::GraphicsQuality::kPresetKey, 0);
  EXPECT_LT(redness(draw()), 0.f) << "no clouds on low";
}

TEST_F(DrawFixture, AmbientLightComesFromTheSkyAboveAndTheGroundBelow) {
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "ambient_light": [0.5, 0.5, 0.5],
      "ambient_sky_tint": [1.4, 1.4, 1.4], "ambient_ground_tint": [0.4, 0.4, 0.4]}]},
    {"name": "cam", "components": [{"type": "Camera", "clear_flags": "solid_color", "background_color": [0, 0, 0]}]},
    {"name": "ball", "position": [0, 0, 6], "scale": [3, 3, 3], "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}])"));
  Pixels p = draw();
  Color top = p.at(W / 2, H / 2 + 20), mid = p.at(W / 2, H / 2), bottom = p.at(W / 2, H / 2 - 20);
  EXPECT_GT(top.r, mid.r + 0.05f);
  EXPECT_GT(mid.r, bottom.r + 0.05f);
  // Faces turned sideways take the plain ambient light.
  EXPECT_TRUE(near(mid, {0.5f * 0.95f, 0.5f * 0.95f, 0.5f * 0.95f}, 0.05f));
}

TEST_F(DrawFixture, WaterMirrorsTheSkyAtAGrazingAngleMovesAndFoamsAtItsEdges) {
  // Dark water under a white sky: looking down one sees the water, looking
  // along it the sky; the edge of the sheet is foam.
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "ambient_light": [0.4, 0.4, 0.4],
      "skybox": {"shader": "sky", "_TopColor": [1, 1, 1], "_HorizonColor": [1, 1, 1]}}]},
    {"name": "cam", "position": [0, 30, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "field_of_view": 30, "clear_flags": "solid_color",
                     "background_color": [1, 0, 0]}]},
    {"name": "sea", "scale": [20, 1, 20], "components": [{"type": "MeshRenderer", "mesh": "plane",
      "material": {"shader": "water", "_Color": [0.05, 0.15, 0.2]}}]}])"));
  Color down = draw().at(W / 2, H / 2);
  EXPECT_LT(down.r, 0.35f) << "straight down: the water's own dark colour";
  w->find("cam")->set_position({0, 1, -90});
  w->find("cam")->set_euler_angles({3, 0, 0});
  Pixels p = draw();
  Color grazing = p.at(W / 2, H / 2 - 5);
  EXPECT_GT(grazing.r, 0.6f) << "along the surface: the white sky mirrored";
  EXPECT_LT(std::fabs(grazing.r - grazing.b), 0.25f) << "not the red background";
  // The near edge of the sheet (z = -100) is in view below the camera: foam.
  w->find("cam")->set_position({0, 12, -110});
  w->find("cam")->set_euler_angles({60, 0, 0});
  Pixels edge = draw();
  int foam = 0;
  const Color open = edge.at(W / 2, H - 1);  // farther in
  for (int y = 0; y < H; ++y) {
    Color c = edge.at(W / 2, y);
    if (c.g > open.g + 0.06f && std::fabs(c.r - c.b) < 0.1f) ++foam;  // greyish white, not red
  }
  EXPECT_GT(foam, 3) << "pale foam along the edge";
  // Time moves the waves.
  w->find("cam")->set_position({0, 6, -60});
  w->find("cam")->set_euler_angles({30, 0, 0});
  Pixels a = draw();
  for (int i = 0; i < 30; ++i) w->step(kFrame);
  Pixels b = draw();
  EXPECT_NE(a.rgba, b.rgba) << "the surface moves";
}

TEST_F(DrawFixture, APanoramaSkyTurnsWithItsRotation) {
  // checker.png is red, green over blue, white; looking 45 degrees up sees
  // its top row, and a quarter turn either way puts red or green ahead.
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings",
      "skybox": {"shader": "sky", "_MainTex": "checker", "_Rotation": 90}}]},
    {"name": "cam", "rotation": [-45, 0, 0], "components": [{"type": "Camera", "field_of_view": 10}]}])"));
  EXPECT_TRUE(near(draw().at(W / 2, H / 2), {1, 0, 0}, 0.1f));
  comp<eng::RenderSettings>("look")->skybox_material()->set_float(eng::prop::rotation, -90);
  EXPECT_TRUE(near(draw().at(W / 2, H / 2), {0, 1, 0}, 0.1f));
}

TEST_F(DrawFixture, AnOrthographicViewKeepsSizesAtAnyDistance) {
  ASSERT_TRUE(load(kBoxView));
  auto* cam = comp<eng::Camera>("cam");
  cam->orthographic = true;
  cam->orthographic_size = 2;  // the 2-unit box fills half the height
  for (float z : {10.f, 60.f}) {
    w->find("box")->set_position({0, 0, z});
    Pixels p = draw();
    EXPECT_TRUE(near(p.at(W / 2, H / 2 + H / 5), {1, 0, 0})) << "inside the box at " << z;
    EXPECT_FALSE(near(p.at(W / 2, H / 2 + H / 3), {1, 0, 0})) << "above the box at " << z;
  }
}

TEST_F(DrawFixture, FogTintAndTransparencyChangeWhatIsSeen) {
  ASSERT_TRUE(load(kBoxView));
  auto* box = comp<eng::MeshRenderer>("box");
  // Exponential fog: at 9 units (the box's near face) with density 0.1 the
  // surface keeps exp(-0.9) of its colour.
  auto* rs = comp<eng::RenderSettings>("look");
  rs->fog = true;
  rs->fog_density = 0.1f;
  rs->fog_color = {0, 0, 1, 1};
  float keep = std::exp(-0.9f);
  EXPECT_TRUE(near(draw().at(W / 2, H / 2), {keep, 0, 1 - keep}, 0.08f));
  rs->fog = false;

  // A run-time _TintColor fade on a transparent material lets the sky through.
  eng::Material& m = box->material();
  m.blend = eng::BlendMode::alpha;
  m.set_color(eng::prop::tint_color, {1, 1, 1, 0.5f});
  Color c = draw().at(W / 2, H / 2);
  EXPECT_NEAR(c.r, 1.0f, 0.08f) << "red over a near-white horizon";
  EXPECT_GT(c.g, 0.3f);
  EXPECT_LT(c.g, 0.7f);
}

TEST_F(DrawFixture, ParticlesAddLightBlendOverMeshesAndKeepToTheirLayers) {
  ASSERT_TRUE(load(R"([
    {"name": "cam", "components": [{"type": "Camera", "field_of_view": 40,
      "clear_flags": "solid_color", "background_color": [0, 0, 0]}]},
    {"name": "wall", "position": [0, 0, 20], "scale": [40, 40, 1],
     "components": [{"type": "MeshRenderer", "material": {"shader": "unlit", "_Color": [0, 0, 1]}}]}])"));
  auto* ps = w->system<eng::ParticleSystem>();
  ASSERT_TRUE(ps);
  eng::ParticleBurst glow;
  glow.count = 1;
  glow.shape = eng::ParticleShape::soft;
  glow.blend = eng::ParticleBlend::additive;
  glow.speed = {0, 0};
  glow.size = {3, 3};
  glow.lifetime = {10, 10};
  glow.color = glow.end_color = {1, 0, 0, 1};
  ps->emit(glow, {0, 0, 10}, eng::Quat::identity());
  Color c = draw().at(W / 2, H / 2);
  EXPECT_GT(c.r, 0.8f) << "a red glow adds to the blue wall";
  EXPECT_GT(c.b, 0.9f);
  EXPECT_TRUE(near(draw().at(2, 2), {0, 0, 1})) << "only around the particle";
  // The low preset draws every other one: of two half-bright glows, one.
  ps->clear();
  glow.count = 2;
  glow.color = glow.end_color = {1, 0, 0, 0.4f};
  ps->emit(glow, {0, 0, 10}, eng::Quat::identity());
  float both = draw().at(W / 2, H / 2).r;
  win->renderer().set_quality({eng::QualityPreset::low, 1});
  float one = draw().at(W / 2, H / 2).r;
  win->renderer().set_quality({eng::QualityPreset::medium, 1});
  EXPECT_GT(both, one + 0.2f);
  EXPECT_GT(one, 0.2f);

  // An opaque grey mark on the wall hides the blue; behind the wall it is
  // not seen, nor on a layer the camera leaves out.
  ps->clear();
  eng::ParticleBurst mark = glow;
  mark.blend = eng::ParticleBlend::alpha;
  mark.align = eng::ParticleAlign::surface;
  mark.shape = eng::ParticleShape::chunk;
  mark.color = mark.end_color = {1, 1, 1, 1};
  ps->emit(mark, {0, 0, 19.5f}, eng::Quat::look_rotation({0, 0, -1}));
  c = draw().at(W / 2, H / 2);
  EXPECT_LT(c.b, 0.5f) << "the mark covers the wall";
  ps->clear();
  ps->emit(mark, {0, 0, 25}, eng::Quat::look_rotation({0, 0, -1}));
  EXPECT_TRUE(near(draw().at(W / 2, H / 2), {0, 0, 1})) << "hidden behind the wall";
  ps->clear();
  ps->emit(glow, {0, 0, 10}, eng::Quat::identity(), 9);
  comp<eng::Camera>("cam")->culling_mask = ~eng::layer_bit(9);
  EXPECT_TRUE(near(draw().at(W / 2, H / 2), {0, 0, 1})) << "its layer is not seen";
}

TEST_F(DrawFixture, ShadowsDarkenTheGroundBehindACaster) {
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "ambient_light": [0.2, 0.2, 0.2],
      "sun": {"ref": "sun"}}]},
    {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "color": [1, 1, 1],
      "shadows": "hard", "shadow_strength": 1}]},
    {"name": "cam", "position": [0, 20, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "ground", "components": [{"type": "MeshRenderer", "mesh": "plane"}]},
    {"name": "blocker", "position": [0, 25, 0], "scale": [6, 0.2, 6],
     "components": [{"type": "MeshRenderer"}]}])"));
  // The blocker hangs above (behind) the camera: unseen, but in the sun.
  w->settings().set_int(eng::GraphicsQuality::kPresetKey, int(eng::QualityPreset::high));  // sun shadows
  Pixels shaded = draw();
  comp<eng::MeshRenderer>("blocker")->cast_shadows = false;
  Pixels lit = draw();
  Color s = shaded.at(W / 2, H / 2), l = lit.at(W / 2, H / 2);
  EXPECT_GT(l.r, 0.9f);
  EXPECT_LT(s.r, 0.35f) << "only the ambient light reaches the shadowed ground";
}

TEST_F(DrawFixture, AZoomedInViewGetsSharpShadowsBeyondTheShadowDistance) {
  // A scope 70 units above the ground looks straight down through 5 degrees;
  // the shadow distance is 40. A 2-unit plate 10 units up, a sun 7 degrees
  // off the vertical: the plate's shadow peeks out above it on the screen.
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "ambient_light": [0.2, 0.2, 0.2],
      "shadow_distance": 40, "sun": {"ref": "sun"}}]},
    {"name": "sun", "rotation": [83, 0, 0], "components": [{"type": "Light", "color": [1, 1, 1],
      "shadows": "hard", "shadow_strength": 1}]},
    {"name": "cam", "position": [0, 70, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "field_of_view": 5, "far_clip_plane": 500}]},
    {"name": "ground", "scale": [10, 1, 10], "components": [{"type": "MeshRenderer", "mesh": "plane"}]},
    {"name": "plate", "position": [0, 10, 0], "scale": [2, 0.1, 2],
     "components": [{"type": "MeshRenderer", "material": {"shader": "unlit", "_Color": [0, 0, 1]}}]}])"));
  // 16 pixels a unit on the ground: the plate hides up to 19 pixels above the
  // centre, the shadow reaches 37, lit ground beyond.
  w->settings().set_int(eng::GraphicsQuality::kPresetKey, int(eng::QualityPreset::high));  // sun shadows
  Pixels p = draw();
  int dark = 0, lit = 0, soft = 0;
  for (int y = H / 2 + 21; y < H; ++y) {
    float r = p.at(W / 2, y).r;
    (r < 0.35f ? dark : r > 0.9f ? lit : soft)++;
  }
  EXPECT_GT(dark, 10) << "the plate's shadow, though the ground is past the shadow distance";
  EXPECT_GT(lit, 8);
  EXPECT_LE(soft, 2) << "a sharp edge";
}

TEST_F(DrawFixture, TheStoredQualityAndRenderScaleApplyFromTheNextFrame) {
  // The shadow scene above, with a box in the middle of the view.
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "ambient_light": [0.2, 0.2, 0.2],
      "sun": {"ref": "sun"}}]},
    {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "color": [1, 1, 1],
      "shadows": "hard", "shadow_strength": 1}]},
    {"name": "cam", "position": [0, 20, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "ground", "components": [{"type": "MeshRenderer", "mesh": "plane"}]},
    {"name": "box", "position": [0, 5, 0], "scale": [1, 1, 1],
     "components": [{"type": "MeshRenderer", "material": "red"}]},
    {"name": "blocker", "position": [3, 25, 0], "scale": [4, 0.2, 4],
     "components": [{"type": "MeshRenderer"}]}])"));
  eng::Settings& st = w->settings();
  using Q = eng::GraphicsQuality;
  const eng::RenderStats& stats = win->renderer().stats();
  struct Case {
    int preset;
    float scale;
    int shadow_texels, scene_w;
    bool shadowed;
  };
  for (const Case& c :
       {Case{1, 1.f, 0, W, false}, Case{0, 1.f, 0, W, false}, Case{2, 1.f, 2048, W, true},
        Case{2, 0.5f, 2048, W / 2, true}, Case{1, 0.75f, 0, W * 3 / 4, false}}) {
    st.set_int(Q::kPresetKey, c.preset);
    st.set_float(Q::kRenderScaleKey, c.scale);
    Pixels p = draw();
    SCOPED_TRACE(testing::Message() << "preset " << c.preset << " scale " << c.scale);
    EXPECT_EQ(win->renderer().quality(), Q::from_stored(c.preset, c.scale));
    EXPECT_EQ(stats.shadow_map_size, c.shadow_texels);
    EXPECT_EQ(stats.shadow_passes, c.shadow_texels ? 1 : 0);
    EXPECT_EQ(stats.scene_width, c.scene_w);
    EXPECT_EQ(stats.scene_height, H * c.scene_w / W);
    // Whatever the scale, the view fills the whole target.
    EXPECT_TRUE(near(p.at(W / 2, H / 2), {1, 0, 0}));
    EXPECT_GT(p.at(W / 2 - 13, H / 2).r, 0.9f) << "lit ground on the left";
    Color right = p.at(W / 2 + 13, H / 2);
    if (c.shadowed)
      EXPECT_LT(right.r, 0.35f) << "the blocker's shadow on the right";
    else
      EXPECT_GT(right.r, 0.9f) << "sun shadows only on high";
  }
}

TEST_F(DrawFixture, TheUiModelIsDrawnOverTheViewWithFills) {
  ASSERT_TRUE(load(R"([
    {"name": "cam", "components": [{"type": "Camera", "clear_flags": "solid_color", "background_color": [0, 0, 0]}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "scale_with_screen": false}], "children": [
      {"name": "panel", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
         "anchored_position": [10, 10], "size": [40, 40]},
        {"type": "Panel", "color": [0, 0, 1, 1]},
        {"type": "Button", "pressed_color": [0.5, 0.5, 0.5, 1]}]},
      {"name": "dial", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
         "anchored_position": [100, 20], "size": [40, 40]},
        {"type": "Image", "color": [1, 1, 0, 1], "image_type": "filled", "fill_method": "radial_360",
         "fill_origin": 2, "fill_amount": 0.5}]},
      {"name": "label", "components": [
        {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0, 1],
         "size": [0, 30]},
        {"type": "Text", "text": "MMMMMMMM", "font_size": 28, "alignment": "middle_left", "color": [1, 1, 1]}]}]}])"));
  Pixels p = draw();
  EXPECT_TRUE(near(p.at(30, 30), {0, 0, 1}));
  EXPECT_TRUE(near(p.at(5, 5), {0, 0, 0}));
  // Half a clockwise fill from the top covers the right half only.
  EXPECT_TRUE(near(p.at(130, 40), {1, 1, 0}));
  EXPECT_TRUE(near(p.at(110, 40), {0, 0, 0}));
  int lit = 0;
  for (int x = 0; x < W; ++x)
    for (int y = H - 30; y < H; ++y) lit += p.at(x, y).r > 0.5f;
  EXPECT_GT(lit, 100) << "the text's glyphs are drawn";

  // A held button shows its pressed tint until it is let go.
  auto* in = w->system<eng::Input>();
  in->feed_touch(0, eng::TouchPhase::began, {30, 30});
  EXPECT_TRUE(near(draw().at(30, 30), {0, 0, 0.5f}));
  in->feed_touch(0, eng::TouchPhase::ended, {30, 30});
  w->step(kFrame);
  EXPECT_TRUE(near(draw().at(30, 30), {0, 0, 1}));
}

TEST_F(DrawFixture, TheWindowFeedsSdlEventsToInputAndKeepsItsOwnKeys) {
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  win->poll_events(w.get());  // takes in the window's size
  const int h = win->height();
  ASSERT_EQ(eng::screen::height(), h);
  ASSERT_EQ(w->system<eng::Input>()->screen_height(), h);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  push(e);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 987654321;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  push(f);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_F3;
  push(k);
  k.key.keysym.sym = SDLK_w;
  push(k);
  ASSERT_TRUE(win->poll_events(w.get()));
  w->step(kFrame);

  auto* in = w->system<eng::Input>();
  ASSERT_EQ(in->touch_count(), 2);
  const eng::Touch* mouse = in->find_touch(0);
  ASSERT_TRUE(mouse) << "the left button is finger 0";
  EXPECT_EQ(mouse->phase, eng::TouchPhase::began);
  EXPECT_NEAR(mouse->position.x, 100, 1.5f);
  EXPECT_NEAR(mouse->position.y, float(h) - 50, 1.5f) << "screen y runs up from the bottom";
  const eng::Touch* finger = in->find_touch(1);
  ASSERT_TRUE(finger) << "a real touch takes the next free finger";
  EXPECT_NEAR(finger->position.y, float(h) * 0.75f, 1.5f);
  EXPECT_TRUE(in->key(eng::Key::w));
  EXPECT_FALSE(in->key(eng::Key::f3)) << "F3 belongs to the window";
  EXPECT_TRUE(win->frame_times_shown());
  // The counter sits in the top-right corner: a dark box with light text.
  eng::screen::set_size(W, H);
  Pixels shown = draw();
  win->show_frame_times(false);
  Pixels hidden = draw();
  int differ = 0;
  for (int y = H - 30; y < H; ++y)
    for (int x = W / 2; x < W; ++x)
      differ += std::fabs(shown.at(x, y).r - hidden.at(x, y).r) > 0.2f;
  EXPECT_GT(differ, 50);

  SDL_Event up{};
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_LEFT;
  up.button.x = 100;
  up.button.y = 50;
  push(up);
  SDL_Event lift = f;
  lift.type = SDL_FINGERUP;
  push(lift);
  ASSERT_TRUE(win->poll_events(w.get()));
  w->step(kFrame);
  EXPECT_EQ(in->find_touch(0)->phase, eng::TouchPhase::ended);
  EXPECT_EQ(in->find_touch(1)->phase, eng::TouchPhase::ended);

  // A locked cursor moves a virtual pointer by SDL's relative steps.
  in->set_cursor_locked(true);
  ASSERT_TRUE(win->poll_events(w.get()));
  eng::Vec2 before = in->mouse_position();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 3;  // a locked pointer's absolute position means nothing
  move.motion.y = 3;
  move.motion.xrel = 12;
  move.motion.yrel = 5;
  push(move);
  ASSERT_TRUE(win->poll_events(w.get()));
  w->step(kFrame);
  EXPECT_NEAR(in->mouse_position().x - before.x, 12, 0.5f);
  EXPECT_NEAR(in->mouse_position().y - before.y, -5, 0.5f) << "down the window is down the screen";
  in->set_cursor_locked(false);
  win->poll_events(w.get());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(win->poll_events(w.get())) << "closing the window ends the loop";
}

TEST_F(DrawFixture, ModelsDrawTexturedAtTheirNodesAndSkinnedModelsTakeTheirPose) {
  // Full white ambient light and no sun: surfaces show their texture and colour as they are.
  // Every model turns to face the camera (their fronts face their +Z).
  ASSERT_TRUE(load(R"([
    {"name": "look", "components": [{"type": "RenderSettings", "ambient_light": [1, 1, 1]}]},
    {"name": "cam", "components": [{"type": "Camera", "clear_flags": "solid_color", "background_color": [0, 0, 0]}]},
    {"name": "crate", "position": [0, 0, 6], "rotation": [0, 180, 0],
     "components": [{"type": "MeshRenderer", "model": "crate"}]},
    {"name": "rotor", "position": [-2, 0, 6], "rotation": [0, 180, 0],
     "components": [{"type": "MeshRenderer", "model": "crate", "model_node": "rotor"}]},
    {"name": "arm", "position": [-3.5, -1.5, 6], "rotation": [0, 180, 0],
     "components": [{"type": "Animator", "controller": "arm"}, {"type": "SkinnedMeshRenderer", "model": "arm"}]}])"));
  auto* cam = comp<eng::Camera>("cam");
  auto at = [&](const Pixels& p, Vec3 world) {
    Vec3 s = cam->world_to_screen_point(world);
    return p.at(int(s.x), int(s.y));
  };
  Pixels p = draw();
  // The body square is the crate's left (glTF +X), seen on the right; its
  // texture reads as painted: red, green over blue, white (filtered a little:
  // four texels over a few pixels).
  EXPECT_TRUE(near(at(p, {0.5f, 0.3f, 6}), {1, 0, 0}, 0.3f));
  EXPECT_TRUE(near(at(p, {1.5f, 0.3f, 6}), {0, 1, 0}, 0.3f));
  EXPECT_TRUE(near(at(p, {0.5f, -0.5f, 6}), {0, 0, 1}, 0.3f));
  EXPECT_TRUE(near(at(p, {1.5f, -0.5f, 6}), {1, 1, 1}, 0.3f));
  EXPECT_TRUE(near(at(p, {-0.5f, 0, 6}), {0, 0, 0})) << "nothing left of the body";
  // A node alone sits with its own origin at the object.
  EXPECT_FALSE(near(at(p, {-2, 0, 6}), {0, 0, 0}));
  EXPECT_TRUE(near(at(p, {-2, 0.8f, 6}), {0, 0, 0}));
  // The skinned strip stands on its "lift" clip's first frame (the rest
  // pose): green straight up from its foot.
  EXPECT_TRUE(near(at(p, {-3.5f, 0.1f, 6}), {0, 1, 0}));
  EXPECT_TRUE(near(at(p, {-3.5f, -1.f, 6}), {0, 1, 0}));
  // Bent, the top half lies over to the strip's right (the viewer's left).
  comp<eng::Animator>("arm")->set_bool(eng::Name("bent"), true);
  for (int i = 0; i < 90; ++i) w->step(kFrame);
  p = draw();
  EXPECT_TRUE(near(at(p, {-3.5f, 0.3f, 6}), {0, 0, 0})) << "the upper half moved away";
  EXPECT_TRUE(near(at(p, {-4.1f, -0.5f, 6}), {0, 1, 0})) << "and lies sideways at the joint";
  EXPECT_TRUE(near(at(p, {-3.5f, -1.f, 6}), {0, 1, 0})) << "the lower half stays";
}

TEST_F(DrawFixture, TheDemoFieldShowsSkyGroundHudAndAScopeInset) {
  eng::WorldConfig cfg;
  cfg.data_dir = SNIPER_SOURCE_DATA_DIR;
  w = std::make_unique<eng::World>(cfg);
  eng::install_services(*w, {});
  ASSERT_TRUE(w->load_scene_now("demo"));
  Pixels p = draw();
  Color sky = p.at(W / 2, H - 3), ground = p.at(W / 2, 5);
  EXPECT_GT(sky.b, sky.r + 0.1f);
  EXPECT_GT(ground.g, ground.r);
  EXPECT_GT(ground.g, ground.b + 0.1f);
  // The zoom dial is half filled clockwise from the top: its right half is
  // lit orange, its left half shows the dim track.
  EXPECT_TRUE(near(p.at(150, 19), {1, 0.68f, 0.12f}, 0.1f));
  EXPECT_FALSE(near(p.at(131, 19), {1, 0.68f, 0.12f}, 0.2f));

  // The scope's 5-degree view replaces that corner of the main view.
  comp<eng::Camera>("Scope Camera")->set_enabled(false);
  Pixels without = draw();
  int changed = 0;
  for (int y = 60; y < 95; ++y)
    for (int x = 108; x < 155; ++x) {
      Color a = p.at(x, y), b = without.at(x, y);
      changed += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.1f;
    }
  EXPECT_GT(changed, 300);
}

}  // namespace

TEST(FramePacing, TheSwapIntervalShowsEachFrameForWholeRefreshesUnderTheCap) {
  struct Case {
    int refresh_hz, max_fps, interval;
  };
  // 90 Hz: 60 does not divide it, so frames keep the display's own even pace.
  const Case cases[] = {{60, 60, 1}, {120, 60, 2}, {90, 60, 1}, {144, 60, 2},
                        {240, 60, 4}, {120, 0, 1}, {30, 60, 1}, {120, 30, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(eng::swap_interval_for(c.refresh_hz, c.max_fps), c.interval)
        << c.refresh_hz << " Hz, cap " << c.max_fps;
}
