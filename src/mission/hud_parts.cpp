// hud_parts.cpp
#include "mission/hud_parts.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace hud {

void show(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (eng::SceneObject* obj = o.get()) obj->set_active(on);
}

void set_text(const eng::Ref<eng::Text>& t, std::string text) {
  if (eng::Text* label = t.get()) label->set_text(std::move(text));
}

eng::Behaviour* component(const eng::SceneObject* o, std::string_view class_name) {
  const eng::ClassInfo* ci = eng::registry::find(class_name);
  return o && ci ? o->get_component(*ci) : nullptr;
}

eng::Behaviour* find_component(eng::World& w, std::string_view class_name) {
  const eng::ClassInfo* ci = eng::registry::find(class_name);
  return ci ? w.find_object_of_type(*ci, false) : nullptr;
}

bool call(eng::SceneObject* o, std::string_view class_name, eng::Name op, const eng::Value& arg) {
  eng::Behaviour* b = component(o, class_name);
  return b && b->world().call(b, op, arg);
}

bool bool_field(const eng::Behaviour& b, eng::Name field) {
  const eng::FieldInfo* f = b.class_info().field(field);
  if (!f) return false;
  eng::Json out;
  f->write(*f, &b, out);
  return out.is_boolean() && out.get<bool>();
}

namespace {
eng::Json static_value(std::string_view class_name, eng::Name field) {
  const eng::ClassInfo* ci = eng::registry::find(class_name);
  const eng::FieldInfo* f = ci ? ci->field(field) : nullptr;
  eng::Json out;
  if (f) f->write(*f, nullptr, out);  // a static field ignores the instance
  return out;
}
}  // namespace

int static_int(std::string_view class_name, eng::Name field) {
  eng::Json v = static_value(class_name, field);
  return v.is_number() ? v.get<int>() : 0;
}

std::string static_string(std::string_view class_name, eng::Name field) {
  eng::Json v = static_value(class_name, field);
  return v.is_string() ? v.get<std::string>() : std::string();
}

void open_link(eng::World& w, const std::string& url) {
  if (url.empty()) {
    eng::log_debug("MISSION: no link to open");
    return;
  }
  eng::log_debug("MISSION", "open link {}", url);
}

}  // namespace hud
