// settings.h - the persistent key-value store: the game's whole saved state.
//
// Typed values (int, float, string), one row per key in an SQLite database in
// WAL mode. Every set_* is its own transaction, written through before it
// returns, so a crash of the game loses nothing that was set; reads come from
// an in-memory copy. WAL checkpoints run on a background thread so that no
// write waits for one. ":memory:" gives a private in-memory store (tests).
//
// Reading a key of another type returns the caller's default, as reading a
// missing key does; nothing validates stored values. A database file that is
// not readable as one is moved aside (name + ".corrupt-<time>") with an error
// line, and a fresh store is started in its place.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace eng {

class Settings {
 public:
  explicit Settings(const std::string& path = ":memory:");
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  int get_int(std::string_view key, int def = 0) const;
  float get_float(std::string_view key, float def = 0.f) const;
  std::string get_string(std::string_view key, std::string_view def = {}) const;
  void set_int(std::string_view key, int v);
  void set_float(std::string_view key, float v);
  void set_string(std::string_view key, std::string_view v);
  bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);
  void delete_all();
  // Writes are already durable; this asks the background thread to fold the
  // log into the main file soon.
  void save();

  // Groups the writes made while it lives into one transaction, so a crash
  // keeps either all of them or none (a purchase: the coins taken and the
  // item given). Reads see the new values at once. Groups may nest; the
  // outermost one commits when it ends.
  class Group {
   public:
    explicit Group(Settings& s);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

   private:
    Settings& s_;
  };

  enum class Kind { none, integer, real, text };
  Kind kind(std::string_view key) const;
  const std::string& path() const { return path_; }
  // True when the store fell back to memory because its file could not be used.
  bool degraded() const { return degraded_; }
  // Number of keys held.
  size_t size() const { return values_.size(); }

  using Stored = std::variant<int, float, std::string>;
  const std::unordered_map<std::string, Stored>& all() const { return values_; }

 private:
  void open();
  bool try_open(std::string* why);
  void move_aside(const std::string& why);
  void load_all();
  void write(std::string_view key, const Stored& v);

  struct Db;
  std::unique_ptr<Db> db_;
  std::string path_;
  std::unordered_map<std::string, Stored> values_;
  bool degraded_ = false;
  int group_depth_ = 0;
};

// The user's data folder for the settings file: $XDG_DATA_HOME/sniper or
// ~/.local/share/sniper (created if missing).
std::string default_data_folder();

}  // namespace eng
