// remote_more_games.h - fetches the second more-games link of the link table.
//
// For an account of the local cross-promotion server (remote_more_games_global
// does the same for the global one): before its first frame it asks
// prefix + n + ".html" (n random 1..3; prefix from the account table, or the
// stored string "xpromo_more_games" where a tester set one) and puts the body,
// a complete https link, into the link table's more_games_link1.
// Only on a phone. A failed fetch (one log line) is tried again after the next
// scene load; until then the link table keeps the built-in catalogue link.
// A fetched link is put back into the table after every scene load (the new
// scene's link table writes its built-in link when it is made).
// A body that is not one https link is refused (logged) and the link kept, so
// the link table never holds anything but a secure web link.
#pragma once

#include <string>

#include "platform/http.h"
#include "platform/object.h"

class remote_more_games : public eng::Behaviour {
 public:
  bool once_in_life = true;
  bool can_fetch_url = false;
  std::string url_prefix;

  void on_enable() override;
  void on_disable() override;
  void start() override;
  void fetch();

  static void reflect(eng::ClassBuilder<remote_more_games>& c);

 protected:
  // Which accounts this one serves.
  virtual bool serves_global() const { return false; }

 private:
  void scene_loaded();
  eng::HttpRequestRef request_;
  std::string fetched_link_;  // put back after each scene load
};
