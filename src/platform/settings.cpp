// settings.cpp - the SQLite backing of the settings store.
#include "platform/settings.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "platform/log.h"

namespace eng {


// Folds the WAL into the main file from a second connection, so that the
// frame loop's writes never run a checkpoint themselves.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path) : path_(std::move(path)) {
    // Started in the body, once the mutex, the condition variable and the flags exist, because
    // run() uses them at once.
    thread_ = std::thread([this] { run(); });
  }
  // Setting stop_ under the mutex means the waiting thread cannot miss it between its test and its
  // sleep. The join then lasts until run() has made its last checkpoint and closed its connection.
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
      // SQLite can hand back a handle even when the open fails, so it is closed here too.
      sqlite3_close(db);
      return;
    }
    sqlite3_busy_timeout(db, 50);
    std::unique_lock<std::mutex> l(m_);
    while (!stop_) {
      // Wakes on a stop, on a poke, or after two seconds, and checkpoints in each case, so the log
      // is folded in even if save() is not called.
      cv_.wait_for(l, std::chrono::seconds(2), [this] { return stop_ || poked_; });
      // Cleared before the lock is released: a poke that arrives during the checkpoint stays set
      // and causes another pass without a wait.
      poked_ = false;
      // The checkpoint runs unlocked so that poke(), called from save(), does not wait for the
      // disk.
      l.unlock();
      // A passive checkpoint copies the pages it can without waiting for readers or writers, so it
      // does not hold up the main connection.
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      l.lock();
    }
    l.unlock();
    // One last pass picks up what was committed since the loop's latest checkpoint.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_close(db);
  }
  std::string path_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false, poked_ = false;
  std::thread thread_;
};

// Owns the main connection and what hangs on it. The order in the destructor matters: the
// background thread is joined first, so its connection is gone, and the statements are finalized
// before the close, because sqlite3_close refuses a connection that still has statements.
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

// Runs one or more statements whose rows are not wanted. On failure `why` gets SQLite's message
// and `code` the result code; either may be null.
static bool exec(sqlite3* db, const char* sql, std::string* why, int* code = nullptr) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (code) *code = rc;
  if (rc != SQLITE_OK) {
    if (why) *why = err ? err : sqlite3_errstr(rc);
    // The message is allocated by SQLite and has to go back through its own free, which accepts
    // null.
    sqlite3_free(err);
    return false;
  }
  return true;
}

// What SQLite says about a database file: damaged or foreign (move it aside),
// or something that passes (a lock, a full disk, a read-only file, I/O).
static bool is_damage(int rc) {
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, which is SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

static double now_seconds() {
  using namespace std::chrono;
  // A steady clock keeps the back-off right when the user or the system changes the time of day.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Runs quick_check (which reads every page) on an open connection.
static Settings::Stored quick_check(sqlite3* db, int* rc_out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  std::string verdict;
  // A sound database gives the single row "ok"; otherwise the first row names a problem, and that
  // one is enough to call the file corrupt.
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    verdict = t ? reinterpret_cast<const char*>(t) : "";
    rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
  } else {
    // No row came back, so the prepare or the step failed. Code and message are read before the
    // finalize below, while they still describe that failure.
    rc = sqlite3_extended_errcode(db);
    verdict = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  *rc_out = rc;
  return verdict;
}

// Whether the database opened so has the store's table.
static bool has_prefs(const std::string& name, int flags) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &st,
                           nullptr) == SQLITE_OK)
      found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return found;
}

