// The alarm reaches a soldier through its health behaviour: the wandering
// soldier starts fighting, an active route patroller reacts, a disabled one
// does not.
#include <gtest/gtest.h>

#include "enemies/enemy_damage.h"
#include "enemies/enemy_movement1.h"
#include "enemies/enemy_movement2.h"
#include "platform/animation.h"
#include "soldier_fixture.h"

using soldiertest::Field;

namespace {

// The text begins with a comma because it is a fragment, spliced in after the objects that are
// already in the list. The patroller and the resting soldier have the same prefab and the same
// spawn id of 0, and the "enabled" flag is what sets their movement apart, so a different reaction
// to the alarm points to that flag.
const char* kField = R"(,
  {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"name": "wa", "position": [0, 0, 8]}, {"name": "wb", "position": [8, 0, 0]}, {"name": "f0", "position": [-8, 0, 8]},
  {"name": "f1", "position": [8, 0, 8]}, {"name": "r0", "position": [-20, 0, 20]}, {"name": "r1", "position": [20, 0, 20]},
  {"name": "route", "components": [{"type": "class_of_trans", "trasn": [{"ref": "r0"}, {"ref": "r1"}]}]},
  {"name": "dest_wand", "tag": "dest_wand", "components": [
    {"type": "position_distributor", "wandering_pos": [{"ref": "wa"}, {"ref": "wb"}]},
    {"type": "array_class_of_trans", "class_of_trans_array": [{"ref": "route"}]}]},
  {"name": "dest_pos", "tag": "dest_pos", "components": [{"type": "dest_positions",
    "dest_pos": [{"ref": "f0"}, {"ref": "f1"}]}]},
  {"prefab": "soldier_wander", "name": "wanderer"},
  {"prefab": "soldier", "name": "patroller", "position": [-20, 0, 0],
   "components": [{"type": "enemy_movement2", "my_spawn_id_is": 0}]},
  {"prefab": "soldier", "name": "resting", "position": [20, 0, 0],
   "components": [{"type": "enemy_movement2", "my_spawn_id_is": 0, "enabled": false}]})";

struct Alarm : ::testing::Test, Field {};

TEST_F(Alarm, IsPassedToTheMovementBehaviours) {
  load(kField);
  seconds(1);  // the patrollers are walking their route by now
  auto* patrol = find<enemy_movement2>("patroller");
  auto* resting = find<enemy_movement2>("resting");
  ASSERT_TRUE(patrol && resting && find<enemy_movement1>("wanderer"));
  // This is a precondition: if the patroller were not walking normally here, the later check that
  // it stopped would pass without the alarm having done anything.
  ASSERT_TRUE(patrol->is_normal_moving);
  // The message goes to each soldier's object and not to its movement behaviour. No frame runs
  // before the checks, so the alarm has to be passed on within the send itself.
  for (const char* s : {"wanderer", "patroller", "resting"}) w.send_message(w.find(s), "start_shooting");
  EXPECT_TRUE(find<enemy_movement1>("wanderer")->firing_mode_activated);
  EXPECT_TRUE(find<eng::Animator>("wanderer")->get_bool("scared_run"));
  EXPECT_FALSE(patrol->is_normal_moving);  // stopped to react
  EXPECT_TRUE(patrol->is_chukanna);
  EXPECT_FALSE(resting->is_chukanna);  // not enabled: not told
}

}  // namespace
