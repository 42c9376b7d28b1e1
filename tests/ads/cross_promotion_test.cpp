// Cross-promotion: the feed's parsing, the downloads from a local website,
// the interstitial fallback, the rotating banner and tiles, more-games links.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ads/ad_helpers.h"
#include "ads/custom_banner_timer.h"
#include "ads/custom_interstitial.h"
#include "ads/more_games.h"
#include "ads/native_icon_ad.h"
#include "ads/remote_more_games.h"
#include "ads/server_calling.h"
#include "ads_fixture.h"
#include "platform/log.h"
#include "xpromo_fixture.h"

namespace {

using adstest::AdsWorld;

TEST(CrossPromotionFeed, IdentifiersAreCleanedAtTheirEnds) {
  struct Case {
    const char* token;
    const char* id;
  };
  // Spaces go even from the inside, so "c o m.x" gives "com.x", and a trailing dot or carriage
  // return is cut off. Capitals are dropped at the front but kept further on: "Xcom.game" loses
  // its X, "ABC" is left with nothing, and "9lives.Go" stays as it is.
  const Case cases[] = {{" com.a.b\n", "com.a.b"},         {"Xcom.game", "com.game"},
                        {"com.game2.\r", "com.game2"},     {"c o m.x", "com.x"},
                        {"ABC", ""},                       {"", ""},
                        {"\n\n", ""},                      {"9lives.Go", "9lives.Go"},
                        {"com.my_game", "com.my_game"},
                        // Anything else inside makes no identifier (hostile feeds).
                        {"k\x01\x14omne", ""},              {"com.x&id=evil", ""},
                        {"com.x#frag", ""},                  {"com.x/../y", ""}};
  for (const Case& c : cases) EXPECT_EQ(Get_Data_From_Server::clean_id(c.token), c.id) << c.token;
}

TEST(CrossPromotionFeed, GamesAndSlotsComeFromTheirTokensAndAShortFeedIsUsedAsFarAsItGoes) {
  AdsWorld a;
  auto* store = a.obj->get_component<Get_Data_From_Server>();
  store->parse_feed(adstest::feed_text());
  EXPECT_TRUE(store->LinksGot);
  // Games and slots are numbered from 1, so the first game is at index 1 and the sixteenth at
  // index 16.
  EXPECT_EQ(store->native_links[1], ads::store_page(adstest::game_id(1)));
  EXPECT_EQ(store->native_names[16], "Game 16");
  for (int s = 1; s <= 5; ++s) {
    EXPECT_EQ(store->inst_links[size_t(s)], ads::store_page(adstest::slot_id(s))) << s;
    EXPECT_EQ(store->top_new_games_links[size_t(s)], store->inst_links[size_t(s)]);
  }
  AdsWorld b;
  auto* short_store = b.obj->get_component<Get_Data_From_Server>();
  // The three tokens are "com.one", "One" and "com.two". The first two make game 1, and "com.two"
  // has no name, so game 2 stays empty. The slots run the other way: slot 1 gets the last token
  // and slot 3 the third from the end, which is the first. Slot 4 would need a fourth token.
  short_store->parse_feed("com.one,One,com.two");
  EXPECT_EQ(short_store->native_names[1], "One");
  EXPECT_TRUE(short_store->native_links[2].empty()) << "a pair without its name is not used";
  EXPECT_EQ(short_store->inst_links[1], ads::store_page("com.two"));
  EXPECT_EQ(short_store->inst_links[3], ads::store_page("com.one"));
  EXPECT_TRUE(short_store->inst_links[4].empty());
}

// A captive portal answers with its HTML login page and status 200: that,
// or anything else without the feed's shape, leaves the store as it was.
TEST(CrossPromotionFeed, AnAnswerThatIsNotAFeedChangesNothing) {
  AdsWorld a;
  auto* store = a.obj->get_component<Get_Data_From_Server>();
  // Some of these bodies contain commas or good identifiers, yet each is refused as a whole:
  // "com.x,<script>,com.y" must not leave com.x behind. In "ABC,Name" the identifier cleans to
  // nothing, so no game remains.
  for (const char* body : {"<!DOCTYPE html><html><body><form action=login>Name, password</form></body></html>",
                           "", "one word", ",,,,", "com.x,<script>,com.y", "ABC,Name"}) {
    EXPECT_FALSE(store->parse_feed(body)) << body;
    EXPECT_FALSE(store->LinksGot) << body;
    EXPECT_TRUE(store->native_links[1].empty()) << body;
    EXPECT_TRUE(store->inst_links[1].empty()) << body;
  }
  // One identifier with its name is enough for a feed, and the refusals above have not stopped the
  // same store from taking it.
  EXPECT_TRUE(store->parse_feed("com.one,One"));
}

// The generated site and its server are shared by all tests of this suite, since they are static
// and made once in SetUpTestSuite. Each test builds its own world through make() and waits for
// downloads with run_until().
struct Website : ::testing::Test {
  static adstest::XpromoSite* site;
  static fixtures::FixtureServer* server;
  static void SetUpTestSuite() {
    site = new adstest::XpromoSite("games.sniperstrike.elite");
    server = new fixtures::FixtureServer(site->dir.string());
    ASSERT_TRUE(server->start());
  }
  static void TearDownTestSuite() {
    // The server is deleted first because it serves files out of the site's folder.
    delete server;
    delete site;
  }
  // The feed address is stored in the callback that runs before the ads object is made, so the
  // object finds it from its first moment. An empty base is stored as well, which keeps the feed
  // switched off.
  std::unique_ptr<AdsWorld> make(const std::string& base) {
    return std::make_unique<AdsWorld>(false, ":memory:", [&](eng::World& w) {
      w.settings().set_string("xpromo_web_link", base);
    });
  }
  // Runs frames until `done` holds (at most 10 s of real time).
  template <class F>
  static void run_until(AdsWorld& a, F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Downloads take real time, while game time moves by frames, so the limit is on the steady
    // clock and a short sleep follows each frame. A timeout is not reported here: callers check
    // their condition again afterwards.
    while (!done() && std::chrono::steady_clock::now() < until) {
      a.g.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};
adstest::XpromoSite* Website::site = nullptr;
fixtures::FixtureServer* Website::server = nullptr;

TEST_F(Website, TheFeedIconsAndAPictureArriveAndFillTheStore) {
  auto a = make(server->url("/files/"));
  auto* store = a->obj->get_component<Get_Data_From_Server>();
  // The feed text, the icon sheet and the promotion picture each have their own flag, and the
  // checks below need all three.
  run_until(*a, [&] { return store->LinksGot && store->NativeIconGot && store->InstIconGot; });
  ASSERT_TRUE(store->NativeIconGot && store->InstIconGot);
  EXPECT_EQ(store->native_names[3], "Game 3");
  // Icon k is the cell in row (k-1)/4 from the top, column (k-1)%4.
  for (int k : {1, 4, 6, 16}) {
    const eng::Sprite& icon = store->native_images[size_t(k)];
    ASSERT_TRUE(icon.picture) << k;
    int row = (k - 1) / 4, col = (k - 1) % 4;
    // The sheet is 512 by 512 with cells of 128, and the rect's y is measured from the bottom.
    // Icon 6 is in row 1, column 1, so x is 128 and y is 512 - 2 * 128 = 256.
    EXPECT_EQ(icon.rect, eng::Rect(float(col * 128), float(512 - (row + 1) * 128), 128, 128)) << k;
    // The cell's centre has the colour painted for icon k.
    int px = int(icon.rect.x) + 64, py_top = 512 - int(icon.rect.y) - 64;
    // The pixels are stored from the top row down, four bytes each, so y is turned round again.
    // For icon 6 the centre row is 512 - 256 - 64 = 192, the middle of rows 128 to 255, and the
    // centre column is also 192.
    const uint8_t* got = &icon.picture->rgba[size_t(py_top * 512 + px) * 4];
    unsigned char want[3];
    adstest::icon_colour(k, want);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 12) << "icon " << k;
  }
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 1);
  int r = store->PreRandVal;
  // Slot numbers run against PreRandVal: a value of 2 means slot 4, and 4 means slot 2. The chosen
  // link is kept at index 1 whichever slot it came from.
  EXPECT_EQ(store->Selected_inst_links[1], ads::store_page(adstest::slot_id(6 - r)));
  EXPECT_TRUE(store->Selected_Inst_images[1].picture);
  // The next scene's ServerCalling fetches a second picture, not the same one.
  a->g->create_object("calling")->add_component<ServerCalling>();
  // The counter reaches 2 when the second picture has arrived, and only then is PreRandVal
  // compared with the value kept in r.
  run_until(*a, [&] { return Get_Data_From_Server::inst_counter == 2; });
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 2);
  EXPECT_NE(store->PreRandVal, r);
}

