#pragma once
// An app on the virtual clock over a fresh data directory, for in-process tests.
#include <filesystem>
#include <memory>
#include <string>

#include "shell/App.h"

namespace vs::test {

// A fresh, empty folder under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Options for an app of the tests: the repository's resources, a quiet captured console.
AppOptions testOptions(const std::string& dataDir, const std::string& platform = "Android");

// The repository's root (where ui/ and tests/fixtures/ lie).
std::string sourceDir();

// Every byte of every file under dir, for checks that a text is nowhere in the clear.
bool anyFileContains(const std::string& dir, const std::string& needle);

}  // namespace vs::test
