// can_enable.cpp
#include "ads/can_enable.h"

#include "ads/read_date.h"

// Deactivates its object at setting 0; nothing here reactivates it.
void can_enable::check() {
  if (read_date::MyAdSettingValue == 0) object()->set_active(false);
}

ENG_REGISTER(can_enable);
