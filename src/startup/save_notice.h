// save_notice.h - a small line on screen while progress cannot be saved.
//
// The settings store keeps every change in memory while its file cannot be
// written (a full disk, a lock held by another program, a read-only save or
// folder) and writes it once it can; meanwhile the player is told, in the
// menu and in the mission, so that nobody quits thinking the progress is kept.
#pragma once

#include "platform/object.h"
#include "platform/world.h"

class save_notice : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> notice;  // shown while changes are held only in memory

  void update() override;
  static void reflect(eng::ClassBuilder<save_notice>& c) { c.field("notice", &save_notice::notice); }
};
