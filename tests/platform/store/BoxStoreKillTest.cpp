// A process killed at any moment of a save leaves a whole box: a child saves in a loop and
// reports each commit through a pipe; the parent kills it at varied moments and reads the
// box back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/BoxStore.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

constexpr const char* kKeys[] = {"a", "b", "c"};

// The box's counter when every key agrees, or -1 when the box is not whole.
long wholeValue(const Box& box) {
  const Value first = box.retrieve(kKeys[0]);
  const double* n = asNumber(first);
  if (!n) return box.keys().empty() ? 0 : -1;
  for (const char* key : kKeys)
    if (box.retrieve(key) != first) return -1;
  if (box.retrieve("text") != Value{std::to_string(static_cast<long>(*n))}) return -1;
  return static_cast<long>(*n);
}

[[noreturn]] void saveForever(const std::string& dir, int reportFd) {
  Log log;
  log.setSink(nullptr);
  BoxStore store(dir, log);
  Box box = store.open(BoxKind::App, "infoBox");
  long value = wholeValue(box);
  if (store.damaged() || value < 0) ::_exit(3);
  for (;;) {
    ++value;
    for (const char* key : kKeys) box.store(key, static_cast<double>(value));
    box.store("text", std::to_string(value));
    if (!box.save()) ::_exit(4);
    if (::write(reportFd, &value, sizeof value) != sizeof value) ::_exit(5);
  }
}

TEST(BoxStoreKill, AKilledSaveLeavesTheLastCommitOrTheOneBefore) {
  test::ScratchDir dir;
  constexpr int kRounds = 60;
  long committed = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      saveForever(dir.path(), fds[1]);
    }
    ::close(fds[1]);
    // Wait for a few commits, then a varied extra moment (busy, so the kill lands anywhere
    // in a save), then kill.
    long reported = committed;
    const int commitsBeforeKill = 1 + round % 5;
    bool childFailed = false;
    for (int i = 0; i < commitsBeforeKill; ++i) {
      if (::read(fds[0], &reported, sizeof reported) != sizeof reported) {
        childFailed = true;
        break;
      }
    }
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds((round * 137) % 700);
    while (std::chrono::steady_clock::now() < until) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Commits reported before the kill.
    long more = 0;
    while (::read(fds[0], &more, sizeof more) == sizeof more) reported = more;
    ::close(fds[0]);
    ASSERT_FALSE(childFailed) << "the child stopped by itself, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;

    Log log;
    log.setSink(nullptr);
    BoxStore store(dir.path(), log);
    ASSERT_FALSE(store.damaged());
    const long value = wholeValue(store.open(BoxKind::App, "infoBox"));
    // The child may have committed once more after its last report.
    ASSERT_TRUE(value == reported || value == reported + 1)
        << "box holds " << value << ", last reported commit " << reported;
    committed = value;
  }
  EXPECT_GT(committed, kRounds);
}

}  // namespace
}  // namespace vs
