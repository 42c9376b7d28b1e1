// enemy_spawner.h - paces the waves from a per-level table and brings in the
// level's helicopters and humvees, one of each kind per wave.
//
// Per-level tables are indexed by the level number (entry 0 is not a level).
// The cycle, one step per frame: when no more than `min_enemies` soldiers and
// no more than `min_enemies` objects tagged "Enemy" are alive, ask the
// environment root for the next wave (`enable_next_wave`); on the frame after,
// make one helicopter and one humvee while the level's allowance lasts, and
// after the last wave (`max_waves`) make all the remaining ones.
//
// Each vehicle is made at the next point of its kind's start list (the first
// at a random point), and is told that point's index as its spawn id
// (`my_spawn_id` for helicopters, `set_spawn_id` for humvees).
#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/world.h"

class array_start_pos;
class class_of_trans;

class enemy_spawner : public eng::Behaviour {
 public:
  // The level's rocket allowance (its vehicles plus the stored saved missiles).
  static int max_rockets;

  // --- scene data: per-level tables
  std::vector<int> number_of_waves;  // waves per level (max_waves)
  std::vector<int> number_of_humvees;
  std::vector<int> number_of_helis;
  std::vector<int> max_number_of_waves;  // kept in max_of_wave; nothing else reads it
  int min_enemies = 0;
  int max_start_pos = 1;  // length of the start_rand rotation
  eng::PrefabRef humvee_template;
  eng::PrefabRef heli_template;

  // --- run time
  int level_no = 1;
  int counter = 0;
  bool can_gen_enemies = false;
  bool wave_active = false;
  int current_wave = 0;
  int max_waves = 0;
  int max_of_wave = 0;
  int humvee_generated = 0;
  int heli_generated = 0;
  int humvee_rand_pos = 0;
  int ran_heli_start_pos = 0;
  int max_humvee_start_pos = 0;
  int max_heli_start_pos = 0;
  int start_rand = 0;
  eng::Ref<array_start_pos> start_pos;
  eng::Ref<class_of_trans> humvee_start_points;
  eng::Ref<class_of_trans> heli_start_points;

  void awake() override;
  void start() override;
  void update() override;

  // Make one vehicle now, at the next start point of its kind.
  void make_heli();
  void make_humvee();
  // Schedule the level's whole allowance: humvees every 10 s, helicopters every 12 s.
  void invoke_humvees();
  void invoke_heli();

  static void reflect(eng::ClassBuilder<enemy_spawner>& c);

 private:
  void begin_cycle_when_clear();
  void release_wave();
  void bring_vehicles();
  int table(const std::vector<int>& t, const char* what) const;
  void make_vehicle(const eng::PrefabRef& tmpl, class_of_trans* points, int& index, int& made,
                    eng::Name id_message);
  bool told_no_waves_ = false;
};
