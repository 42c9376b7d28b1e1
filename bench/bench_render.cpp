// bench_render.cpp - frames per second of the demo field at 1280 x 800.
//
// Draws data/scenes/demo.json with its soldiers copied up to the count under
// test (the copies stand in rows in front of the main camera, all in view;
// the scene's own 11 stay where they are),
// the HUD on top, into an offscreen 1280 x 800 target, and waits for the GPU
// each frame. Under Xvfb the GPU is Mesa's software rasterizer (llvmpipe):
//   xvfb-run -s "-screen 0 1280x800x24" ./build/bench/bench_render
// Without a display the benchmark reports that and exits 0.
//
// BM_EffectsFrame is the demo field with a fight's worth of particles in view
// (fireballs, smoke columns, sparks, dust and bullet holes emitted every
// frame, about `particles` alive): emitting, stepping and drawing them must
// allocate nothing.
//
// BM_MissionFrame is a whole frame of the game itself: the mission scene on a
// level, its environment, soldiers, ambient life and HUD, some seconds into
// play, simulated and drawn on the medium quality preset at full resolution
// (the default). It should keep 60 frames per second with LP_NUM_THREADS=4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include <sstream>

#include "app/app.h"
#include "app/scenario.h"
#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform/world.h"

// Every allocation of the process is counted, so the benchmark can show that
// drawing a frame allocates nothing once the first frames have sized the
// renderer's lists.
#include "counting_allocator.h"

