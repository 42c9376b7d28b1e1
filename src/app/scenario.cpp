// scenario.cpp - the scenario runner and its built-in steps.
#include "app/scenario.h"

#include <cmath>
#include <iostream>
#include <map>
#include <vector>

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/world.h"

namespace app {

using nlohmann::json;

namespace {

// Step handlers by their "do" name. register_step fills this table, and run_steps looks up one
// entry for each step of a scenario. The map is built on the first call, so a step can be
// registered from another file's static initialiser without depending on the order in which files
// are initialised.
std::map<std::string, StepFn>& steps() {
  static std::map<std::string, StepFn> s;
  return s;
}

// Scenario time moves in fixed steps of this length, whatever the real clock does, so the same
// frame count gives the same amount of game time.
constexpr float kFrame = 1.f / 60.f;

// Holds the storage a Value points into for the duration of a call.
struct Arg {
  // Set only for a string argument, where the value is a view into it. Copying or moving an Arg
  // could leave that view pointing at the old object, so handlers keep one local Arg and pass it
  // by reference.
  std::string text;
  eng::Value value;
};

// Turns the step's "arg" into a Value. A missing or null "arg" succeeds and leaves the value
// default-built, meaning no argument. False is returned only after c.fail has recorded the reason,
// so callers just return.
bool make_arg(ScenarioContext& c, const json& step, Arg& a) {
  if (!step.contains("arg") || step["arg"].is_null()) return true;
  const json& j = step["arg"];
  // The integer test has to come before the general number test, which is also true for integers:
  // 3 is passed as an int64_t, 3.0 as a double.
  if (j.is_boolean())
    a.value = eng::Value(j.get<bool>());
  else if (j.is_number_integer())
    a.value = eng::Value(j.get<int64_t>());
  else if (j.is_number())
    a.value = eng::Value(j.get<double>());
  else if (j.is_string()) {
    // The string is stored in the Arg first and the view taken from there; a view of the temporary
    // returned by get would dangle before the call is made.
    a.text = j.get<std::string>();
    a.value = eng::Value(std::string_view(a.text));
  } else if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() &&
             j[2].is_number()) {
    a.value = eng::Value(eng::Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
  } else if (j.is_object() && j.contains("path")) {
    eng::SceneObject* o = c.world.find(j["path"].get<std::string>());
    if (!o) {
      c.fail("no object at path " + j["path"].dump());
      return false;
    }
    a.value = eng::Value(o);
  } else {
    // Also reached by arrays that are not exactly three numbers and by objects without "path".
    c.fail("cannot pass " + j.dump() + " as an argument");
    return false;
  }
  return true;
}

// Builds a label for messages only. A path replaces a tag when both are given, as in
// target_object; path "a", component "B" and field "c" give "a:B.c", and without a path or tag the
// label is "B.c".
std::string describe(const json& step) {
  std::string what;
  if (step.contains("tag")) what = step["tag"].get<std::string>();
  if (step.contains("path")) what = step["path"].get<std::string>();
  if (step.contains("component")) what += (what.empty() ? "" : ":") + step["component"].get<std::string>();
  if (step.contains("field")) what += "." + step["field"].get<std::string>();
  return what;
}

// A key that is not set comes back as JSON null, which is what lets an expect step test a setting
// with "absent".
json setting_value(eng::World& w, const std::string& key) {
  switch (w.settings().kind(key)) {
    case eng::Settings::Kind::none: return nullptr;
    case eng::Settings::Kind::integer: return w.settings().get_int(key);
    case eng::Settings::Kind::real: return w.settings().get_float(key);
    case eng::Settings::Kind::text: return w.settings().get_string(key);
  }
  return nullptr;
}

bool read_whole_value(ScenarioContext& c, const json& step, json& out);

// The clips the object's audio source is sounding now, oldest first, by name.
json sounding_clips(eng::World& w, const eng::SceneObject& o) {
  // Starts as an empty array and not as null, so an object with no audio source reads as "no
  // sounds": "not_contains" and "equals": [] both hold for it.
  json names = json::array();
  auto* audio = w.system<eng::AudioSystem>();
  auto* source = o.get_component<eng::AudioSource>();
  if (!audio || !source) return names;
  std::vector<eng::AudioSystem::VoiceInfo> voices;
  audio->voices_of(*source, voices);
  for (const eng::AudioSystem::VoiceInfo& v : voices)
    if (v.clip) names.push_back(v.clip->name);
  return names;
}

// True when the list `v` holds `want`, or any entry of `want` when it is a list.
bool list_contains(const json& v, const json& want) {
  // A value that is not a list holds nothing, so for a missing object, which reads as null,
  // "contains" fails and "not_contains" passes.
  if (!v.is_array()) return false;
  // One match is enough: ["a", "b"] is held by a list with only "b". An empty list of wants
  // matches nothing. Since lists in `want` are always opened up here, a list nested inside `v` can
  // never be matched as a whole.
  if (want.is_array()) {
    for (const json& w : want)
      if (list_contains(v, w)) return true;
    return false;
  }
  for (const json& e : v)
    if (e == want) return true;
  return false;
}

// Reads what a get / expect step names; false (and a failure) when absent.
// With "index", one element of a list value (a position's y is index 1).
bool read_value(ScenarioContext& c, const json& step, json& out) {
  if (!read_whole_value(c, step, out)) return false;
  if (!step.contains("index")) return true;
  // The sign is tested before the index is read as size_t. A null value is not an array either, so
  // asking for an index on a missing object is a failure, even in a step that expects "absent".
  if (!step["index"].is_number_integer() || !out.is_array() || step["index"].get<int>() < 0 ||
      step["index"].get<size_t>() >= out.size()) {
    c.fail(describe(step) + ": no element " + step["index"].dump() + " in " + out.dump());
    return false;
  }
  // The element lives inside out, so it is copied before out is replaced.
  json element = out[step["index"].get<size_t>()];
  out = element;
  return true;
}

// The first of "setting", "what" and "field" that is present decides the source; the others are
// then ignored as sources. A missing object or component is no failure here: it gives null and
// returns true, so that expect can judge it. False is kept for steps that are themselves wrong,
// such as an unknown field name.
bool read_whole_value(ScenarioContext& c, const json& step, json& out) {
  if (step.contains("setting")) {
    out = setting_value(c.world, step["setting"].get<std::string>());
    return true;
  }
  if (step.contains("what")) {
    std::string w = step["what"].get<std::string>();
    if (w == "time_scale") out = c.world.time_scale();
    else if (w == "time") out = c.world.time().time;
    else if (w == "frame") out = c.world.time().frame_count;
    else if (w == "scene") out = c.world.active_scene();
    else if (w == "count_with_tag") out = c.world.count_with_tag(eng::Name(step["tag"].get<std::string>()));
    else if (w == "log_contains") out = eng::logging::captured_contains(step["text"].get<std::string>());
    else {
      c.fail("unknown \"what\": " + w);
      return false;
    }
    return true;
  }
  if (!step.contains("field")) {
    c.fail("nothing to read: give \"field\", \"setting\" or \"what\"");
    return false;
  }
  std::string field = step["field"].get<std::string>();
  if (!step.contains("component")) {
    // Looked up without reporting, because absence is a legitimate answer to a read.
    eng::SceneObject* o = c.target_object(step, false);
    // Answered ahead of the null check below, so a missing object gives false here where other
    // fields give null.
    if (field == "exists") {
      out = o != nullptr;
      return true;
    }
    if (!o) {
      out = nullptr;
      return true;
    }
    if (field == "active") out = o->active_in_hierarchy();
    else if (field == "active_self") out = o->active_self();
    else if (field == "name") out = o->name();
    else if (field == "tag") out = std::string(o->tag().str());
    else if (field == "position") out = {o->position().x, o->position().y, o->position().z};
    else if (field == "children") out = o->child_count();
    else if (field == "local_position") out = {o->local_position().x, o->local_position().y, o->local_position().z};
    else if (field == "euler_angles") out = {o->euler_angles().x, o->euler_angles().y, o->euler_angles().z};
    else if (field == "layer") out = o->layer();
    else if (field == "sounds") out = sounding_clips(c.world, *o);
    else {
      c.fail("objects have no field " + field);
      return false;
    }
    return true;
  }
  eng::Behaviour* b = c.target_component(step, false);
  if (!b) {
    out = nullptr;
    return true;
  }
  // Handled before the class's own fields are searched, so this name always means the behaviour's
  // enabled state.
  if (field == "enabled") {
    out = b->enabled();
    return true;
  }
  const eng::FieldInfo* f = b->class_info().field(eng::Name::find(field));
  if (!f) {
    c.fail(b->class_info().name + " has no field " + field);
    return false;
  }
  f->write(*f, b, out);
  return true;
}

// Numbers match within 0.0001, or within 0.0001 of the size of `b` once that is above 1: against
// an expected 2000, a reading of 2000.15 is equal because the slack is 0.2. Callers pass the
// expected value as `b`. Arrays of the same length are compared element by element with the same
// slack, so positions need not match to the last bit; everything else is compared exactly.
bool values_equal(const json& a, const json& b) {
  if (a.is_number() && b.is_number())
    return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4 * std::max(1.0, std::fabs(b.get<double>()));
  if (a.is_array() && b.is_array() && a.size() == b.size()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!values_equal(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

// Each rule present in the step is checked on its own, so one step can add several failures, for
// example when both "min" and "equals" are missed. A step with no rule only checks that the value
// can be read.
void step_expect(ScenarioContext& c, const json& step) {
  json v;
  if (!read_value(c, step, v)) return;
  std::string what = step.contains("setting") ? "setting " + step["setting"].get<std::string>()
                     : step.contains("what")  ? step["what"].get<std::string>()
                                              : describe(step);
  auto differ = [&](const std::string& rule, const json& want) {
    c.fail(what + ": expected " + rule + " " + want.dump() + ", got " + v.dump());
  };
  if (step.contains("equals") && !values_equal(v, step["equals"])) differ("", step["equals"]);
  // Uses the same slack as "equals", so a number that is merely close to the unwanted one still
  // fails. Null differs from any number, so a missing object passes this rule.
  if (step.contains("not_equals") && values_equal(v, step["not_equals"])) differ("not", step["not_equals"]);
  // A value that is not a number, null included, fails both "min" and "max". The 1e-9 keeps
  // rounding from failing a value that sits on the bound.
  if (step.contains("min") && !(v.is_number() && v.get<double>() >= step["min"].get<double>() - 1e-9))
    differ(">=", step["min"]);
  if (step.contains("max") && !(v.is_number() && v.get<double>() <= step["max"].get<double>() + 1e-9))
    differ("<=", step["max"]);
  if (step.contains("contains") && !list_contains(v, step["contains"])) differ("to hold", step["contains"]);
  if (step.contains("not_contains") && list_contains(v, step["not_contains"]))
    differ("not to hold", step["not_contains"]);
  // With "absent": true a null value passes; with "absent": false null is the failure, which makes
  // it a plain test that something is there.
  if (step.contains("absent") && step["absent"].get<bool>() != v.is_null())
    differ("absent =", step["absent"]);
}

// Registers the built-in steps once per process. This happens at the start of the first run, so a
// step registered earlier under a built-in name is replaced, while one registered after that run
// keeps its place because of the guard.
void builtin_steps() {
  static bool done = false;
  if (done) return;
  done = true;
  register_step("load", [](ScenarioContext& c, const json& s) {
    if (!s.contains("scene") || !s["scene"].is_string()) return c.fail("load needs \"scene\"");
    if (!c.world.load_scene_now(s["scene"].get<std::string>()))
      c.fail("could not load scene " + s["scene"].get<std::string>());
  });
  register_step("step", [](ScenarioContext& c, const json& s) {
    int frames = 1;
    if (s.contains("frames")) frames = s["frames"].get<int>();
    // "seconds" wins over "frames" and is rounded to the nearest frame: 0.5 gives 30 frames, 0.01
    // gives 1, and 0.008 gives 0.
    if (s.contains("seconds")) frames = int(std::lround(s["seconds"].get<double>() * 60.0));
    c.step_frames(frames);
  });
  // "how" picks the route for the message; any word other than "broadcast" or "upwards" sends it
  // to the object itself.
  register_step("send", [](ScenarioContext& c, const json& s) {
    eng::SceneObject* o = c.target_object(s);
    if (!o) return;
    // Declared here so that the text behind a string argument outlives the call below.
    Arg a;
    if (!make_arg(c, s, a)) return;
    eng::Name op(s.value("message", ""));
    bool require = s.value("require_receiver", true);
    std::string how = s.value("how", "send");
    if (how == "broadcast")
      c.world.broadcast_message(o, op, a.value, require);
    else if (how == "upwards")
      c.world.send_message_upwards(o, op, a.value, require);
    else
      c.world.send_message(o, op, a.value, require);
  });
  register_step("call", [](ScenarioContext& c, const json& s) {
    eng::Behaviour* b = c.target_component(s);
    if (!b) return;
    Arg a;
    if (!make_arg(c, s, a)) return;
    std::string op = s.value("operation", "");
    if (!c.world.call(b, eng::Name(op), a.value))
      c.fail(b->class_info().name + " could not run " + op);
  });
  register_step("get", [](ScenarioContext& c, const json& s) {
    json v;
    if (!read_value(c, s, v)) return;
    std::string what = s.contains("setting") ? s["setting"].get<std::string>()
                       : s.contains("what")  ? s["what"].get<std::string>()
                                             : describe(s);
    // Results go out as one JSON object per line, and endl flushes each, so a reader sees it at
    // once and keeps it if the process dies later.
    c.out << json{{"get", what}, {"value", v}}.dump() << std::endl;
  });
  register_step("set", [](ScenarioContext& c, const json& s) {
    // An object's own placement: "field" position, local_position or
    // euler_angles with no component.
    std::string field = s.value("field", "");
    if (!s.contains("component") &&
        (field == "position" || field == "local_position" || field == "euler_angles")) {
      eng::SceneObject* o = c.target_object(s);
      // The conditional yields a temporary copy, and binding it to this const reference keeps it
      // alive to the end of the handler. Without a "value" it is null and is turned down by the
      // array test below.
      const json& v = s.contains("value") ? s["value"] : json();
      if (!o) return;
      if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        return c.fail(field + " needs [x, y, z]");
      eng::Vec3 p{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
      if (field == "position") o->set_position(p);
      else if (field == "local_position") o->set_local_position(p);
      else o->set_euler_angles(p);
      return;
    }
    eng::Behaviour* b = c.target_component(s);
    if (!b) return;
    const eng::FieldInfo* f = b->class_info().field(eng::Name::find(s.value("field", "")));
    if (!f) return c.fail(b->class_info().name + " has no field " + s.value("field", ""));
    if (!eng::set_field(*b, f->name, s["value"])) c.fail("could not set " + describe(s));
  });
  register_step("setting", [](ScenarioContext& c, const json& s) {
    std::string key = s.value("key", "");
    c.out << json{{"setting", key}, {"value", setting_value(c.world, key)}}.dump() << std::endl;
  });
  register_step("set_setting", [](ScenarioContext& c, const json& s) {
    std::string key = s.value("key", "");
    // The first key present wins, in the order int, float, string, delete. "delete": false counts
    // as not given and ends in the failure.
    if (s.contains("int")) c.world.settings().set_int(key, s["int"].get<int>());
    else if (s.contains("float")) c.world.settings().set_float(key, s["float"].get<float>());
    else if (s.contains("string")) c.world.settings().set_string(key, s["string"].get<std::string>());
    else if (s.value("delete", false)) c.world.settings().delete_key(key);
    else c.fail("set_setting needs \"int\", \"float\", \"string\" or \"delete\"");
  });
  register_step("expect", step_expect);
  register_step("activate", [](ScenarioContext& c, const json& s) {
    if (eng::SceneObject* o = c.target_object(s)) o->set_active(s.value("active", true));
  });
  register_step("destroy", [](ScenarioContext& c, const json& s) {
    if (!s.value("all", false)) {
      if (eng::SceneObject* o = c.target_object(s)) c.world.destroy(o);
      return;
    }
    // Every active object with the tag but the one at "keep" (a path).
    std::vector<eng::SceneObject*> found;
    // The objects are collected before the first one is destroyed, so the search never runs over a
    // changing scene.
    c.world.find_all_with_tag(eng::Name(s.value("tag", "")), found);
    eng::SceneObject* keep = s.contains("keep") ? c.world.find(s.value("keep", ""), true) : nullptr;
    // Checked before the loop: a wrong "keep" path leaves every object alone instead of destroying
    // the one that was meant to stay.
    if (s.contains("keep") && !keep) return c.fail("no active object with path " + s.value("keep", ""));
    for (eng::SceneObject* o : found)
      if (o != keep) c.world.destroy(o);
  });
  register_step("look_at", [](ScenarioContext& c, const json& s) {
    // Turns "from" (the player's camera unless given) toward the target's
    // position plus "offset", upright: screenshots aim at what they show.
    eng::SceneObject* target = c.target_object(s);
    std::string from = s.value("from", "player/main_camera");
    eng::SceneObject* eye = c.world.find(from, true);
    // target_object has already reported this, so a step with both ends missing counts as one
    // failure.
    if (!target) return;
    if (!eye) return c.fail("no active object with path " + from);
    const json& off = s.contains("offset") ? s["offset"] : json::array({0, 0, 0});
    if (!off.is_array() || off.size() != 3) return c.fail("offset needs [x, y, z]");
    eng::Vec3 to = target->position() +
                   eng::Vec3{off[0].get<float>(), off[1].get<float>(), off[2].get<float>()};
    eng::Vec3 d = to - eye->position();
    // With the two points together there is no direction to build a rotation from.
    if (d.length() < 1e-4f) return c.fail("look_at: the target is where " + from + " is");
    eye->set_rotation(eng::Quat::look_rotation(d));
  });
  register_step("spawn", [](ScenarioContext& c, const json& s) {
    std::string name = s.value("prefab", "");
    eng::PrefabRef p = c.world.prefab(name);
    if (!p) return c.fail("no prefab " + name);
    // A missing key means zeros. A list that is too short or holds something other than numbers
    // makes at() or get() throw, and run_steps turns that into a failure of this step before
    // anything is spawned.
    auto v3 = [&](const char* key) {
      const json& a = s.contains(key) ? s[key] : json::array({0, 0, 0});
      return eng::Vec3{a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()};
    };
    if (!c.world.instantiate(p, v3("position"), eng::Quat::euler(v3("euler_angles"))))
      c.fail("could not make " + name);
  });
  register_step("time_scale", [](ScenarioContext& c, const json& s) {
    c.world.set_time_scale(s.value("value", 1.f));
  });
  register_step("log", [](ScenarioContext& c, const json& s) {
    c.out << json{{"log", s.value("text", "")}}.dump() << std::endl;
  });
  register_step("clear_log", [](ScenarioContext&, const json&) { eng::logging::clear_capture(); });
  // Only asks for the restart. The handler runs on a context tied to the current World, so
  // run_steps does the replacement after the handler has returned.
  register_step("restart", [](ScenarioContext& c, const json&) { c.restart_requested = true; });
}

}  // namespace

// Records a failure without ending the run; a handler that must not go on has to return by itself.
// The count is what the run finally returns.
void ScenarioContext::fail(const std::string& what) {
  ++failures;
  out << json{{"failed", what}}.dump() << std::endl;
}

// Tries "path", then "tag", then the object that carries "component". With report off it returns
// null silently, which reads rely on.
eng::SceneObject* ScenarioContext::target_object(const json& step, bool report) {
  eng::SceneObject* o = nullptr;
  std::string what;
  if (step.contains("path")) {
    what = "path " + step["path"].get<std::string>();
    o = world.find(step["path"].get<std::string>(), true);
  } else if (step.contains("tag")) {
    what = "tag " + step["tag"].get<std::string>();
    o = world.find_with_tag(eng::Name(step["tag"].get<std::string>()));
  } else if (step.contains("component")) {
    // Reached only without a path or tag, and in that case target_component does not call back
    // here, so the two cannot recurse endlessly. It also does its own reporting, hence the direct
    // return.
    eng::Behaviour* b = target_component(step, report);
    return b ? b->object() : nullptr;
  } else {
    what = "(no target given)";
  }
  if (!o && report) fail("no active object with " + what);
  return o;
}

// With a path or tag, the component must be on that object; without either, the World is searched
// for one of that type.
eng::Behaviour* ScenarioContext::target_component(const json& step, bool report) {
  std::string cname = step.value("component", "");
  eng::ClassInfo* ci = eng::registry::find(cname);
  if (!ci) {
    if (report) fail("unknown component " + cname);
    return nullptr;
  }
  eng::Behaviour* b = nullptr;
  if (step.contains("path") || step.contains("tag")) {
    eng::SceneObject* o = target_object(step, report);
    // Already reported by target_object when reporting is on, so nothing is added here.
    if (!o) return nullptr;
    b = o->get_component(*ci);
  } else {
    b = world.find_object_of_type(*ci, false);
  }
  if (!b && report) fail("no " + cname + " found for " + describe(step));
  return b;
}

// Registering a name again replaces the earlier handler.
void register_step(const std::string& name, StepFn fn) { steps()[name] = std::move(fn); }

namespace {

// A context is bound to one World, so a restart needs a new one, and the failure count is handed
// over to it. step_frames holds a reference to `w` and must not be used once that World is gone.
std::unique_ptr<ScenarioContext> make_context(eng::World& w, std::ostream& out, int failures) {
  auto c = std::make_unique<ScenarioContext>(ScenarioContext{w, out});
  c->failures = failures;
  c->step_frames = [&w](int frames) {
    for (int i = 0; i < frames; ++i) w.step(kFrame);
  };
  return c;
}

// Runs the steps on `w`; with an owner and a factory, restart steps replace
// the owned World.
int run_steps(eng::World& first, std::unique_ptr<eng::World>* owner, const std::string& text,
              std::ostream& out, const WorldFactory& restart) {
  // Has to come before the first lookup, or the built-in names would be unknown.
  builtin_steps();
  auto c = make_context(first, out, 0);
  json doc;
  try {
    doc = json::parse(text, nullptr, true, true);
  } catch (const json::parse_error& e) {
    c->fail(std::string("scenario is not valid JSON: ") + e.what());
    return c->failures;
  }
  // Accepts either a bare array of steps or an object with the array under "steps".
  const json& list = doc.is_object() && doc.contains("steps") ? doc["steps"] : doc;
  if (!list.is_array()) {
    c->fail("a scenario is an array of steps");
    return c->failures;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& s = list[i];
    // An entry that is not an object gets an empty name and so normally ends up as an unknown
    // step.
    std::string d = s.is_object() ? s.value("do", "") : "";
    auto it = steps().find(d);
    if (it == steps().end()) {
      c->fail("step " + std::to_string(i) + ": unknown step \"" + d + "\"");
      continue;
    }
    // A wrongly typed parameter makes the JSON library throw from inside the handler; catching it
    // here costs one failure and lets the following steps run.
    try {
      it->second(*c, s);
    } catch (const json::exception& e) {
      c->fail("step " + std::to_string(i) + " (" + d + "): " + e.what());
    }
    if (!c->restart_requested) continue;
    // Cleared before the check below, because a run that cannot restart keeps this context and
    // would otherwise fail again after every later step.
    c->restart_requested = false;
    if (!owner || !restart) {
      c->fail("step " + std::to_string(i) + ": this run cannot restart the game");
      continue;
    }
    // Saved first, since the count lives in the context that is about to go. The context is
    // dropped before its World because it refers to it.
    int failures = c->failures;
    c.reset();
    owner->reset();  // the old World closes its settings before the new one opens them
    *owner = restart(s);
    // `first` named the World that has just been destroyed, so from here on only the owner's World
    // may be used. Steps go on with the next index; the list is not started over.
    c = make_context(**owner, out, failures);
  }
  return c->failures;
}

}  // namespace

// Returns the number of failures, 0 when all went well. The caller keeps the World, so a "restart"
// step counts as a failure here.
int run_scenario_text(eng::World& w, const std::string& text, std::ostream& out) {
  return run_steps(w, nullptr, text, out, nullptr);
}

// `w` must hold a World on entry. After a "restart" step it holds a different one, so references
// the caller took to the old World are no longer valid.
int run_scenario_text(std::unique_ptr<eng::World>& w, const std::string& text,
                      std::ostream& out, WorldFactory restart) {
  return run_steps(*w, &w, text, out, restart);
}

namespace {
bool read_script(const std::string& file, std::string& text, std::ostream& out) {
  // A script is read like content: from a file on the desktop, from the
  // package on a phone when the path is relative.
  if (!eng::content::read(file, text)) {
    // No context exists yet to call fail on, so the line is written here in the same form; the
    // callers return 1 to count it as a single failure.
    out << json{{"failed", "cannot read scenario " + file}}.dump() << std::endl;
    return false;
  }
  return true;
}
}  // namespace

int run_scenario(std::unique_ptr<eng::World>& w, const std::string& file, std::ostream& out,
                 WorldFactory restart) {
  std::string text;
  if (!read_script(file, text, out)) return 1;
  return run_scenario_text(w, text, out, std::move(restart));
}

int run_scenario(eng::World& w, const std::string& file, std::ostream& out) {
  std::string text;
  if (!read_script(file, text, out)) return 1;
  return run_scenario_text(w, text, out);
}

}  // namespace app
