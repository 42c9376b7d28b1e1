// ui_fields.cpp - scene-data readers and writers of the UI types, and the
// bound calls that buttons, sliders and event triggers run.
#include <nlohmann/json.hpp>

#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"

namespace eng {

// ---------------------------------------------------------------- Rect, Texture, Sprite

bool read_field(const Json& j, Rect& v, LoadContext& c) {
  // Reads into a local array first, so a failed read leaves v as it was: [10, 20, 100, 50] becomes
  // x 10, y 20, width 100, height 50, while an array of three or five numbers is refused.
  float f[4];
  if (!j.is_array() || j.size() != 4 || !json_float(j[0], f[0]) || !json_float(j[1], f[1]) ||
      !json_float(j[2], f[2]) || !json_float(j[3], f[3])) {
    c.error("expected a rectangle [x, y, width, height]");
    return false;
  }
  v = {f[0], f[1], f[2], f[3]};
  return true;
}
void write_field(Json& out, const Rect& v) { out = {v.x, v.y, v.width, v.height}; }

// Resets v before looking at the JSON, so null and a failed read both end in an empty texture, and
// a picture held earlier is dropped. Of the object form only "name" is used.
bool read_field(const Json& j, Texture& v, LoadContext& c) {
  v = {};
  if (j.is_null()) return true;
  if (j.is_string()) {
    v.name = j.get<std::string>();
    return true;
  }
  if (j.is_object() && j.contains("name") && j["name"].is_string()) {
    v.name = j["name"].get<std::string>();
    return true;
  }
  c.error("expected a texture name (a string) or null");
  return false;
}
void write_field(Json& out, const Texture& v) {
  // A texture built from a picture in memory has no name, so the picture's source stands in for
  // it. This test has to precede empty(), and a name, when set, wins over the source.
  if (v.picture && v.name.empty()) out = v.picture->source.empty() ? "(picture)" : v.picture->source;
  else if (v.empty()) out = nullptr;
  else out = v.name;
}

// Accepts the short form, a bare name, as well as the object form. Optional "rect" and "pivot"
// keep their defaults when absent; when one is malformed, the nested reader reports the error and
// v keeps what was read before it.
bool read_field(const Json& j, Sprite& v, LoadContext& c) {
  v = {};
  if (j.is_null()) return true;
  if (j.is_string()) {
    v.name = j.get<std::string>();
    return true;
  }
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
    c.error("expected a sprite name, {\"name\": ..., \"rect\": [x, y, w, h]} or null");
    return false;
  }
  v.name = j["name"].get<std::string>();
  if (j.contains("rect") && !read_field(j["rect"], v.rect, c)) return false;
  if (j.contains("pivot") && !read_field(j["pivot"], v.pivot, c)) return false;
  return true;
}
void write_field(Json& out, const Sprite& v) {
  if (v.empty()) {
    out = nullptr;
    return;
  }
  // Picks the first that exists: the sprite's own name, the picture's source, then a fixed
  // placeholder.
  std::string name = !v.name.empty() ? v.name : v.picture && !v.picture->source.empty() ? v.picture->source : "(picture)";
  // An empty rect gives the short form, which read_field turns back into a sprite with a default
  // rect.
  if (v.rect.empty()) out = name;
  else out = {{"name", name}, {"rect", {v.rect.x, v.rect.y, v.rect.width, v.rect.height}}};
}

Sprite Sprite::from_picture(PictureRef p, Rect r, Vec2 pivot) {
  Sprite s;
  s.picture = std::move(p);
  s.rect = r;
  s.pivot = pivot;
  return s;
}

// ---------------------------------------------------------------- UiEvent

