// zoom_in_out.cpp - zoom steps by button.
#include "weapons/zoom_in_out.h"

#include "weapons/gun.h"

namespace {
// The test comes before the increment, so a step of 2 still goes up to 3, while at 3 a raise
// changes nothing.
constexpr int k_highest_step_to_raise = 2;
}

void ZoomInOut::start() {
  if (!guiBtn) guiBtn = get_component<eng::RawImage>();
  show(imgSimple);
}

void ZoomInOut::on_pointer_down(const eng::PointerEvent&) { show(imgActive); }

void ZoomInOut::on_pointer_up(const eng::PointerEvent&) {
  show(imgSimple);
  action();
}

void ZoomInOut::action() {
  if (btnType == ButtonType::zoomOut) {
    if (Gun::IndexZoom > 0) --Gun::IndexZoom;
  } else if (Gun::IndexZoom <= k_highest_step_to_raise) {
    ++Gun::IndexZoom;
  }
}

void ZoomInOut::show(const eng::Texture& t) {
  // Without an image the picture change is skipped, yet on_pointer_up still goes on to action(),
  // so the zoom steps all the same.
  if (guiBtn) guiBtn->texture = t;
}

void ZoomInOut::reflect(eng::ClassBuilder<ZoomInOut>& c) {
  c.field("guiBtn", &ZoomInOut::guiBtn)
      .field("imgActive", &ZoomInOut::imgActive)
      .field("imgSimple", &ZoomInOut::imgSimple)
      .field("btnType", &ZoomInOut::btnType)
      .op("action", &ZoomInOut::action);
}

ENG_REGISTER(ZoomInOut);
