// get_data_from_server.h - the cross-promotion data store on the ads object.
//
// Fetches what the game shows to promote the maker's other games and keeps
// it for the whole run (arrays fill as downloads succeed, never cleared):
//   feed       MyWebLink + own id + "/compaign.html": comma-separated tokens,
//              16 pairs (identifier, name) for games 1..16, and in its last
//              five tokens the identifiers of interstitial slots 1..5 (the
//              last token is slot 1)
//   icons      MyWebLink + own id + "/ads.jpg": a 4 x 4 sheet of 128 x 128
//              icons, game k in row (k-1)/4 from the top, column (k-1)%4
//   pictures   MyWebLink + "inst/" + r + ".jpg", r = 1..5, for slot 6 - r
// A failed download leaves the scene defaults in place; a short feed is used
// as far as it goes. The account (account_is, an index into the table of
// data/ads/cross_promotion.json) gives account_name_is (the prefix of every
// analytics event) and MyWebLink (the stored setting "xpromo_web_link"
// overrides it). Scene behaviours copy what has arrived when they start.
#pragma once

#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/object.h"
#include "platform/ui.h"

enum class account_type { local_account = 0, global_account = 1 };
enum class screen_type { landscape = 0, potrait = 1 };

class Get_Data_From_Server : public eng::Behaviour {
 public:
  int account_is = 0;
  account_type account_nature_is = account_type::local_account;
  screen_type screen_type_is = screen_type::landscape;
  std::string account_name_is;
  std::string MyWebLink;
  std::string my_package_id;
  // Games 1..16 (entry 0 unused).
  std::vector<std::string> native_links, native_names;
  std::vector<eng::Sprite> native_images;
  // Interstitial and top-new-games slots 1..5 (entry 0 unused).
  std::vector<std::string> inst_links, top_new_games_links;
  std::vector<eng::Sprite> Inst_images;
  // Handed to the interstitial: slots 1 and 2.
  std::vector<eng::Sprite> Selected_Inst_images;
  std::vector<std::string> Selected_inst_links;

  static int inst_counter;  // interstitial pictures downloaded so far
  static int inst_random_no;
  static int native_random_no;
  static int native_counter;

  int PreRandVal = 0;
  bool LinksGot = false, NativeIconGot = false, InstIconGot = false;
  int NativeGamesDownloaded = 0;
  int total_inst_ads = 5, total_native_ads = 16;
  int how_many_inst_games_have_to_fetch = 5, how_many_native_games_have_to_fetch = 16;

  // The data store on the object tagged "ads_obj", or null.
  static Get_Data_From_Server* find(eng::World& w);

  void awake() override;

  void download_feed();
  void download_icon_sheet();
  void download_inst_picture();
  bool feed_pending() const { return feed_ && !feed_->is_done(); }

  // The feed's handling, apart from the download (also used by tests): false,
  // changing nothing, for an answer that is not a feed (looks_like_feed).
  bool parse_feed(const std::string& body);
  static bool looks_like_feed(const std::string& body);
  void cut_icon_sheet(const eng::PictureRef& sheet);
  // An identifier token without spaces and line feeds, cut to start and
  // end with a lower-case letter or a digit; empty when what is left holds
  // anything but letters, digits, '.' and '_'.
  static std::string clean_id(const std::string& token);
  // Sizes the lists for games 1..16 and copies into them every game whose
  // icon has arrived (icon, name, link); the others keep what they held.
  void copy_games(std::vector<eng::Sprite>& images, std::vector<std::string>& names,
                  std::vector<std::string>& links) const;
  // The store page of the own identifier (never promoted).
  std::string own_store_page() const;

  static void reflect(eng::ClassBuilder<Get_Data_From_Server>& c);

 private:
  void apply_account();
  std::string feed_url() const;
  eng::HttpRequestRef feed_, sheet_, picture_;
};
