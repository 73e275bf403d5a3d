/*
 * Maps names within three base folders to paths and reads, lists, writes and removes files there.
 * Names pass through confine(), which works on the text alone and refuses those that climb out of
 * the base; tree removal takes a single plain segment instead and works relative to open directory
 * descriptors. atomicWrite() stands apart: it takes a full path and replaces a regular file by way
 * of a temporary one and a rename. Errors come back as false or nullopt, with a reason from errno
 * where the caller gives a place for it.
 */
#include "platform/files/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vs {

namespace fs = std::filesystem;

namespace {

// Absolute and without "." / ".." or a closing "/", so joined paths stay plain.
std::string normalDirectory(const std::string& dir) {
  // An empty name means the current directory. Making the path absolute here keeps it fixed if the
  // process changes directory later.
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(dir.empty() ? "." : dir), ec);
  if (ec) p = fs::path(dir);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// create_directories returns false for a folder that already exists, so the answer comes from
// looking at the result instead.
bool makeDirs(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

// Folds "." and ".." segments lexically; nullopt when the name climbs out of the base.
std::optional<std::string> confine(const std::string& base, std::string_view name) {
  // NUL would cut the path short in the C calls, a backslash is refused outright, and a leading
  // "/" would make the name absolute.
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (name.find('\\') != std::string_view::npos) return std::nullopt;
  if (!name.empty() && name.front() == '/') return std::nullopt;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view seg = name.substr(start, end - start);
    if (seg == "..") {
      // Depth is checked at each step: "a/../b" gives base/b, but "../a" and "a/../../b" are
      // refused even though a later segment goes down again.
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = end + 1;
  }
  // An empty name, or one that folds to nothing such as "a/..", yields the base itself.
  std::string out = base;
  for (std::string_view p : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out.append(p);
  }
  return out;
}

// write() may take fewer bytes than asked or be interrupted by a signal, so it loops over the
// rest. On false, errno still holds the cause for the caller.
bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

const char* kindOf(mode_t m) {
  if (S_ISDIR(m)) return "a folder";
  if (S_ISLNK(m)) return "a symbolic link";
  if (S_ISFIFO(m)) return "a FIFO";
  if (S_ISCHR(m)) return "a character device";
  if (S_ISBLK(m)) return "a block device";
  if (S_ISSOCK(m)) return "a socket";
  return "something else";
}

// Writes into a FIFO or character device as it is: nothing is created, truncated or renamed.
// A FIFO without a reader fails at once rather than waiting for one.
template <typename Fail>
bool writeInPlace(const std::string& path, std::string_view bytes, Fail& fail) {
  // O_NONBLOCK makes opening a FIFO without a reader fail with ENXIO; O_NOCTTY keeps a terminal
  // device from becoming the controlling terminal.
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return fail(errno == ENXIO ? std::string("no program reads from the FIFO")
                               : std::string(std::strerror(errno)));
  struct stat st;
  // The path may have changed since the caller's lstat, so the type is checked again on the open
  // descriptor.
  bool ok = ::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
  std::string reason = ok ? "" : "it is no longer a FIFO or a character device";
  if (ok) {
    // Once a reader is there, the writes wait for it as a pipe's writer does. A reader that
    // goes away makes the write fail (EPIPE) instead of ending the process with SIGPIPE.
    sigset_t pipe, saved;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was already waiting belongs to someone else and must survive the clean-up
    // below.
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &saved);
    const int flags = ::fcntl(fd, F_GETFL);
    ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAll(fd, bytes);
    // Taken before the signal calls below, which may overwrite errno.
    if (!ok) reason = std::strerror(errno);
    if (!wasPending) {
      const timespec now{0, 0};
      // Takes back the SIGPIPE a failed write left pending, with a zero timeout so it does not
      // wait. Unblocking first would deliver it.
      while (sigtimedwait(&pipe, nullptr, &now) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  }
  ::close(fd);
  return ok || fail(reason);
}

using Failures = std::vector<Files::RemovalFailure>;

// Reads errno, so call it right after the failing call, before a close or another call can change
// it. A null list means the caller wants no details.
void noteFailure(Failures* failures, const std::string& path) {
  if (failures) failures->push_back({path, std::strerror(errno)});
}

// Empties the directory open on dirfd (and closes it); at is its path inside the folder
// being removed, for the failures. Entries are read first and removed after, since removing
// while reading may skip entries on some file systems.
bool removeContents(int dirfd, const std::string& at, Failures* failures) {
  // On success the stream owns dirfd: closedir() ends both, and dirfd stays usable for the *at
  // calls until then. On failure dirfd must be closed by hand.
  DIR* dir = ::fdopendir(dirfd);
  if (!dir) {
    noteFailure(failures, at);
    ::close(dirfd);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  bool ok = true;
  for (const std::string& n : names) {
    const std::string path = at.empty() ? n : at + "/" + n;
    struct stat st;
    // Does not follow links, so a link to a folder counts as a non-folder and is itself unlinked;
    // its target is left alone.
    if (::fstatat(dirfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      noteFailure(failures, path);
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW makes the open fail if the entry has turned into a link since the check above.
      int sub = ::openat(dirfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) noteFailure(failures, path);
      if (sub < 0 || !removeContents(sub, path, failures)) ok = false;
      // Tried even when the contents could not all be removed, so a file stuck at "a/b" is listed
      // first and then "a" as well, as not empty.
      if (::unlinkat(dirfd, n.c_str(), AT_REMOVEDIR) != 0) {
        noteFailure(failures, path);
        ok = false;
      }
    } else if (::unlinkat(dirfd, n.c_str(), 0) != 0) {
      noteFailure(failures, path);
      ok = false;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

// The explicit length 3 keeps the NUL in the search set; a plain C string would end before it.
bool isPlainSegment(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Readers of path see either the old file or the complete new one, because the bytes go to a
// temporary file that is then renamed over it. On failure the old file stays and why, if given,
// gets the reason.
bool atomicWrite(const std::string& path, std::string_view bytes, unsigned mode, OtherTarget other,
                 std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos)
    return fail("not a file name");
  struct stat st;
  // lstat looks at the link itself, so a symbolic link is refused and not replaced. A path that
  // does not exist yet falls through to the normal write.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const bool inPlace =
        other == OtherTarget::WriteInPlace && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
    if (!inPlace) return fail(std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
    return writeInPlace(path, bytes, fail);
  }
  std::size_t slash = path.rfind('/');
  // The temporary file goes in the target's own folder, since rename() cannot cross file systems.
  // "/a/b" gives "/a", "/a" gives "/" and "a" gives ".".
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  // A short hidden name: the target's own name may already be near the length limit.
  std::string tmp = dir + (dir.back() == '/' ? "" : "/") + ".write-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  // fchmod sets the exact mode, which the umask does not reduce. fsync comes before the rename so
  // that the new name does not reach the disk ahead of its contents.
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved now because close() and unlink() below may change errno.
  int err = ok ? 0 : errno;
  // close() can report a late write error; it counts unless an earlier error is already held.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail(std::strerror(err));
  }
  // Make the rename itself durable; a failure here leaves a complete file either way.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

Files::Files(const std::string& resourceDir, const std::string& dataDir)
    : resource_(normalDirectory(resourceDir)),
      documents_(normalDirectory(dataDir) + "/Documents"),
      temporary_(normalDirectory(dataDir) + "/tmp") {
  ok_ = makeDirs(documents_);
  // makeDirs stands first in the condition so the temporary folder is attempted even if the
  // documents folder failed.
  ok_ = makeDirs(temporary_) && ok_;
}

const std::string& Files::directory(BaseDir base) const {
  switch (base) {
    case BaseDir::Resource:
      return resource_;
    case BaseDir::Documents:
      return documents_;
    case BaseDir::Temporary:
      break;
  }
  return temporary_;
}

std::optional<std::string> Files::path(std::string_view name, BaseDir base) const {
  return confine(directory(base), name);
}

// Leading slashes are stripped because confine() refuses them: "/saves/a" becomes saves/a in the
// documents folder.
std::optional<std::string> Files::cloudPath(std::string_view cloud) const {
  while (!cloud.empty() && cloud.front() == '/') cloud.remove_prefix(1);
  return confine(documents_, cloud);
}

bool Files::fileExists(std::string_view name, BaseDir base) const {
  auto p = path(name, base);
  if (!p) return false;
  struct stat st;
  if (::stat(p->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Opening proves that the file can be read, not just that it is there. The type check comes
  // first because opening a FIFO could block.
  int fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<std::uint64_t> Files::fileSize(std::string_view name, BaseDir base) const {
  auto p = path(name, base);
  if (!p) return std::nullopt;
  struct stat st;
  if (::stat(p->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::vector<std::string>> Files::listDirectory(std::string_view name,
                                                             BaseDir base) const {
  auto p = path(name, base);
  if (!p) return std::nullopt;
  std::error_code ec;
  fs::directory_iterator it(*p, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting by bytes makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool Files::makeDirectory(std::string_view name, BaseDir base) const {
  auto p = path(name, base);
  return p && makeDirs(*p);
}

bool Files::removeFile(std::string_view name, BaseDir base) const {
  auto p = path(name, base);
  if (!p) return false;
  struct stat st;
  // A symbolic link is removed itself, even if it points to a folder. Real folders are refused.
  if (::lstat(p->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(p->c_str()) == 0;
}

// Removes one folder directly inside the base, with all its contents. A name that is missing or
// not a folder gives false without a failure entry; an empty path in an entry stands for the
// folder itself or the base.
bool Files::removeTreeStrictChild(BaseDir base, std::string_view name,
                                  std::vector<RemovalFailure>* failures) const {
  if (!isPlainSegment(name)) return false;
  const std::string child(name);
  int basefd = ::open(directory(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (basefd < 0) {
    noteFailure(failures, "");
    return false;
  }
  bool ok = false;
  struct stat st;
  if (::fstatat(basefd, child.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
    int fd = ::openat(basefd, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      noteFailure(failures, "");
    } else {
      removeContents(fd, "", failures);
      // The result of removeContents is not needed: removing the folder fails if anything is left
      // in it.
      ok = ::unlinkat(basefd, child.c_str(), AT_REMOVEDIR) == 0;
      if (!ok) noteFailure(failures, "");
    }
  }
  ::close(basefd);
  return ok;
}

}  // namespace vs
