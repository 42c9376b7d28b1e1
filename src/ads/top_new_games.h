// top_new_games.h - the "top new games" button.
//
// Opens a random one of the promoted slots 1..5 of the cross-promotion data
// store; without the store or an empty slot the link table's
// more_games_link1, for this game's own page its more_games_link. Hidden
// without network.
#pragma once

#include "platform/object.h"

class Get_Data_From_Server;

class Top_new_games : public eng::Behaviour {
 public:
  eng::Ref<Get_Data_From_Server> server_script;

  void start() override;
  void open_top_new_game();

  static void reflect(eng::ClassBuilder<Top_new_games>& c);
};
