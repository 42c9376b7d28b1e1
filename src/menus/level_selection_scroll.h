// level_selection_scroll.h - levelSelection_Scroll: a scrolling row (or
// column) of level buttons that glides to the newest open level.
//
// On the level panel, beside the single-page layout (level_selection_locking)
// that opens and locks the buttons, and a ScrollView (`scroll`) that moves
// `panel` (the content) by the finger; its StartDrag / EndDrag are bound to
// the view's drag begin and end. `unlocked` are the level buttons by level
// number (index 0 unused); `bttn` the buttons in the list's order, the first
// and the last giving the bounds (content at minus a button's position puts
// that button at the view's middle, where `mid_coll` marks it).
//
// On activation the content is put back at 0 and glides toward the last
// button; it stops when the newest open level reaches the middle marker (or
// passes it within a frame), or when a finger takes the list. Out of its
// bounds and not held, it glides back. Glides move by frame time x `speed`
// of the way (0.2 a frame while the game's time scale is under 0.1).
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui_scroll.h"

enum class selectType { HORIZONTAL = 0, VERTICAL = 1 };
template <>
struct eng::EnumNames<selectType> {
  static const char* const names[];
  static constexpr int count = 2;
};

class levelSelection_Scroll : public eng::Behaviour {
 public:
  selectType Scroll_Type = selectType::HORIZONTAL;
  eng::Ref<eng::SceneObject> mid_coll;
  std::vector<eng::Ref<eng::SceneObject>> unlocked;
  eng::Ref<eng::SceneObject> panel;
  std::vector<eng::Ref<eng::SceneObject>> bttn;
  eng::Ref<eng::ScrollView> scroll;
  eng::Vec2 center{};
  bool dragging = false;
  int unlocked_level_number = 0;
  float coll_size_x = 0, coll_size_y = 0;
  // The glide's pace: 3 at activation (the newest level arrives in about a
  // second), 10 once it has (the spring back from the bounds).
  float speed = 3;
  bool start = false;

  void on_enable() override;
  void update() override;
  void StartDrag();
  void EndDrag();

  static void reflect(eng::ClassBuilder<levelSelection_Scroll>& c);

 private:
  float axis(eng::Vec2 v) const { return Scroll_Type == selectType::HORIZONTAL ? v.x : v.y; }
  float position() const;
  void place(float p);
  void glide(float target);
  // A button's place in the content (its anchored position on the axis).
  float spot(const eng::SceneObject* b) const;
  // The newest open level's button, or null.
  eng::SceneObject* newest() const;
  bool newest_has_box_ = false;  // it has not yet reached the middle
  float last_offset_ = 0;        // its distance from the middle last frame
};
