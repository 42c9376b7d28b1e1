// localization.h - the displayed language and its terms.
//
// Screens name their texts by term ("play", "not_enough_coins") and the
// service gives the text in the language now shown. The languages are listed
// in data/lang/languages.json, each with its own term table:
//   data/lang/languages.json   {"languages": [{"code": "en", "name": "English"}, ...]}
//   data/lang/en.json          {"terms": {"play": "PLAY", "settings": "SETTINGS", ...}}
// The first language listed is the fallback: a term missing from the shown
// language is taken from it, and a term missing there too shows as the term
// itself; each missing term is logged once ("LOCALIZATION: ..."). A missing or
// bad file is logged and leaves the language as it was.
//
// The shown language is kept in the stored settings (key "language_code"),
// so it holds across runs; a stored code that is no longer listed falls back
// to the first language.
//
// Scene side: a Localize component beside a Text keeps the label in the
// shown language (term in `Term`); a SetLanguage component gives buttons a
// way to switch the language ({"component": "SetLanguage",
// "operation": "set_language", "arg": "fr"}).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui.h"
#include "platform/world.h"

namespace eng {

class Localization final : public System {
 public:
  struct Language {
    std::string code;  // "en", "fr"...
    std::string name;  // its own name for itself ("Français")
  };
  static constexpr const char* kStoredKey = "language_code";

  // Reads the language list under data_dir/lang and shows the stored
  // language (or the first one). `settings` may be null (no persistence).
  Localization(std::string data_dir, Settings* settings);

  const std::vector<Language>& languages() const { return languages_; }
  const std::string& language() const { return current_; }
  // Shows `code`. False (and a log line) for a language that is not listed
  // or whose table cannot be read; the shown language then stays.
  bool set_language(std::string_view code);
  // The text of `term` in the shown language (see the fallbacks above).
  std::string translate(std::string_view term) const;
  bool has_term(std::string_view term) const;
  // Grows by one at every change of language, so labels know to refresh.
  uint32_t version() const { return version_; }

 private:
  using Table = std::unordered_map<std::string, std::string>;
  bool read_table(std::string_view code, Table& out) const;
  const Language* find(std::string_view code) const;

  std::string dir_;
  Settings* settings_;
  std::vector<Language> languages_;
  std::string current_;
  Table shown_, fallback_;
  uint32_t version_ = 0;
  mutable std::unordered_set<std::string> reported_;
};

// Keeps the Text on its object in the shown language.
class Localize : public Behaviour {
 public:
  std::string Term;  // empty: the label is left alone

  void on_enable() override { refresh(); }
  void late_update() override;
  // Switches the label to another term and shows it at once.
  void set_term(std::string term);
  void refresh();

  static void reflect(ClassBuilder<Localize>& c);

 private:
  uint32_t shown_version_ = 0;
};

// A scene handle on the service for buttons.
class SetLanguage : public Behaviour {
 public:
  void set_language(std::string code);

  static void reflect(ClassBuilder<SetLanguage>& c);
};

}  // namespace eng
