// bench_services - frame costs of the input, UI, audio and HTTP services.
//
//   a frame while HTTP requests are in flight (1 MB pictures, time-outs,
//     server errors); "max_frame_ms" is the worst frame seen: the network
//     and picture decoding stay off the frame loop
//   UI hit test and draw list of a screen of 200 buttons
//   pointer events: a tap on that screen, one frame with a press
//   mixing 32 voices for one 1024-frame device buffer
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "http_fixture_server.h"
#include "platform/audio.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Measures the frame loop and single services, each benchmark on a fresh world that has the
// services installed and stderr logging off. World, scene and clip setup happens before the timed
// loop, so only steps or direct system calls are measured. The UI and input benchmarks share one
// generated scene text, while the HTTP one talks to a local fixture server and reports its own
// times.
std::unique_ptr<eng::World> make_world() {
  eng::logging::set_stderr_enabled(false);
  auto w = std::make_unique<eng::World>();
  eng::install_services(*w, {});
  return w;
}

// Keeps four requests in flight and times only the world step, so request creation, the sleep and
// the clean-up stay out of the reported time. Without the local server it returns before the loop,
// and nothing is measured.
void BM_FrameWithRequestsInFlight(benchmark::State& state) {
  fixtures::FixtureServer server;
  if (!server.start()) return state.SkipWithError("no local server");
  auto w = make_world();
  auto* http = w->system<eng::Http>();
  eng::HttpOptions quick;
  // The /slow address is asked to wait 1000 ms, so a limit of 200 ms makes that request time out.
  quick.timeout_seconds = 0.2f;
  const std::string urls[] = {server.url("/picture.jpg?size=1024"), server.url("/status/500"),
                              server.url("/slow?ms=1000"), server.url("/big?bytes=3000000"),
                              server.url("/garbage.jpg")};
  std::vector<eng::HttpRequestRef> live;
  double worst = 0;
  size_t next = 0, finished = 0;
  for (auto _ : state) {
    while (live.size() < 4) {
      // Cycles through the five addresses in order, so successes and failures stay mixed for the
      // whole run.
      const std::string& u = urls[next++ % std::size(urls)];
      bool pic = u.find(".jpg") != std::string::npos;
      live.push_back(pic ? http->get_picture(u, {}, quick) : http->get_text(u, {}, quick));
    }
    auto t0 = std::chrono::steady_clock::now();
    w->step(1.f / 60.f);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, ms);
    // The library takes manual times in seconds, hence the division of the milliseconds.
    state.SetIterationTime(ms / 1000);
    // Frames come at a human pace, so requests finish while the loop runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Finished requests must be counted before the next line erases them.
    finished += size_t(std::count_if(live.begin(), live.end(), [](auto& r) { return r->is_done(); }));
    std::erase_if(live, [](auto& r) { return r->is_done(); });
  }
  state.counters["max_frame_ms"] = worst;
  state.counters["requests_done"] = double(finished);
}
// The count is fixed because manual time leaves out the sleep: 1500 frames of at least 2 ms give
// the requests 3 s or more of real time.
BENCHMARK(BM_FrameWithRequestsInFlight)->Iterations(1500)->UseManualTime()->Unit(benchmark::kMicrosecond);

std::string button_screen(int n) {
  std::string s = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)";
  for (int i = 0; i < n; ++i) {
    // Lays out 20 buttons per row in steps of 64 by 80; button 199 lands at x = 19 * 64 = 1216, y
    // = 9 * 80 = 720.
    int x = (i % 20) * 64, y = (i / 20) * 80;
    s += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) +
         R"(", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "anchored_position": [)" +
         std::to_string(x) + "," + std::to_string(y) +
         R"(], "size": [60, 70]}, {"type": "Image"}, {"type": "Button"}], "children": [{"name": "t", "components": [{"type": "Text", "text": "go", "raycast_target": false}]}]})";
  }
  return s + "]}]}";
}

void BM_UiHitTest200Buttons(benchmark::State& state) {
  auto w = make_world();
  w->add_scene_from_text(button_screen(200), "bench");
  auto* ui = w->system<eng::UiSystem>();
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui->hit_test(*w, {x, 700}));
    // Sweeps the point across the row in steps of 13, so successive tests do not repeat one
    // position; after 1274 it starts again at 0.
    x = x > 1270 ? 0 : x + 13;
  }
}
BENCHMARK(BM_UiHitTest200Buttons);

void BM_UiDrawList200Buttons(benchmark::State& state) {
  auto w = make_world();
  w->add_scene_from_text(button_screen(200), "bench");
  auto* ui = w->system<eng::UiSystem>();
  std::vector<eng::UiDrawItem> items;
  // One vector serves all iterations, with room for 512 items taken before timing starts.
  items.reserve(512);
  for (auto _ : state) {
    ui->build_draw_list(*w, items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = double(items.size());
}
BENCHMARK(BM_UiDrawList200Buttons);

void BM_FrameWithAHeldButton(benchmark::State& state) {
  auto w = make_world();
  w->add_scene_from_text(button_screen(200), "bench");
  auto* in = w->system<eng::Input>();
  // No ended phase follows, so the touch stays down through the timed frames. The step before the
  // loop keeps the first frame after the press out of the measurement.
  in->feed_touch(0, eng::TouchPhase::began, {30, 30});
  w->step(1.f / 60.f);
  for (auto _ : state) w->step(1.f / 60.f);
}
BENCHMARK(BM_FrameWithAHeldButton);

void BM_Mix32Voices(benchmark::State& state) {
  auto w = make_world();
  std::vector<float> tone(48000);
  // A ramp that restarts every 100 samples and rises from 0 to 0.099.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * float(i % 100) / 100.f;
  auto clip = eng::make_clip("tone", tone, 48000);
  auto* audio = w->system<eng::AudioSystem>();
  for (int i = 0; i < 32; ++i) {
    auto* s = w->create_object("s")->add_component<eng::AudioSource>();
    s->clip = clip;
    // The clip is only 48000 samples long; looping keeps all 32 voices sounding however many
    // buffers are mixed.
    s->loop = true;
    // Pitches run from 0.5 to 0.5 + 0.05 * 31 = 2.05, so the voices read the shared clip at
    // different rates.
    s->pitch = 0.5f + 0.05f * float(i);
    s->play();
  }
  w->step(1.f / 60.f);
  // 1024 frames of two samples each.
  std::vector<float> out(2048);
  for (auto _ : state) {
    audio->mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mix32Voices);

}  // namespace

BENCHMARK_MAIN();
