// ad_label.cpp
#include "ads/ad_label.h"

#include "ads/read_date.h"

// Deactivates its object at a low setting and never reactivates it.
void AdLabel::check() {
  if (read_date::MyAdSettingValue <= 1) object()->set_active(false);
}

ENG_REGISTER(AdLabel);
