// level_selection_scroll.cpp - the gliding, scrolled level row.
#include "menus/level_selection_scroll.h"

#include <algorithm>
#include <cmath>

#include "menus/mission_sel_locking.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

const char* const eng::EnumNames<selectType>::names[] = {"HORIZONTAL", "VERTICAL"};

namespace {
constexpr float k_arrived = 0.2f;        // canvas units from the middle
constexpr float k_initial_speed = 3.f;
constexpr float k_settled_speed = 10.f;
}  // namespace

float levelSelection_Scroll::position() const {
  auto* rt = panel ? panel->get_component<eng::RectTransform>() : nullptr;
  return rt ? axis(rt->anchored_position) : 0.f;
}

void levelSelection_Scroll::place(float p) {
  auto* rt = panel ? panel->get_component<eng::RectTransform>() : nullptr;
  if (!rt) return;
  (Scroll_Type == selectType::HORIZONTAL ? rt->anchored_position.x : rt->anchored_position.y) = p;
}

float levelSelection_Scroll::spot(const eng::SceneObject* b) const {
  auto* rt = b ? b->get_component<eng::RectTransform>() : nullptr;
  return rt ? axis(rt->anchored_position) : 0.f;
}

eng::SceneObject* levelSelection_Scroll::newest() const {
  int n = std::clamp(unlocked_level_number, 1, mission_sel_locking::levels_in_mission);
  return n < int(unlocked.size()) ? unlocked[size_t(n)].get() : nullptr;
}

void levelSelection_Scroll::glide(float target) {
  float t = world().time_scale() >= 0.1f ? std::clamp(world().delta_time() * speed, 0.f, 1.f) : 0.2f;
  float p = position();
  place(p + (target - p) * t);
}

void levelSelection_Scroll::on_enable() {
  speed = k_initial_speed;
  if (auto* rt = panel ? panel->get_component<eng::RectTransform>() : nullptr)
    rt->anchored_position = {0, 0};
  if (scroll) scroll->set_position(0);
  start = true;
  dragging = false;
  unlocked_level_number = world().settings().get_int(keys::levels_unlocked);
  eng::SceneObject* n = newest();
  if (auto* rt = n ? n->get_component<eng::RectTransform>() : nullptr) {
    coll_size_x = rt->size.x;
    coll_size_y = rt->size.y;
  }
  newest_has_box_ = n != nullptr;
  // Seen from the middle marker (the content's 0): where the newest button is.
  last_offset_ = n ? spot(n) - (mid_coll ? spot(mid_coll.get()) : 0.f) : 0.f;
  // The bounds the finger meets: the first and the last button at the middle.
  if (scroll && !bttn.empty() && bttn.front() && bttn.back()) {
    scroll->horizontal = Scroll_Type == selectType::HORIZONTAL;
    scroll->max_position = -spot(bttn.front().get());
    scroll->min_position = -spot(bttn.back().get());
  }
}

void levelSelection_Scroll::update() {
  if (bttn.empty() || !bttn.front() || !bttn.back()) return;
  const float first = -spot(bttn.front().get()), last = -spot(bttn.back().get());
  if (newest_has_box_) {
    // The newest button's distance from the middle; a glide fast enough to
    // step over the marker in one frame counts as arriving too.
    eng::SceneObject* n = newest();
    float offset = position() + spot(n) - (mid_coll ? spot(mid_coll.get()) : 0.f);
    if (std::fabs(offset) < k_arrived || (offset > 0) != (last_offset_ > 0)) {
      if (start) place(position() - offset);
      start = false;
      speed = k_settled_speed;
      newest_has_box_ = false;
    }
    last_offset_ = offset;
  }
  if (start) glide(last);
  if (!dragging && !start) {
    float p = position();
    bool up = Scroll_Type == selectType::HORIZONTAL;
    // Horizontal content runs from `first` (largest) down to `last`;
    // vertical content the other way.
    if (up ? p > first : p < first)
      glide(first);
    else if (up ? p < last : p > last)
      glide(last);
  }
}

void levelSelection_Scroll::StartDrag() {
  dragging = true;
  // The finger has the list: the glide to the newest level gives way.
  start = false;
  newest_has_box_ = false;
  speed = k_settled_speed;
}

void levelSelection_Scroll::EndDrag() { dragging = false; }

void levelSelection_Scroll::reflect(eng::ClassBuilder<levelSelection_Scroll>& c) {
  c.field("Scroll_Type", &levelSelection_Scroll::Scroll_Type)
      .field("mid_coll", &levelSelection_Scroll::mid_coll)
      .field("unlocked", &levelSelection_Scroll::unlocked)
      .field("panel", &levelSelection_Scroll::panel)
      .field("bttn", &levelSelection_Scroll::bttn)
      .field("scroll", &levelSelection_Scroll::scroll)
      .field("center", &levelSelection_Scroll::center)
      .field("dragging", &levelSelection_Scroll::dragging)
      .field("unlocked_level_number", &levelSelection_Scroll::unlocked_level_number)
      .field("coll_size_x", &levelSelection_Scroll::coll_size_x)
      .field("coll_size_y", &levelSelection_Scroll::coll_size_y)
      .field("speed", &levelSelection_Scroll::speed)
      .field("start", &levelSelection_Scroll::start)
      .op("StartDrag", &levelSelection_Scroll::StartDrag)
      .op("EndDrag", &levelSelection_Scroll::EndDrag);
}

ENG_REGISTER(levelSelection_Scroll);