// Reads the file as it is on disk, ignoring any log beside it and taking no
// lock (SQLite's immutable mode): nothing can be written through it.
Settings::Open Settings::check_file(std::string* why) {
  // With nothing in the file there is nothing to check; try_open() creates or fills it.
  if (user_files::size(path_) <= 0) return Open::ok;
  // Takes the result of an open and, if that went well, goes on to quick_check, so both
  // connections below are judged the same way. It returns the final code and leaves the reason in
  // `why`.
  auto verdict = [&](sqlite3* db, int rc) {
    if (rc == SQLITE_OK) {
      Stored v = quick_check(db, &rc);
      if (rc != SQLITE_OK) *why = std::get<std::string>(v);
    } else {
      *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    return rc;
  };
  std::string uri = "file:" + path_ + "?immutable=1";
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  rc = verdict(db, rc);
  sqlite3_close(db);
  if (rc != SQLITE_OK) return is_damage(rc) ? Open::corrupt : Open::passing;
  // The file is sound on its own. A log beside it is read through a
  // read-only connection (which never folds it into the file): one that
  // makes the database unreadable came from elsewhere, and goes aside.
  if (user_files::size(path_ + "-wal") > 0) {
    // Remembers whether the file has the table without its log. A file that has no prefs table yet
    // must not have its log blamed for that.
    bool ours_alone = has_prefs(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    db = nullptr;
    rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    rc = verdict(db, rc);
    sqlite3_close(db);
    // A log from another database can be whole in itself: it then replaces
    // every page, and the store's own table is gone from the view through it.
    if (rc == SQLITE_OK && ours_alone && !has_prefs(path_, SQLITE_OPEN_READONLY)) {
      rc = SQLITE_CORRUPT;
      *why = "the log holds another database";
    }
    // Only damage moves the log. A lock or I/O error met here is dropped, since the file itself
    // passed, and try_open() will meet it again if it lasts.
    if (is_damage(rc)) move_log_aside(*why);
    why->clear();
  }
  return Open::ok;
}

// Builds the whole connection in a local Db and hands it to db_ only after the last step. An early
// return destroys the local one, which closes the connection and leaves db_ as it was.
Settings::Open Settings::try_open(std::string* why) {
  auto d = std::make_unique<Db>();
  bool memory = path_ == ":memory:";
  if (!memory) {
    std::string parent = user_files::parent(path_);
    if (!parent.empty()) user_files::make_folder(parent);
  }
  auto fail = [&](int rc) {
    // A message already set by exec() is kept; otherwise the connection's own is used, or the
    // general text for the code when there is no connection.
    if (why->empty()) *why = d->db ? sqlite3_errmsg(d->db) : sqlite3_errstr(rc);
    return is_damage(rc) ? Open::corrupt : Open::passing;
  };
  // NOMUTEX leaves out SQLite's own locking of this connection, so one thread at a time may use
  // the store. The Checkpointer keeps to a connection of its own for that reason.
  int rc = sqlite3_open_v2(path_.c_str(), &d->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  // Bounds how long a call waits for another program's lock, in milliseconds, before it fails and
  // the write is held in memory.
  sqlite3_busy_timeout(d->db, 100);
  sqlite3_extended_result_codes(d->db, 1);
  // SQLite may open a file read-only without an error although writing was asked for, so the mode
  // is checked separately.
  if (sqlite3_db_readonly(d->db, "main") == 1) {
    *why = "the file is read-only";
    return Open::passing;
  }
  if (!memory) {
    if (!exec(d->db, "PRAGMA journal_mode=WAL", why, &rc)) return fail(rc);
    // NORMAL in WAL mode: a committed write survives a crash of the process.
    if (!exec(d->db, "PRAGMA synchronous=NORMAL", why, &rc)) return fail(rc);
    // Stops commits from running a checkpoint once the log has grown; the Checkpointer does that
    // work instead.
    if (!exec(d->db, "PRAGMA wal_autocheckpoint=0", why, &rc)) return fail(rc);
  }
  if (!exec(d->db,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
            "kind INTEGER NOT NULL, value) WITHOUT ROWID",
            why, &rc))
    return fail(rc);
  // A write taken back proves the file takes writes (a read-only header or
  // folder shows here rather than at the first purchase).
  if (!exec(d->db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES(' probe', 1, 0)", why, &rc)) {
    // A failed INSERT leaves the transaction begun before it open, so it is ended here; if BEGIN
    // itself failed, this does nothing.
    exec(d->db, "ROLLBACK", nullptr);
    return fail(rc);
  }
  exec(d->db, "ROLLBACK", nullptr);
  rc = sqlite3_prepare_v2(d->db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?,?,?)", -1,
                          &d->upsert, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(d->db, "DELETE FROM prefs WHERE key = ?", -1, &d->remove, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  db_ = std::move(d);
  // Started last, because its own open does not ask for the file to be created and so needs it to
  // exist by now.
  if (!memory) db_->checkpointer = std::make_unique<Checkpointer>(path_);
  return Open::ok;
}

std::string Settings::aside_name() const {
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&t));
  // The stamp is in UTC and counts whole seconds. If the name is taken, the loop below adds -2,
  // then -3, until neither a file nor a log has it.
  std::string aside = path_ + ".corrupt-" + stamp;
  // Never replace an earlier damaged copy: it may be the only one left of someone's progress.
  for (int n = 2; user_files::exists(aside) || user_files::exists(aside + "-wal"); ++n)
    aside = path_ + ".corrupt-" + stamp + "-" + std::to_string(n);
  return aside;
}

void Settings::move_aside(const std::string& why) {
  std::string aside = aside_name();
  std::string why_not;
  bool moved = user_files::rename(path_, aside, &why_not);
  // The log and its index follow under the matching new name, so the copy keeps the commits not
  // yet folded into it and the fresh store does not pick up an old log.
  for (const char* suffix : {"-wal", "-shm"})
    if (user_files::exists(path_ + suffix)) user_files::rename(path_ + suffix, aside + suffix);
  if (!moved)
    log_error("SETTINGS", "could not move {} aside: {}", path_, why_not);
  else
    log_error("SETTINGS", "{} is not a readable settings database ({}); moved to {} and started afresh",
              path_, why, aside);
}

void Settings::move_log_aside(const std::string& why) {
  std::string aside = aside_name();
  std::string why_not;
  bool moved = user_files::rename(path_ + "-wal", aside + "-wal", &why_not);
  user_files::remove(path_ + "-shm");  // an index of that log only
  if (!moved)
    log_error("SETTINGS", "could not move {}-wal aside: {}", path_, why_not);
  else
    log_error("SETTINGS", "{}-wal does not fit its database ({}); moved to {}-wal, the database is kept",
              path_, why, aside);
}

// Checks the file before a writing connection touches it, moves it aside if damaged, then opens
// it. Damage found only by the writing connection gets one more move and one more open. If that
// does not help either, the store goes degraded: it shows what can be read and leaves the rest to
// retry().
void Settings::open() {
  std::string why;
  if (path_ == ":memory:") {
    if (try_open(&why) != Open::ok) degraded_ = true;
    if (db_) load_all(db_->db, values_);
    return;
  }
  Open state = check_file(&why);
  if (state == Open::corrupt) {
    move_aside(why);
    why.clear();
  }
  // A passing fault in the check skips the writing open altogether and goes straight to the
  // fallback below.
  if (state != Open::passing) {
    why.clear();
    state = try_open(&why);
  }
  if (state == Open::ok) {
    load_all(db_->db, values_);
    return;
  }
  if (state == Open::corrupt) {  // damage only seen by the writing connection
    db_.reset();
    move_aside(why);
    why.clear();
    if (try_open(&why) == Open::ok) {
      load_all(db_->db, values_);
      return;
    }
  }
  // The file cannot be written now. Show what it holds if it can be read at
  // all, keep every change in memory and try again later.
  db_.reset();
  // This makes unsaved() true, so later writes and deletes go to pending_ until retry() has the
  // file open again.
  degraded_ = true;
  sqlite3* ro = nullptr;
  std::string uri = "file:" + path_ + "?immutable=1";
  if (user_files::exists(path_) &&
      sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK)
    load_all(ro, values_);
  sqlite3_close(ro);
  log_error("SETTINGS", "cannot save to {} now ({}); progress is kept in memory and saved when it can be",
            path_, why);
  told_ = true;
  next_try_ = now_seconds() + backoff_;
}

// Adds rows to `into`, replacing equal keys but not clearing it first. A row that does not fit is
// skipped and the rest are still read.
void Settings::load_all(sqlite3* db, std::unordered_map<std::string, Stored>& into) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    log_error("SETTINGS", "{}: cannot read the stored values ({})", path_, sqlite3_errmsg(db));
    return;
  }
  int row = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++row;
    const unsigned char* k = sqlite3_column_text(st, 0);
    int kind = sqlite3_column_int(st, 1);
    if (!k || sqlite3_column_type(st, 0) != SQLITE_TEXT) {
      log_warning("SETTINGS", "{}: row {} has no key; skipped", path_, row);
      continue;
    }
    std::string key(reinterpret_cast<const char*>(k), size_t(sqlite3_column_bytes(st, 0)));
    // Kinds 1, 2 and 3 are int, float and string, matching bind_value(). Renumbering them would
    // make existing files read wrongly.
    if (kind == 1) {
      into[key] = sqlite3_column_int(st, 2);
    } else if (kind == 2) {
      into[key] = static_cast<float>(sqlite3_column_double(st, 2));
    } else if (kind == 3) {
      const unsigned char* txt = sqlite3_column_text(st, 2);
      into[key] = std::string(txt ? reinterpret_cast<const char*>(txt) : "");
    } else {
      log_warning("SETTINGS", "{}: \"{}\" is stored with an unknown kind {}; skipped", path_, key, kind);
    }
  }
  sqlite3_finalize(st);
}

