// animation.cpp - controller files, the Animator state machine, clip players.
//
// Sections:
//   [files]     controller parsing and the asset cache
//   [animator]  parameters, transitions, state queries
//   [player]    named clips, play, cross-fade, stop
//   [service]   the per-frame advance and registration
#include "platform/animation.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <unordered_map>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/services.h"

namespace eng {

// ================================================================ [files]

int AnimatorController::find_param(Name n) const {
  // The index returned here is what conditions, speed_param and the Animator's values_ use, so the
  // order of params must not change once a controller has been read. -1 means no such name.
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::find_state(Name n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

namespace {

// Reads one controller; the first problem is reported with its JSON location.
class ControllerReader {
 public:
  explicit ControllerReader(std::string label) : label_(std::move(label)) {}

  // The sections are read in dependency order: states may name a speed parameter, and the default
  // state and the transitions name states, so each name must already be in the controller when it
  // is looked up. Reading stops at the first problem and leaves the controller partly filled;
  // parse_animator_controller then drops it.
  bool read(const Json& j, AnimatorController& c) {
    if (!j.is_object()) return fail("", "expected an object with \"states\"");
    if (j.contains("parameters") && !read_params(j["parameters"], c)) return false;
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
      return fail("/states", "a controller needs at least one state");
    if (!read_states(j["states"], c)) return false;
    // Without a "default_state" the first state listed is where an animator starts.
    c.default_state = 0;
    if (j.contains("default_state")) {
      const Json& d = j["default_state"];
      int s = d.is_string() ? c.find_state(Name(d.get<std::string>())) : -1;
      if (s < 0) return fail("/default_state", "names no state of this controller");
      c.default_state = s;
    }
    if (j.contains("transitions") && !read_transitions(j["transitions"], c)) return false;
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  // Returns false so that a caller can report and leave in one statement. An empty location is
  // printed as "/", the root of the document.
  bool fail(const std::string& where, const std::string& what) {
    error_ = label_ + ": at " + (where.empty() ? "/" : where) + ": " + what;
    return false;
  }

  bool read_params(const Json& arr, AnimatorController& c) {
    if (!arr.is_array()) return fail("/parameters", "expected an array");
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string at = "/parameters/" + std::to_string(i);
      const Json& p = arr[i];
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
        return fail(at, "a parameter needs a \"name\"");
      AnimatorController::Param out;
      out.name = Name(p["name"].get<std::string>());
      // Works because parameters are appended one at a time: the search sees just the earlier
      // entries. A second parameter of the same name could never be reached by find_param.
      if (c.find_param(out.name) >= 0) return fail(at, "duplicate parameter name");
      std::string type = p.value("type", std::string("bool"));
      if (type == "bool") out.type = AnimParamType::boolean;
      else if (type == "int") out.type = AnimParamType::integer;
      else if (type == "float") out.type = AnimParamType::number;
      else if (type == "trigger") out.type = AnimParamType::trigger;
      else return fail(at + "/type", "type must be bool, int, float or trigger");
      // Defaults of every type are held as a float, true as 1 and false as 0, which is also how
      // the Animator stores its live values.
      if (p.contains("default")) {
        const Json& d = p["default"];
        if (d.is_boolean()) out.default_value = d.get<bool>() ? 1.f : 0.f;
        else if (d.is_number()) out.default_value = d.get<float>();
        else return fail(at + "/default", "expected a number or true/false");
        // Drops the fraction towards zero, so 2.7 becomes 2 and -2.7 becomes -2.
        if (out.type == AnimParamType::integer) out.default_value = std::trunc(out.default_value);
      }
      out.ground_speed = p.value("ground_speed", false);
      if (out.ground_speed && out.type != AnimParamType::number)
        return fail(at + "/ground_speed", "only a float parameter can take the ground speed");
      c.params.push_back(out);
    }
    return true;
  }

  bool read_states(const Json& arr, AnimatorController& c) {
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string at = "/states/" + std::to_string(i);
      const Json& s = arr[i];
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
        return fail(at, "a state needs a \"name\"");
      AnimatorController::State out;
      out.name = Name(s["name"].get<std::string>());
      if (c.find_state(out.name) >= 0) return fail(at, "duplicate state name");
      out.tag = Name(s.value("tag", std::string()));
      if (!number(s, "length", at, out.length, 1.f)) return false;
      // The length is a divisor in info_of, advance_clock and queue_events, so zero must not get
      // past this point.
      if (!(out.length > 0)) return fail(at + "/length", "length must be above 0 seconds");
      if (!number(s, "speed", at, out.speed, 1.f)) return false;
      out.loop = s.value("loop", false);
      std::string sp = s.value("speed_parameter", std::string());
      if (!sp.empty()) {
        // Resolved to an index now so that state_rate need not search by name each frame. Only
        // float parameters qualify, since the value is used as a playback factor.
        out.speed_param = c.find_param(Name(sp));
        if (out.speed_param < 0 || c.params[static_cast<size_t>(out.speed_param)].type !=
                                       AnimParamType::number)
          return fail(at + "/speed_parameter", "must name a float parameter");
      }
      if (s.contains("events")) {
        const Json& ev = s["events"];
        if (!ev.is_array()) return fail(at + "/events", "expected a list of {time, op}");
        for (size_t k = 0; k < ev.size(); ++k) {
          std::string eat = at + "/events/" + std::to_string(k);
          if (!ev[k].is_object() || !ev[k].contains("op") || !ev[k]["op"].is_string())
            return fail(eat, "an event needs an \"op\"");
          AnimatorController::State::Event e;
          // Event times are on the state's own clock, the same scale as "length", and not a
          // fraction of it. In a 2 second state the midpoint is 1, not 0.5.
          if (!number(ev[k], "time", eat, e.time, 0.f)) return false;
          e.op = Name(ev[k]["op"].get<std::string>());
          out.events.push_back(e);
        }
      }
      c.states.push_back(out);
    }
    return true;
  }

  // An absent key is not an error: out gets the default and the read succeeds. False comes back
  // only for a value that is not a number, with the error already recorded.
  bool number(const Json& o, const char* key, const std::string& at, float& out, float dflt) {
    out = dflt;
    if (!o.contains(key)) return true;
    if (!o[key].is_number()) return fail(at + "/" + key, "expected a number");
    out = o[key].get<float>();
    return true;
  }

  bool read_condition(const Json& k, const std::string& at, const AnimatorController& c,
                      AnimatorController::Condition& out) {
    using Mode = AnimatorController::Mode;
    if (!k.is_object() || !k.contains("parameter") || !k["parameter"].is_string())
      return fail(at, "a condition needs a \"parameter\"");
    out.param = c.find_param(Name(k["parameter"].get<std::string>()));
    if (out.param < 0) return fail(at + "/parameter", "names no parameter of this controller");
    AnimParamType type = c.params[static_cast<size_t>(out.param)].type;
    static const std::pair<const char*, Mode> modes[] = {
        {"if", Mode::if_true},     {"if_not", Mode::if_false}, {"greater", Mode::greater},
        {"less", Mode::less},      {"equals", Mode::equals},   {"not_equal", Mode::not_equal}};
    // A condition without a "mode" is read as "if", which suits bools and triggers; one on an int
    // or float parameter has to name its mode or it is refused below.
    std::string mode = k.value("mode", std::string("if"));
    bool found = false;
    for (auto& [n, m] : modes)
      if (mode == n) {
        out.mode = m;
        found = true;
      }
    if (!found) return fail(at + "/mode", "mode must be if, if_not, greater, less, equals or not_equal");
    bool flag = type == AnimParamType::boolean || type == AnimParamType::trigger;
    bool flag_mode = out.mode == Mode::if_true || out.mode == Mode::if_false;
    bool int_only = out.mode == Mode::equals || out.mode == Mode::not_equal;
    // Bools and triggers take if and if_not, ints and floats take greater and less, and ints also
    // take equals and not_equal. For "equals" on a float, flag and flag_mode are both false, but
    // int_only is true and the type is not integer, so the file is refused.
    if (flag != flag_mode || (int_only && type != AnimParamType::integer))
      return fail(at + "/mode", "mode \"" + mode + "\" does not suit this parameter's type");
    return number(k, "value", at, out.threshold, 0.f);
  }

  bool read_transitions(const Json& arr, AnimatorController& c) {
    if (!arr.is_array()) return fail("/transitions", "expected an array");
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string at = "/transitions/" + std::to_string(i);
      const Json& t = arr[i];
      if (!t.is_object()) return fail(at, "expected an object");
      AnimatorController::Transition out;
      std::string from = t.value("from", std::string("any"));
      // -1 marks a transition that may start from any state. The word "any" is taken before states
      // are searched, so a state of that name cannot be singled out as a source.
      out.from = from == "any" ? -1 : c.find_state(Name(from));
      if (from != "any" && out.from < 0) return fail(at + "/from", "names no state");
      out.to = t.contains("to") && t["to"].is_string() ? c.find_state(Name(t["to"].get<std::string>())) : -1;
      if (out.to < 0) return fail(at + "/to", "names no state");
      out.has_exit_time = t.value("has_exit_time", false);
      if (!number(t, "exit_time", at, out.exit_time, 1.f) ||
          !number(t, "duration", at, out.duration, 0.f) || !number(t, "offset", at, out.offset, 0.f))
        return false;
      if (out.duration < 0) return fail(at + "/duration", "must not be negative");
      if (t.contains("conditions")) {
        const Json& ks = t["conditions"];
        if (!ks.is_array()) return fail(at + "/conditions", "expected an array");
        for (size_t k = 0; k < ks.size(); ++k) {
          AnimatorController::Condition cond;
          if (!read_condition(ks[k], at + "/conditions/" + std::to_string(k), c, cond)) return false;
          out.conditions.push_back(cond);
        }
      }
      // With neither, the transition would be ready on every frame and its source state would be
      // left at once.
      if (out.conditions.empty() && !out.has_exit_time)
        return fail(at, "a transition needs conditions or an exit time");
      // File order is kept on purpose: advance_clock takes the first transition that is ready, so
      // an earlier entry wins over a later one of the same kind.
      c.transitions.push_back(std::move(out));
    }
    return true;
  }

  std::string label_;
  std::string error_;
};

// A static inside a function is built on first use, so the cache is ready even when a controller
// is loaded during static initialisation.
std::unordered_map<std::string, AnimatorControllerRef>& controller_cache() {
  static std::unordered_map<std::string, AnimatorControllerRef> c;
  return c;
}

}  // namespace

// Returns null after logging on any of three failures: text that is not JSON, a value of the wrong
// type (thrown by the JSON library), or a broken rule found by the reader. The caller never sees a
// half-read controller.
AnimatorControllerRef parse_animator_controller(std::string_view text, std::string_view label) {
  Json j;
  if (std::string err; !parse_json(text, j, err)) {
    log_error("ANIMATION", "{}: at {}", label, err);
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  c->name = std::string(label);
  ControllerReader r{std::string(label)};
  bool ok = false;
  try {
    ok = r.read(j, *c);
  } catch (const Json::exception& e) {
    log_error("ANIMATION", "{}: {}", label, e.what());  // a value of the wrong type
    return nullptr;
  }
  if (!ok) {
    log_error("ANIMATION", "{}", r.error());
    return nullptr;
  }
  return c;
}

// With data_dir "data" and name "guard" the path is data/animation/guard.json. Animators that name
// the same file share one controller object. Failures are not cached, so a missing or broken file
// is tried and logged again on the next request.
AnimatorControllerRef load_animator_controller(const std::string& data_dir, std::string_view name) {
  std::string path = data_dir + "/animation/" + std::string(name) + ".json";
  if (auto it = controller_cache().find(path); it != controller_cache().end()) return it->second;
  std::string text;
  if (!content::read(path, text)) {
    log_error("ANIMATION", "{}: no such controller file", path);
    return nullptr;
  }
  AnimatorControllerRef c = parse_animator_controller(text, path);
  if (!c) return nullptr;
  // Parsing used the path as the name so that errors point at the file. The cached copy carries
  // the short name instead, because write_field saves that name and read_field must be able to
  // load it again.
  auto named = std::make_shared<AnimatorController>(*c);
  named->name = std::string(name);
  controller_cache()[path] = named;
  return named;
}

bool read_field(const Json& j, AnimatorControllerRef& v, LoadContext& c) {
  // Null and an empty string both mean "no controller" and count as success; a name that fails to
  // load is an error.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v = nullptr;
    return true;
  }
  if (!j.is_string()) {
    c.error("expected an animation controller name (data/animation/NAME.json)");
    return false;
  }
  v = load_animator_controller(c.data_dir(), j.get<std::string>());
  if (!v) c.error("animation controller '" + j.get<std::string>() + "' could not be loaded");
  return v != nullptr;
}
const bool k_animatorcontrollerref_asset = register_asset_field<AnimatorControllerRef>();

void write_field(Json& out, const AnimatorControllerRef& v) {
  out = v ? Json(v->name) : Json(nullptr);
}

// ================================================================ [animator]

namespace {
// One complaint per controller and parameter name: game code sets parameters
// every frame and a typo must not flood the log.
void complain_once(const AnimatorController* c, Name p, const char* what) {
  static std::set<std::pair<const void*, uint32_t>> seen;
  // The key is the controller and the parameter name, without the reason, so a name already
  // complained about stays quiet even if it later fails for another reason.
  if (!seen.insert({c, p.id()}).second) return;
  log_warning("ANIMATION", "{}: parameter '{}' {}", c ? c->name : std::string("(no controller)"),
              p.str(), what);
}
}  // namespace

// Ties the run-time state to the present controller. bound_ records which controller the indices
// and values belong to; other methods compare it with controller and come back here when they
// differ, so assigning a new controller takes effect at the next call that checks. Without a
// controller current_ stays -1.
void Animator::reset_to_default() {
  bound_ = controller.get();
  values_.clear();
  current_ = next_ = -1;
  time_ = next_time_ = fade_ = fade_duration_ = 0;
  ground_param_ = -1;
  ground_known_ = false;
  if (!bound_) return;
  for (const auto& p : bound_->params) {
    // The size before the push is the index this parameter is about to get. If several are marked
    // for the ground speed, the first one is driven.
    if (p.ground_speed && ground_param_ < 0) ground_param_ = int(values_.size());
    values_.push_back(p.default_value);
  }
  current_ = bound_->default_state;
}

// Checks name and type for the setters and getters. On -1 the setters do nothing and the getters
// return false or 0, so a wrong name cannot index outside values_. The getters are const, yet a
// changed controller has to be bound before the lookup, hence the cast.
int Animator::param_index(Name p, AnimParamType t) const {
  if (controller.get() != bound_) const_cast<Animator*>(this)->reset_to_default();
  if (!bound_) {
    complain_once(nullptr, p, "set on an animator without a controller");
    return -1;
  }
  int i = bound_->find_param(p);
  if (i < 0) {
    complain_once(bound_, p, "does not exist");
    return -1;
  }
  AnimParamType have = bound_->params[static_cast<size_t>(i)].type;
  if (have != t) {
    complain_once(bound_, p, "has another type");
    return -1;
  }
  return i;
}

void Animator::set_bool(Name p, bool v) {
  if (int i = param_index(p, AnimParamType::boolean); i >= 0) values_[static_cast<size_t>(i)] = v;
}
void Animator::set_int(Name p, int v) {
  if (int i = param_index(p, AnimParamType::integer); i >= 0)
    values_[static_cast<size_t>(i)] = static_cast<float>(v);
}
void Animator::set_float(Name p, float v) {
  if (int i = param_index(p, AnimParamType::number); i >= 0) values_[static_cast<size_t>(i)] = v;
}
// The trigger stays set until a transition that tests it begins, reset_trigger clears it, or the
// animator is reset. It may therefore wait over many frames.
void Animator::set_trigger(Name p) {
  if (int i = param_index(p, AnimParamType::trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}
void Animator::reset_trigger(Name p) {
  if (int i = param_index(p, AnimParamType::trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}
bool Animator::get_bool(Name p) const {
  int i = param_index(p, AnimParamType::boolean);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}
int Animator::get_int(Name p) const {
  int i = param_index(p, AnimParamType::integer);
  return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}
float Animator::get_float(Name p) const {
  int i = param_index(p, AnimParamType::number);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0.f;
}

// Seconds of state time per second of frame time. A state speed of 1.5, an animator speed of 2 and
// a speed parameter of 0.5 give 1.5; a parameter at 0 holds the state still.
float Animator::state_rate(int s) const {
  const auto& st = bound_->states[static_cast<size_t>(s)];
  float r = st.speed * speed;
  if (st.speed_param >= 0) r *= values_[static_cast<size_t>(st.speed_param)];
  return r;
}

AnimatorStateInfo Animator::info_of(int s, float time) const {
  AnimatorStateInfo info;
  if (!bound_ || s < 0) return info;
  const auto& st = bound_->states[static_cast<size_t>(s)];
  info.valid = true;
  info.name = st.name;
  info.tag = st.tag;
  info.length = st.length;
  info.speed = st.speed;
  info.loop = st.loop;
  // Not wrapped for looping states: 5 seconds into a 2 second state gives 2.5, meaning two full
  // rounds and half of the third.
  info.normalized_time = time / st.length;
  return info;
}

// Binds a newly assigned controller first, so the caller does not read the old one's state. Just
// layer 0 exists; another layer gives an info that is not valid.
AnimatorStateInfo Animator::current_state_info(int layer) const {
  if (controller.get() != bound_) const_cast<Animator*>(this)->reset_to_default();
  return layer == 0 ? info_of(current_, time_) : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::next_state_info(int layer) const {
  if (controller.get() != bound_) const_cast<Animator*>(this)->reset_to_default();
  return layer == 0 ? info_of(next_, next_time_) : AnimatorStateInfo{};
}
bool Animator::is_in_transition(int layer) const { return layer == 0 && next_ >= 0; }

// A hard cut: a running fade is dropped and the clock is set from a fraction of the state's
// length, so 0.5 in a 2 second state starts at 1 second.
void Animator::enter(int state, float normalized_time) {
  current_ = state;
  next_ = -1;
  fade_ = fade_duration_ = 0;
  time_ = normalized_time * bound_->states[static_cast<size_t>(state)].length;
}

void Animator::play(Name state, float normalized_time) {
  if (controller.get() != bound_) reset_to_default();
  int s = bound_ ? bound_->find_state(state) : -1;
  // An unknown name leaves the present state running.
  if (s < 0) {
    log_warning("ANIMATION", "{}: play: no state '{}'", object()->name(), state.str());
    return;
  }
  enter(s, normalized_time);
}

void Animator::cross_fade(Name state, float duration) {
  if (controller.get() != bound_) reset_to_default();
  int s = bound_ ? bound_->find_state(state) : -1;
  if (s < 0) {
    log_warning("ANIMATION", "{}: cross_fade: no state '{}'", object()->name(), state.str());
    return;
  }
  // A fade needs a state to fade from and some time to do it in; otherwise this is a cut to the
  // start of the target.
  if (duration <= 0 || current_ < 0) return enter(s, 0);
  // current_ stays as it is until the fade ends. If a fade was already running, its target is
  // replaced and the new fade starts from zero.
  next_ = s;
  next_time_ = 0;
  fade_ = 0;
  fade_duration_ = duration;
}

// All conditions must hold, and an empty list passes, which is how a transition with just an exit
// time gets through.
bool Animator::conditions_hold(const AnimatorController::Transition& t) const {
  using Mode = AnimatorController::Mode;
  for (const auto& c : t.conditions) {
    float v = values_[static_cast<size_t>(c.param)];
    bool ok = false;
    switch (c.mode) {
      case Mode::if_true: ok = v != 0; break;
      case Mode::if_false: ok = v == 0; break;
      case Mode::greater: ok = v > c.threshold; break;
      case Mode::less: ok = v < c.threshold; break;
      // Ints are stored as floats, so both sides are cut back to whole numbers before comparing.
      case Mode::equals: ok = static_cast<int>(v) == static_cast<int>(c.threshold); break;
      case Mode::not_equal: ok = static_cast<int>(v) != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// prev_nt and nt are the unwrapped positions before and after this frame. With an exit time of
// 0.75, going from 1.7 to 2.1 leaves a fraction of only 0.1, but floor(1.7 - 0.75) = 0 and
// floor(2.1 - 0.75) = 1 differ, so the point was jumped and counts. Going from 1.4 to 1.5 gives 0
// both times and does not.
bool Animator::exit_time_reached(const AnimatorController::Transition& t, float prev_nt,
                                 float nt) const {
  if (!t.has_exit_time) return true;
  float e = t.exit_time;
  if (nt < e) return false;
  // From 1 up the exit point is a single moment counted in whole rounds; once passed it stays
  // passed, so the transition can wait there for its conditions.
  if (e >= 1) return true;
  // Below 1 the exit point comes round once per loop; a long frame may jump it.
  return nt - std::floor(nt) >= e || std::floor(prev_nt - e) < std::floor(nt - e);
}

// Clears the triggers this transition tested, so one set_trigger starts one transition. This must
// come before the early return, or a cut would leave the trigger set and let it fire again.
void Animator::begin(const AnimatorController::Transition& t) {
  for (const auto& c : t.conditions)
    if (bound_->params[static_cast<size_t>(c.param)].type == AnimParamType::trigger)
      values_[static_cast<size_t>(c.param)] = 0;
  if (t.duration <= 0) return enter(t.to, t.offset);
  next_ = t.to;
  // The offset is a fraction of the target's length, as in enter: 0.25 into a 2 second state
  // starts at 0.5 seconds.
  next_time_ = t.offset * bound_->states[static_cast<size_t>(t.to)].length;
  fade_ = 0;
  fade_duration_ = t.duration;
}

// Collects the events lying after from and up to and including to. Leaving out from keeps an event
// that falls exactly on a frame boundary from being sent in both frames. Nothing is sent here;
// advance does that.
void Animator::queue_events(int state, float from, float to) {
  const auto& st = bound_->states[static_cast<size_t>(state)];
  // A clock that stands still or runs backwards queues nothing.
  if (st.events.empty() || !(to > from)) return;
  for (const auto& e : st.events) {
    bool passed;
    if (st.loop) {  // once each time the loop comes round to it
      // Counts how many rounds of the event lie behind each end of the step. With length 2 and an
      // event at 0.5, a step from 2.4 to 2.6 gives floor(1.05) = 1 against floor(0.95) = 0, so it
      // was passed.
      passed = std::floor((to - e.time) / st.length) > std::floor((from - e.time) / st.length);
    } else {
      // The second half lets an event at time 0 through on the first step, since from itself is
      // otherwise left out.
      passed = (from < e.time && e.time <= to) || (from == 0 && e.time == 0);
    }
    if (passed) pending_events_.push_back(e.op);
  }
}

// The ground speed is measured before the clock moves, so this frame's transitions and playback
// rate already use the new value.
void Animator::advance(float dt) {
  pending_events_.clear();
  if (controller.get() != bound_) reset_to_default();
  measure_ground_speed(dt);
  advance_clock(dt);
  if (pending_events_.empty()) return;
  // Sent after the clock has moved: a receiver may play another state.
  for (size_t i = 0; i < pending_events_.size(); ++i)
    send_message(pending_events_[i], {}, false);
}

void Animator::advance_clock(float dt) {
  if (controller.get() != bound_) reset_to_default();
  if (!bound_ || current_ < 0) return;
  const auto& st = bound_->states[static_cast<size_t>(current_)];
  // Taken before time_ changes, because exit_time_reached needs both ends of the step.
  float prev_nt = time_ / st.length;
  // Must run before time_ is moved, as it needs the old time as the start of the step.
  queue_events(current_, time_, time_ + dt * state_rate(current_));
  time_ += dt * state_rate(current_);
  if (next_ >= 0) {
    // Cross-fading: both states run; the fade's own clock follows the speed.
    queue_events(next_, next_time_, next_time_ + dt * state_rate(next_));
    next_time_ += dt * state_rate(next_);
    // Scaled by the animator's speed but not by either state's own rate: a fade of 0.3 at speed 2
    // is over after 0.15 seconds.
    fade_ += dt * speed;
    if (fade_ >= fade_duration_) {
      current_ = next_;
      // The target keeps the time it gained during the fade, so it does not jump back when it
      // becomes the current state.
      time_ = next_time_;
      next_ = -1;
      fade_ = fade_duration_ = 0;
    }
    // No transition is looked at while fading, nor on the frame the fade ends. Triggers set in the
    // meantime stay set and are tested on the next frame.
    return;
  }
  float nt = time_ / st.length;
  // Pass 0 tries the transitions from any state and pass 1 those leaving the current one, so the
  // former win wherever they stand in the file. At most one transition begins per call.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& t : bound_->transitions) {
      bool from_any = t.from < 0;
      if ((pass == 0) != from_any) continue;
      if (!from_any && t.from != current_) continue;
      if (from_any && t.to == current_) continue;  // "any" does not re-enter the state it is in
      if (!exit_time_reached(t, prev_nt, nt) || !conditions_hold(t)) continue;
      begin(t);
      return;
    }
}

// Measured from the object's own movement, whoever moves it (a navigation
// agent, a route walker, a parent): the clip then follows what the eye sees.
void Animator::measure_ground_speed(float dt) {
  // Skips animators without such a parameter, and frames of no duration, which would divide by
  // zero.
  if (ground_param_ < 0 || dt <= 0) return;
  Vec3 at = object()->position();
  Vec3 d = at - ground_last_;
  bool known = ground_known_;
  ground_last_ = at;
  ground_known_ = true;
  // The first sample after enabling has no earlier position to compare with, so it is only stored.
  if (!known) return;
  // Height is left out, so falling or riding straight up gives 0. A move of 0.03 in x and 0.04 in
  // z within 0.01 seconds gives 5 units per second.
  float v = std::sqrt(d.x * d.x + d.z * d.z) / dt;
  // A jump (placed somewhere else, a respawn) is not a speed.
  constexpr float kJump = 60.f;
  // The old value is kept, and since the new position is already stored, the next frame measures
  // from there.
  if (v > kJump) return;
  // state_rate multiplies by speed again, so it is divided out here: moving at 4 with speed 2
  // stores 2, and 2 * 2 gives back 4. A speed near zero is not divided by.
  if (speed > 1e-3f) v /= speed;
  float& value = values_[size_t(ground_param_)];
  constexpr float kEase = 0.15f;  // seconds
  // Moves part of the way to the measured speed to smooth out uneven steps: a 0.03 second frame
  // closes 0.2 of the gap. The cap at 1 stops frames longer than 0.15 seconds from overshooting.
  value += (v - value) * std::min(dt / kEase, 1.f);
}

void Animator::on_enable() {
  // The object may have been moved while disabled; that distance must not be taken for one frame's
  // movement.
  ground_known_ = false;
  if (auto* s = world().system<AnimationSystem>()) s->add(this);
}
void Animator::on_disable() {
  if (auto* s = world().system<AnimationSystem>()) s->remove(this);
  // Re-enabled, an animator starts again from its default state and values.
  reset_to_default();
}

void Animator::reflect(ClassBuilder<Animator>& c) {
  c.field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .field("update_unscaled", &Animator::update_unscaled)
      .op("set_trigger", &Animator::set_trigger_op)
      .op("play", &Animator::play_op);
}

// ================================================================ [player]

void AnimationClipDef::reflect(ClassBuilder<AnimationClipDef>& c) {
  c.field("name", &AnimationClipDef::name)
      .field("length", &AnimationClipDef::length)
      .field("loop", &AnimationClipDef::loop)
      .field("speed", &AnimationClipDef::speed);
}

// states_ and fade_rate_ run parallel to clips, one entry each at the same index. A rebuild stops
// whatever was playing and makes earlier pointers from state() invalid.
void AnimationPlayer::build_states() {
  states_.clear();
  fade_rate_.clear();
  for (const auto& c : clips) {
    AnimationState s;
    s.name = Name(c.name);
    if (!(c.length > 0))
      log_warning("ANIMATION", "{}: clip '{}' has no length; using 1 s", object()->name(), c.name);
    // A length of zero would make a clip that does not loop end on its first advance.
    s.length = c.length > 0 ? c.length : 1.f;
    s.loop = c.loop;
    s.speed = c.speed;
    states_.push_back(s);
    fade_rate_.push_back(0);
  }
}

void AnimationPlayer::awake() { build_states(); }

void AnimationPlayer::start() {
  // Clips may have been filled in after awake (objects made in code).
  if (states_.size() != clips.size()) build_states();
  // Something already playing is left alone, so a play() made before start is not overridden by
  // the default clip.
  if (play_automatically && !states_.empty() && !is_playing()) play();
}

// Returns a pointer into states_, or null; keep it no longer than until the next rebuild. With
// duplicate names the first clip answers.
AnimationState* AnimationPlayer::state(Name clip) {
  if (states_.size() != clips.size()) build_states();
  for (auto& s : states_)
    if (s.name == clip) return &s;
  return nullptr;
}
const AnimationState* AnimationPlayer::state(Name clip) const {
  // The lookup may have to rebuild the states, so the const form goes through the other one.
  return const_cast<AnimationPlayer*>(this)->state(clip);
}

float AnimationPlayer::length(Name clip) const {
  const AnimationState* s = state(clip);
  return s ? s->length : 0.f;
}

// Switches at once: the other clips are stopped and rewound, and running fades are cancelled. The
// target's own time is left as it is, so calling this each frame for a clip already playing does
// not restart it.
bool AnimationPlayer::play(Name clip) {
  AnimationState* target = state(clip);
  if (!target) {
    log_warning("ANIMATION", "{}: no clip '{}' to play", object()->name(), clip.str());
    return false;
  }
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    fade_rate_[i] = 0;
    if (&s == target) continue;
    s.enabled = false;
    s.weight = 0;
    s.time = 0;
  }
  target->enabled = true;
  target->weight = 1;
  return true;
}

bool AnimationPlayer::play() {
  if (states_.size() != clips.size()) build_states();
  if (states_.empty()) return false;
  Name first = default_clip.empty() ? states_.front().name : Name(default_clip);
  return play(first);
}

// Sets the rates; advance then moves the weights. The target rises to 1 and the other enabled
// clips fall to 0 within the same duration, wherever their weights stand now, so a fade may be
// turned round halfway without a jump.
bool AnimationPlayer::cross_fade(Name clip, float duration) {
  AnimationState* target = state(clip);
  if (!target) {
    log_warning("ANIMATION", "{}: no clip '{}' to cross-fade to", object()->name(), clip.str());
    return false;
  }
  if (duration <= 0) return play(clip);
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (&s == target) {
      // A stopped clip comes in from its start at weight 0, while one still playing keeps its time
      // and weight.
      if (!s.enabled) {
        s.enabled = true;
        s.time = 0;
        s.weight = 0;
      }
      // Weight per second. From 0.4 with a duration of 0.3 the rate is 0.6 / 0.3 = 2.
      fade_rate_[i] = (1 - s.weight) / duration;
    } else if (s.enabled) {
      fade_rate_[i] = -s.weight / duration;
      // A weight of 0 gives a rate of 0, which advance takes as "not fading", so the clip would
      // never be switched off there.
      if (s.weight <= 0) s.enabled = false;
    }
  }
  return true;
}

void AnimationPlayer::stop() {
  for (size_t i = 0; i < states_.size(); ++i) {
    states_[i].enabled = false;
    states_[i].time = 0;
    states_[i].weight = 0;
    fade_rate_[i] = 0;
  }
}

void AnimationPlayer::stop(Name clip) {
  if (AnimationState* s = state(clip)) {
    s->enabled = false;
    s->time = 0;
    s->weight = 0;
    // The pointer's distance from the start of states_ is the clip's index, which fade_rate_
    // shares. A rate left behind would go on changing the weight when the clip is next enabled.
    fade_rate_[static_cast<size_t>(s - states_.data())] = 0;
  }
}

bool AnimationPlayer::is_playing() const {
  for (const auto& s : states_)
    if (s.enabled) return true;
  return false;
}

bool AnimationPlayer::is_playing(Name clip) const {
  const AnimationState* s = state(clip);
  return s && s->enabled;
}

void AnimationPlayer::advance(float dt) {
  if (states_.size() != clips.size()) build_states();
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    // A rate of 0 means the weight is steady, so the checks for a finished fade are skipped for
    // clips at full weight.
    if (fade_rate_[i] != 0) {
      s.weight += fade_rate_[i] * dt;
      if (s.weight >= 1) {
        s.weight = 1;
        fade_rate_[i] = 0;
      } else if (s.weight <= 0) {
        // Faded out: stopped, as if stop(name) had been called.
        s.weight = 0;
        fade_rate_[i] = 0;
        s.enabled = false;
        s.time = 0;
        // The clip is already stopped and rewound, so the end-of-clip check has nothing left to
        // do.
        continue;
      }
    }
    // Looping clips run on with their time unwrapped, and a clip played backwards is not ended
    // here.
    if (!s.loop && s.speed >= 0 && s.time >= s.length) {
      // A clip played once ends and rewinds; is_playing turns false.
      s.enabled = false;
      s.time = 0;
      s.weight = 0;
      fade_rate_[i] = 0;
    }
  }
}

void AnimationPlayer::on_enable() {
  // Without an AnimationSystem in the world the player is not registered, and its clips do not
  // advance by themselves.
  if (auto* s = world().system<AnimationSystem>()) s->add(this);
}
void AnimationPlayer::on_disable() {
  if (auto* s = world().system<AnimationSystem>()) s->remove(this);
}

void AnimationPlayer::reflect(ClassBuilder<AnimationPlayer>& c) {
  c.field("clips", &AnimationPlayer::clips)
      .field("default_clip", &AnimationPlayer::default_clip)
      .field("play_automatically", &AnimationPlayer::play_automatically)
      .field("culling", &AnimationPlayer::culling)
      .field("update_unscaled", &AnimationPlayer::update_unscaled)
      .op("play", &AnimationPlayer::play_op)
      .op("stop", &AnimationPlayer::stop_op);
}

// ================================================================ [service]

void AnimationSystem::post_update(World& w) {
  float scaled = w.time().delta_time;
  float unscaled = w.time().unscaled_delta_time;
  // Each animator picks its own clock through update_unscaled. Animators go before clip players,
  // so messages sent by animation events arrive before the players advance in that frame.
  for (Animator* a : animators_) a->advance(a->update_unscaled ? unscaled : scaled);
  for (AnimationPlayer* p : players_) p->advance(p->update_unscaled ? unscaled : scaled);
}

void AnimationSystem::add(Animator* a) {
  // Registering twice would advance the animator twice per frame, so a repeated add is ignored.
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::remove(Animator* a) {
  // Closes the gap without changing the order of the others; removing one that is not registered
  // does nothing.
  animators_.erase(std::remove(animators_.begin(), animators_.end(), a), animators_.end());
}
void AnimationSystem::add(AnimationPlayer* p) {
  if (std::find(players_.begin(), players_.end(), p) == players_.end()) players_.push_back(p);
}
void AnimationSystem::remove(AnimationPlayer* p) {
  players_.erase(std::remove(players_.begin(), players_.end(), p), players_.end());
}

ENG_REGISTER(Animator);
ENG_REGISTER_STRUCT(AnimationClipDef);
ENG_REGISTER(AnimationPlayer);

namespace {
// Adds the system that the on_enable methods above look up; they register nothing in a world that
// lacks it.
ServiceInstaller animation_installer{"animation", 30, [](World& w, const ServiceOptions&) {
                                       w.add_system(std::make_unique<AnimationSystem>());
                                     }};
}  // namespace

}  // namespace eng
