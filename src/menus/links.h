// links.h - the store, catalogue and privacy links every button opens.
//
// The link values are process-wide statics shared by all scenes; a links
// behaviour in a scene fills them from its own fields for the store the
// build is for, on creation and again before its first frame:
//   android: rate_us_link = android_app_link, more_games_link = android_more_games
//            (on creation also more_games_link1 = android_more_games)
//   amazon:  rate_us_link = amazon_app_link, more_games_link = amazon_more_games
// On the Apple phone platform the Apple store pages of ios_rate_app /
// ios_more_app are used instead. The cross-promotion feed may replace
// more_games_link1 with a link of its own.
#pragma once

#include <string>

#include "platform/object.h"

enum game_for { android = 0, amazon = 1 };

class links : public eng::Behaviour {
 public:
  game_for plate_form = android;
  std::string android_app_link, android_more_games;
  std::string amazon_app_link, amazon_more_games;
  std::string ios_rate_app, ios_more_app;  // application numbers in the Apple store

  // Empty until a links behaviour runs, except the catalogue and the privacy page.
  static std::string rate_us_link;
  static std::string more_games_link;
  static std::string more_games_link1;
  static std::string privacy_link;

  void awake() override;
  void start() override;

  // The Apple store page of an application number.
  static std::string apple_store_page(const std::string& app_number);

  static void reflect(eng::ClassBuilder<links>& c);

 private:
  void fill(bool on_creation);
};