TEST_F(Website, FailedDownloadsLeaveTheDefaultsAndServerCallingTriesTheFeedAgain) {
  auto a = make(server->url("/files/nothing-here/"));
  auto* store = a->obj->get_component<Get_Data_From_Server>();
  // LinksGot would not tell a failed download from one still under way, so the wait is for the
  // request to end.
  run_until(*a, [&] { return !store->feed_pending(); });
  EXPECT_FALSE(store->LinksGot);
  EXPECT_TRUE(store->native_links[1].empty());
  // The address is changed on the same store, so the links that arrive later show that a failed
  // feed does not block another try.
  store->MyWebLink = server->url("/files/");
  a->g->create_object("calling")->add_component<ServerCalling>();
  run_until(*a, [&] { return store->LinksGot; });
  EXPECT_TRUE(store->LinksGot);
}

// ---------------------------------------------------------------- the interstitial

struct Interstitial : ::testing::Test {
  AdsWorld a;
  Custom_Interstitial* inter = nullptr;
  eng::SceneObject* picture = nullptr;
  void SetUp() override {
    // Both parts come from the ads prefab: the component does the choosing, and the active state
    // of the picture object tells whether the interstitial is up.
    inter = a.obj->find_child("custom_interstitial")->get_component<Custom_Interstitial>();
    picture = a.obj->find_child("custom_interstitial/picture");
    a.g.frames(1);
  }
};

