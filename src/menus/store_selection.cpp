// store_selection.cpp - counts, purchases, and leaving the store in the menu or a mission.
#include "menus/store_selection.h"

#include <nlohmann/json.hpp>

#include <string_view>

#include "menus/menu_common.h"
#include "menus/purchase_meta.h"
#include "mission/game_manager.h"
#include "platform/log.h"
#include "startup/stored_keys.h"

namespace {
// Sells item packs for stored coins and handles leaving the store, in the menu or over a mission.
// start and on_enable set is_game_play from the presence of a Player object, and that flag steers
// freezing, refreshing and leaving. The settings hold the real coins and counts; the total fields
// are copies that refresh_counts reloads. A pack button goes through buy_pack, which ends in a
// sale or in nec_panel, while play_btn_pressed and back_pressed start, restart or resume. Mission
// objects are found by tag and mostly driven by messages or by names looked up at run time.
const eng::Name k_ads_obj{"ads_obj"};
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_Player{"Player"};
const eng::Name k_gun{"gun"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_store_item_controller{"store_item_controller"};
const eng::Name k_Click{"Click"};
const eng::Name k_buy{"buy"};
const eng::Name k_set_prev_panel{"set_prev_panel"};
const eng::Name k_calculate_variable_values{"calculate_variable_values"};
const eng::Name k_update_rocket{"update_rocket"};
const eng::Name k_zoom_pressed{"zoom_pressed"};
const eng::Name k_is_scope_active{"is_scope_active"};
const eng::Name k_hud_canvas{"hud_canvas"};
constexpr const char* k_mission_scene = "assult_scene";

// A field of a behaviour of another subsystem, read by name as data.
nlohmann::json field_of(const eng::Behaviour& b, eng::Name name) {
  // Stays null when the class has no such field, so a caller's test for true or for a string fails
  // without a special case.
  nlohmann::json out;
  if (const eng::FieldInfo* f = b.class_info().field(name)) f->write(*f, &b, out);
  return out;
}

// Looks the class up by its registered name, so its header is not needed here; a null object or
// unregistered class gives null.
eng::Behaviour* component_named(const eng::SceneObject* o, const char* cls) {
  const eng::ClassInfo* ci = eng::registry::find(cls);
  return o && ci ? o->get_component(*ci) : nullptr;
}
}  // namespace

void store_selection::start() {
  ads_obj = world().find_with_tag(k_ads_obj);
  CameraMain = world().find_with_tag(k_MainCamera);
  eng::Settings& s = world().settings();
  // Missing keys get their first values here, before refresh_counts below reads them without a
  // default; values already stored are kept.
  menu::stored_int(s, keys::total_coins, 10);
  menu::stored_int(s, keys::air_strike_count, 4);
  menu::stored_int(s, keys::medic_pack_count, 2);
  menu::stored_int(s, keys::rocket_count, 2);
  menu::stored_int(s, keys::rate_us_pressed, 0);
  is_game_play = world().find_with_tag(k_Player) != nullptr;
  refresh_counts();
  if (is_game_play) world().set_time_scale(0);
}

void store_selection::on_enable() {
  // Set before refresh_counts, which tells the mission's item controller to recalculate only when
  // this flag is true.
  is_game_play = world().find_with_tag(k_Player) != nullptr;
  if (is_game_play) world().set_time_scale(0);
  refresh_counts();
  item_clicked(1);
}

void store_selection::on_disable() {
  // In a mission the time scale is left alone, so the game stays frozen while nec_panel replaces
  // the store; back_pressed sets it to 1 itself.
  if (!is_game_play) world().set_time_scale(1);
}

void store_selection::refresh_counts() {
  eng::Settings& s = world().settings();
  total_coins = s.get_int(keys::total_coins);
  total_medi_pack = s.get_int(keys::medic_pack_count);
  total_air_strike_pack = s.get_int(keys::air_strike_count);
  total_rocket_pack = s.get_int(keys::rocket_count);
  menu::refresh_value_displays(world());
  if (is_game_play)
    if (eng::SceneObject* items = world().find_with_tag(k_store_item_controller))
      world().send_message(items, k_calculate_variable_values, {}, false);
}

void store_selection::item_clicked(int no) {
  // Button and page share an index counted from 0, so the 1 passed by on_enable opens the second
  // page.
  menu::show_only(item_btn, no);
  menu::show_only(item_panel, no);
}

void store_selection::sound(eng::Name what) {
  // Looked up on demand when empty, so a sound does not depend on start having run; without a
  // camera nothing plays.
  if (!CameraMain) CameraMain = world().find_with_tag(k_MainCamera);
  if (CameraMain) world().send_message(CameraMain.get(), what, {}, false);
}

// ---------------------------------------------------------------- buying

void store_selection::buy_pack(eng::SceneObject* pack_button, const char* key) {
  auto* meta = pack_button ? pack_button->get_component<purchase_meta>() : nullptr;
  if (!meta) {
    eng::log_warning("MENU", "a pack button has no purchase_meta; nothing bought");
    return;
  }
  // Read again from the settings, so the check does not rest on the copy made when the store
  // opened.
  total_coins = world().settings().get_int(keys::total_coins);
  if (total_coins < meta->price) {
    menu::show(nec_panel, true);
    // Sent once the panel is shown, as a hidden one takes no messages; it names this store as the
    // panel to return to.
    if (nec_panel) world().send_message(nec_panel.get(), k_set_prev_panel, eng::Value(object()), false);
    object()->set_active(false);
    sound(k_Click);
    return;
  }
  eng::Settings& s = world().settings();
  {
    // The coins and the items change together, or not at all after a crash.
    // The count is read as stored: an item paid by a video since the store
    // opened is kept.
    eng::Settings::Group purchase(s);
    // With 500 coins, a price of 200 and 5 items, 300 coins remain and a count of 2 becomes 7.
    s.set_int(keys::total_coins, total_coins - meta->price);
    s.set_int(key, s.get_int(key) + meta->number_of_items);
  }
  // Runs after the group's scope has closed; total_coins still holds the amount before the
  // purchase until this reloads it.
  refresh_counts();
  // In a mission the launcher takes its reserve (and the HUD its count) from
  // the stored rockets, as after the out-of-rockets offer.
  if (is_game_play && std::string_view(key) == keys::rocket_count)
    if (eng::SceneObject* gun = world().find_with_tag(k_gun))
      world().send_message(gun, k_update_rocket, {}, false);
  sound(k_buy);
}

void store_selection::buy_medic_pack(eng::SceneObject* pack_button) {
  buy_pack(pack_button, keys::medic_pack_count);
}

void store_selection::buy_air_strike_pack(eng::SceneObject* pack_button) {
  buy_pack(pack_button, keys::air_strike_count);
}

void store_selection::buy_rocket_pack(eng::SceneObject* pack_button) {
  buy_pack(pack_button, keys::rocket_count);
}

// ---------------------------------------------------------------- leaving

bool store_selection::mission_over() const {
  // Without the GUI object or its GameManager the mission counts as still running, so
  // play_btn_pressed takes the back path.
  eng::SceneObject* gui = world().find_with_tag(k_ingamegui);
  GameManager* gm = gui ? gui->get_component<GameManager>() : nullptr;
  return gm && gm->game_end_called;
}

void store_selection::play_btn_pressed() {
  if (!is_game_play) {
    menu::load_through(world(), loading_panel, k_mission_scene);
    object()->set_active(false);
  } else if (mission_over()) {
    object()->set_active(false);
    menu::load_through(world(), loading_panel, nullptr);
  } else {
    // A running mission goes on, as from the back button: the HUD the store
    // hid comes back and the game runs again (the panel it was opened from
    // has no control of its own to resume it).
    back_pressed();
    // back_pressed has already played the click; going on would play it twice.
    return;
  }
  sound(k_Click);
}

void store_selection::leave_scope() {
  eng::SceneObject* gun_obj = world().find_with_tag(k_gun);
  eng::Behaviour* gun = component_named(gun_obj, "Gun");
  if (!gun) return;
  // A null or non-boolean value does not equal true, so a missing field counts as not scoped.
  if (field_of(*gun, k_is_scope_active) == true) {
    // The input controller is looked for on the gun's topmost ancestor, so climb until no parent
    // is left.
    eng::SceneObject* root = gun_obj;
    while (root->parent()) root = root->parent();
    if (eng::Behaviour* input = component_named(root, "FPSInputController")) world().call(input, k_zoom_pressed);
  }
  // The field is used only when it comes out as a string, which then serves as the name to find
  // the canvas by.
  const nlohmann::json hud = field_of(*gun, k_hud_canvas);
  if (hud.is_string())
    if (eng::SceneObject* canvas = world().find(hud.get<std::string>(), true)) canvas->set_active(true);
}

void store_selection::back_pressed() {
  if (is_game_play) {
    leave_scope();
    world().set_time_scale(1);
    menu::show(InGamePanel, true);
  } else {
    // With no panel set, the store simply closes.
    menu::show(prev_panel, true);
  }
  object()->set_active(false);
  sound(k_Click);
}

// Unlike set_prev_panel this also closes the store, without showing the panel or playing a click.
void store_selection::prev_panel_store(eng::SceneObject* panel) {
  prev_panel = panel;
  object()->set_active(false);
}

void store_selection::open_nec_panel() {
  if (!menu::showing(nec_panel)) menu::show(nec_panel, true);
}

void store_selection::reflect(eng::ClassBuilder<store_selection>& c) {
  // Messages reach the operations by these names: not_enough_coins sends "set_prev_panel" with no
  // receiver required, so a rename here would break that link without a compile error.
  c.field("item_btn", &store_selection::item_btn)
      .field("item_panel", &store_selection::item_panel)
      .field("InGamePanel", &store_selection::InGamePanel)
      .field("LevelSelectionPanel", &store_selection::LevelSelectionPanel)
      .field("main_menu_panel", &store_selection::main_menu_panel)
      .field("nec_panel", &store_selection::nec_panel)
      .field("loading_panel", &store_selection::loading_panel)
      .field("is_game_play", &store_selection::is_game_play)
      .field("total_coins", &store_selection::total_coins)
      .field("total_medi_pack", &store_selection::total_medi_pack)
      .field("total_air_strike_pack", &store_selection::total_air_strike_pack)
      .field("total_rocket_pack", &store_selection::total_rocket_pack)
      .field("prev_panel", &store_selection::prev_panel)
      .field("CameraMain", &store_selection::CameraMain)
      .field("panel_to_activate", &store_selection::panel_to_activate)
      .field("ads_obj", &store_selection::ads_obj)
      .op("item_clicked", &store_selection::item_clicked)
      .op("set_prev_panel", &store_selection::set_prev_panel)
      .op("prev_panel_store", &store_selection::prev_panel_store)
      .op("buy_medic_pack", &store_selection::buy_medic_pack)
      .op("buy_rocket_pack", &store_selection::buy_rocket_pack)
      .op("buy_air_strike_pack", &store_selection::buy_air_strike_pack)
      .op("pack_pressed", &store_selection::pack_pressed)
      .op("play_btn_pressed", &store_selection::play_btn_pressed)
      .op("back_pressed", &store_selection::back_pressed)
      .op("open_nec_panel", &store_selection::open_nec_panel)
      .op("Show_Banner", &store_selection::Show_Banner)
      .op("Hide_Banner", &store_selection::Hide_Banner)
      .op("refresh_counts", &store_selection::refresh_counts);
}

ENG_REGISTER(store_selection);
