// get_data_from_server.cpp - the cross-promotion feed, icon sheet and pictures.
#include "ads/get_data_from_server.h"

#include <fmt/format.h>

#include "ads/ad_helpers.h"
#include "ads/cross_promotion_table.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"

// Downloads the cross-promotion data and holds it for the banner and interstitial classes, which
// reach it through find. awake sets up the account, sizes the lists and requests the feed; an
// accepted feed fills names and links and then starts the icon sheet and one interstitial picture.
// Each answer is stored in a callback, so readers may find empty entries and must skip them. Lists
// use index 0 for nothing: games are 1 to 16 and interstitial slots start at 1.
int Get_Data_From_Server::inst_counter = 0;
int Get_Data_From_Server::inst_random_no = 0;
int Get_Data_From_Server::native_random_no = 0;
int Get_Data_From_Server::native_counter = 0;

namespace {
const eng::Name k_ads_obj{"ads_obj"};
constexpr const char* k_web_link_setting = "xpromo_web_link";
constexpr int k_games = 16;
constexpr int k_slots = 5;
constexpr int k_icon = 128;  // pixels per icon of the sheet
// Sixteen icons in four columns make four rows, so a full sheet is 512 by 512 pixels.
constexpr int k_sheet_columns = 4;

bool id_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Empty fields are kept, so "a,,b" gives three tokens. parse_feed finds entries by position, and
// dropping one would shift all that follow.
std::vector<std::string> split(const std::string& body) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = body.find(',', start);
    out.push_back(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
}  // namespace

// Null when there is no ads object or it lacks this component; callers have to check.
Get_Data_From_Server* Get_Data_From_Server::find(eng::World& w) {
  eng::SceneObject* o = ads::find_ads_obj(w);
  return o ? o->get_component<Get_Data_From_Server>() : nullptr;
}

// Removes spaces and newlines, trims both ends to a lower-case letter or digit, then checks what
// is left. "com.a.b\r\n" gives "com.a.b", while "com.a/b" gives an empty string, which callers
// treat as no identifier.
std::string Get_Data_From_Server::clean_id(const std::string& token) {
  std::string s;
  for (char c : token)
    if (c != ' ' && c != '\n') s += c;
  size_t b = 0, e = s.size();
  while (b < e && !id_char(s[b])) ++b;
  while (e > b && !id_char(s[e - 1])) --e;
  // Inside, only what an application identifier holds: a token with any
  // other byte (a control character, '&', '#', '/') makes no store page.
  for (size_t i = b; i < e; ++i)
    if (!id_char(s[i]) && !(s[i] >= 'A' && s[i] <= 'Z') && s[i] != '.' && s[i] != '_') return {};
  return s.substr(b, e - b);
}

void Get_Data_From_Server::copy_games(std::vector<eng::Sprite>& images,
                                      std::vector<std::string>& names,
                                      std::vector<std::string>& links) const {
  images.resize(k_games + 1);
  names.resize(k_games + 1);
  links.resize(k_games + 1);
  // The size check covers a call before awake, when native_images is still empty and nothing is
  // copied.
  for (size_t k = 1; k <= k_games && k < native_images.size(); ++k) {
    // Without a downloaded picture the caller's own name and link stay as well, so one game's name
    // is not put beside another's icon.
    if (native_images[k].empty()) continue;
    images[k] = native_images[k];
    names[k] = native_names[k];
    links[k] = native_links[k];
  }
}

std::string Get_Data_From_Server::own_store_page() const { return ads::store_page(my_package_id); }

void Get_Data_From_Server::apply_account() {
  const CrossPromotionTable& t = cross_promotion_table(world());
  my_package_id = t.own_package_id;
  if (const CrossPromotionAccount* a = t.account(account_is)) {
    account_name_is = a->code;
    MyWebLink = a->website;
    account_nature_is = a->global ? account_type::global_account : account_type::local_account;
  } else {
    eng::log_warning("ADS", "no cross-promotion account {}; nothing is fetched", account_is);
  }
  // The setting overrides the account's website. With no such setting the current value is the
  // default and stays.
  MyWebLink = world().settings().get_string(k_web_link_setting, MyWebLink);
}

void Get_Data_From_Server::awake() {
  // Has to run first: download_feed below builds its address from MyWebLink and my_package_id.
  apply_account();
  object()->set_tag(k_ads_obj);
  world().dont_destroy_on_load(object());
  // The lists get their full size before any request starts, because the callbacks write by index
  // without checking most of them. assign also drops whatever the scene had stored here.
  native_links.assign(k_games + 1, {});
  native_names.assign(k_games + 1, {});
  native_images.assign(k_games + 1, {});
  inst_links.assign(k_slots + 1, {});
  top_new_games_links.assign(k_slots + 1, {});
  Inst_images.assign(k_slots + 1, {});
  // Three entries: the unused index 0 and the two slots that Custom_Interstitial can take over.
  Selected_Inst_images.assign(3, {});
  Selected_inst_links.assign(3, {});
  download_feed();
  inst_random_no = eng::rng().range(1, total_inst_ads + 1);
  native_random_no = 1;
}

std::string Get_Data_From_Server::feed_url() const {
  // No slash is added after MyWebLink, so the website has to end in one.
  return MyWebLink + my_package_id + "/compaign.html";
}

// ---------------------------------------------------------------- feed

void Get_Data_From_Server::download_feed() {
  const CrossPromotionTable& t = cross_promotion_table(world());
  const CrossPromotionAccount* a = t.account(account_is);
  // This address is only logged; the request below goes to feed_url.
  std::string links = (a ? t.server_of(*a) : std::string()) + my_package_id + "/links.html";
  eng::log_debug("============  DownloadNativeGameID   =======================  " + links);
  auto* web = world().system<eng::Http>();
  // No HTTP system, no website or a feed request still under way: nothing is sent.
  if (!web || MyWebLink.empty() || feed_pending()) return;
  eng::HttpOptions opt;
  opt.max_body_bytes = 64 * 1024;  // 16 pairs and 5 identifiers
  opt.content_types = {"text/html", "text/plain"};
  feed_ = web->get_text(feed_url(), [this](const eng::HttpRequest& r) {
    if (!r.ok()) return;
    if (!parse_feed(r.text())) {
      eng::log_warning("ADS", "{}: the answer is not the games feed; nothing is changed", r.url());
      return;
    }
    // Started only after a good feed, because the interstitial callback takes its link from
    // inst_links, which parse_feed has just filled.
    download_icon_sheet();
    download_inst_picture();
  }, opt, this);
}

bool Get_Data_From_Server::looks_like_feed(const std::string& body) {
  // Comma-separated words: no markup (a captive portal's login page is
  // HTML with status 200), and at least one identifier and name.
  if (body.find_first_of("<>") != std::string::npos || body.find(',') == std::string::npos) return false;
  // The first token must yield an identifier: "com.a.b,Game" passes, ",Game" does not.
  return !clean_id(body.substr(0, body.find(','))).empty();
}

bool Get_Data_From_Server::parse_feed(const std::string& body) {
  if (!looks_like_feed(body)) return false;
  std::vector<std::string> tokens = split(body);
  LinksGot = true;
  const int n = int(tokens.size());
  for (int k = 1; k <= k_games; ++k) {
    // Identifier and name alternate from the front: game 1 is tokens 0 and 1, game 16 is tokens 30
    // and 31. A pair cut short ends the loop.
    int at = 2 * (k - 1);
    if (at + 1 >= n) break;
    std::string id = clean_id(tokens[size_t(at)]);
    // A bad identifier skips only its own game; the later ones keep their numbers, which must
    // match their places on the icon sheet.
    if (id.empty()) continue;
    native_links[size_t(k)] = ads::store_page(id);
    native_names[size_t(k)] = tokens[size_t(at + 1)];
  }
  for (int s = 1; s <= k_slots && s <= n; ++s) {
    // The interstitial identifiers are counted from the end. In a full feed of 37 tokens, slot 1
    // is token 36 and slot 5 is token 32.
    std::string id = clean_id(tokens[size_t(n - s)]);
    if (id.empty()) continue;
    inst_links[size_t(s)] = top_new_games_links[size_t(s)] = ads::store_page(id);
  }
  return true;
}

// ---------------------------------------------------------------- icon sheet

void Get_Data_From_Server::download_icon_sheet() {
  auto* web = world().system<eng::Http>();
  // A finished request may be repeated, but one still running is not doubled.
  if (!web || MyWebLink.empty() || (sheet_ && !sheet_->is_done())) return;
  sheet_ = web->get_picture(MyWebLink + my_package_id + "/ads.jpg", [this](const eng::HttpRequest& r) {
    if (r.ok()) cut_icon_sheet(r.picture());
  }, {}, this);
}

void Get_Data_From_Server::cut_icon_sheet(const eng::PictureRef& sheet) {
  if (!sheet) return;
  for (int k = 1; k <= k_games; ++k) {
    // Icon 6 has row 1 and column 1, so in a 512-pixel-high sheet its region starts at x 128 and y
    // 512 - 256 = 256.
    int row = (k - 1) / k_sheet_columns, col = (k - 1) % k_sheet_columns;
    // Sprite regions count from the picture's bottom; rows from the top.
    int x = col * k_icon, y = sheet->height - (row + 1) * k_icon;
    // A sheet of 512 by 256 yields icons 1 to 8; for icon 9, y would be 256 - 384 = -128. Skipped
    // games keep the picture they had.
    if (x + k_icon > sheet->width || y < 0) continue;  // a small sheet holds fewer icons
    native_images[size_t(k)] = eng::Sprite::from_picture(
        sheet, eng::Rect(float(x), float(y), float(k_icon), float(k_icon)), {0.5f, 0.5f});
  }
  NativeIconGot = true;
  // Goes up once per sheet handled, not once per icon.
  ++NativeGamesDownloaded;
}

// ---------------------------------------------------------------- interstitial pictures

void Get_Data_From_Server::download_inst_picture() {
  auto* web = world().system<eng::Http>();
  if (!web || MyWebLink.empty() || (picture_ && !picture_->is_done())) return;
  int r = 0;
  // Draws from 1 to 5 until the number differs from the previous request's. It is remembered
  // before the answer arrives, so a picture that failed is not the next one asked for.
  do r = eng::rng().range(1, k_slots + 1);
  while (r == PreRandVal);
  PreRandVal = r;
  // This address leaves out my_package_id, unlike the feed and the icon sheet: the pictures lie
  // directly under the website. r is captured by value because the answer comes after this method
  // has returned.
  picture_ = web->get_picture(fmt::format("{}inst/{}.jpg", MyWebLink, r), [this, r](const eng::HttpRequest& q) {
    if (!q.ok()) {
      eng::log_debug(q.error());
      return;
    }
    // Only successful downloads count, so the first picture to arrive takes slot 1 whatever its
    // number r. The checks below drop pictures once a list is full: the third still goes to
    // Inst_images but no longer to the selected pair.
    ++inst_counter;
    size_t i = size_t(inst_counter);
    eng::Sprite pic = eng::Sprite::from_picture(q.picture());
    if (i < Inst_images.size()) Inst_images[i] = pic;
    if (i < Selected_Inst_images.size()) {
      Selected_Inst_images[i] = pic;
      // Picture numbers follow feed order while inst_links counts from the end, hence 6 - r.
      // Picture 1 takes inst_links[5], the first of the last five identifiers, and picture 5 takes
      // inst_links[1], the very last.
      Selected_inst_links[i] = inst_links[size_t(k_slots + 1 - r)];
    }
    InstIconGot = true;
    eng::log_debug(fmt::format(" -------------  {}        {}", inst_counter, r));
  }, {}, this);
}

// The three picture lists are not registered here, though the names and links that go with them
// are.
void Get_Data_From_Server::reflect(eng::ClassBuilder<Get_Data_From_Server>& c) {
  c.field("account_is", &Get_Data_From_Server::account_is)
      .field("account_nature_is", &Get_Data_From_Server::account_nature_is)
      .field("screen_type_is", &Get_Data_From_Server::screen_type_is)
      .field("account_name_is", &Get_Data_From_Server::account_name_is)
      .field("MyWebLink", &Get_Data_From_Server::MyWebLink)
      .field("my_package_id", &Get_Data_From_Server::my_package_id)
      .field("native_links", &Get_Data_From_Server::native_links)
      .field("native_names", &Get_Data_From_Server::native_names)
      .field("inst_links", &Get_Data_From_Server::inst_links)
      .field("top_new_games_links", &Get_Data_From_Server::top_new_games_links)
      .field("Selected_inst_links", &Get_Data_From_Server::Selected_inst_links)
      .static_field("inst_counter", &Get_Data_From_Server::inst_counter)
      .static_field("inst_random_no", &Get_Data_From_Server::inst_random_no)
      .static_field("native_random_no", &Get_Data_From_Server::native_random_no)
      .static_field("native_counter", &Get_Data_From_Server::native_counter)
      .field("PreRandVal", &Get_Data_From_Server::PreRandVal)
      .field("LinksGot", &Get_Data_From_Server::LinksGot)
      .field("NativeIconGot", &Get_Data_From_Server::NativeIconGot)
      .field("InstIconGot", &Get_Data_From_Server::InstIconGot)
      .field("NativeGamesDownloaded", &Get_Data_From_Server::NativeGamesDownloaded)
      .field("total_inst_ads", &Get_Data_From_Server::total_inst_ads)
      .field("total_native_ads", &Get_Data_From_Server::total_native_ads)
      .field("how_many_inst_games_have_to_fetch", &Get_Data_From_Server::how_many_inst_games_have_to_fetch)
      .field("how_many_native_games_have_to_fetch", &Get_Data_From_Server::how_many_native_games_have_to_fetch)
      .op("download_feed", &Get_Data_From_Server::download_feed)
      .op("download_icon_sheet", &Get_Data_From_Server::download_icon_sheet)
      .op("download_inst_picture", &Get_Data_From_Server::download_inst_picture);
}

ENG_REGISTER(Get_Data_From_Server);