namespace {

constexpr int kW = 1280, kH = 800;

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

struct Field {
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::World> world;
  std::unique_ptr<eng::OffscreenTarget> target;
  int soldiers = 0;
  bool skinned = false;  // the field's soldiers are the game's skinned soldier prefab
};

// Adds copies of the first soldier in rows of 10 between the main camera and
// the arena's wall, so that every one of them is on screen. A skinned field
// puts the scene's own soldiers away and stands the game's soldier (skinned
// model, animator, ragdoll bones) in every place instead.
void add_soldiers(eng::World& w, int total, bool skinned) {
  eng::SceneObject* group = w.find("soldiers");
  eng::SceneObject* model = group ? group->child(0) : nullptr;
  if (!model) return;
  if (skinned) {
    static const eng::Name k_skinned{"skinned"};
    int have = 0;
    for (eng::SceneObject* c : group->children()) {
      if (c->tag() == k_skinned) ++have;
      else c->set_active(false);
    }
    eng::PrefabRef soldier = w.prefab("soldier");
    for (int i = have; i < total && soldier; ++i) {
      int row = i / 10, col = i % 10;
      eng::Vec3 pos{-18.f + 4.f * col, 0, -28.f + 6.f * row};
      if (eng::SceneObject* s = w.instantiate(soldier, pos, eng::Quat::euler(0, 180.f + 17.f * i, 0), group))
        s->set_tag(k_skinned);
    }
    return;
  }
  for (int i = int(group->child_count()); i < total; ++i) {
    int row = i / 10, col = i % 10;
    eng::Vec3 pos{-18.f + 4.f * col, 0, -28.f + 6.f * row};
    w.instantiate(model, pos, eng::Quat::euler(0, 180.f + 17.f * i, 0), group);
  }
}

Field* open_field(int soldiers, bool shadows, bool skinned = false) {
  static Field f;
  if (!f.window) {
    eng::logging::set_stderr_level(eng::LogLevel::warning);
    eng::WindowConfig wc;
    wc.data_dir = app::default_content_dir();
    wc.hidden = true;
    wc.vsync = false;
    wc.max_fps = 0;
    f.window = eng::Window::open(wc);
    if (!f.window) return nullptr;
    f.target = std::make_unique<eng::OffscreenTarget>(kW, kH);
  }
  if (!f.world || soldiers < f.soldiers || skinned != f.skinned) {
    app::Options o;
    o.headless = true;
    f.world = app::make_world(o);
    eng::screen::set_size(kW, kH);
    if (!f.world->load_scene_now("demo")) return nullptr;
    f.soldiers = 0;
  }
  add_soldiers(*f.world, soldiers, skinned);
  f.world->step(1.f / 60.f);
  f.soldiers = soldiers;
  f.skinned = skinned;
  // The window applies the stored quality on its first frame; the case's own
  // shadow setting goes after it.
  f.window->render(*f.world, 1.f / 60.f, f.target->framebuffer(), kW, kH);
  f.window->renderer().set_quality(eng::GraphicsQuality{});
  f.window->renderer().set_shadow_map_size(shadows ? 1024 : 0);
  return &f;
}

// Each case runs for 2 s, or for BENCH_FRAMES frames when that is set: a
// fixed amount of work, so that two builds can be compared by the processor
// time their whole runs take (steadier on a busy machine than frame times).
void frames_or_seconds(benchmark::internal::Benchmark* b) {
  const char* e = std::getenv("BENCH_FRAMES");
  long n = e ? std::strtol(e, nullptr, 10) : 0;
  if (n > 0)
    b->Iterations(n);
  else
    b->MinTime(2.0);
}

void BM_DemoFrame(benchmark::State& state) {
  Field* f = open_field(int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  if (!f) {
    state.SkipWithError("no display with OpenGL ES 3 (run under xvfb-run)");
    return;
  }
  // Warm-up frames size every list; after that drawing should not allocate.
  for (int i = 0; i < 3; ++i)
    f->window->render(*f->world, 1.f / 60.f, f->target->framebuffer(), kW, kH);
  long draw_allocations = 0;
  double cpu_start = process_cpu_seconds();
  for (auto _ : state) {
    f->world->step(1.f / 60.f);
    long before = g_allocations.load();
    f->window->render(*f->world, 1.f / 60.f, f->target->framebuffer(), kW, kH);
    draw_allocations += g_allocations.load() - before;
    eng::Renderer::finish();
  }
  // Every thread's time, the rasterizer's included: steadier than the wall
  // clock on a busy machine.
  state.counters["cpu_ms_all_threads"] =
      1000.0 * (process_cpu_seconds() - cpu_start) / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["allocs_per_draw"] =
      double(draw_allocations) / double(std::max<int64_t>(state.iterations(), 1));
  const eng::RenderStats& st = f->window->renderer().stats();
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["instances"] = st.instances;
  state.counters["shadow_passes"] = st.shadow_passes;
}
BENCHMARK(BM_DemoFrame)
    ->ArgNames({"soldiers", "shadows", "skinned"})
    ->Args({11, 1, 0})
    ->Args({60, 1, 0})
    ->Args({60, 0, 0})
    ->Args({60, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(frames_or_seconds);

void BM_EffectsFrame(benchmark::State& state) {
  Field* f = open_field(11, true);
  if (!f) {
    state.SkipWithError("no display with OpenGL ES 3 (run under xvfb-run)");
    return;
  }
  eng::World& w = *f->world;
  auto* ps = w.system<eng::ParticleSystem>();
  eng::Camera* cam = eng::Camera::main(w);
  if (!ps || !cam) {
    state.SkipWithError("no particle service or main camera");
    return;
  }
  using eng::ParticleBlend;
  using eng::ParticleShape;
  eng::ParticleBurst fire, smoke, sparks, dust, hole;
  fire.shape = ParticleShape::smoke;
  fire.blend = ParticleBlend::additive;
  fire.count = 12;
  fire.lifetime = {0.3f, 0.5f};
  fire.size = {0.8f, 1.2f};
  fire.grow = 2;
  smoke.shape = ParticleShape::smoke;
  smoke.count = 10;
  smoke.lifetime = {2.5f, 4.f};
  smoke.size = {0.8f, 1.2f};
  smoke.grow = 2;
  smoke.gravity = -1;
  smoke.color = {0.3f, 0.3f, 0.3f, 0.7f};
  sparks.shape = ParticleShape::spark;
  sparks.blend = ParticleBlend::additive;
  sparks.align = eng::ParticleAlign::velocity;
  sparks.count = 10;
  sparks.speed = {4, 10};
  sparks.stretch = 0.03f;
  sparks.gravity = 9.8f;
  dust.count = 8;
  dust.shape = ParticleShape::smoke;
  dust.lifetime = {0.3f, 0.5f};
  hole.count = 1;
  hole.shape = ParticleShape::hole;
  hole.align = eng::ParticleAlign::surface;
  hole.lifetime = {20, 20};
  // Per frame: about 41 particles, most living 0.4 s, smoke 3 s: the count
  // alive settles near the asked one by scaling the smoke.
  const int target = int(state.range(0));
  smoke.count = std::max(1, (target - 600) / 190);
  const eng::Vec3 eye = cam->object()->position(), fwd = cam->object()->forward(),
                  right = cam->object()->right();
  uint64_t frame = 0;
  auto emit = [&] {
    float side = float(int(frame % 9) - 4);
    eng::Vec3 at = eye + fwd * (25.f + float(frame % 5) * 3.f) + right * (side * 3.f);
    ps->emit(fire, at, eng::Quat::identity());
    ps->emit(smoke, at, eng::Quat::identity());
    ps->emit(sparks, at, eng::Quat::look_rotation(-fwd));
    ps->emit(dust, at + right * 2.f, eng::Quat::look_rotation(-fwd));
    ps->emit(hole, at + right * 2.f, eng::Quat::look_rotation(-fwd));
    ++frame;
  };
  // Warm-up: the particle count settles and the renderer's lists grow.
  for (int i = 0; i < 300; ++i) {
    emit();
    w.step(1.f / 60.f);
  }
  for (int i = 0; i < 3; ++i) f->window->render(w, 1.f / 60.f, f->target->framebuffer(), kW, kH);
  long allocations = 0;
  for (auto _ : state) {
    w.step(1.f / 60.f);
    long before = g_allocations.load();
    emit();
    ps->step(0);  // the service's own step ran inside World::step
    f->window->render(w, 1.f / 60.f, f->target->framebuffer(), kW, kH);
    allocations += g_allocations.load() - before;
    eng::Renderer::finish();
  }
  state.counters["allocs_per_frame"] =
      double(allocations) / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["particles"] = double(ps->effects().size() + ps->marks().size());
  state.counters["draw_calls"] = f->window->renderer().stats().draw_calls;
  ps->clear();
}
BENCHMARK(BM_EffectsFrame)
    ->ArgName("particles")
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(frames_or_seconds);

// A mission on `level`, started through its start button and played for 14
// seconds: the first wave is on the field and the level's first vehicles
// (due at 10 and 12 s) have come in.
std::unique_ptr<eng::World> open_mission(int level) {
  app::Options o;
  o.headless = true;
  auto w = app::make_world(o);
  eng::screen::set_size(kW, kH);
  GameManager::level_no = level;
  std::ostringstream out;
  int failed = app::run_scenario_text(*w, R"([
    {"do": "load", "scene": "assult_scene"},
    {"do": "step", "frames": 1},
    {"do": "click", "path": "start_canvas/start_panel/start_btn"},
    {"do": "step", "seconds": 14}])",
                                      out);
  if (failed) return nullptr;
  return w;
}

void BM_MissionFrame(benchmark::State& state) {
  Field* field = open_field(11, true);  // for its window and target
  if (!field) {
    state.SkipWithError("no display with OpenGL ES 3 (run under xvfb-run)");
    return;
  }
  Field& f = *field;
  auto world = open_mission(int(state.range(0)));
  if (!world) {
    state.SkipWithError("the mission did not start");
    return;
  }
  // The medium preset at full resolution, as a player starts.
  f.window->renderer().set_quality(eng::GraphicsQuality{});
  for (int i = 0; i < 3; ++i) f.window->render(*world, 1.f / 60.f, f.target->framebuffer(), kW, kH);
  double cpu_start = process_cpu_seconds();
  for (auto _ : state) {
    world->step(1.f / 60.f);
    f.window->render(*world, 1.f / 60.f, f.target->framebuffer(), kW, kH);
    eng::Renderer::finish();
  }

  // The software rasterizer's threads included: steadier than the wall clock
  // on a busy machine, and what a phone's cores would share.
  state.counters["cpu_ms_all_threads"] =
      1000.0 * (process_cpu_seconds() - cpu_start) / double(std::max<int64_t>(state.iterations(), 1));
  const eng::RenderStats& st = f.window->renderer().stats();
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["instances"] = st.instances;
  state.counters["soldiers"] = double(world->count_with_tag(eng::Name("enemy_soldier")));
  state.counters["vehicles"] = double(world->count_with_tag(eng::Name("Enemy")));
  if (auto* ps = world->system<eng::ParticleSystem>())
    state.counters["particles"] = double(ps->effects().size() + ps->marks().size());
}
BENCHMARK(BM_MissionFrame)
    ->ArgName("level")
    ->Arg(3)
    ->Arg(7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(frames_or_seconds);

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("bench_render: no display; run it under xvfb-run -s \"-screen 0 1280x800x24\"\n");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
