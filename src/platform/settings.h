// settings.h - the persistent key-value store: the game's whole saved state.
//
// Typed values (int, float, string), one row per key in an SQLite database in
// WAL mode. Every set_* is its own transaction, written through before it
// returns, so a crash of the game loses nothing that was set; reads come from
// an in-memory copy. WAL checkpoints run on a background thread so that no
// write waits for one. ":memory:" gives a private in-memory store (tests).
//
// Reading a key of another type returns the caller's default, as reading a
// missing key does; nothing validates stored values. A row the store cannot
// read (a NULL key, an unknown kind) is skipped with a log line.
//
// Only a file SQLite itself reports as damaged or not a database is moved
// aside (name + ".corrupt-<time>", byte for byte as it was found, checked
// before anything opens it for writing) and a fresh store started; a log
// file (-wal) that does not fit the database is moved aside the same way and
// the database kept. Everything else that stops a write (a full disk, a lock
// held by another program, a read-only file or folder, an I/O error) is
// passing: the values stay in memory, `unsaved()` says so (the game shows a
// notice), and the writes are tried again with a growing back-off (from
// every later write and from retry(), which the World calls each frame).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;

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
  // True while some values are held only in memory because the file cannot
  // be written right now (or could not be opened at all).
  bool unsaved() const { return degraded_ || !pending_.empty() || clear_pending_; }
  // Writes what is held in memory once the back-off allows (or at once with
  // `now`); cheap when nothing waits.
  void retry(bool now = false);
  // The back-off clock, for tests: seconds between attempts start here.
  static constexpr double kFirstRetry = 0.5, kLastRetry = 30;
  // Number of keys held.
  size_t size() const { return values_.size(); }

  using Stored = std::variant<int, float, std::string>;
  const std::unordered_map<std::string, Stored>& all() const { return values_; }

 private:
  enum class Open { ok, corrupt, passing };
  void open();
  Open check_file(std::string* why);
  Open try_open(std::string* why);
  std::string aside_name() const;
  void move_aside(const std::string& why);
  void move_log_aside(const std::string& why);
  void load_all(sqlite3* db, std::unordered_map<std::string, Stored>& into);
  void write(std::string_view key, const Stored& v);
  void hold(std::string_view key, const Stored* v);
  void cannot_write(const char* what, int rc);
  bool flush_pending();

  struct Db;
  std::unique_ptr<Db> db_;
  std::string path_;
  std::unordered_map<std::string, Stored> values_;
  bool degraded_ = false;
  int group_depth_ = 0;
  // Values waiting to be written (a null value: a deleted key), and whether a
  // delete_all waits before them.
  std::unordered_map<std::string, std::unique_ptr<Stored>> pending_;
  std::vector<std::string> group_keys_;  // written inside the open group
  bool clear_pending_ = false;
  bool told_ = false;  // the "cannot save" line is logged once until saving works again
  double next_try_ = 0, backoff_ = kFirstRetry;
};

// The user's data folder for the settings file: $XDG_DATA_HOME/sniper or
// ~/.local/share/sniper (created if missing).
std::string default_data_folder();

}  // namespace eng