TEST_F(Interstitial, TheAdManagerFallsBackToItWhenAllowedAndItClosesAgain) {
  // Without a registered callback the manager's call would show nothing, and the check at setting
  // 0 would pass for the wrong reason.
  ASSERT_TRUE(AdManager::On_Show_Custom_Interstitial.registered());
  read_date::MyAdSettingValue = 0;
  a.manager->show_custom_inst();
  EXPECT_FALSE(picture->active_self()) << "the fewest ads allow no cross-promotion";
  read_date::MyAdSettingValue = 1;
  // No frame runs between this call and the checks, so the picture must come up within the call
  // itself.
  a.manager->ShowInterstitial(SimpleInterstitial, false);
  EXPECT_TRUE(picture->active_self());
  EXPECT_TRUE(Custom_Interstitial::custom_ins_started);
  EXPECT_FALSE(inter->SelectedLink.empty());
  EXPECT_NE(inter->SelectedLink, a.obj->get_component<Get_Data_From_Server>()->own_store_page());
  picture->find_child("close")->get_component<eng::Button>()->click();
  EXPECT_FALSE(picture->active_self());
  EXPECT_FALSE(Custom_Interstitial::custom_ins_started);
  a.http().set_network_available(false);
  a.manager->show_custom_inst();
  EXPECT_FALSE(picture->active_self()) << "without network it closes at once";
}

