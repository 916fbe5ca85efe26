#pragma once
// The bytes of a save file, without the file system: the JSON text of a value wrapped in
// the byte-order mark and Base64, encrypted, wrapped again. Other builds read and write the
// same bytes, so nothing here may change without breaking every player's progress.
//
//   L1 JSON text; L2 = BOM + L1; L3 = Base64(L2);
//   L4 = salt(32) + IV(32) + Rijndael-256-CBC-PKCS7(L3) under PBKDF2-HMAC-SHA1(password,
//   salt, 1000, 32); file = BOM + Base64(L4). With encode off the file is L2.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace state {

inline constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
inline constexpr std::size_t saltBytes = 32;
inline constexpr std::size_t ivBytes = 32;
inline constexpr int pbkdf2Iterations = 1000;
inline constexpr std::size_t derivedKeyBytes = 32;

// PBKDF2 (RFC 2898) with HMAC-SHA1 over the password's bytes.
std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt,
                                    int iterations, std::size_t length);

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(std::span<const uint8_t> bytes);
// Whitespace between characters is ignored; anything else that is not canonical Base64
// (a foreign character, a bad length, misplaced padding) gives nothing.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// The whole file for a value's JSON text. With encode on, fresh salt and IV come from the
// system's secure random source; empty when that source fails.
std::optional<std::string> EncodeFile(std::string_view json, bool encode,
                                      std::string_view password);

struct DecodedFile {
  std::optional<std::string> json;  // L1, when the layers all unwrap
  std::string reason;               // otherwise, what failed
};
DecodedFile DecodeFile(std::string_view file, bool encode, std::string_view password);

}  // namespace state
