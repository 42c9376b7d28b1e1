// hud_parts.cpp
#include "mission/hud_parts.h"

#include <nlohmann/json.hpp>

#include "platform/http.h"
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

// A class name that is not registered gives null, just like a registered class with no active
// instance, so callers need only one check.
eng::Behaviour* find_component(eng::World& w, std::string_view class_name) {
  const eng::ClassInfo* ci = eng::registry::find(class_name);
  return ci ? w.find_object_of_type(*ci, false) : nullptr;
}

namespace {
// The field's own writer puts the value into `out`. An unknown class or field leaves `out` as a
// null JSON value, which the caller has to test for.
eng::Json static_value(std::string_view class_name, eng::Name field) {
  const eng::ClassInfo* ci = eng::registry::find(class_name);
  const eng::FieldInfo* f = ci ? ci->field(field) : nullptr;
  eng::Json out;
  if (f) f->write(*f, nullptr, out);  // a static field ignores the instance
  return out;
}
}  // namespace

// The type is tested first because reading a string out of another JSON type throws; a static
// holding the number 5 therefore gives "", not "5".
std::string static_string(std::string_view class_name, eng::Name field) {
  eng::Json v = static_value(class_name, field);
  return v.is_string() ? v.get<std::string>() : std::string();
}

void open_link(eng::World& w, const std::string& url) {
  if (url.empty()) {
    eng::log_debug("MISSION: no link to open");
    return;
  }
  if (auto* web = w.system<eng::Http>())
    web->open_url(url);
  else
    eng::log_debug("MISSION", "no web service to open {}", url);
}

}  // namespace hud
