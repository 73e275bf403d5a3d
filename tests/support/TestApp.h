#pragma once
// An app on the virtual clock over a fresh data directory, for in-process tests.
#include <filesystem>
#include <memory>
#include <string>

#include "shell/App.h"
#include "support/ScratchDir.h"

namespace vs::test {

// Options for an app of the tests: the repository's resources, a quiet captured console.
AppOptions testOptions(const std::string& dataDir, const std::string& platform = "Android");

// The repository's root (where resources/ and tests/fixtures/ lie).
std::string sourceDir();

// Every byte of every file under dir, for checks that a text is nowhere in the clear.
bool anyFileContains(const std::string& dir, const std::string& needle);

}  // namespace vs::test
