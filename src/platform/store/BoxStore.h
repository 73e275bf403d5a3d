#pragma once
// Named key-value boxes that persist on the device, on SQLite. Values are numbers, booleans
// or texts. Box and key names are bound parameters, never spliced into SQL. A save is one
// transaction: a crash never leaves a half-written box.
//
// Three kinds of boxes live apart: the app's own boxes ("infoBox"), the protected boxes
// ("loginBox", encrypted at rest) and the per-game boxes (named after a project), so that no
// game name can reach the app's boxes.
//
// A Box is a copy of one box's contents: changes stay in it until `save()`. The store must
// outlive the boxes it opened.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace vs {

class Log;

enum class BoxKind { App, Protected, Game };

class Box {
 public:
  // The stored value, or nothing (monostate) when the key is not in the box.
  Value retrieve(const std::string& key) const;
  // Keeps the key's place when it is already in the box. Storing nothing removes the key.
  void store(const std::string& key, const Value& value);
  // Writes the whole box in one transaction. False (with a console line) when it failed.
  // A box whose contents equal what the store already holds writes nothing.
  bool save();
  const std::string& name() const { return name_; }
  BoxKind kind() const { return kind_; }
  // Keys in the order they were first stored.
  std::vector<std::string> keys() const;

 private:
  friend class BoxStore;
  Box(class BoxStore& store, BoxKind kind, std::string name)
      : store_(&store), kind_(kind), name_(std::move(name)) {}
  class BoxStore* store_;
  BoxKind kind_;
  std::string name_;
  std::vector<std::pair<std::string, Value>> entries_;
  // What the store holds for this box, as last read or written; only set once the box is
  // known to be in the store, so a box that was never saved is always written.
  std::optional<std::vector<std::pair<std::string, Value>>> stored_;
  // The store's count of writes to this box when stored_ was taken: another copy of the
  // box saved since then makes stored_ stale.
  std::uint64_t generation_ = 0;
};

class BoxStore {
 public:
  // Opens (creating when missing) the database under dataDir. A file that is not a usable
  // database is left untouched: the store then runs in memory on defaults, `damaged()` is
  // true and the console says so.
  BoxStore(const std::string& dataDir, Log& log);
  ~BoxStore();
  BoxStore(const BoxStore&) = delete;
  BoxStore& operator=(const BoxStore&) = delete;

  // An empty box when none was saved under that name, or when a protected box cannot be
  // decrypted (a missing or damaged key; the console says so).
  Box open(BoxKind kind, const std::string& name);
  // Removes a box by name; true when there was one.
  bool remove(BoxKind kind, const std::string& name);
  // True when the store runs in memory because its file could not be used.
  bool damaged() const { return damaged_; }
  const std::string& databasePath() const;

 private:
  friend class Box;
  bool write(const Box& box);
  std::uint64_t& generation(BoxKind kind, const std::string& name);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Log& log_;
  bool damaged_ = false;
};

}  // namespace vs