// Logs the first failure only, until retry() succeeds and resets told_. A next_try_ of zero means
// no attempt is planned; one already planned is not pushed back, or steady writing would keep
// putting it off.
void Settings::cannot_write(const char* what, int rc) {
  if (!told_)
    log_error("SETTINGS", "cannot save {} to {} now ({}); progress is kept in memory and saved when it can be",
              what, path_, db_ ? sqlite3_errmsg(db_->db) : sqlite3_errstr(rc));
  told_ = true;
  if (next_try_ == 0) next_try_ = now_seconds() + backoff_;
}

// Keeps one entry per key, so a later change replaces the waiting one and only the last value is
// written. Null stands for a delete.
void Settings::hold(std::string_view key, const Stored* v) {
  pending_[std::string(key)] = v ? std::make_unique<Stored>(*v) : nullptr;
}

static void bind_value(sqlite3_stmt* st, std::string_view key, const Settings::Stored& v) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's view need not outlive this
  // call.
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
}

// The value goes into values_ first, so reads see it whatever the database does. It is then
// written at once, or held if anything is already waiting.
void Settings::write(std::string_view key, const Stored& v) {
  values_[std::string(key)] = v;
  // Noted before the attempt, so that ~Group() knows the key even if this write fails.
  if (group_depth_ > 0) group_keys_.emplace_back(key);
  if (!db_ || unsaved()) {
    hold(key, &v);  // behind the writes already waiting, never before them
    cannot_write("a change", SQLITE_CANTOPEN);
    retry();
    return;
  }
  sqlite3_stmt* st = db_->upsert;
  // Values cannot be bound to a statement that has been stepped and not reset, so the reset comes
  // first.
  sqlite3_reset(st);
  bind_value(st, key, v);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) {
    hold(key, &v);
    cannot_write("a change", rc);
  }
}

