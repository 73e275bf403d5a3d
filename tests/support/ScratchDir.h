#pragma once
// A fresh folder for one test, removed with everything in it afterwards, and small file
// helpers for what tests put into it.
#include <string>
#include <vector>

namespace vs::test {

class ScratchDir {
 public:
  // A new, empty folder under the system's temporary directory (a test failure if none).
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // path()/name
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return file(name); }
  // Writes bytes under a relative name, creating folders on the way.
  void put(const std::string& name, const std::string& bytes) const;
  // Entry names directly inside the folder or its sub-folder (sorted; hidden ones included).
  std::vector<std::string> list(const std::string& sub = "") const;

 private:
  std::string path_;
};

// A character device with the numbers of the system's /dev/<name> ("null", "full") for a
// test to write to: made inside dir when the test may make device nodes (as root), else the
// system's own node, which a test without root cannot replace. A test running as root never
// gets the system's node. Empty when neither can be had.
std::string testCharDevice(const ScratchDir& dir, const std::string& name);

// Replaces the file's content with bytes.
void writeBytes(const std::string& path, const std::string& bytes);
// The file's content; empty when it cannot be read.
std::string readBytes(const std::string& path);

}  // namespace vs::test
