// test_enemy_script.cpp
#include "ambient/test_enemy_script.h"

#include "platform/log.h"

// Answers the damage operation with a log line; the amount is ignored and no health changes.
void test_enemy_script::damage(int) { eng::log_debug("I got damage"); }

void test_enemy_script::reflect(eng::ClassBuilder<test_enemy_script>& c) {
  c.op("damage", &test_enemy_script::damage);
}

ENG_REGISTER(test_enemy_script);