TEST_F(Interstitial, OneDownloadedPictureReplacesSlotOneOnly) {
  auto* store = a.obj->get_component<Get_Data_From_Server>();
  // The built-in pictures are copied before showing, because showing writes into inst_images.
  std::vector<eng::Sprite> defaults = inter->inst_images;
  eng::Sprite pic = eng::Sprite::from_picture(std::make_shared<eng::Picture>());
  store->Selected_Inst_images[1] = pic;
  store->Selected_inst_links[1] = ads::store_page("com.northgate.fresh");
  inter->Show_Custom_Interstitial();
  EXPECT_EQ(inter->inst_images[1], pic);
  EXPECT_EQ(inter->links[1], ads::store_page("com.northgate.fresh"));
  // Index 0 is not used; slots 2 to 5 must still hold the pictures copied above.
  for (size_t i = 2; i <= 5; ++i) EXPECT_EQ(inter->inst_images[i], defaults[i]) << i;
}

TEST_F(Interstitial, TheOwnStorePageIsNeverPromoted) {
  const std::string own = a.obj->get_component<Get_Data_From_Server>()->own_store_page();
  inter->links = {"", own, own, own, "https://play.google.com/store/apps/details?id=other", own};
  // Slot 4 is the one entry that differs from the own page, so all thirty showings have to land on
  // it. Each is closed again before the next begins.
  for (int i = 0; i < 30; ++i) {
    inter->Show_Custom_Interstitial();
    EXPECT_EQ(inter->SelectedLink, inter->links[4]);
    inter->UI_Close_btn();
  }
  inter->links = {"", own, own, own, own, own};
  // The last round left slot 4's link here; without clearing it, the check below could not tell
  // that nothing was chosen.
  inter->SelectedLink.clear();
  inter->Show_Custom_Interstitial();  // every slot is the own page: the pick ends, nothing chosen
  EXPECT_TRUE(inter->SelectedLink.empty());
}

TEST_F(Interstitial, PlayingTheGameOpensItsStorePage) {
  read_date::MyAdSettingValue = 2;
  inter->Show_Custom_Interstitial();
  // The link is copied before the click, since the click also closes the interstitial and the
  // comparison must not depend on what closing does to it.
  std::string link = inter->SelectedLink;
  picture->get_component<eng::Button>()->click();
  // Calling back() on an empty list is undefined, so the test stops here if no link was opened.
  ASSERT_FALSE(a.http().opened_links().empty());
  EXPECT_EQ(a.http().opened_links().back(), link);
  EXPECT_FALSE(picture->active_self());
}

// ---------------------------------------------------------------- banners and tiles

const char* k_banner = R"({"objects": [{"name": "banner", "components": [
  {"type": "custom_banner_timer", "banner_obj": {"ref": "banner/strip"}, "icon": {"ref": "banner/strip"},
   "game_name": {"ref": "banner/name"},
   "game_images": [null, "promo_icon_1", "promo_icon_2"], "game_names": ["", "One", "Two"],
   "games_links": ["", "https://a.example/1", "https://a.example/2"]}],
  "children": [{"name": "strip", "components": [{"type": "Image"}]},
               {"name": "name", "components": [{"type": "Text"}]}]}]})";

TEST(CrossPromotionBanner, RotatesEverySixSecondsAndHidesWithoutNetwork) {
  AdsWorld a;
  a->add_prefab_from_text("banner", k_banner);
  eng::SceneObject* o = a->instantiate(a->prefab("banner"));
  auto* banner = o->get_component<custom_banner_timer>();
  EXPECT_TRUE(banner->Called);
  EXPECT_EQ(AdManager::On_Show_Custom_Banner.count(), 1);
  std::set<std::string> names;
  // Twenty rotation periods are gathered in a set, so neither the order of the picks nor repeats
  // matter, as long as both games turn up.
  for (int i = 0; i < 20; ++i) {
    a.g.seconds(6);
    names.insert(o->find_child("name")->get_component<eng::Text>()->text);
  }
  EXPECT_TRUE(names.count("One") && names.count("Two"));
  // Calling the event runs its registered callbacks, which is how the banner is told to hide.
  AdManager::On_Hide_Custom_Banner();
  EXPECT_FALSE(o->find_child("strip")->active_self());
  a.http().set_network_available(false);
  banner->on_btn_banner();
  EXPECT_FALSE(banner->Called);
  EXPECT_FALSE(o->find_child("strip")->active_self());
  o->set_active(false);
  // A callback left registered after deactivation would go on calling into a banner that is
  // switched off.
  EXPECT_EQ(AdManager::On_Show_Custom_Banner.count(), 0) << "unregistered on deactivation";
}

