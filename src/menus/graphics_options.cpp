// graphics_options.cpp
#include "menus/graphics_options.h"

#include <cmath>
#include <string>

#include "menus/menu_common.h"
#include "platform/render/graphics_quality.h"

// Keeps the settings panel and the stored graphics quality in step. Both handlers load the stored
// pair, change one half, store it and call show, which reads it back into the buttons, slider and
// label. What the panel displays is therefore the stored state, not the raw input.
void graphics_options::show() {
  const eng::GraphicsQuality q = eng::GraphicsQuality::load(world().settings());
  for (size_t i = 0; i < quality_buttons.size(); ++i)
    if (eng::Image* img = quality_buttons[i].get())
      img->color = int(i) == int(q.preset) ? selected_color : normal_color;
  if (eng::Slider* s = scale_slider.get()) {
    s->min_value = eng::GraphicsQuality::kMinScale;
    s->max_value = eng::GraphicsQuality::kMaxScale;
    // Without notifying: the change event would store the value again.
    s->set_value_without_notify(q.render_scale);
  }
  if (eng::Text* t = scale_text.get())
    t->set_text(std::to_string(int(std::lround(q.render_scale * 100.f))) + "%");
}

void graphics_options::set_quality(int preset) {
  eng::GraphicsQuality q = eng::GraphicsQuality::load(world().settings());
  // The button's number goes through from_stored, and only the preset is taken from the result, so
  // the render scale stays as it was.
  q.preset = eng::GraphicsQuality::from_stored(preset, q.render_scale).preset;
  q.store(world().settings());
  show();
  menu::click(world());
}

void graphics_options::on_scale_change() {
  eng::Slider* s = scale_slider.get();
  if (!s) return;
  eng::GraphicsQuality q = eng::GraphicsQuality::load(world().settings());
  // Steps of one twentieth are 5 %: a slider at 0.83 gives 16.6, rounds to 17 and is stored as
  // 0.85.
  q.render_scale = std::round(s->value * 20.f) / 20.f;
  q.store(world().settings());
  // Moves the slider's handle to the rounded value as well.
  show();
}

void graphics_options::reflect(eng::ClassBuilder<graphics_options>& c) {
  c.field("quality_buttons", &graphics_options::quality_buttons)
      .field("selected_color", &graphics_options::selected_color)
      .field("normal_color", &graphics_options::normal_color)
      .field("scale_slider", &graphics_options::scale_slider)
      .field("scale_text", &graphics_options::scale_text)
      .op("show", &graphics_options::show)
      .op("set_quality", &graphics_options::set_quality)
      .op("on_scale_change", &graphics_options::on_scale_change);
}

ENG_REGISTER(graphics_options);
