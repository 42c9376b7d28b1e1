// level_selection_glide.cpp - lining the newest level up with the marker.
#include "menus/level_selection_glide.h"

#include <algorithm>

#include "menus/level_selection_locking.h"
#include "menus/mission_sel_locking.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

// Slides a panel's content once after activation until a level button meets a marker. on_enable
// starts the coroutine begin, which records the content's position, measures the gap on screen and
// sets InitalPos, DestPos and start; update then interpolates between the two until time_Fac
// passes 1. Clearing start ends the slide, which both StartDrag and on_disable do.
eng::RectTransform* LevelSelectionScroll::content() const {
  return panel ? panel->get_component<eng::RectTransform>() : nullptr;
}

void LevelSelectionScroll::on_enable() { start_coroutine(begin()); }

eng::Task LevelSelectionScroll::begin() {
  co_await eng::next_frame();
  // The slide begins one step in, at 1/30 for 30 frames. The lower limit of 1 keeps a zero frame
  // count out of the division.
  time_Fac = 1.f / std::max(frames, 1.f);
  eng::RectTransform* rt = content();
  if (!rt) co_return;
  OriginalPos_PanelObj = {rt->anchored_position.x, rt->anchored_position.y, 0};
  // on_disable restores the position only once this is set; if it ran before this point, it would
  // move the content to a place never measured.
  remembered_ = true;
  // The single page's unlocked buttons, on this object or one above it.
  for (eng::SceneObject* o = object(); o && Levels_Unlocked.empty(); o = o->parent())
    if (auto* page = o->get_component<level_selection_locking>()) Levels_Unlocked = page->unlocked_levels;
  UnLocked_Level = world().settings().get_int(keys::levels_unlocked);
  if (UnLocked_Level > mission_sel_locking::levels_in_mission) UnLocked_Level = 1;
  // A level outside the list gives null, and the test below then ends the coroutine without a
  // slide.
  eng::SceneObject* b = UnLocked_Level >= 0 && UnLocked_Level < int(Levels_Unlocked.size())
                            ? Levels_Unlocked[size_t(UnLocked_Level)].get()
                            : nullptr;
  auto* ui = world().system<eng::UiSystem>();
  eng::Vec2 bk[4], mk[4];
  if (!b || !Com1 || !ui || !ui->screen_corners(b, bk) || !ui->screen_corners(Com1.get(), mk)) {
    eng::log_debug("MENU", "{}: no newest level button or marker to line up", object()->name());
    co_return;
  }
  // Along the axis, in canvas units, from the button to the marker. Signed:
  // a button before the marker moves the content the other way.
  const bool h = Scroll_Type == selectType::HORIZONTAL;
  // The mean of the four corner differences is the gap between the centres, even for unequal
  // sizes. A button from 100 to 200 and a marker from 300 to 340 give 200 and 140, so 170.
  float px = 0;
  for (int i = 0; i < 4; ++i) px += ((h ? mk[i].x : mk[i].y) - (h ? bk[i].x : bk[i].y)) / 4;
  float per_unit = 1;
  if (auto* canvas = rt->object()->get_component_in_parent<eng::Canvas>())
    per_unit = canvas->scale_factor(ui->screen_width(), ui->screen_height());
  // Converts screen pixels to the units of anchored_position: 170 pixels at a scale of 2 are 85
  // units. A scale of zero or less counts as 1.
  float signed_distance = px / (per_unit > 0 ? per_unit : 1);
  distance = std::abs(signed_distance);
  InitalPos = {rt->anchored_position.x, rt->anchored_position.y, 0};
  DestPos = InitalPos;
  (h ? DestPos.x : DestPos.y) += signed_distance;
  start = true;
}

void LevelSelectionScroll::update() {
  if (!start) return;
  eng::RectTransform* rt = content();
  if (time_Fac > 1) {
    // The sum of `frames` steps of 1 / frames can pass 1 a step early: the
    // slide ends where it was going, not one step short of it.
    if (rt) rt->anchored_position = {DestPos.x, DestPos.y};
    start = false;
    return;
  }
  if (rt) {
    float t = std::clamp(time_Fac, 0.f, 1.f);
    rt->anchored_position = {InitalPos.x + (DestPos.x - InitalPos.x) * t,
                             InitalPos.y + (DestPos.y - InitalPos.y) * t};
  }
  // With 4 frames the factor runs 0.25, 0.5, 0.75, 1; the next update sees 1.25 and finishes.
  time_Fac += 1.f / std::max(frames, 1.f);
}

void LevelSelectionScroll::on_disable() {
  start = false;
  if (eng::RectTransform* rt = content(); rt && remembered_)
    rt->anchored_position = {OriginalPos_PanelObj.x, OriginalPos_PanelObj.y};
}

void LevelSelectionScroll::reflect(eng::ClassBuilder<LevelSelectionScroll>& c) {
  c.field("Scroll_Type", &LevelSelectionScroll::Scroll_Type)
      .field("frames", &LevelSelectionScroll::frames)
      .field("Com1", &LevelSelectionScroll::Com1)
      .field("panel", &LevelSelectionScroll::panel)
      .field("OriginalPos_PanelObj", &LevelSelectionScroll::OriginalPos_PanelObj)
      .field("InitalPos", &LevelSelectionScroll::InitalPos)
      .field("DestPos", &LevelSelectionScroll::DestPos)
      .field("Levels_Unlocked", &LevelSelectionScroll::Levels_Unlocked)
      .field("UnLocked_Level", &LevelSelectionScroll::UnLocked_Level)
      .field("distance", &LevelSelectionScroll::distance)
      .field("time_Fac", &LevelSelectionScroll::time_Fac)
      .field("start", &LevelSelectionScroll::start)
      .op("StartDrag", &LevelSelectionScroll::StartDrag);
}

ENG_REGISTER(LevelSelectionScroll);
