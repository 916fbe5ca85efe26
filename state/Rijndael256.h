#pragma once
// Rijndael with a 256-bit block and a 256-bit key (Nb = 8, Nk = 8, 14 rounds), the cipher
// of the save files. The common AES interfaces fix the block at 128 bits, so this one is
// our own, written from the published Rijndael description, table-driven for speed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace state {

class Rijndael256 {
 public:
  static constexpr std::size_t blockBytes = 32;  // Nb = 8 words
  static constexpr std::size_t keyBytes = 32;    // Nk = 8 words
  static constexpr int rounds = 14;

  using Block = std::array<uint8_t, blockBytes>;
  using Key = std::array<uint8_t, keyBytes>;

  explicit Rijndael256(const Key& key);

  void EncryptBlock(const uint8_t in[blockBytes], uint8_t out[blockBytes]) const;
  void DecryptBlock(const uint8_t in[blockBytes], uint8_t out[blockBytes]) const;

  // CBC over whole blocks, in place; size must be a multiple of 32 bytes.
  void EncryptCbc(const Block& iv, uint8_t* data, std::size_t size) const;
  void DecryptCbc(const Block& iv, uint8_t* data, std::size_t size) const;

  // CBC with PKCS #7 padding to 32-byte blocks (always 1 to 32 padding bytes).
  std::vector<uint8_t> EncryptCbcPkcs7(const Block& iv, std::span<const uint8_t> plain) const;
  // Empty when the ciphertext is not whole blocks or the padding is malformed, which is
  // what a wrong key or a damaged file almost always gives.
  std::optional<std::vector<uint8_t>> DecryptCbcPkcs7(const Block& iv,
                                                      std::span<const uint8_t> cipher) const;

 private:
  static constexpr int roundKeyWords = 8 * (rounds + 1);
  std::array<uint32_t, roundKeyWords> encKeys_{};
  std::array<uint32_t, roundKeyWords> decKeys_{};  // for the equivalent inverse cipher
};

}  // namespace state
