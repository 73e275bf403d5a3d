// The committed sample store (examples/store) is what its make script writes: every manifest
// names the sample games' files with their present sizes, so a changed game cannot leave the
// store serving a size that no longer holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/ScratchDir.h"
#include "support/TestApp.h"

namespace vs {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Regular files under root, as paths relative to it (sorted).
std::vector<std::string> filesUnder(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SampleStore, IsWhatItsMakeScriptWrites) {
  const fs::path store = test::sourceDir() + "/examples/store";
  test::ScratchDir dir;
  ASSERT_EQ(
      loopback::runProgram({"python3", (store / "make-store.py").string(), "--out", dir.path()}),
      0);
  const fs::path made = dir.path();
  const auto tree = filesUnder(made / "VorstelSimulatorGameStore");
  EXPECT_EQ(tree, filesUnder(store / "VorstelSimulatorGameStore"));
  for (const std::string& f : tree)
    EXPECT_EQ(bytesOf(made / "VorstelSimulatorGameStore" / f),
              bytesOf(store / "VorstelSimulatorGameStore" / f))
        << f << ": run examples/store/make-store.py again";
  EXPECT_EQ(bytesOf(made / "privacy.html"), bytesOf(store / "privacy.html"));
  // Written elsewhere, the store holds copies of the games' files; here, the games themselves.
  const auto copies = filesUnder(made / "games");
  EXPECT_FALSE(copies.empty());
  for (const std::string& f : copies)
    EXPECT_EQ(bytesOf(made / "games" / f), bytesOf(store / "games" / f)) << f;
  EXPECT_EQ(fs::canonical(store / "games"), fs::canonical(test::sourceDir() + "/examples/games"));
}

}  // namespace
}  // namespace vs
