/*
 * Stores named boxes of ordered key and value pairs in an SQLite file, with an in-memory database
 * as fallback when the file cannot be used. A box is a working copy: open fills it, retrieve and
 * store work on the copy, and save writes it back whole in one transaction. Protected boxes are
 * encoded to one byte string and sealed with the box key, while the other kinds get a row per
 * entry. A generation counter per box lets save skip the disk when nothing changed and notice when
 * another copy was written or the box was removed.
 */
#include "platform/store/BoxStore.h"

#include <sodium.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/BoxKey.h"

namespace vs {

namespace {

// "VSBX" in the database header, so a foreign SQLite file is never taken for ours.
constexpr int kApplicationId = 0x56534258;
// Must equal the user_version set in the schema text below; if they differ, a newly made database
// is refused at the next start.
constexpr int kSchemaVersion = 1;

// The sealed column is filled for protected boxes and NULL for the others. The position column
// keeps entry order, and the primary key of entries allows a key once per box.
constexpr const char* kSchema = R"sql(
CREATE TABLE boxes(
  kind TEXT NOT NULL CHECK(kind IN ('app', 'protected', 'game')),
  name TEXT NOT NULL,
  sealed BLOB,
  PRIMARY KEY(kind, name));
CREATE TABLE entries(
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  position INTEGER NOT NULL,
  key TEXT NOT NULL,
  type TEXT NOT NULL CHECK(type IN ('number', 'boolean', 'text')),
  value,
  PRIMARY KEY(kind, name, key));
PRAGMA application_id = 1448297048;
PRAGMA user_version = 1;
)sql";
// The schema text needs the id written out in decimal; this keeps it equal to the constant.
static_assert(kApplicationId == 1448297048);

// These texts are part of the stored data and must match the CHECK list in the schema. Changing
// one would make boxes saved earlier impossible to find.
const char* kindText(BoxKind kind) {
  switch (kind) {
    case BoxKind::App:
      return "app";
    case BoxKind::Protected:
      return "protected";
    case BoxKind::Game:
      break;
  }
  return "game";
}

// Protected boxes are sealed whole, so their key names are as hidden as their values. The
// box name goes in too and is checked on reading, so one sealed box cannot pose as another.
void putU32(std::string& out, std::uint32_t v) {
  // Lowest byte first, whatever the machine: 258 is written as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The length goes in front, so the text may hold zero bytes or anything else without escaping.
void putText(std::string& out, std::string_view s) {
  putU32(out, static_cast<std::uint32_t>(s.size()));
  out.append(s);
}

// Layout: box name, entry count, then for each entry its key, a one-letter type tag and the value.
// decode() must read exactly this order. Box::store keeps nil out of the entries, so the three
// branches cover what gets here.
std::string encode(const std::string& name,
                   const std::vector<std::pair<std::string, Value>>& entries) {
  std::string out;
  putText(out, name);
  putU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& [key, value] : entries) {
    putText(out, key);
    if (const double* d = asNumber(value)) {
      out.push_back('n');
      // The raw bits are stored, so NaN and -0.0 come back exactly. 1.0 has the bits
      // 0x3FF0000000000000 and is written as a low word of 0 and then a high word of 0x3FF00000.
      std::uint64_t bits = std::bit_cast<std::uint64_t>(*d);
      putU32(out, static_cast<std::uint32_t>(bits));
      putU32(out, static_cast<std::uint32_t>(bits >> 32));
    } else if (const bool* b = asBool(value)) {
      out.push_back('b');
      out.push_back(*b ? 1 : 0);
    } else if (const std::string* t = asText(value)) {
      out.push_back('t');
      putText(out, *t);
    }
  }
  return out;
}

// Takes values off the front of the input. A read that runs short clears ok, and nothing here sets
// it again, so the caller can make several reads and check once at the end.
struct Reader {
  std::string_view in;
  bool ok = true;
  std::uint32_t u32() {
    if (in.size() < 4) return ok = false, 0;
    std::uint32_t v = 0;
    // Going through unsigned char matters: a plain char of 0x80 or more may be negative and would
    // set the higher bits as well.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return v;
  }
  char byte() {
    if (in.empty()) return ok = false, 0;
    char c = in.front();
    in.remove_prefix(1);
    return c;
  }
  std::string text() {
    std::uint32_t n = u32();
    // The length comes from the data itself, so it is compared with what is left before it is
    // used.
    if (!ok || in.size() < n) return ok = false, std::string();
    std::string s(in.substr(0, n));
    in.remove_prefix(n);
    return s;
  }
};

// The reverse of encode(). Gives a full list of entries or nothing, so a damaged box is not read
// in part.
std::optional<std::vector<std::pair<std::string, Value>>> decode(std::string_view plain,
                                                                 const std::string& name) {
  Reader r{plain};
  if (r.text() != name || !r.ok) return std::nullopt;
  std::uint32_t count = r.u32();
  std::vector<std::pair<std::string, Value>> entries;
  // The count is not used to reserve memory, and the loop ends at the first failed read, so a
  // wrong count costs little.
  for (std::uint32_t i = 0; r.ok && i < count; ++i) {
    std::string key = r.text();
    Value value;
    switch (r.byte()) {
      case 'n': {
        std::uint64_t lo = r.u32();
        std::uint64_t hi = r.u32();
        value = std::bit_cast<double>(lo | (hi << 32));
        break;
      }
      case 'b':
        value = r.byte() != 0;
        break;
      case 't':
        value = r.text();
        break;
      default:
        r.ok = false;
    }
    entries.emplace_back(std::move(key), std::move(value));
  }
  // Bytes left over after the last entry also mean the data is not what encode() wrote.
  if (!r.ok || !r.in.empty()) return std::nullopt;
  return entries;
}

// Entries compare by key, order, type and bits (so a stored NaN equals itself).
bool sameEntries(const std::vector<std::pair<std::string, Value>>& a,
                 const std::vector<std::pair<std::string, Value>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The index is the type held, so the number 1 and the boolean true differ, and the second
    // asNumber below cannot return null.
    if (a[i].first != b[i].first || a[i].second.index() != b[i].second.index()) return false;
    if (const double* x = asNumber(a[i].second)) {
      if (std::bit_cast<std::uint64_t>(*x) != std::bit_cast<std::uint64_t>(*asNumber(b[i].second)))
        return false;
    } else if (a[i].second != b[i].second) {
      return false;
    }
  }
  return true;
}

