#pragma once
// Reading a whole file that the app was pointed at (settings, a script, a push file, its own
// saved state). Only a regular file of bounded size is read: a device such as /dev/zero, a
// pipe or a folder would otherwise be read without end or hang the open.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace vs {

// The whole file, or nullopt with a short reason (naming no path) in why: missing or
// unreadable, not a regular file, or larger than maxBytes.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes,
                                           std::string& why);

// A file's bytes in a buffer that is not cleared first: the file is read straight into it,
// without a copy (for readers that parse the bytes in place). `size` bytes hold the file.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};
// The same checks and reasons as readRegularFile.
std::optional<FileBytes> readRegularFileBytes(const std::string& path, std::size_t maxBytes,
                                              std::string& why);

}  // namespace vs
