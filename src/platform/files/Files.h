#pragma once
// The device's three directories and the file operations the app uses on them. Every name
// that reaches a directory goes through `path`, which keeps it inside its base: names come
// from manifests, URLs and cloud listings, so "../" or an absolute path must go nowhere.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

enum class BaseDir { Resource, Documents, Temporary };

// One plain path segment: not empty, not "." or "..", no "/", "\" or NUL. The check for
// every single name from outside (a game name, a file name cut from a URL, a box name).
bool isPlainSegment(std::string_view name);

// What atomicWrite does with a target that exists and is not a regular file.
enum class OtherTarget {
  Refuse,        // fail, leaving it as it is
  WriteInPlace,  // a FIFO or a character device is opened and written as it is (a FIFO needs
                 // a reader already); anything else is refused all the same
};

// Writes bytes to a temporary file in the target's directory, flushes it to disk and renames
// it over the target, so readers see the old file or the whole new one, never a part.
// False (and no file left behind) on any failure, with the reason in why when given.
// Only a regular file (or nothing) is ever renamed over: a folder, a symbolic link, a socket,
// a FIFO or a device under the name stays what it is (see OtherTarget).
bool atomicWrite(const std::string& path, std::string_view bytes, unsigned mode = 0644,
                 OtherTarget other = OtherTarget::Refuse, std::string* why = nullptr);

class Files {
 public:
  // resourceDir holds the app's own files (ui/ and the like); documents and temporary live
  // in dataDir as "Documents" and "tmp" and are created when missing.
  Files(const std::string& resourceDir, const std::string& dataDir);

  // False when documents or temporary could not be created.
  bool ok() const { return ok_; }
  const std::string& directory(BaseDir base) const;

  // The full path of a relative name ("a/b.png") inside base, or nullopt when the name is
  // absolute, holds NUL or "\", or its ".." segments climb out of base. The empty name (or
  // one that folds to nothing, like "a/..") is the base itself.
  std::optional<std::string> path(std::string_view name, BaseDir base) const;
  // A cloud path such as "/Folder/file": relative to documents, never to the file-system
  // root; the same confinement as `path`.
  std::optional<std::string> cloudPath(std::string_view cloud) const;

  // True when name is a regular file that opens for reading.
  bool fileExists(std::string_view name, BaseDir base) const;
  // Size in bytes of a regular file.
  std::optional<std::uint64_t> fileSize(std::string_view name, BaseDir base) const;
  // Entry names of a directory, sorted, without "." and ".."; nullopt when it is not one.
  std::optional<std::vector<std::string>> listDirectory(std::string_view name, BaseDir base) const;
  // Creates the directory and any missing parents; true when it exists afterwards.
  bool makeDirectory(std::string_view name, BaseDir base) const;
  // Removes one file (not a directory); true when it was removed.
  bool removeFile(std::string_view name, BaseDir base) const;
  // What could not be removed: its path inside the removed folder ("" for the folder
  // itself, "a/b.png" for a file in it) and the system's reason.
  struct RemovalFailure {
    std::string path;
    std::string message;
  };
  // Deletes the folder `name` directly inside base with everything in it. name must be a
  // plain segment and a real directory: a symbolic link is refused, and links inside the
  // tree are removed as links, never followed. True when the folder was removed; what could
  // not be removed goes on the others and is listed in failures when given.
  bool removeTreeStrictChild(BaseDir base, std::string_view name,
                             std::vector<RemovalFailure>* failures = nullptr) const;

 private:
  std::string resource_;
  std::string documents_;
  std::string temporary_;
  bool ok_ = false;
};

}  // namespace vs
