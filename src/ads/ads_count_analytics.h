// ads_count_analytics.h - counts every ad shown and reports the count.
//
// On the ads object. Push_Ad_Data(kind) with kind "quillo", "vanta", "home"
// or "reward" sends the analytics event account_name_is + "_For_Vanta" (and
// so on) with "_Ad_count" = the stored count before this ad, then stores the
// count + 1 ("Vanta_ad_count", ...). account_name_is comes from the
// cross-promotion data store on the same object; without it nothing is sent
// and no counter changes. Any other kind does nothing.
#pragma once

#include <string>

#include "platform/object.h"

class Get_Data_From_Server;

class Ads_Count_Analytics : public eng::Behaviour {
 public:
  eng::Ref<Get_Data_From_Server> server_script;

  void Push_Ad_Data(std::string kind);

  static void reflect(eng::ClassBuilder<Ads_Count_Analytics>& c);
};