namespace {

// Fills one call from its JSON object. It sets only what the JSON provides, so call must arrive
// freshly constructed, and it must stay at its address afterwards because deferred references
// write into its slots.
bool read_call(const Json& j, UiCall& call, LoadContext& c) {
  if (!j.is_object()) {
    c.error("a bound call is an object {\"target\", \"component\", \"operation\", \"arg\"}");
    return false;
  }
  if (!j.contains("operation") || !j["operation"].is_string() || j["operation"].get<std::string>().empty()) {
    c.error("a bound call needs \"operation\" (the operation's name)");
    return false;
  }
  call.operation = Name(j["operation"].get<std::string>());
  call.component = j.value("component", std::string());
  // "SceneObject" is let through without a registry lookup because run_call handles that name
  // itself. An empty component is valid too: the operation is then sent as a message to the
  // target.
  if (!call.component.empty() && call.component != "SceneObject" && !registry::find(call.component)) {
    c.error("a bound call names an unknown component \"" + call.component + "\"");
    return false;
  }
  UiCall* p = &call;
  const Json* tgt = j.contains("target") ? &j["target"] : nullptr;
  // A tag target is stored as a name and looked up on each run; other targets are object
  // references, filled in later through the slot handed to defer_ref_slot. An absent target is
  // deferred as null.
  if (tgt && tgt->is_object() && tgt->contains("tag")) {
    if (!(*tgt)["tag"].is_string() || (*tgt)["tag"].get<std::string>().empty()) {
      c.error("a bound call's {\"tag\": ...} target needs a tag name");
      return false;
    }
    call.target_tag = Name((*tgt)["tag"].get<std::string>());
  } else {
    c.defer_ref_slot(tgt ? *tgt : Json(), nullptr, p->target.handle_slot());
  }
  using K = UiCall::ArgKind;
  // Set before the argument is read, because a dynamic call normally has none and returns early
  // below. A non-null argument would replace this kind.
  if (j.value("dynamic", false)) call.arg_kind = K::dynamic;
  const Json* a = nullptr;
  for (const char* key : {"arg", "int", "float", "string", "bool", "object"})
    if (j.contains(key)) a = &j[key];
  if (!a || a->is_null()) return true;
  std::string key = j.contains("int") ? "int" : j.contains("float") ? "float" : j.contains("string") ? "string"
                    : j.contains("bool") ? "bool" : j.contains("object") ? "object" : "arg";
  // Under "arg" the JSON type chooses the kind; a typed key forces it. So "arg": 3 is an integer,
  // while "float": 3 is the number 3.0. Integers are tested before numbers because is_number() is
  // also true for them.
  if ((key == "arg" && a->is_boolean()) || key == "bool") {
    if (!a->is_boolean()) return c.error("\"bool\" needs true or false"), false;
    call.arg_kind = K::boolean;
    call.bool_arg = a->get<bool>();
  } else if ((key == "arg" && a->is_number_integer()) || key == "int") {
    if (!json_int(*a, call.int_arg)) return c.error("\"int\" needs a whole number in int's range"), false;
    call.arg_kind = K::integer;
  } else if ((key == "arg" && a->is_number()) || key == "float") {
    if (!json_float(*a, call.float_arg)) return c.error("\"float\" needs a number in float's range"), false;
    call.arg_kind = K::number;
  } else if ((key == "arg" && a->is_string()) || key == "string") {
    if (!a->is_string()) return c.error("\"string\" needs a string"), false;
    call.arg_kind = K::string;
    call.string_arg = a->get<std::string>();
  } else if ((key == "arg" && a->is_object()) || key == "object") {
    call.arg_kind = K::object;
    // Only the slot is registered here; object_arg gets its object when the deferred references
    // are resolved.
    c.defer_ref_slot(*a, nullptr, p->object_arg.handle_slot());
  } else {
    c.error("cannot pass " + a->dump() + " to a bound call");
    return false;
  }
  return true;
}

void write_call(Json& out, const UiCall& call) {
  out = Json::object();
  // The tag takes precedence, so an object reference held beside it is not written.
  if (!call.target_tag.empty())
    out["target"] = {{"tag", std::string(call.target_tag.str())}};
  else
    write_object_ref(out["target"], call.target.get());
  if (!call.component.empty()) out["component"] = call.component;
  out["operation"] = std::string(call.operation.str());
  using K = UiCall::ArgKind;
  // Plain values all go under "arg", where their JSON type lets read_call recover the kind. A
  // dynamic call writes only its flag, since its value comes from invoke.
  switch (call.arg_kind) {
    case K::none: break;
    case K::boolean: out["arg"] = call.bool_arg; break;
    case K::integer: out["arg"] = call.int_arg; break;
    case K::number: out["arg"] = call.float_arg; break;
    case K::string: out["arg"] = call.string_arg; break;
    case K::object: write_object_ref(out["arg"], call.object_arg.get()); break;
    case K::dynamic: out["dynamic"] = true; break;
  }
}

// Runs one bound call; false with a "UI: ..." line when it cannot.
bool run_call(World& w, const UiCall& call, float dynamic) {
  // The direct reference is tried first; the tag is searched only when that gives nothing, so a
  // tagged call finds whichever object carries the tag at that moment.
  SceneObject* target = call.target.get();
  if (!target && !call.target_tag.empty()) target = w.find_with_tag(call.target_tag);
  if (!target) {
    log_debug("UI", "bound call {}: its target is missing or was destroyed", call.operation.str());
    return false;
  }
  using K = UiCall::ArgKind;
  Value v;
  switch (call.arg_kind) {
    case K::none: break;
    case K::boolean: v = Value(call.bool_arg); break;
    case K::integer: v = Value(call.int_arg); break;
    case K::number: v = Value(call.float_arg); break;
    // The view points into the call's own string, which stays alive during the run because invoke
    // iterates over its private copy.
    case K::string: v = Value(std::string_view(call.string_arg)); break;
    case K::object: v = Value(call.object_arg.get()); break;
    case K::dynamic: v = Value(dynamic); break;
  }
  if (call.component == "SceneObject") {
    static const Name set_active("set_active");
    if (call.operation != set_active) {
      log_debug("UI", "bound call: a scene object has no operation {}", call.operation.str());
      return false;
    }
    target->set_active(v.as_bool());
    return true;
  }
  // With no component named, the operation goes out as a message, and a result above zero counts
  // as success.
  if (call.component.empty()) return w.send_message(target, call.operation, v, true) > 0;
  const ClassInfo* ci = registry::find(call.component);
  Behaviour* b = ci ? target->get_component(*ci) : nullptr;
  if (!b) {
    log_debug("UI", "bound call {}: {} has no {}", call.operation.str(), target->path(), call.component);
    return false;
  }
  return w.call(b, call.operation, v);
}

// Appends a call with its kind still at the default. The returned reference is valid only until
// the next call is added, since the vector may then move its elements.
UiCall& new_call(UiEvent& e, SceneObject* target, std::string component, std::string_view op) {
  UiCall& c = e.calls.emplace_back();
  c.target = target;
  c.component = std::move(component);
  c.operation = Name(op);
  return c;
}

}  // namespace