// sodium_memzero is not optimised away as a plain memset before destruction could be.
void wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
}

// A prepared statement that resets itself, so each use starts clean.
class Stmt {
 public:
  Stmt() = default;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(s_); }
  bool prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) == SQLITE_OK;
  }
  // Resetting alone would keep the old bindings. The box upsert leaves its third parameter unbound
  // for plain boxes and relies on the clearing to get NULL there, not the sealed bytes of an
  // earlier protected box.
  sqlite3_stmt* use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    return s_;
  }
  // Needed before the database is closed, since sqlite3_close refuses while statements exist. The
  // null pointer makes the destructor's second finalize harmless.
  void finalize() {
    sqlite3_finalize(s_);
    s_ = nullptr;
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// The length is passed along, so embedded zero bytes survive. SQLITE_TRANSIENT makes SQLite copy
// the bytes, so t need not outlive the call. Parameters count from 1, while the columns read below
// count from 0.
void bindText(sqlite3_stmt* s, int i, std::string_view t) {
  sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// SQLite returns a null pointer for NULL and for an empty blob; both become an empty string.
std::string columnText(sqlite3_stmt* s, int i) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// Reads the file's first bytes: SQLite itself would only notice garbage at the first query.
bool looksLikeSqlite(const std::string& path, std::string& reason) {
  std::error_code ec;
  // No file yet is fine, because opening will create it. An empty file passes below for the same
  // reason: SQLite treats it as a new database.
  if (!std::filesystem::exists(path, ec)) return true;
  if (!std::filesystem::is_regular_file(path, ec)) return reason = "not a regular file", false;
  if (std::filesystem::file_size(path, ec) == 0) return true;
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  // The header text has 15 characters, and the 16th byte compared is its closing zero.
  if (in.gcount() != 16 || std::memcmp(head, "SQLite format 3", 16) != 0)
    return reason = "not an SQLite database", false;
  return true;
}

}  // namespace

// Owns the connection, its prepared statements and the key. close() finalizes the statements
// before the connection and leaves everything null, so it can run after a failed open, ahead of a
// second try, and again on destruction.
struct BoxStore::Impl {
  std::string dbPath;
  BoxKey key;
  sqlite3* db = nullptr;
  Stmt selectSealed, selectEntries, upsertBox, deleteEntries, insertEntry, deleteBox;
  // Writes and removals per box in this run (see Box::generation_).
  std::map<std::pair<BoxKind, std::string>, std::uint64_t> generations;

  explicit Impl(std::string path, std::string keyFile)
      : dbPath(std::move(path)), key(std::move(keyFile)) {}
  ~Impl() { close(); }

  void close() {
    for (Stmt* s :
         {&selectSealed, &selectEntries, &upsertBox, &deleteEntries, &insertEntry, &deleteBox})
      s->finalize();
    sqlite3_close(db);
    db = nullptr;
  }

  std::string error() const { return db ? sqlite3_errmsg(db) : "cannot open"; }

  bool exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // One integer from a query of constant text.
  std::optional<long long> scalar(const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::optional<long long> v;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
  }

  // One text from a query of constant text ("" when it gave none).
  std::string text(const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string v;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      v = columnText(s, 0);
    sqlite3_finalize(s);
    return v;
  }

  // Also tests the tables: preparing fails when a table or column named here does not exist.
  bool prepareAll() {
    return selectSealed.prepare(db, "SELECT sealed FROM boxes WHERE kind = ?1 AND name = ?2") &&
           selectEntries.prepare(db,
                                 "SELECT key, type, value FROM entries WHERE kind = ?1 AND "
                                 "name = ?2 ORDER BY position") &&
           upsertBox.prepare(db,
                             "INSERT INTO boxes(kind, name, sealed) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(kind, name) DO UPDATE SET sealed = excluded.sealed") &&
           deleteEntries.prepare(db, "DELETE FROM entries WHERE kind = ?1 AND name = ?2") &&
           insertEntry.prepare(db,
                               "INSERT INTO entries(kind, name, position, key, type, value) "
                               "VALUES(?1, ?2, ?3, ?4, ?5, ?6)") &&
           deleteBox.prepare(db, "DELETE FROM boxes WHERE kind = ?1 AND name = ?2");
  }

  // Opens path as our database; on failure says why and leaves the file as it was.
  bool openFile(std::string& reason) {
    if (!looksLikeSqlite(dbPath, reason)) return false;
    // SQLite can hand back a connection even when opening fails; it stays in db so that error()
    // can read its message, and close() frees it later.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      reason = error();
      return false;
    }
    // Waits up to one second for a lock held by another connection before giving up.
    sqlite3_busy_timeout(db, 1000);
    auto objects = scalar("SELECT count(*) FROM sqlite_master");
    auto appId = scalar("PRAGMA application_id");
    auto version = scalar("PRAGMA user_version");
    if (!objects || !appId || !version) {
      reason = error();
      return false;
    }
    // All three being zero marks a fresh database. One without tables but with a foreign
    // application id goes to the next branch and is refused.
    if (*objects == 0 && *appId == 0 && *version == 0) {
      // In one transaction, so a run cut short leaves either a blank file or a complete schema
      // with its ids, both of which the next start accepts.
      if (!exec("BEGIN IMMEDIATE") || !exec(kSchema) || !exec("COMMIT")) {
        reason = error();
        exec("ROLLBACK");
        return false;
      }
    } else if (*appId != kApplicationId || *version != kSchemaVersion) {
      reason = "not a box database of this app";
      return false;
    } else {
      sqlite3_stmt* s = nullptr;
      std::string check;
      // The argument 1 ends the check at the first problem found. A sound file gives the single
      // row "ok"; an empty text means the query itself failed.
      if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) == SQLITE_OK &&
          sqlite3_step(s) == SQLITE_ROW)
        check = columnText(s, 0);
      sqlite3_finalize(s);
      if (check != "ok") {
        reason = check.empty() ? error() : check;
        return false;
      }
    }
    // A write-ahead log with normal syncing: each save is still one atomic transaction and
    // survives a killed process; only a power cut can lose the last commit. (A rollback
    // journal with full syncing cost four fsyncs per save.) Where the file system cannot
    // hold a write-ahead log, the rollback journal stays, with full syncing, since normal
    // syncing there could damage the file at a power cut.
    if (text("PRAGMA journal_mode = WAL") == "wal") exec("PRAGMA synchronous = NORMAL");
    if (!prepareAll()) {
      reason = "unexpected tables (" + error() + ")";
      return false;
    }
    return true;
  }

  // Uses the same schema and statements, so open and write need not know which database they have.
  bool openMemory() {
    return sqlite3_open(":memory:", &db) == SQLITE_OK && exec(kSchema) && prepareAll();
  }
};

