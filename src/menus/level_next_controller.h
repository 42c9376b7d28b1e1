// level_next_controller.h - level buttons on pages, turned by arrows or a swipe.
//
// The page panel (PanelToOpen) holds LevelsInPanel slots: unlocked_levels and
// locked_levels are indexed 1..LevelsInPanel (index 0 is not used). On
// activation the page holding the newest open level opens; slot s of page p
// stands for level (p - 1) * LevelsInPanel + s. The newest open level's
// button shows its marker (its first child); the last level's tile (the
// shooting range) shows its child "range" in place of "number". A slot's
// child "map" names its level's map (the term level_maps[level]; hidden
// where it is empty) and `page_title` shows the page's term page_titles[page]
// (the levels it holds). Page turns fire the trigger "next" or "pre" of the
// page panel's Animator and wrap around.
#pragma once

#include <string>
#include <vector>

#include "menus/menu_common.h"
#include "platform/math.h"
#include "platform/object.h"

class level_next_controller : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> PanelToOpen;
  std::vector<eng::Ref<eng::SceneObject>> unlocked_levels, locked_levels;
  int LevelsInPanel = 0;
  int TotalPanels = 0;
  int count = 1;  // current page, from 1
  int level_no = 0;
  float panel_no = 0;
  eng::Vec2 firstPressPos{}, secondPressPos{}, currentSwipe{};
  std::vector<std::string> level_maps;   // a term by level (index 0 unused)
  std::vector<std::string> page_titles;  // a term by page (index 0 unused)
  eng::Ref<eng::SceneObject> page_title; // a label with Localize

  void on_enable() override;
  // A swipe begun before the pages hid is forgotten: the tap that hid them
  // must not end as a page turn when they show again.
  void on_disable() override { swipe_.cancel(); }
  void update() override;

  void next_btn_click();
  void pre_btn_click();

  static void reflect(eng::ClassBuilder<level_next_controller>& c);

 private:
  void fill_page(int p);
  void turn(const char* trigger);
  menu::Swipe swipe_;
};
