// server_calling.cpp
#include "ads/server_calling.h"

#include "ads/get_data_from_server.h"

// Requests what is still missing, one stage per start: without the feed it asks for that and
// returns, so no picture request is made.
void ServerCalling::start() {
  Get_Data_From_Server* store = Get_Data_From_Server::find(world());
  if (!store) return;
  if (!store->LinksGot) {
    store->download_feed();
    return;
  }
  if (store->NativeGamesDownloaded == 0) store->download_icon_sheet();
  if (Get_Data_From_Server::inst_counter <= 1) store->download_inst_picture();
}

ENG_REGISTER(ServerCalling);