// Writes everything held in memory in one transaction; true when it went in.
bool Settings::flush_pending() {
  if (!db_ || group_depth_ > 0) return false;  // an open group commits it all
  std::string why;
  // IMMEDIATE takes the write lock up front, so a lock held elsewhere shows here, before any
  // statement has run.
  if (!exec(db_->db, "BEGIN IMMEDIATE", &why)) return false;
  // The clear goes first: delete_all() emptied pending_, so what waits there was set afterwards
  // and must survive.
  bool ok = !clear_pending_ || exec(db_->db, "DELETE FROM prefs", &why);
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    sqlite3_stmt* st = it->second ? db_->upsert : db_->remove;
    sqlite3_reset(st);
    if (it->second)
      bind_value(st, it->first, *it->second);
    else
      sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  if (ok && exec(db_->db, "COMMIT", &why)) {
    // Forgotten only once the commit went in; after a failure everything still waits for the next
    // try.
    pending_.clear();
    clear_pending_ = false;
    return true;
  }
  // Taken before the ROLLBACK, which would replace the connection's error message.
  if (why.empty()) why = sqlite3_errmsg(db_->db);
  exec(db_->db, "ROLLBACK", nullptr);
  log_debug("SETTINGS", "{}: the waiting writes did not go in yet ({})", path_, why);
  return false;
}

