// zoom_in_out.h - the zoom-step buttons beside the scope.
//
// Pressing shows imgActive on guiBtn; lifting the finger shows imgSimple and
// steps the guns' shared zoom step (Gun::IndexZoom): zoomOut lowers it while
// above 0, zoomIn raises it while 2 or less (so at most 3). Only a press that
// begins on the button counts, so drags to aim elsewhere never change the
// zoom.
#pragma once

#include "platform/ui.h"

enum class ButtonType { zoomIn = 0, zoomOut = 1 };
template <>
struct eng::EnumNames<ButtonType> {
  static constexpr const char* names[] = {"zoomIn", "zoomOut"};
  static constexpr int count = 2;
};

class ZoomInOut : public eng::Behaviour, public eng::PointerHandler {
 public:
  eng::Ref<eng::RawImage> guiBtn;  // the one on this object if not set
  eng::Texture imgActive, imgSimple;
  ButtonType btnType = ButtonType::zoomIn;

  void start() override;
  void on_pointer_down(const eng::PointerEvent&) override;
  void on_pointer_up(const eng::PointerEvent&) override;
  // The button's step, as a lifted press performs it.
  void action();

  static void reflect(eng::ClassBuilder<ZoomInOut>& c);

 private:
  void show(const eng::Texture& t);
};
