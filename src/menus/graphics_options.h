// graphics_options.h - the quality and render-scale rows of the settings
// panel ("graphics_options").
//
// Three buttons pick the low, medium or high preset (set_quality 0..2, the
// chosen one shown in `selected_color`), a slider from 0.5 to 1 sets the
// render scale, shown as a percentage in `scale_text`. Both are stored at once
// (platform/render/graphics_quality.h); the window applies them from the next
// frame, so the menu behind the panel shows the change straight away.
#pragma once

#include <vector>

#include "platform/ui.h"

class graphics_options : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::Image>> quality_buttons;  // low, medium, high
  eng::Color selected_color{0.88f, 0.65f, 0.23f, 1};
  eng::Color normal_color{0.29f, 0.35f, 0.23f, 1};
  eng::Ref<eng::Slider> scale_slider;
  eng::Ref<eng::Text> scale_text;

  void on_enable() override { show(); }
  // Shows the stored choices.
  void show();
  void set_quality(int preset);
  // Bound to the slider's change: stores the scale, to the nearest 5 %.
  void on_scale_change();

  static void reflect(eng::ClassBuilder<graphics_options>& c);
};
