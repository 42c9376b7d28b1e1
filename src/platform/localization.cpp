// localization.cpp - language list, term tables and the labels that follow them.
#include "platform/localization.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace eng {

namespace {
// The parsed file, or null with a log line naming it.
bool read_json(const std::string& p, Json& out) {
  std::string text, err;
  // A failed read returns with `out` untouched; it still reads as null because both callers pass a
  // fresh Json.
  if (!content::read(p, text)) {
    log_warning("LOCALIZATION", "{}: missing", p);
    return false;
  }
  if (!parse_json(text, out, err)) {
    log_warning("LOCALIZATION", "{}: not valid JSON: {}", p, err);
    return false;
  }
  return true;
}
}  // namespace

// Loads the first listed language as the fallback table, then tries the stored one. If that fails,
// the first language is shown without being written to the settings, so the stored code stays
// there until a later set_language succeeds.
Localization::Localization(std::string data_dir, Settings* settings)
    : dir_(std::move(data_dir)), settings_(settings) {
  Json list;
  // contains() is false for anything but an object, so it must come before list["languages"],
  // which throws on a top-level array.
  if (read_json(content::path(dir_, "lang/languages.json"), list) && list.contains("languages") &&
      list["languages"].is_array()) {
    for (const Json& l : list["languages"]) {
      if (!l.is_object() || !l.contains("code") || !l["code"].is_string()) continue;
      const Json* name = l.contains("name") && l["name"].is_string() ? &l["name"] : &l["code"];
      languages_.push_back({l["code"].get<std::string>(), name->get<std::string>()});
    }
  }
  if (languages_.empty()) {
    log_warning("LOCALIZATION", "no languages listed; texts show their terms");
    return;
  }
  read_table(languages_.front().code, fallback_);
  std::string wanted = settings_ ? settings_->get_string(kStoredKey) : std::string();
  // find() runs first so that a stored code no longer listed falls back without set_language's
  // warning.
  if (wanted.empty() || !find(wanted) || !set_language(wanted)) {
    current_ = languages_.front().code;
    shown_ = fallback_;
  }
}

const Localization::Language* Localization::find(std::string_view code) const {
  for (const Language& l : languages_)
    if (l.code == code) return &l;
  return nullptr;
}

bool Localization::read_table(std::string_view code, Table& out) const {
  Json j;
  // Codes are checked against the list, so a code never names another path.
  if (!read_json(content::path(dir_, "lang/" + std::string(code) + ".json"), j)) return false;
  if (!j.contains("terms") || !j["terms"].is_object()) {
    log_warning("LOCALIZATION", "{}.json has no \"terms\" object", code);
    return false;
  }
  // Filled aside and moved out at the end, so a failure leaves `out` as it was. Terms whose value
  // is not a string are skipped and count as missing.
  Table t;
  for (auto it = j["terms"].begin(); it != j["terms"].end(); ++it)
    if (it.value().is_string()) t[it.key()] = it.value().get<std::string>();
  out = std::move(t);
  return true;
}

bool Localization::set_language(std::string_view code) {
  if (!find(code)) {
    log_warning("LOCALIZATION", "\"{}\" is not a listed language", code);
    return false;
  }
  Table t;
  if (!read_table(code, t)) return false;
  shown_ = std::move(t);
  current_ = std::string(code);
  // Grows even when the same code is set again, which also rereads its table; labels refresh on
  // their next late_update.
  ++version_;
  reported_.clear();
  // Written only when different, so the constructor's call with the stored code does not write it
  // back.
  if (settings_ && settings_->get_string(kStoredKey) != current_) settings_->set_string(kStoredKey, current_);
  return true;
}

bool Localization::has_term(std::string_view term) const {
  std::string k(term);
  return shown_.count(k) || fallback_.count(k);
}

std::string Localization::translate(std::string_view term) const {
  std::string k(term);
  if (auto it = shown_.find(k); it != shown_.end()) return it->second;
  // insert().second is true only the first time. With "fr" shown and "play" only in the fallback
  // "en" table, the first call logs and every call returns "PLAY".
  if (reported_.insert(k).second) log_debug("LOCALIZATION", "no term \"{}\" in {}", k, current_);
  if (auto it = fallback_.find(k); it != fallback_.end()) return it->second;
  return k;
}

// ---------------------------------------------------------------- Localize

void Localize::refresh() {
  auto* loc = world().system<Localization>();
  if (!loc || Term.empty()) return;
  // Noted before looking for a Text, so an object without one does not retry every frame.
  shown_version_ = loc->version();
  if (Text* t = get_component<Text>()) t->set_text(loc->translate(Term));
}

void Localize::late_update() {
  auto* loc = world().system<Localization>();
  if (loc && loc->version() != shown_version_) refresh();
}

void Localize::set_term(std::string term) {
  Term = std::move(term);
  // A new term does not change the service's version, so late_update alone would not show it.
  refresh();
}

void Localize::reflect(ClassBuilder<Localize>& c) {
  c.field("Term", &Localize::Term).op("set_term", &Localize::set_term).op("refresh", &Localize::refresh);
}

void SetLanguage::set_language(std::string code) {
  // The result is dropped: on failure the service logs and keeps the shown language.
  if (auto* loc = world().system<Localization>()) loc->set_language(code);
}

void SetLanguage::reflect(ClassBuilder<SetLanguage>& c) {
  c.op("set_language", &SetLanguage::set_language);
}

ENG_REGISTER(Localize);
ENG_REGISTER(SetLanguage);

static ServiceInstaller localization_installer{"localization", 35, [](World& w, const ServiceOptions&) {
  // The service keeps this bare settings pointer, so the settings must outlive its last
  // set_language call.
  w.add_system(std::make_unique<Localization>(w.config().data_dir, &w.settings()));
}};

}  // namespace eng