BoxStore::BoxStore(const std::string& dataDir, Log& log) : log_(log) {
  std::error_code ec;
  // The error code form does not throw. A folder that could not be made shows up as a failed open
  // below.
  std::filesystem::create_directories(dataDir, ec);
  impl_ = std::make_unique<Impl>(dataDir + "/boxes.sqlite", dataDir + "/keys/box.key");
  std::string reason;
  if (!impl_->openFile(reason)) {
    // The failed connection and its statements must go first, because openMemory fills the same
    // members.
    impl_->close();
    damaged_ = true;
    log_.print("Box store: " + impl_->dbPath + " is not a usable box database (" + reason +
               "); boxes are kept in memory for this run and the file is left as it is");
    if (!impl_->openMemory()) log_.print("Box store: the in-memory store failed too");
  }
}

// Defined here because the header leaves Impl incomplete and destroying it needs the full type.
BoxStore::~BoxStore() = default;

const std::string& BoxStore::databasePath() const { return impl_->dbPath; }

// The first use creates the counter at 0. References into a std::map stay valid while other boxes
// are added, which Box::save relies on when it holds one across a write.
std::uint64_t& BoxStore::generation(BoxKind kind, const std::string& name) {
  return impl_->generations[{kind, name}];
}

// Loads a working copy of the box. The copy points back to this store, so the store must outlive
// it. A box that is absent or cannot be read comes back empty; the caller gets no error, though
// the log names a protected box that failed to decrypt.
Box BoxStore::open(BoxKind kind, const std::string& name) {
  Box box(*this, kind, name);
  if (!impl_->db) return box;
  box.generation_ = generation(kind, name);
  if (kind == BoxKind::Protected) {
    sqlite3_stmt* s = impl_->selectSealed.use();
    bindText(s, 1, kindText(kind));
    bindText(s, 2, name);
    // Nothing is stored yet. stored_ stays unset, so the first save writes the box even if it is
    // still empty.
    if (sqlite3_step(s) != SQLITE_ROW) return box;
    // Copied out before the reset, which ends the life of SQLite's own buffer.
    std::string sealed = columnText(s, 0);
    sqlite3_reset(s);
    std::string why;
    // A missing key ends up here too: sealed data exists but the key that made it does not. No key
    // is created while reading.
    if (impl_->key.state() != BoxKey::State::Ready) {
      why = impl_->key.problem();
    } else if (auto plain = impl_->key.unseal(sealed)) {
      // The name is checked inside decode(), which turns down a sealed blob copied from another
      // box's row.
      auto entries = decode(*plain, name);
      wipe(*plain);
      if (entries) {
        box.entries_ = std::move(*entries);
        // Set even when the list is empty, unlike for plain boxes below, because a sealed row was
        // really read.
        box.stored_ = box.entries_;
        return box;
      }
      why = "its contents are damaged";
    } else {
      why = "it was sealed with another key or altered";
    }
    // stored_ is still unset at this point, so a later save does not take the empty copy for what
    // is on disk.
    log_.print("Box store: the protected box \"" + name + "\" cannot be decrypted (" + why +
               "); it reads as empty");
    return box;
  }
  sqlite3_stmt* s = impl_->selectEntries.use();
  bindText(s, 1, kindText(kind));
  bindText(s, 2, name);
  // Rows arrive by position, so the entries keep the order they had when saved.
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string key = columnText(s, 0);
    std::string type = columnText(s, 1);
    Value value;
    if (type == "number") {
      // SQLite keeps NaN as NULL; the type tag still says number.
      value = sqlite3_column_type(s, 2) == SQLITE_NULL ? std::nan("") : sqlite3_column_double(s, 2);
    } else if (type == "boolean") {
      value = sqlite3_column_int64(s, 2) != 0;
    } else {
      value = columnText(s, 2);
    }
    box.entries_.emplace_back(std::move(key), std::move(value));
  }
  sqlite3_reset(s);
  // An empty box reads the same whether it was saved or not; only a box with entries is
  // known to be stored.
  if (!box.entries_.empty()) box.stored_ = box.entries_;
  return box;
}

