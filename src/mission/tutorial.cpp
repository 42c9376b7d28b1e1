// tutorial.cpp
#include "mission/tutorial.h"

bool tutorial::is_tut_running = false;

ENG_REGISTER(tutorial);