// Takes null for no calls, a single object for one, or an array. Existing calls are cleared first,
// and reading stops at the first bad element.
bool read_field(const Json& j, UiEvent& v, LoadContext& c) {
  v.calls.clear();
  if (j.is_null()) return true;
  if (j.is_object()) {
    v.calls.resize(1);
    return read_call(j, v.calls[0], c);
  }
  if (!j.is_array()) {
    c.error("expected a bound call or an array of them");
    return false;
  }
  v.calls.resize(j.size());  // sized first: deferred references keep element addresses
  for (size_t i = 0; i < j.size(); ++i)
    if (!read_call(j[i], v.calls[i], c)) return false;
  return true;
}

// Writes an array even for one call or none; read_field accepts both.
void write_field(Json& out, const UiEvent& v) {
  out = Json::array();
  for (const UiCall& call : v.calls) write_call(out.emplace_back(), call);
}

void UiEvent::invoke(World& w, float dynamic) const {
  // A call may change this event (a button rebinding itself): run a copy.
  // The copies are kept (one per nesting depth: a call can press another
  // button), assigned over, so that a press allocates nothing.
  thread_local std::vector<std::unique_ptr<std::vector<UiCall>>> copies;
  // Index of the copy in use. If a call presses a second button, the outer event runs from
  // copies[0] and the inner from copies[1]. Growing the outer vector moves only the unique_ptrs,
  // so the outer loop's reference stays valid.
  thread_local size_t depth = 0;
  if (copies.size() <= depth) copies.push_back(std::make_unique<std::vector<UiCall>>());
  std::vector<UiCall>& copy = *copies[depth];
  copy.assign(calls.begin(), calls.end());
  ++depth;
  // The result is ignored, so a call that fails does not stop those after it.
  for (const UiCall& call : copy) run_call(w, call, dynamic);
  --depth;
}

UiEvent& UiEvent::add(SceneObject* t, std::string comp, std::string_view op) {
  new_call(*this, t, std::move(comp), op);
  return *this;
}
// The overloads with an argument set arg_kind together with the matching field, because run_call
// reads only the field that arg_kind selects. Returning the event lets several calls be chained.
UiEvent& UiEvent::add(SceneObject* t, std::string comp, std::string_view op, int arg) {
  UiCall& c = new_call(*this, t, std::move(comp), op);
  c.arg_kind = UiCall::ArgKind::integer;
  c.int_arg = arg;
  return *this;
}
UiEvent& UiEvent::add(SceneObject* t, std::string comp, std::string_view op, float arg) {
  UiCall& c = new_call(*this, t, std::move(comp), op);
  c.arg_kind = UiCall::ArgKind::number;
  c.float_arg = arg;
  return *this;
}
UiEvent& UiEvent::add(SceneObject* t, std::string comp, std::string_view op, std::string arg) {
  UiCall& c = new_call(*this, t, std::move(comp), op);
  c.arg_kind = UiCall::ArgKind::string;
  c.string_arg = std::move(arg);
  return *this;
}
UiEvent& UiEvent::add(SceneObject* t, std::string comp, std::string_view op, SceneObject* arg) {
  UiCall& c = new_call(*this, t, std::move(comp), op);
  c.arg_kind = UiCall::ArgKind::object;
  c.object_arg = arg;
  return *this;
}

}  // namespace eng