// Does nothing when nothing waits, inside a group, or for a memory store; `at_once` skips only the
// back-off. It reopens the file if there is no connection, then flushes all that is held.
void Settings::retry(bool at_once) {
  if (!unsaved() || group_depth_ > 0 || path_ == ":memory:") return;
  double now = now_seconds();
  if (!at_once && now < next_try_) return;
  if (!db_) {
    // Open the file again; what it holds now joins what was changed meanwhile.
    std::string why;
    Open state = check_file(&why);
    if (state == Open::corrupt) {
      move_aside(why);
      // The damaged file is out of the way, so the open below starts a fresh one that values_ then
      // fills.
      state = Open::ok;
    }
    if (state == Open::ok) {
      why.clear();
      state = try_open(&why);
    }
    if (state == Open::ok) {
      std::unordered_map<std::string, Stored> disk;
      // When a delete_all is waiting, the rows on disk are about to go, so they are not brought
      // back into values_.
      if (!clear_pending_) load_all(db_->db, disk);
      // A waiting change wins over the disk: with 5 on disk and 7 pending, values_ keeps 7. A
      // waiting delete has a null entry, which counts too, so the old row does not return. Without
      // a waiting change, the disk's value is taken.
      for (auto& [k, v] : disk)
        if (!pending_.count(k)) values_[k] = v;
      for (auto& [k, v] : values_)  // values only ever held in memory go in too
        if (!pending_.count(k) && !disk.count(k)) hold(k, &v);
      degraded_ = false;
    } else {
      log_debug("SETTINGS", "{}: still cannot save ({})", path_, why);
      db_.reset();
    }
  }
  if (db_ && flush_pending()) {
    log_warning("SETTINGS", "{}: progress is saved again", path_);
    told_ = false;
    next_try_ = 0;
    backoff_ = kFirstRetry;
    return;
  }
  // After failed tries the waits run 0.5, 1, 2, 4, 8, 16 and then 30 seconds, where they stay
  // until a flush succeeds.
  next_try_ = now + backoff_;
  backoff_ = std::min(backoff_ * 2, kLastRetry);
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
  // The index follows the order of types in Stored; reordering the variant would need the same
  // change here.
  switch (it->second.index()) {
    case 0: return Kind::integer;
    case 1: return Kind::real;
    default: return Kind::text;
  }
}
void Settings::delete_key(std::string_view key) {
  values_.erase(std::string(key));
  if (group_depth_ > 0) group_keys_.emplace_back(key);
  if (!db_ || unsaved()) {
    // The null entry keeps an older row on disk from coming back when retry() merges the file.
    hold(key, nullptr);
    retry();
    return;
  }
  sqlite3_reset(db_->remove);
  sqlite3_bind_text(db_->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(db_->remove);
  sqlite3_reset(db_->remove);
  if (rc != SQLITE_DONE) {
    hold(key, nullptr);
    cannot_write("a change", rc);
  }
}

void Settings::delete_all() {
  values_.clear();
  pending_.clear();
  // With pending_ just emptied, unsaved() is true here only for a degraded store or an earlier
  // clear still waiting.
  if (db_ && !unsaved() && exec(db_->db, "DELETE FROM prefs", nullptr)) return;
  clear_pending_ = true;
  cannot_write("the reset", SQLITE_CANTOPEN);
}

Settings::Group::Group(Settings& s) : s_(s) {
  // Only the outermost group begins a transaction, as SQLite does not nest BEGIN; inner ones just
  // raise the depth.
  if (s_.group_depth_++ == 0) {
    s_.group_keys_.clear();
    if (s_.db_ && !s_.unsaved()) {
      std::string why;
      if (!exec(s_.db_->db, "BEGIN IMMEDIATE", &why)) s_.cannot_write("a purchase", SQLITE_BUSY);
    }
  }
}

Settings::Group::~Group() {
  if (--s_.group_depth_ != 0) return;
  // Autocommit is off while a transaction is open. If it is on, BEGIN failed or SQLite rolled back
  // by itself, and there is nothing to commit.
  if (s_.db_ && !sqlite3_get_autocommit(s_.db_->db)) {
    std::string why;
    if (exec(s_.db_->db, "COMMIT", &why)) return;
    exec(s_.db_->db, "ROLLBACK", nullptr);
  }
  // The group did not go in whole: every value it wrote waits, and goes in
  // later in one transaction with the rest (all of it or none).
  for (const std::string& k : s_.group_keys_) {
    // The latest value is taken from values_; a key no longer there was deleted inside the group,
    // so a delete is held. A key noted twice ends up as one entry.
    auto it = s_.values_.find(k);
    s_.hold(k, it != s_.values_.end() ? &it->second : nullptr);
  }
  if (!s_.group_keys_.empty()) s_.cannot_write("a purchase", SQLITE_BUSY);
  s_.group_keys_.clear();
  // The depth is back to zero by now, so retry() is not turned away by its group check.
  s_.retry();
}

void Settings::save() {
  retry();
  if (db_ && db_->checkpointer) db_->checkpointer->poke();
}

std::string default_data_folder() {
  std::string base;
  // A variable set to an empty string counts as unset; with neither one usable, the current folder
  // serves as the base.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = std::string(h) + "/.local/share";
  else
    base = ".";
  std::string dir = base + "/sniper";
  user_files::make_folder(dir);
  return dir;
}

}  // namespace eng
