// stat_bar.cpp - a weapon's statistic from its real numbers.
#include "menus/stat_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "startup/stored_keys.h"
#include "weapons/weapon_stats.h"

namespace {
// Computes a weapon's statistic at a level and draws it as a bar, a reach bar and a text. show
// first finds the best last-level value among the scene's bars of the same statistic, then share
// scales this weapon's values against it. inventory_name selects the formula, the scale and the
// text format. The result is not kept, so show must run again after a level changes.
constexpr int k_shop_mission = 3;  // missions 1 and 2 flatten every weapon's damage

bool logarithmic(const std::string& stat) {
  return stat == keys::stat_clipsize || stat == keys::stat_zoom;
}
}  // namespace

int stat_bar::level() const {
  return world().settings().get_int(keys::weapon_stat(weapon_number, inventory_name),
                                    initial_value);
}

float stat_bar::value_at(int lvl) const {
  const GunKind kind{SemiAuto, InfinityAmmo, is_machine_gun, is_rocket_launcher};
  if (inventory_name == keys::stat_damage)
    return static_cast<float>(gun_damage_for(kind, lvl, k_shop_mission));
  if (inventory_name == keys::stat_clipsize)
    return static_cast<float>(is_rocket_launcher ? rocket_reserve_for(lvl, 0)
                                                 : clip_size_bullets_for(kind, lvl));
  if (inventory_name == keys::stat_zoom) return full_zoom_magnification(kind, lvl);
  // Stability, like any name not matched above, is the level itself.
  return static_cast<float>(lvl);
}

float stat_bar::share(float value, float best) const {
  // Also keeps zero and negative input away from the division and logarithms below.
  if (best <= 0 || value <= 0) return 0;
  // Magnification 1 is the empty end, as log 1 is 0. Against a best of 16, x4 fills log 4 / log 16
  // = 0.5; a best of 1 would divide by zero.
  if (inventory_name == keys::stat_zoom)
    return best > 1 ? eng::clamp01(std::log(std::max(value, 1.f)) / std::log(best)) : 0;
  // Only clipsize gets here, since zoom has returned. One bullet against 255 fills ln 2 / ln 256 =
  // 0.125, where a linear bar would fill 0.004.
  if (logarithmic(inventory_name)) return eng::clamp01(std::log1p(value) / std::log1p(best));
  return eng::clamp01(value / best);
}

void stat_bar::show() {
  std::vector<stat_bar*> all;
  world().find_objects_of_type(all, true);
  float best = 0;
  for (const stat_bar* b : all)
    if (b->inventory_name == inventory_name) best = std::max(best, b->value_at(b->final_value));
  const int lvl = level();
  const float now = value_at(lvl);
  if (bar_image) bar_image->set_fill(share(now, best));
  // A stored level above final_value is used for the reach too, so the reach is not computed for a
  // lower level than the bar.
  if (reach_image) reach_image->set_fill(share(value_at(std::max(lvl, final_value)), best));
  if (!value_text) return;
  char text[32];
  if (inventory_name == keys::stat_zoom)
    std::snprintf(text, sizeof text, "x%.1f", static_cast<double>(now));
  else if (inventory_name == keys::stat_stability)
    std::snprintf(text, sizeof text, "%d/%d", lvl, final_value);
  else
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(now)));
  value_text->set_text(text);
}

void stat_bar::reflect(eng::ClassBuilder<stat_bar>& c) {
  c.field("inventory_name", &stat_bar::inventory_name)
      .field("weapon_number", &stat_bar::weapon_number)
      .field("initial_value", &stat_bar::initial_value)
      .field("final_value", &stat_bar::final_value)
      .field("SemiAuto", &stat_bar::SemiAuto)
      .field("InfinityAmmo", &stat_bar::InfinityAmmo)
      .field("is_machine_gun", &stat_bar::is_machine_gun)
      .field("is_rocket_launcher", &stat_bar::is_rocket_launcher)
      .field("bar_image", &stat_bar::bar_image)
      .field("reach_image", &stat_bar::reach_image)
      .field("value_text", &stat_bar::value_text)
      .op("show", &stat_bar::show);
}

ENG_REGISTER(stat_bar);
