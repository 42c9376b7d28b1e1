// lifecycle.cpp - the game's part of the app going to the background.
#include "app/app.h"
#include "mission/in_game_gui.h"
#include "platform/name.h"
#include "platform/world.h"

namespace app {

void pause_running_mission(eng::World& w) {
  static const eng::Name k_ingamegui{"ingamegui"};
  eng::SceneObject* o = w.find_with_tag(k_ingamegui);
  InGameGUI* gui = o ? o->get_component<InGameGUI>() : nullptr;
  // Only a mission being played: the start panel, a pause and the results stay as they are.
  if (gui && gui->Mode == 0) gui->paused_btn_pressed();
}

}  // namespace app
