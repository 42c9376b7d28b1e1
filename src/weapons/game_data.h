// game_data.h - the equipped weapon and its upgrade levels, for the mission.
//
// One persistent instance (Singleton<game_data>, kept across scene loads).
// The weapon shop writes the levels of every weapon to the stored settings
// ("weapon_" + n + "_clipsize" | "_damage" | "_zoom" | "_stability"); this
// holder reads those of the equipped weapon ("weapon_sel_1"). A missing level
// reads as 1 and is not created. The four level fields are a cache: whatever
// setvalues last loaded or the weapon shop last wrote; they are not saved here.
#pragma once

#include "weapons/singleton.h"

class game_data : public Singleton<game_data> {
 public:
  int ist_clip_size = 1;
  int ist_damage = 1;
  int zoom = 1;
  int ist_stability = 1;
  // Set while a mission is over (from the end message to the next start).
  static bool is_game_end;

  static game_data* Instance() { return mInstance(); }
  static void set_Instance(game_data* d) { set_mInstance(d); }

  // The equipped weapon number; "weapon_sel_1" is created as 0 when missing.
  int get_ist_weapon_no();
  void set_ist_weapon_no(int weapon_number);
  // Levels of the equipped weapon; 1 when the key is missing.
  int get_ist_clipsize();
  int get_ist_damage();
  int get_ist_zoom();
  int get_ist_stability();
  // Loads the four fields: clip size, damage, zoom, stability, in that order.
  void setvalues();

  static void reflect(eng::ClassBuilder<game_data>& c);

 private:
  int level_of(const char* stat);
};
