// level_start_analytics.h - reports a level's first start, once, in order.
//
// Before its first frame: when the mission's level is the stored
// "level_start_count", sends account_name_is + "_Level_Start" with
// "level_number" and moves the count on; replays and skipped levels send
// nothing. A level number of 0 or less is first raised by one. Without the
// cross-promotion data store on the ads object nothing is sent or stored.
#pragma once

#include "platform/object.h"

class Get_Data_From_Server;

class level_Start_analytics : public eng::Behaviour {
 public:
  eng::Ref<Get_Data_From_Server> server_script;

  void start() override;

  static void reflect(eng::ClassBuilder<level_Start_analytics>& c);
};