TEST(CrossPromotionTile, APickOfAGameWithoutAnIconStopsTheRotation) {
  AdsWorld a;
  // The names and links cover index 1, and it is also the one index with an icon, so a pick of
  // another number has nothing to draw.
  a->add_prefab_from_text("tile", R"({"objects": [{"name": "tile", "components": [
    {"type": "native_icon_ad", "server_games_off": true, "icon": {"ref": "tile/icon"},
     "game_name": {"ref": "tile/name"}, "game_images": [null, "promo_icon_1"],
     "game_names": ["", "One"], "games_links": ["", "https://a.example/1"]}],
    "children": [{"name": "icon", "components": [{"type": "Image"}]},
                 {"name": "name", "components": [{"type": "Text"}]}]}]})");
  eng::SceneObject* o = a->instantiate(a->prefab("tile"));
  auto* tile = o->get_component<native_icon_ad>();
  // Only game 1 has an icon: the rotation ends at the first other pick.
  int last = -1, changes = 0;
  for (int i = 0; i < 60; ++i) {
    a.g.seconds(2);
    // Counts the rounds in which the pick moved. A round that leaves rand as it was adds nothing,
    // so once the rotation has stopped the total can no longer reach 60.
    changes += tile->rand != last;
    last = tile->rand;
  }
  EXPECT_NE(tile->rand, 1) << "it stopped on a game without an icon";
  EXPECT_LT(changes, 60);
  a.http().set_network_available(false);
  // The tile is switched off and on because the network is checked on activation; it then switches
  // itself off again within that call.
  o->set_active(false);
  o->set_active(true);
  EXPECT_FALSE(o->active_self()) << "without network the tile hides";
}

TEST(MoreGames, EachShowingShowsTheNextPanel) {
  AdsWorld a;
  // The counter is static and outlives a world, so it is reset here for the first showing to be
  // panel p0.
  more_games::counter = 0;
  ASSERT_TRUE(a->add_scene_from_text(R"({"objects": [
    {"name": "p0"}, {"name": "p1"}, {"name": "p2"},
    {"name": "group", "components": [{"type": "more_games",
      "games_panels": [{"ref": "p0"}, {"ref": "p1"}, {"ref": "p2"}]}]}]})", "more"));
  // The second argument of find lets it return panels that are switched off, which is needed
  // because each one is asked for its active state. The name of the first active panel is
  // returned, or an empty string if there is none.
  auto shown = [&] {
    for (const char* p : {"p0", "p1", "p2"})
      if (a->find(p, true)->active_self()) return std::string(p);
    return std::string();
  };
  EXPECT_EQ(shown(), "p0") << "on activation";
  a.g.frames(1);
  EXPECT_EQ(shown(), "p1") << "before the first frame";
  std::vector<std::string> later;
  eng::SceneObject* group = a->find("group", true);
  // Start-up has already used two showings, p0 on activation and p1 before the first frame. The
  // three showings here therefore give p2 and then wrap round to p0 and p1.
  for (int i = 0; i < 3; ++i) {
    group->set_active(false);
    group->set_active(true);
    later.push_back(shown());
  }
  EXPECT_EQ(later, (std::vector<std::string>{"p2", "p0", "p1"}));
}

