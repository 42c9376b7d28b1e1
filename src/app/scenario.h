// scenario.h - scripted runs of the headless game.
//
// A scenario is a JSON array of steps (or {"steps": [...]}) such as
//   {"do":"load","scene":"assult_scene"}            {"do":"step","frames":10}
//   {"do":"step","seconds":2.5}
//   {"do":"send","tag":"Player","message":"make_damage","arg":12}
//   {"do":"call","tag":"ingamegui","component":"InGameGUI","operation":"paused_btn_pressed"}
//   {"do":"get","tag":"ingamegui","component":"InGameGUI","field":"Mode"}
//   {"do":"setting","key":"total_coins"}            {"do":"set_setting","key":"tut","int":6}
//   {"do":"expect","setting":"total_coins","equals":10}
//   {"do":"set","path":"x","component":"C","field":"f","value":V}
//   {"do":"set","tag":"t","field":"position","value":[x,y,z]}   (also local_position,
//     euler_angles: an object's placement when no component is named)
//   {"do":"activate","path":"x","active":false}   {"do":"destroy","tag":"t"}
//   {"do":"destroy","tag":"t","all":true,"keep":"path"}  (every one with the tag but one)
//   {"do":"look_at","path":"x","offset":[x,y,z],"from":"player/main_camera"}  (turns
//     "from", upright, toward the target's position plus offset)
//   {"do":"spawn","prefab":"effect_explosion","position":[x,y,z],"euler_angles":[x,y,z]}
//   {"do":"time_scale","value":0}   {"do":"log","text":"..."}   {"do":"clear_log"}
// `get`/`expect` read a component "field", an object's "active", "active_self",
// "name", "tag", "position", "local_position", "euler_angles", "layer",
// "children", "exists", "sounds" (the names of the clips its audio source is
// sounding now), a "setting", or "what": time_scale / time / frame /
// scene / count_with_tag / log_contains. "index": N picks one element of a
// list value ({"field":"position","index":1} is the height); "min" / "max"
// bound a number; "contains" / "not_contains" test a list for a value (or for
// any of a list of values: {"field":"sounds","contains":["a","b"]}).
// Targets: "tag" (first active object with it), "path" ("root/child"), or only
// "component" (first active object carrying it). `get` prints
// {"get":"<what>","value":V}; `setting` prints {"setting":"KEY","value":V}
// (null when missing). A failed `expect` prints what differed; the run then
// exits non-zero. Services add steps (click, hold, drag, touch) with
// register_step().
//
// {"do":"restart"} starts the game again: the World is destroyed and a new
// one is built on the same content and the same settings file, with no scene
// loaded (the script loads one next). It may override "dev_build" and
// "level". Process-wide statics of the game keep their values, as the game
// runs on in one process. Only runs given a WorldFactory can restart.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace eng {
class World;
class SceneObject;
class Behaviour;
}  // namespace eng

namespace app {

struct ScenarioContext {
  eng::World& world;
  std::ostream& out;
  int failures = 0;
  // Runs whole frames at the headless frame time.
  std::function<void(int frames)> step_frames;
  void fail(const std::string& what);
  // Resolves "tag" / "path" / "component" of a step; null + failure when absent.
  eng::SceneObject* target_object(const nlohmann::json& step, bool report = true);
  eng::Behaviour* target_component(const nlohmann::json& step, bool report = true);
  // Set by the restart step; the runner rebuilds the World after the step.
  bool restart_requested = false;
};

// Builds the World for a restart step (the step is passed for its overrides).
using WorldFactory = std::function<std::unique_ptr<eng::World>(const nlohmann::json& step)>;

using StepFn = std::function<void(ScenarioContext&, const nlohmann::json& step)>;
void register_step(const std::string& name, StepFn fn);

// Runs the steps; returns the number of failures (parse errors count as one).
int run_scenario(eng::World& w, const std::string& file, std::ostream& out);
int run_scenario_text(eng::World& w, const std::string& text, std::ostream& out);
// The same, able to restart: `w` is replaced by the factory's World.
int run_scenario(std::unique_ptr<eng::World>& w, const std::string& file, std::ostream& out,
                 WorldFactory restart);
int run_scenario_text(std::unique_ptr<eng::World>& w, const std::string& text,
                      std::ostream& out, WorldFactory restart);


}  // namespace app
