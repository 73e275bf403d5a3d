/*
 * Backs a test's temporary folder: the constructor creates it and keeps its path, put and list
 * resolve names against that path, and the destructor deletes the tree.
 */
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vs::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "vs-test-XXXXXX").string();
  // Fills in the X characters in place, so tmpl holds the real folder name only after this call.
  if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

void ScratchDir::put(const std::string& name, const std::string& bytes) const {
  const fs::path p = fs::path(path_) / name;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  writeBytes(p.string(), bytes);
}

std::vector<std::string> ScratchDir::list(const std::string& sub) const {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing sub-folder gives an end iterator, hence an empty list.
  for (const auto& e : fs::directory_iterator(fs::path(path_) / sub, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string testCharDevice(const ScratchDir& dir, const std::string& name) {
  const std::string system = "/dev/" + name;
  struct stat st;
  if (::stat(system.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return "";
  if (::geteuid() != 0) return system;
  const std::string own = dir / name;
  // st_rdev carries the device numbers; an existing name or a refused mknod yields "".
  if (::mknod(own.c_str(), S_IFCHR | 0666, st.st_rdev) != 0) return "";
  return own;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes with this statement, so readers see the bytes on return.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vs::test