TEST_F(Website, TheMoreGamesLinkIsFetchedIntoTheLinkTable) {
  if (!eng::registry::find("links")) GTEST_SKIP() << "no link table in this build";
  // The empty address switches the feed off, so the link table is the only download this test has
  // to follow.
  auto a = make("");
  auto* more = a->g->create_object("more")->add_component<remote_more_games>();
  a->g.frames(1);  // its own start-up fetch first, so the test's address is the one that counts
  // A known value is put in first, so that any change away from it marks the arrival of the
  // fetched link.
  ads::set_link("more_games_link1", "https://before.example/");
  more->url_prefix = server->url("/files/more/ng_");
  more->fetch();
  run_until(*a, [&] { return ads::link("more_games_link1") != "https://before.example/"; });
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the link begins with this text, whatever follows it.
  EXPECT_EQ(ads::link("more_games_link1").rfind("https://more.northgate.example/list", 0), 0u);
  // An answer that is not a secure web link is refused: no web link, or plain http.
  std::string good = ads::link("more_games_link1");
  for (const char* folder : {"/files/bad/ng_", "/files/plain/ng_"}) {
    // The log is emptied on each pass; otherwise the refusal from the first folder would end the
    // wait for the second at once.
    eng::logging::clear_capture();
    more->url_prefix = server->url(folder);
    more->fetch();
    run_until(*a, [&] { return eng::logging::captured_contains("is not a secure web link"); });
    EXPECT_TRUE(eng::logging::captured_contains("is not a secure web link")) << folder;
    // A refused answer leaves the last good link in the table and does not blank it.
    EXPECT_EQ(ads::link("more_games_link1"), good) << folder;
  }
  // A failed fetch is tried again after the next scene load.
  more->url_prefix = server->url("/status/404?");
  more->fetch();
  // can_fetch_url coming back to true is the sign that the failed fetch is over and another one is
  // allowed.
  run_until(*a, [&] { return more->can_fetch_url; });
  EXPECT_TRUE(more->can_fetch_url);
}

// In the game: the ads object fetches the link at start-up and the menu's
// MORE button opens it, also after the menu is made again; a failed fetch
// leaves the built-in catalogue link, with one line saying so.
TEST_F(Website, TheMenusMoreGamesButtonOpensTheFetchedLinkElseTheBuiltInOne) {
  if (!eng::registry::find("links")) GTEST_SKIP() << "no link table in this build";
  const std::string built_in = "https://play.google.com/store/apps/dev?id=5700313618786177705";
  for (bool served : {true, false}) {
    eng::logging::clear_capture();
    // Each pass has a world of its own, with the link address stored before the ads object exists,
    // because that object fetches the link at start-up.
    AdsWorld a(false, ":memory:", [&](eng::World& w) {
      w.settings().set_string("xpromo_more_games",
                              server->url(served ? "/files/more/ng_" : "/status/404?"));
      w.settings().set_int("language_selected", 1);
    });
    ASSERT_TRUE(a->load_scene_now("main_menu"));
    // The wait ends on either outcome: a link other than the built-in one, or the log line that
    // reports the failure.
    run_until(a, [&] {
      return ads::link("more_games_link1") != built_in ||
             eng::logging::captured_contains("more-games link not fetched");
    });
    // The second visit clicks a button made by the scene load at the end of the first, so a link
    // held only by the old menu object would not be enough.
    for (int visit = 0; visit < 2; ++visit) {
      a->find("Canvas/main_menu_panel/more_btn", true)->get_component<eng::Button>()->click();
      ASSERT_FALSE(a.http().opened_links().empty());
      const std::string opened = a.http().opened_links().back();
      if (served)
        EXPECT_EQ(opened.rfind("https://more.northgate.example/list", 0), 0u) << opened;
      else
        EXPECT_EQ(opened, built_in);
      ASSERT_TRUE(a->load_scene_now("main_menu"));  // the menu made again
      a.g.frames(2);
    }
    int lines = 0;
    for (const eng::LogLine& l : eng::logging::captured())
      lines += l.text.find("more-games link not fetched") != std::string::npos;
    // The two sides must agree: the failing pass has to log the line at least once, and the served
    // pass must not log it.
    EXPECT_EQ(lines > 0, !served) << "a failed fetch says so";
  }
}

}  // namespace
