// level_selection_glide.h - LevelSelectionScroll (its file named apart from
// levelSelection_Scroll's, whose lower-case name is the same): slides the
// single-page layout's content so the newest open level lines up with a marker.
//
// On the panel or under the object carrying level_selection_locking (whose
// unlocked buttons it takes). One frame after activation it remembers where
// the content (`panel`) stands and slides it, in a straight line over
// `frames` frames, by the distance along the scroll axis from the newest
// level's button to the marker `Com1`; a finger (StartDrag, bound to the
// list's drag begin) stops the slide. On deactivation the content goes back
// where it was. A stored level past the last one lines up level 1.
#pragma once

#include <vector>

#include "menus/level_selection_scroll.h"
#include "platform/coroutine.h"
#include "platform/math.h"
#include "platform/object.h"

class LevelSelectionScroll : public eng::Behaviour {
 public:
  selectType Scroll_Type = selectType::HORIZONTAL;
  float frames = 30;
  eng::Ref<eng::SceneObject> Com1;
  eng::Ref<eng::SceneObject> panel;
  eng::Vec3 OriginalPos_PanelObj{}, InitalPos{}, DestPos{};
  std::vector<eng::Ref<eng::SceneObject>> Levels_Unlocked;
  int UnLocked_Level = 0;
  float distance = 0;
  float time_Fac = 0;
  bool start = false;

  void on_enable() override;
  void on_disable() override;
  void update() override;
  void StartDrag() { start = false; }

  static void reflect(eng::ClassBuilder<LevelSelectionScroll>& c);

 private:
  eng::Task begin();
  eng::RectTransform* content() const;
  bool remembered_ = false;
};
