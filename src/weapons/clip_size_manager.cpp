// clip_size_manager.cpp - showing the loaded bullets.
#include "weapons/clip_size_manager.h"

#include <string>

#include "weapons/game_data.h"

// Shows the loaded bullets as icons and a number. start() fills the display from the stored
// clip-size level, but only if no count has arrived yet, so a gun that reports earlier is not
// overwritten.
void clip_size_manager::start() {
  game_data* data = game_data::Instance();
  const int level = data ? data->ist_clip_size : 1;
  if (!reported_) set_bullet_active(level);  // until the gun reports its load
  last_time_bullets = level;
}

void clip_size_manager::set_bullet_active(int numbers) {
  reported_ = true;
  if (numbers < last_time_bullets && fired_bullet_anim) fired_bullet_anim->set_active(true);
  // A count of 3 shows icons 1 to 3 and hides the rest; a negative count hides them all and the
  // text reads 0.
  for (size_t i = 1; i < bullets.size(); ++i)
    if (bullets[i]) bullets[i]->set_active(static_cast<int>(i) <= numbers);
  if (count_text) count_text->set_text(std::to_string(numbers < 0 ? 0 : numbers));
}

void clip_size_manager::reflect(eng::ClassBuilder<clip_size_manager>& c) {
  c.field("bullets", &clip_size_manager::bullets)
      .field("fired_bullet_anim", &clip_size_manager::fired_bullet_anim)
      .field("count_text", &clip_size_manager::count_text)
      .field("last_time_bullets", &clip_size_manager::last_time_bullets)
      .op("set_bullet_active", &clip_size_manager::set_bullet_active);
}

ENG_REGISTER(clip_size_manager);
