// custom_banner.h - a fixed set of cross-promotion banners, one shown at random.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

class custom_banner : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> banners;
  eng::Ref<eng::SceneObject> ads_obj;

  void on_enable() override;
  void on_btn_banner();
  void close_btn_banner();
  void more_game_pressed_1();
  void open_link(std::string pkg);

  static void reflect(eng::ClassBuilder<custom_banner>& c);

 private:
  void hide_all();
};
