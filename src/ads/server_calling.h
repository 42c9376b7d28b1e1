// server_calling.h - resumes the cross-promotion downloads in each scene.
//
// Before its first frame, when the ads object's data store exists: the feed
// again if it never arrived; otherwise the icon sheet if none arrived yet,
// and one more interstitial picture while at most one has arrived.
#pragma once

#include "platform/object.h"

class ServerCalling : public eng::Behaviour {
 public:
  void start() override;
  static void reflect(eng::ClassBuilder<ServerCalling>&) {}
};
