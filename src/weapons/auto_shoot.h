// auto_shoot.h - the automatic head shot played by the air-strike item.
//
// While is_auto_shot is set (about 1.5 s per automatic shot) the player's look
// and the soldiers' movement and attacks hold still. The shot sequence itself
// arrives with the support items; the shared flag is what the look reads now.
#pragma once

class auto_shoot {
 public:
  static inline bool is_auto_shot = false;
};
