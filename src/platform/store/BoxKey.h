#pragma once
// The secret key of the protected boxes and the sealing of their contents (libsodium
// secretbox: XSalsa20-Poly1305, a fresh random nonce per seal). The key is 32 random bytes
// in a file readable only by the user, in a folder only the user may enter.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vs {

class BoxKey {
 public:
  enum class State { Missing, Ready, Unusable };

  explicit BoxKey(std::string file);
  ~BoxKey();
  BoxKey(const BoxKey&) = delete;
  BoxKey& operator=(const BoxKey&) = delete;

  // Reads the key file on first use. Missing: no file yet. Unusable: a file that is not a key
  // (wrong size, unreadable, not a regular file); it is never replaced, so a key that can be
  // repaired is not lost. `problem()` then says why.
  State state();
  const std::string& problem() const { return problem_; }
  const std::string& file() const { return file_; }

  // Makes a new key file (mode 0600, its folder 0700). Only while the state is Missing.
  bool create();

  // The sealed form of plain: a version byte, the nonce, then the authenticated cipher text.
  // Only in the Ready state.
  std::string seal(std::string_view plain) const;
  // The plain text, or nullopt when the blob was not sealed with this key or was altered.
  std::optional<std::string> unseal(std::string_view sealed) const;

 private:
  std::string file_;
  std::string problem_;
  std::optional<State> state_;
  std::array<unsigned char, 32> key_{};
};

}  // namespace vs
