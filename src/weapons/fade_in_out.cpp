// fade_in_out.cpp
#include "weapons/fade_in_out.h"

#include "platform/render/mesh_renderer.h"
#include "platform/world.h"

// Runs a fade in two parts that share end_color and is_fade_out: fade_out captures the tint,
// writes it back fully transparent and raises the flag, then update lifts the alpha until the cap
// and lowers the flag. Without a renderer, neither part touches a material.
void fade_in_out::fade_out() {
  eng::MeshRenderer* r = render_to_fade.get();
  if (!r) return;
  start_color = end_color = r->material().get_color(eng::prop::tint_color);
  end_color.a = 0;
  fade_out_value = 0.5f;
  r->material().set_color(eng::prop::tint_color, end_color);
  is_fade_out = true;
}

void fade_in_out::update() {
  if (!is_fade_out) return;
  eng::MeshRenderer* r = render_to_fade.get();
  if (!r) {
    is_fade_out = false;
    return;
  }
  // The step aims at 1, not at the cap, so it can overshoot and is cut back below. With 0.02 s
  // frames it adds 0.014, reaching 0.5 on the 36th frame.
  end_color.a = eng::move_towards(end_color.a, 1.f, kRate * world().delta_time());
  if (end_color.a >= fade_out_value) {
    end_color.a = fade_out_value;
    is_fade_out = false;
  }
  r->material().set_color(eng::prop::tint_color, end_color);
}

void fade_in_out::reflect(eng::ClassBuilder<fade_in_out>& c) {
  c.field("render_to_fade", &fade_in_out::render_to_fade)
      .field("is_fade_out", &fade_in_out::is_fade_out)
      .field("fade_out_value", &fade_in_out::fade_out_value)
      .field("start_color", &fade_in_out::start_color)
      .field("end_color", &fade_in_out::end_color)
      .field("duration", &fade_in_out::duration)
      .field("lerper", &fade_in_out::lerper)
      .op("fade_out", &fade_in_out::fade_out)
      .op("fade_in", &fade_in_out::fade_in);
}

ENG_REGISTER(fade_in_out);
