// level_fail_analytics.h - reports a failure of levels 1 to 5.
//
// Before its first frame (it sits on the failure panel): sends
// account_name_is + "_Level_no_" + n with "_Fail_count_is" = the stored
// "level_no_<n>_fail_count" (1 on a first failure) and stores it + 1.
// Levels above 5, or no data store on the ads object: nothing.
#pragma once

#include "platform/object.h"

class Get_Data_From_Server;

class Level_Fail_Analytics : public eng::Behaviour {
 public:
  eng::Ref<Get_Data_From_Server> server_script;

  void start() override;

  static void reflect(eng::ClassBuilder<Level_Fail_Analytics>& c);
};
