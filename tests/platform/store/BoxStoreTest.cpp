/*
 * Runs BoxStore against a real SQLite file in a scratch directory: boxes are opened by kind and
 * name, filled, saved, and then mostly read back through a newly built store, so the checks see
 * what was persisted. The fixture owns the directory and one capturing log that the stores of a
 * test share. Some tests go around the store, with their own SQLite connection or raw file access,
 * to make a save fail, to damage the database or key file, or to compare bytes. The damaged-key
 * tests use a derived fixture that starts from one saved protected box and one saved app box.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"
#include "platform/store/BoxStore.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::ScratchDir;
using test::writeBytes;

class BoxStoreTest : public ::testing::Test {
 protected:
  BoxStoreTest() {
    // Lines are captured instead of printed, so tests can look for a message or check that a
    // healthy run logged nothing.
    log.setSink(nullptr);
    log.setCapture(true);
  }
  // Each call builds a separate store over the same directory and log. Used as a temporary, the
  // store lives until the end of the full expression, long enough for open() and a read chained to
  // it.
  std::unique_ptr<BoxStore> reopen() { return std::make_unique<BoxStore>(dir.path(), log); }
  std::string dbFile() const { return dir / "boxes.sqlite"; }

  // Stores are locals of the test bodies, so they are destroyed before the log they were given and
  // before the directory.
  ScratchDir dir;
  Log log;
};

// Values compare by type and content; NaN equals NaN here, since it must come back as one.
bool sameValue(const Value& a, const Value& b) {
  // Equal indexes mean equal types, so a false never matches 0.0 and the dereference of
  // asNumber(b) below cannot be null.
  if (a.index() != b.index()) return false;
  if (const double* x = asNumber(a)) {
    const double y = *asNumber(b);
    // Plain == is wrong at two points: NaN differs from itself, and -0.0 equals 0.0. Hence isnan
    // for the first and signbit for the second.
    return std::isnan(*x) ? std::isnan(y) : (*x == y && std::signbit(*x) == std::signbit(y));
  }
  return a == b;
}

TEST_F(BoxStoreTest, ValuesComeBackWithTheirTypeInANewStore) {
  // Look-alikes sit side by side: the text "1" must not return as a number, nor "true" as a
  // boolean. The last entry gives its length, 3, because a string built from the bare literal
  // would end at the NUL.
  const std::pair<std::string, Value> values[] = {
      {"zero", 0.0},
      {"negativeZero", -0.0},
      {"fraction", 0.1},
      {"huge", 1e300},
      {"infinite", std::numeric_limits<double>::infinity()},
      {"notANumber", std::nan("")},
      {"false", false},
      {"true", true},
      {"numberText", std::string("1")},
      {"boolText", std::string("true")},
      {"emptyText", std::string()},
      {"utf8", std::string("Grüße, 世界")},
      {"nul", std::string("a\0b", 3)},
  };
  for (BoxKind kind : {BoxKind::App, BoxKind::Game, BoxKind::Protected}) {
    {
      // The scope ends this store before the next one opens, so the values cannot come from its
      // memory.
      auto store = reopen();
      Box box = store->open(kind, "values");
      for (const auto& [k, v] : values) box.store(k, v);
      ASSERT_TRUE(box.save());
    }
    auto store = reopen();
    Box box = store->open(kind, "values");
    for (const auto& [k, v] : values)
      EXPECT_TRUE(sameValue(box.retrieve(k), v)) << "kind " << int(kind) << " key " << k;
    // A key that was never stored reads as nil, and the check after the loop shows that asking for
    // it logs nothing.
    EXPECT_TRUE(isNil(box.retrieve("absent")));
  }
  EXPECT_TRUE(log.captured().empty());
}

TEST_F(BoxStoreTest, KeysKeepTheOrderTheyWereFirstStored) {
  for (BoxKind kind : {BoxKind::App, BoxKind::Game, BoxKind::Protected}) {
    {
      auto store = reopen();
      Box box = store->open(kind, "ordered");
      for (const char* k : {"zeta", "alpha", "mu", "beta"}) box.store(k, 1.0);
      box.store("alpha", 2.0);   // keeps its place
      box.store("mu", Value{});  // storing nothing removes the key
      ASSERT_TRUE(box.save());
    }
    auto store = reopen();
    Box box = store->open(kind, "ordered");
    // Sorted keys would give alpha, beta, zeta. Storing alpha again did not move it to the end,
    // and mu left no gap or empty entry.
    EXPECT_EQ(box.keys(), (std::vector<std::string>{"zeta", "alpha", "beta"}));
    EXPECT_TRUE(sameValue(box.retrieve("alpha"), 2.0));
    // A save writes the whole box: a key dropped since the last save is gone on disk too.
    box.store("zeta", Value{});
    ASSERT_TRUE(box.save());
    // This second store reads while the first is still open, so a finished save must be visible to
    // others without closing the store.
    EXPECT_EQ(reopen()->open(kind, "ordered").keys(), (std::vector<std::string>{"alpha", "beta"}));
  }
}

TEST_F(BoxStoreTest, GameBoxesNeverReachTheAppsBoxes) {
  auto store = reopen();
  // The same names recur under different kinds. Each box gets its own counter value, 0 to 4 in
  // this order, so a mix-up shows as a wrong number. Removing the two Game boxes takes 1 and 3 and
  // must leave 0, 2 and 4.
  const std::pair<BoxKind, std::string> boxes[] = {
      {BoxKind::App, "infoBox"},   {BoxKind::Game, "infoBox"}, {BoxKind::Protected, "loginBox"},
      {BoxKind::Game, "loginBox"}, {BoxKind::App, "loginBox"},
  };
  int n = 0;
  for (const auto& [kind, name] : boxes) {
    Box box = store->open(kind, name);
    box.store("howToVisited", double(n++));
    ASSERT_TRUE(box.save());
  }
  EXPECT_TRUE(store->remove(BoxKind::Game, "infoBox"));
  EXPECT_TRUE(store->remove(BoxKind::Game, "loginBox"));

  auto again = reopen();
  EXPECT_TRUE(sameValue(again->open(BoxKind::App, "infoBox").retrieve("howToVisited"), 0.0));
  EXPECT_TRUE(isNil(again->open(BoxKind::Game, "infoBox").retrieve("howToVisited")));
  EXPECT_TRUE(sameValue(again->open(BoxKind::Protected, "loginBox").retrieve("howToVisited"), 2.0));
  EXPECT_TRUE(sameValue(again->open(BoxKind::App, "loginBox").retrieve("howToVisited"), 4.0));
}

TEST_F(BoxStoreTest, SqlCharactersInNamesAndKeysAreJustText) {
  // The explicit length 8 keeps the NUL and the text after it in the name: 3 + 1 + 4 characters.
  // The empty string is a valid name too.
  const std::string names[] = {
      "x'); DROP TABLE entries; --", "\"quoted\"", "%", "_", "a%", "semi;colon", "back\\slash",
      std::string("nul\0name", 8),   "",
  };
  {
    auto store = reopen();
    Box plain = store->open(BoxKind::Game, "aBox");
    plain.store("k", std::string("untouched"));
    ASSERT_TRUE(plain.save());
    for (const std::string& name : names) {
      Box box = store->open(BoxKind::Game, name);
      // The name also serves as key and as part of the value, so each odd text passes through all
      // three places.
      box.store(name, std::string("value of ") + name);
      box.store("' OR '1'='1", 1.0);
      ASSERT_TRUE(box.save()) << name;
    }
    // Wildcards of LIKE and a name that matches everything in spliced SQL remove nothing else.
    EXPECT_TRUE(store->remove(BoxKind::Game, "%"));
    // This text was used only as a key, never as a box name, so there is nothing to remove and the
    // answer must be false.
    EXPECT_FALSE(store->remove(BoxKind::Game, "' OR '1'='1"));
  }
  auto store = reopen();
  EXPECT_TRUE(
      sameValue(store->open(BoxKind::Game, "aBox").retrieve("k"), std::string("untouched")));
  for (const std::string& name : names) {
    Box box = store->open(BoxKind::Game, name);
    // The box named "%" was removed above. As a LIKE pattern it would have taken every box, so the
    // others, "a%" among them, must still hold both their keys.
    if (name == "%") {
      EXPECT_TRUE(box.keys().empty());
      continue;
    }
    EXPECT_EQ(box.keys(), (std::vector<std::string>{name, "' OR '1'='1"})) << name;
    EXPECT_TRUE(sameValue(box.retrieve(name), std::string("value of ") + name)) << name;
  }
}

TEST_F(BoxStoreTest, RemoveSaysWhetherThereWasABox) {
  auto store = reopen();
  // A box saved without entries still exists, so removing it below returns true. Existence cannot
  // be judged by counting entries.
  ASSERT_TRUE(store->open(BoxKind::Game, "empty").save());
  Box full = store->open(BoxKind::Game, "full");
  full.store("a", true);
  ASSERT_TRUE(full.save());
  EXPECT_TRUE(store->remove(BoxKind::Game, "empty"));
  EXPECT_TRUE(store->remove(BoxKind::Game, "full"));
  EXPECT_FALSE(store->remove(BoxKind::Game, "full"));
  EXPECT_FALSE(store->remove(BoxKind::App, "never"));
  EXPECT_TRUE(reopen()->open(BoxKind::Game, "full").keys().empty());
}

// Another connection adds a trigger that refuses the new key, so the save fails inside its
// transaction, after the box's old entries were already deleted.
void refuseKey(const std::string& dbPath, const char* key, bool refuse) {
  sqlite3* db = nullptr;
  // An ASSERT in a helper ends only the helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
  // The key is spliced into the SQL, so it must not contain a quote. RAISE(ABORT) undoes only the
  // failing statement and leaves the transaction open, so restoring the deleted entries takes a
  // rollback by the saver.
  const std::string sql =
      refuse ? std::string("CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN new.key = '") +
                   key + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
             : std::string("DROP TRIGGER refuse;");
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(BoxStoreTest, AFailedSaveLeavesThePreviousBoxWhole) {
  auto store = reopen();
  Box box = store->open(BoxKind::App, "infoBox");
  box.store("a", 1.0);
  box.store("b", 2.0);
  ASSERT_TRUE(box.save());
  refuseKey(dbFile(), "c", true);
  // The failed save mixes a changed, a removed and an added key. Only c is refused, so the check
  // below shows that the other two changes were taken back with it.
  box.store("a", 9.0);
  box.store("b", Value{});
  box.store("c", 3.0);
  EXPECT_FALSE(box.save());
  EXPECT_TRUE(log.contains("infoBox"));
  refuseKey(dbFile(), "c", false);

  // The temporary store is gone after this statement; back is only read from then on, never saved.
  Box back = reopen()->open(BoxKind::App, "infoBox");
  EXPECT_EQ(back.keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(sameValue(back.retrieve("a"), 1.0));
  // The failed save is tried again in full, not taken as done.
  EXPECT_TRUE(box.save());
  // The same box object was saved again with no further change, and now all three edits arrive: a
  // stays, b is gone, c is added.
  EXPECT_EQ(reopen()->open(BoxKind::App, "infoBox").keys(), (std::vector<std::string>{"a", "c"}));
}

// The time is compared as well as the bytes, so rewriting the file with identical content also
// counts as a change.
struct FileState {
  std::string bytes;
  long long mtimeNs = 0;
  bool operator==(const FileState&) const = default;
};

FileState fileState(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005. The LL
  // constant keeps the product in 64 bits.
  return {readBytes(path), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// A returning start loads every box and saves it back unchanged; nothing may reach the disk.
TEST_F(BoxStoreTest, SavingUnchangedBoxesWritesNothing) {
  {
    auto store = reopen();
    for (BoxKind kind : {BoxKind::App, BoxKind::Protected, BoxKind::Game}) {
      Box box = store->open(kind, "box");
      // NaN is unequal to itself, so a plain == between loaded and current entries would see a
      // change on every save.
      box.store("n", std::nan(""));
      box.store("t", std::string("text"));
      ASSERT_TRUE(box.save());
    }
  }
  // Taken after the store is gone: in WAL mode saves reach the main file at a checkpoint, which
  // SQLite runs when the last connection closes. The second snapshot is taken after its scope for
  // the same reason.
  const FileState before = fileState(dbFile());
  {
    auto store = reopen();
    for (BoxKind kind : {BoxKind::App, BoxKind::Protected, BoxKind::Game}) {
      Box box = store->open(kind, "box");
      // Storing an equal value must not mark the box as changed.
      box.store("t", std::string("text"));
      EXPECT_TRUE(box.save());
      EXPECT_TRUE(box.save());
    }
  }
  EXPECT_TRUE(fileState(dbFile()) == before) << "the database file changed";

  // A change is written, and so is a stale copy saved after another copy changed the box.
  auto store = reopen();
  Box first = store->open(BoxKind::App, "box");
  Box second = store->open(BoxKind::App, "box");
  second.store("t", std::string("changed"));
  ASSERT_TRUE(second.save());
  // first has not changed since it was loaded with "text", so comparing it only with its own
  // loaded state would skip this save and leave "changed" on disk.
  ASSERT_TRUE(first.save());
  EXPECT_TRUE(sameValue(reopen()->open(BoxKind::App, "box").retrieve("t"), std::string("text")));
  Box removed = store->open(BoxKind::App, "box");
  ASSERT_TRUE(store->remove(BoxKind::App, "box"));
  // Likewise here: the box is unchanged in memory but no longer stored, so the save must write it
  // again in full.
  ASSERT_TRUE(removed.save());
  EXPECT_EQ(reopen()->open(BoxKind::App, "box").keys(), (std::vector<std::string>{"n", "t"}));
}

// Goes through subfolders too, so the scan covers the keys folder and any side files SQLite leaves
// beside the database.
std::vector<std::string> filesUnder(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(e.path());
  return out;
}

TEST_F(BoxStoreTest, ProtectedBoxesHoldNoPlainTextOnDisk) {
  const std::string token = "tok-9f8e7d6c5b4a-ACCESS";
  const std::string secret = "sec-0a1b2c3d4e5f-SECRET";
  {
    auto store = reopen();
    Box login = store->open(BoxKind::Protected, "loginBox");
    // This first value contains the token and is then overwritten. SQLite can leave old content in
    // free space, so the raw byte scan also covers superseded data.
    login.store("dropboxAccessToken", std::string("first-") + token);
    ASSERT_TRUE(login.save());
    login.store("dropboxAccessToken", token);
    login.store("dropboxAccessTokenSecret", secret);
    ASSERT_TRUE(login.save());
  }
  for (const std::string& file : filesUnder(dir.path())) {
    const std::string bytes = readBytes(file);
    // The key name is searched for as well: a protected box must hide what it stores, not just the
    // values.
    for (const std::string& needle : {token, secret, std::string("dropboxAccessToken")})
      EXPECT_EQ(bytes.find(needle), std::string::npos) << needle << " in " << file;
  }
  struct stat st;
  ASSERT_EQ(::stat((dir / "keys").c_str(), &st), 0);
  // The mask drops the file type bits. What remains must allow the owner alone: 0700 for the
  // folder, 0600 for the key file.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((dir / "keys/box.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);

  Box back = reopen()->open(BoxKind::Protected, "loginBox");
  EXPECT_TRUE(sameValue(back.retrieve("dropboxAccessToken"), token));
  EXPECT_TRUE(sameValue(back.retrieve("dropboxAccessTokenSecret"), secret));
  for (const std::string& line : log.captured()) EXPECT_EQ(line.find(token), std::string::npos);
}

// The app box is the control: whatever happens to the key file, it must stay readable.
class DamagedKeyTest : public BoxStoreTest {
 protected:
  // The store ends with this method, so a test replaces the key file while no store is open. A
  // failed ASSERT here makes GoogleTest skip the test body.
  void SetUp() override {
    auto store = reopen();
    Box login = store->open(BoxKind::Protected, "loginBox");
    login.store("dropboxAccessToken", std::string("tok"));
    ASSERT_TRUE(login.save());
    Box info = store->open(BoxKind::App, "infoBox");
    info.store("wifiOnly", true);
    ASSERT_TRUE(info.save());
  }
  std::string keyFile() const { return dir / "keys/box.key"; }
  // Builds its own store, so call it after changing the key file. An unreadable box counts as
  // empty, but the log must name it.
  void expectLoginReadsEmptyAndSaid() {
    auto store = reopen();
    EXPECT_TRUE(store->open(BoxKind::Protected, "loginBox").keys().empty());
    EXPECT_TRUE(log.contains("loginBox")) << "no console line";
    // The rest of the store is unaffected.
    EXPECT_TRUE(sameValue(store->open(BoxKind::App, "infoBox").retrieve("wifiOnly"), true));
  }
};

TEST_F(DamagedKeyTest, AKeyFileThatIsNoKeyIsReportedAndKept) {
  writeBytes(keyFile(), "short");
  expectLoginReadsEmptyAndSaid();
  auto store = reopen();
  Box login = store->open(BoxKind::Protected, "loginBox");
  login.store("dropboxAccessToken", std::string("new"));
  // Making a new key would overwrite a file that might still matter, so the save fails instead and
  // the five bytes stay.
  EXPECT_FALSE(login.save());
  EXPECT_TRUE(log.contains(keyFile()));
  EXPECT_EQ(readBytes(keyFile()), "short");
}

TEST_F(DamagedKeyTest, AnotherKeyCannotOpenTheBox) {
  // 32 bytes is the right size for a key, so the length alone cannot reveal that this one is
  // wrong.
  writeBytes(keyFile(), std::string(32, 'k'));
  expectLoginReadsEmptyAndSaid();
}

// Unlike a malformed key file, a missing one does not block saving. Reading back through a new
// store shows that the new key was kept on disk; the old content is not recovered.
TEST_F(DamagedKeyTest, AMissingKeyIsMadeAnewOnTheNextSave) {
  fs::remove(keyFile());
  expectLoginReadsEmptyAndSaid();
  {
    auto store = reopen();
    Box login = store->open(BoxKind::Protected, "loginBox");
    login.store("dropboxAccessToken", std::string("again"));
    ASSERT_TRUE(login.save());
  }
  EXPECT_TRUE(
      sameValue(reopen()->open(BoxKind::Protected, "loginBox").retrieve("dropboxAccessToken"),
                std::string("again")));
}

// Makes a sound SQLite file with a foreign table, which only a look at its contents can tell from
// a box database. The bytes are read after closing, when everything has been written.
std::string foreignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  return readBytes(path);
}

TEST_F(BoxStoreTest, ADamagedDatabaseIsReportedAndLeftAsItIs) {
  const std::string garbage = "\x01\x02 this is not a database \xff\xfe" + std::string(5000, 'z');
  // The length 16 includes the NUL that ends the SQLite file signature, so the file passes a check
  // of its first bytes and fails only further in.
  const std::string header = std::string("SQLite format 3\0", 16) + std::string(4000, '\x7f');
  // Each entry creates the file and returns the exact bytes it put there, for the comparison after
  // the store has closed.
  std::vector<std::pair<std::string, std::function<std::string()>>> damages = {
      {"garbage", [&] { return writeBytes(dbFile(), garbage), garbage; }},
      {"sqlite header, garbage after", [&] { return writeBytes(dbFile(), header), header; }},
      {"another program's database", [&] { return foreignDatabase(dbFile()); }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    // Clears the previous round's file so that the next damage starts from nothing. In the first
    // round there is no file, and remove then just returns false.
    fs::remove(dbFile());
    const std::string before = damage();
    // Without this, a line from an earlier round would satisfy the check for the file name.
    log.clearCaptured();
    {
      BoxStore store(dir.path(), log);
      EXPECT_TRUE(store.damaged());
      EXPECT_TRUE(log.contains(dbFile())) << "the console line names the file";
      // The store still works for this run, in memory, on defaults.
      Box info = store.open(BoxKind::App, "infoBox");
      EXPECT_TRUE(info.keys().empty());
      info.store("numberOfExits", 3.0);
      EXPECT_TRUE(info.save());
      EXPECT_TRUE(sameValue(store.open(BoxKind::App, "infoBox").retrieve("numberOfExits"), 3.0));
    }
    // Compared after the store is destroyed, so a write made on closing would be caught as well.
    EXPECT_EQ(readBytes(dbFile()), before);
    EXPECT_FALSE(fs::exists(dbFile() + "-journal"));
    EXPECT_FALSE(fs::exists(dbFile() + "-wal"));
  }
}

TEST_F(BoxStoreTest, AHealthyDatabaseIsNotDamaged) {
  { ASSERT_FALSE(reopen()->damaged()); }
  // The first store created the file; this one opens an existing file, and neither may report
  // damage.
  auto store = reopen();
  EXPECT_FALSE(store->damaged());
  EXPECT_EQ(store->databasePath(), dbFile());
  EXPECT_TRUE(log.captured().empty());
  // Saves go through a write-ahead log (a mode kept in the file itself).
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // The text belongs to the statement, so it must be compared before finalize.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

}  // namespace
}  // namespace vs
