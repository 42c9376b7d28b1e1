// level_complete_analytics.h - reports the completion of the newest level.
//
// On the success panel. Before its first frame, when the data store exists
// and the mission's level is at least the stored "levels_unlocked", and when
// the results call push_level_complete_data(level): sends account_name_is +
// "_Level_Complete" with "level_number" = the level.
#pragma once

#include "platform/object.h"

class Get_Data_From_Server;

class level_complete_analytics : public eng::Behaviour {
 public:
  eng::Ref<Get_Data_From_Server> server_script;

  void start() override;
  void push_level_complete_data(int level_no);

  static void reflect(eng::ClassBuilder<level_complete_analytics>& c);
};
