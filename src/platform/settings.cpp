// settings.cpp - the SQLite backing of the settings store.
#include "platform/settings.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/log.h"

namespace eng {

namespace fs = std::filesystem;

// Folds the WAL into the main file from a second connection, so that the
// frame loop's writes never run a checkpoint themselves.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] { run(); });
  }
  ~Checkpointer() {
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }
  void poke() {
    {
      std::lock_guard<std::mutex> l(m_);
      poked_ = true;
    }
    cv_.notify_one();
  }

 private:
  void run() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return;
    }
    sqlite3_busy_timeout(db, 50);
    std::unique_lock<std::mutex> l(m_);
    while (!stop_) {
      cv_.wait_for(l, std::chrono::seconds(2), [this] { return stop_ || poked_; });
      poked_ = false;
      l.unlock();
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      l.lock();
    }
    l.unlock();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_close(db);
  }
  std::string path_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false, poked_ = false;
  std::thread thread_;
};

struct Settings::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::unique_ptr<Checkpointer> checkpointer;
  ~Db() {
    checkpointer.reset();
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (db) sqlite3_close(db);
  }
};

Settings::Settings(const std::string& path) : path_(path) { open(); }
Settings::~Settings() = default;

static bool exec(sqlite3* db, const char* sql, std::string* why) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    if (why) *why = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool Settings::try_open(std::string* why) {
  auto d = std::make_unique<Db>();
  bool memory = path_ == ":memory:";
  if (!memory) {
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }
  int rc = sqlite3_open_v2(path_.c_str(), &d->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    *why = sqlite3_errstr(rc);
    return false;
  }
  sqlite3_busy_timeout(d->db, 100);
  // quick_check reads every page: a damaged or foreign file fails here rather
  // than at some later write.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(d->db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
    *why = sqlite3_errmsg(d->db);
    return false;
  }
  rc = sqlite3_step(st);
  std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  if (rc != SQLITE_ROW) verdict = sqlite3_errmsg(d->db);
  sqlite3_finalize(st);
  if (verdict != "ok") {
    *why = verdict;
    return false;
  }
  if (!memory) {
    if (!exec(d->db, "PRAGMA journal_mode=WAL", why)) return false;
    // NORMAL in WAL mode: a committed write survives a crash of the process.
    if (!exec(d->db, "PRAGMA synchronous=NORMAL", why)) return false;
    if (!exec(d->db, "PRAGMA wal_autocheckpoint=0", why)) return false;
  }
  if (!exec(d->db,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
            "kind INTEGER NOT NULL, value) WITHOUT ROWID",
            why))
    return false;
  if (sqlite3_prepare_v2(d->db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?,?,?)", -1,
                         &d->upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(d->db, "DELETE FROM prefs WHERE key = ?", -1, &d->remove, nullptr) !=
          SQLITE_OK) {
    *why = sqlite3_errmsg(d->db);
    return false;
  }
  db_ = std::move(d);
  load_all();
  if (!memory) db_->checkpointer = std::make_unique<Checkpointer>(path_);
  return true;
}

void Settings::move_aside(const std::string& why) {
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&t));
  std::string aside = path_ + ".corrupt-" + stamp;
  std::error_code ec;
  // Never replace an earlier damaged copy: it may be the only one left of someone's progress.
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".corrupt-" + stamp + "-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec2;
    if (fs::exists(path_ + suffix, ec2)) fs::rename(path_ + suffix, aside + suffix, ec2);
  }
  if (ec)
    log_error("SETTINGS", "could not move {} aside: {}", path_, ec.message());
  else
    log_error("SETTINGS", "{} is not a readable settings database ({}); moved to {} and started afresh",
              path_, why, aside);
}

void Settings::open() {
  std::string why;
  if (try_open(&why)) return;
  if (path_ != ":memory:") {
    db_.reset();
    move_aside(why);
    if (try_open(&why)) return;
    log_error("SETTINGS", "cannot create {}: {}; settings will not be kept", path_, why);
  }
  degraded_ = true;
  path_ = ":memory:";
  db_.reset();
  try_open(&why);
}

void Settings::load_all() {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_->db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK)
    return;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    int kind = sqlite3_column_int(st, 1);
    if (kind == 1)
      values_[key] = sqlite3_column_int(st, 2);
    else if (kind == 2)
      values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
    else {
      const unsigned char* txt = sqlite3_column_text(st, 2);
      values_[key] = std::string(txt ? reinterpret_cast<const char*>(txt) : "");
    }
  }
  sqlite3_finalize(st);
}

void Settings::write(std::string_view key, const Stored& v) {
  values_[std::string(key)] = v;
  if (!db_) return;
  sqlite3_stmt* st = db_->upsert;
  sqlite3_reset(st);
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(st, 2, 1);
    sqlite3_bind_int(st, 3, *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    sqlite3_bind_int(st, 2, 2);
    sqlite3_bind_double(st, 3, *f);
  } else {
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_int(st, 2, 3);
    sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE)
    log_error("SETTINGS", "writing {} failed: {}", key, sqlite3_errmsg(db_->db));
  sqlite3_reset(st);
}

int Settings::get_int(std::string_view key, int def) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}
float Settings::get_float(std::string_view key, float def) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}
std::string Settings::get_string(std::string_view key, std::string_view def) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return std::string(def);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(def);
}
void Settings::set_int(std::string_view key, int v) { write(key, Stored(v)); }
void Settings::set_float(std::string_view key, float v) { write(key, Stored(v)); }
void Settings::set_string(std::string_view key, std::string_view v) {
  write(key, Stored(std::string(v)));
}
bool Settings::has_key(std::string_view key) const {
  return values_.count(std::string(key)) != 0;
}
Settings::Kind Settings::kind(std::string_view key) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return Kind::none;
  switch (it->second.index()) {
    case 0: return Kind::integer;
    case 1: return Kind::real;
    default: return Kind::text;
  }
}
void Settings::delete_key(std::string_view key) {
  values_.erase(std::string(key));
  if (!db_) return;
  sqlite3_reset(db_->remove);
  sqlite3_bind_text(db_->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_step(db_->remove);
  sqlite3_reset(db_->remove);
}
void Settings::delete_all() {
  values_.clear();
  if (db_) exec(db_->db, "DELETE FROM prefs", nullptr);
}
Settings::Group::Group(Settings& s) : s_(s) {
  if (s_.group_depth_++ == 0 && s_.db_) {
    std::string why;
    if (!exec(s_.db_->db, "BEGIN IMMEDIATE", &why)) log_error("SETTINGS", "cannot group writes: {}", why);
  }
}

Settings::Group::~Group() {
  if (--s_.group_depth_ == 0 && s_.db_ && !sqlite3_get_autocommit(s_.db_->db)) {
    std::string why;
    if (!exec(s_.db_->db, "COMMIT", &why)) log_error("SETTINGS", "committing grouped writes failed: {}", why);
  }
}

void Settings::save() {
  if (db_ && db_->checkpointer) db_->checkpointer->poke();
}

std::string default_data_folder() {
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = std::string(h) + "/.local/share";
  else
    base = ".";
  std::string dir = base + "/sniper";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

}  // namespace eng