// Replaces the stored box with the copy's entries. Key work and sealing come before the
// transaction, so a failure there leaves the database untouched; a failure later is rolled back
// and the old contents remain.
bool BoxStore::write(const Box& box) {
  Impl& d = *impl_;
  auto fail = [&](const std::string& why) {
    log_.print("Box store: saving the box \"" + box.name() + "\" failed (" + why + ")");
    return false;
  };
  if (!d.db) return fail("no database");
  std::string sealed;
  if (box.kind() == BoxKind::Protected) {
    // The first save of a protected box creates the key. An Unusable key skips creation and fails
    // on the next line, so existing sealed boxes keep their chance of being read.
    if (d.key.state() == BoxKey::State::Missing && !d.key.create()) return fail(d.key.problem());
    if (d.key.state() != BoxKey::State::Ready) return fail(d.key.problem());
    std::string plain = encode(box.name(), box.entries_);
    sealed = d.key.seal(plain);
    wipe(plain);
  }
  const char* kind = kindText(box.kind());
  // IMMEDIATE takes the write lock now, so a busy database shows up here and not halfway through
  // the rows.
  if (!d.exec("BEGIN IMMEDIATE")) return fail(d.error());
  auto step = [](sqlite3_stmt* s) { return sqlite3_step(s) == SQLITE_DONE; };
  bool ok = true;
  {
    // The box row is written even when there are no entries, which lets remove() report that an
    // empty box existed.
    sqlite3_stmt* s = d.upsertBox.use();
    bindText(s, 1, kind);
    bindText(s, 2, box.name());
    if (box.kind() == BoxKind::Protected)
      sqlite3_bind_blob(s, 3, sealed.data(), static_cast<int>(sealed.size()), SQLITE_TRANSIENT);
    ok = step(s);
  }
  if (ok) {
    // Old rows go before the new ones are inserted, which would otherwise clash on the primary
    // key. It also drops removed keys and renumbers positions: a, b, c without b becomes a at 0
    // and c at 1.
    sqlite3_stmt* s = d.deleteEntries.use();
    bindText(s, 1, kind);
    bindText(s, 2, box.name());
    ok = step(s);
  }
  // Protected boxes get no entry rows, since those would show their keys and values in the clear.
  if (box.kind() != BoxKind::Protected) {
    int position = 0;
    for (const auto& [key, value] : box.entries_) {
      if (!ok) break;
      sqlite3_stmt* s = d.insertEntry.use();
      bindText(s, 1, kind);
      bindText(s, 2, box.name());
      sqlite3_bind_int(s, 3, position++);
      bindText(s, 4, key);
      if (const double* n = asNumber(value)) {
        bindText(s, 5, "number");
        sqlite3_bind_double(s, 6, *n);
      } else if (const bool* b = asBool(value)) {
        bindText(s, 5, "boolean");
        sqlite3_bind_int(s, 6, *b ? 1 : 0);
      } else if (const std::string* t = asText(value)) {
        bindText(s, 5, "text");
        // As a blob, so the bytes come back exactly as stored.
        sqlite3_bind_blob(s, 6, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      }
      ok = step(s);
    }
  }
  if (ok) ok = d.exec("COMMIT");
  if (!ok) {
    // The message is fetched before ROLLBACK, which would replace it with its own result.
    std::string why = d.error();
    d.exec("ROLLBACK");
    return fail(why);
  }
  return true;
}

// True means something was there and is now gone; false covers both a box that did not exist and a
// failure, and the latter is logged once the transaction has begun.
bool BoxStore::remove(BoxKind kind, const std::string& name) {
  Impl& d = *impl_;
  // Raised before anything can fail, so open copies of this box stop trusting what they remember
  // of the disk and write in full at their next save.
  ++generation(kind, name);
  if (!d.db || !d.exec("BEGIN IMMEDIATE")) return false;
  sqlite3_stmt* s = d.deleteEntries.use();
  bindText(s, 1, kindText(kind));
  bindText(s, 2, name);
  bool ok = sqlite3_step(s) == SQLITE_DONE;
  // Read at once, because the next delete overwrites the count.
  bool had = sqlite3_changes(d.db) > 0;
  if (ok) {
    s = d.deleteBox.use();
    bindText(s, 1, kindText(kind));
    bindText(s, 2, name);
    ok = sqlite3_step(s) == SQLITE_DONE;
    had = had || sqlite3_changes(d.db) > 0;
  }
  if (ok && d.exec("COMMIT")) return had;
  log_.print("Box store: removing the box \"" + name + "\" failed (" + d.error() + ")");
  d.exec("ROLLBACK");
  return false;
}

// A linear search; an unknown key gives nil, the same as one that was never stored.
Value Box::retrieve(const std::string& key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return v;
  return Value{};
}

// Changes the copy only; save() makes it lasting. A known key keeps its place in the order, a new
// one goes last, and nil removes the key or does nothing if it is unknown. Leaving straight after
// the erase matters, as the iterator is no longer valid.
void Box::store(const std::string& key, const Value& value) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first != key) continue;
    if (isNil(value))
      entries_.erase(it);
    else
      it->second = value;
    return;
  }
  if (!isNil(value)) entries_.emplace_back(key, value);
}

bool Box::save() {
  // A returning start loads and saves its boxes unchanged; that must not touch the disk.
  std::uint64_t& current = store_->generation(kind_, name_);
  // All three must hold to skip the write. Say two copies of one box were opened at generation 0
  // and the first is saved, making it 1: the second still holds 0, so its save writes even though
  // its own entries did not change.
  if (stored_ && generation_ == current && sameEntries(*stored_, entries_)) return true;
  // On failure the remembered state stays as it was, so the next save tries again.
  if (!store_->write(*this)) return false;
  generation_ = ++current;
  stored_ = entries_;
  return true;
}

// Keys come in entry order, oldest first, not sorted.
std::vector<std::string> Box::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

}  // namespace vs
