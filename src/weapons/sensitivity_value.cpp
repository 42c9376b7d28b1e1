// sensitivity_value.cpp - stored look sensitivity and its slider.
#include "weapons/sensitivity_value.h"

#include "platform/log.h"
#include "startup/stored_keys.h"
#include "weapons/mouse_look.h"

// Keeps the stored setting, the look's static sensitivity and the slider position in step.
// Enabling, starting and dragging all end in show_stored, which reads the store back through
// apply_stored. That one is static and touches no slider, so it also works without an instance.
void sensitivity_value::awake() {
  if (!slider) slider = get_component<eng::Slider>();
}

void sensitivity_value::on_enable() { show_stored(); }
void sensitivity_value::start() { show_stored(); }

void sensitivity_value::on_slider_change() {
  if (!slider) return;
  // A slider at 0.02 doubles to 0.04 and is raised to 0.1, after which show_stored moves the
  // handle to 0.05.
  float stored = eng::clamp(2 * slider->value, kMin, kMax);
  world().settings().set_float(keys::sen_value, stored);
  show_stored();
}

void sensitivity_value::show_stored() {
  float shown = apply_stored(world()) * 0.5f;
  // Setting the value without notifying keeps this refresh from calling on_slider_change, which
  // would store and refresh again.
  if (slider) slider->set_value_without_notify(shown);
}

float sensitivity_value::apply_stored(eng::World& w) {
  eng::Settings& s = w.settings();
  float stored = 1;
  if (!s.has_key(keys::sen_value)) {
    s.set_float(keys::sen_value, stored);
  } else if (s.kind(keys::sen_value) == eng::Settings::Kind::text) {
    // The text stays in the store, so the warning repeats on each read until a slider move
    // overwrites it.
    eng::log_warning("SETTINGS", "sen_value is not a number; using 1");
  } else {
    // A whole number written by hand still counts.
    stored = s.kind(keys::sen_value) == eng::Settings::Kind::integer
                 ? static_cast<float>(s.get_int(keys::sen_value))
                 : s.get_float(keys::sen_value);
    // The negated range test also catches NaN, which fails both comparisons; it then fails stored
    // > kMax too and becomes kMin.
    if (!(stored >= kMin && stored <= kMax)) {
      float fixed = stored > kMax ? kMax : kMin;
      eng::log_warning("SETTINGS", "sen_value {} is outside {}..{}; using {}", stored, kMin, kMax,
                       fixed);
      stored = fixed;
    }
  }
  MouseLook::sensitivity = stored;
  return stored;
}

void sensitivity_value::reflect(eng::ClassBuilder<sensitivity_value>& c) {
  c.field("slider", &sensitivity_value::slider)
      .op("on_slider_change", &sensitivity_value::on_slider_change);
}

ENG_REGISTER(sensitivity_value);
