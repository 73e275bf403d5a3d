/*
 * Loads or creates a 32-byte secret key file and uses the key to encrypt and authenticate blobs.
 * state() reads the file and remembers the outcome unless the file is missing, which leaves
 * create() free to make it. Both seal() and unseal() use the key bytes in memory without checking
 * the state, so the caller must have reached Ready first.
 */
#include "platform/store/BoxKey.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/Files.h"

namespace vs {

namespace {

// The header declares the key array with a literal 32; this stops the build if the library's key
// size differs.
static_assert(crypto_secretbox_KEYBYTES == 32);
constexpr unsigned char kSealVersion = 1;
// One version byte plus the 24-byte nonce: the cipher text starts at offset 25.
constexpr std::size_t kHeader = 1 + crypto_secretbox_NONCEBYTES;

// "a/b/key" gives "a/b", "/key" gives "/", and a bare "key" gives ".".
std::string folderOf(const std::string& file) {
  std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash == 0 ? 1 : slash);
}

// The folder holding the key: created 0700, and tightened to 0700 when it exists wider.
bool privateFolder(const std::string& dir) {
  // An existing folder is fine. Only the last level is made, so its parent must already exist.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The checks and the mode change go through the open descriptor, so they concern the same folder
  // even if the path is renamed meanwhile. Mode 0755 & 077 leaves 055, so such a folder is
  // tightened; one owned by another user is refused.
  bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
            ((st.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
  ::close(fd);
  return ok;
}

}  // namespace

BoxKey::BoxKey(std::string file) : file_(std::move(file)) {}

// sodium_memzero is used because a plain memset just before destruction may be optimised away.
BoxKey::~BoxKey() { sodium_memzero(key_.data(), key_.size()); }

BoxKey::State BoxKey::state() {
  if (state_) return *state_;
  // sodium_init returns 1 when it already ran, so only a negative result is a failure.
  if (sodium_init() < 0) {
    problem_ = "the cryptography library did not start";
    return *(state_ = State::Unusable);
  }
  int fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      problem_ = "the key file " + file_ + " is missing";
      return State::Missing;  // not cached: create() may still make it
    }
    problem_ = "the key file " + file_ + " cannot be read (" + std::strerror(errno) + ")";
    return *(state_ = State::Unusable);
  }
  struct stat st;
  // Exactly 32 bytes in a regular file; a short read below also counts as not a key.
  bool ok =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(key_.size());
  if (ok) {
    ssize_t n = ::read(fd, key_.data(), key_.size());
    ok = n == static_cast<ssize_t>(key_.size());
    // A key others could read is no secret; close the file to them.
    if (ok && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
  }
  ::close(fd);
  if (!ok) {
    sodium_memzero(key_.data(), key_.size());
    problem_ = "the key file " + file_ + " is not a key";
    return *(state_ = State::Unusable);
  }
  problem_.clear();
  return *(state_ = State::Ready);
}

bool BoxKey::create() {
  // Besides keeping an existing file from being replaced, this call starts the library before
  // random bytes are drawn.
  if (state() != State::Missing) return false;
  if (!privateFolder(folderOf(file_))) {
    problem_ = "the key folder " + folderOf(file_) + " cannot be made private";
    return false;
  }
  randombytes_buf(key_.data(), key_.size());
  std::string_view bytes(reinterpret_cast<const char*>(key_.data()), key_.size());
  std::string why;
  if (!atomicWrite(file_, bytes, 0600, OtherTarget::Refuse, &why)) {
    // state_ is still unset here, so a later create() can try again.
    sodium_memzero(key_.data(), key_.size());
    problem_ = "the key file " + file_ + " cannot be written: " + why;
    return false;
  }
  problem_.clear();
  state_ = State::Ready;
  return true;
}

std::string BoxKey::seal(std::string_view plain) const {
  // Header, 16-byte authentication tag and text: 10 bytes of plain text become 25 + 16 + 10 = 51.
  std::string out(kHeader + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  o[0] = kSealVersion;
  // A nonce must not repeat under one key, so each seal draws a new one and stores it beside the
  // cipher text for unseal().
  randombytes_buf(o + 1, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(o + kHeader, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), o + 1, key_.data());
  return out;
}

std::optional<std::string> BoxKey::unseal(std::string_view sealed) const {
  // Anything under 41 bytes cannot hold the header and tag, and would make the unsigned
  // subtraction below wrap. Exactly 41 is a sealed empty text.
  if (sealed.size() < kHeader + crypto_secretbox_MACBYTES) return std::nullopt;
  const auto* s = reinterpret_cast<const unsigned char*>(sealed.data());
  if (s[0] != kSealVersion) return std::nullopt;
  std::string plain(sealed.size() - kHeader - crypto_secretbox_MACBYTES, '\0');
  // The tag is verified before anything is decrypted; a wrong key or a changed nonce or cipher
  // text gives a nonzero result.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), s + kHeader,
                                 sealed.size() - kHeader, s + 1, key_.data()) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace vs
