#include "platform/files/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vs {

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<FileBytes> readRegularFileBytes(const std::string& path, std::size_t maxBytes,
                                              std::string& why) {
  // Non-blocking, so that opening a FIFO with no writer does not wait for one.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (f.fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return std::nullopt;
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    why = tooLarge;
    return std::nullopt;
  }
  // One byte more than the file holds: a read that fills it finds a file that grew.
  std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
  FileBytes out{std::unique_ptr<char[]>(new char[capacity]), 0};
  // The file may grow while it is read; the bound holds for what is read, too.
  for (;;) {
    if (out.size == capacity) {
      if (capacity > maxBytes) {
        why = tooLarge;
        return std::nullopt;
      }
      const std::size_t grown = std::min(capacity * 2, maxBytes + 1);
      std::unique_ptr<char[]> larger(new char[grown]);
      std::memcpy(larger.get(), out.data.get(), out.size);
      out.data = std::move(larger);
      capacity = grown;
    }
    ssize_t n = ::read(f.fd, out.data.get() + out.size, capacity - out.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    out.size += static_cast<std::size_t>(n);
  }
  if (out.size > maxBytes) {
    why = tooLarge;
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes,
                                           std::string& why) {
  std::optional<FileBytes> bytes = readRegularFileBytes(path, maxBytes, why);
  if (!bytes) return std::nullopt;
  return std::string(bytes->data.get(), bytes->size);
}

}  // namespace vs
