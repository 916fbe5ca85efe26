/*
 * Packs save text into the bytes of a save file and unpacks it again. EncodeFile puts a byte order
 * mark before the JSON and, when asked to encode, wraps it in layers: Base64, then Rijndael-256
 * CBC under a key derived from the password, then salt, IV and ciphertext in Base64 behind a
 * second mark. DecodeFile peels the same layers in reverse and names the one that failed. Both
 * must be given the same `encode` and password.
 */
#include "state/SaveFormat.h"

#include <mbedtls/base64.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>
#include <unistd.h>

#include <cstring>

#include "state/Rijndael256.h"

namespace state {
namespace {

// Takes off one mark at most; text without one passes unchanged, so the mark is optional on
// reading.
std::string_view SkipBom(std::string_view text) {
  if (text.substr(0, utf8Bom.size()) == utf8Bom) text.remove_prefix(utf8Bom.size());
  return text;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '+' || c == '/';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Both directions get their key here. The same password and salt give the same key, which is why
// the salt travels in the file. derivedKeyBytes must be no less than the 32 bytes copied.
Rijndael256 CipherFor(std::string_view password, std::span<const uint8_t> salt) {
  Rijndael256::Key key;
  const auto derived = Pbkdf2HmacSha1(password, salt, pbkdf2Iterations, derivedKeyBytes);
  std::memcpy(key.data(), derived.data(), key.size());
  return Rijndael256(key);
}

}  // namespace

std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt,
                                    int iterations, std::size_t length) {
  std::vector<uint8_t> out(length);
  mbedtls_md_context_t hmac;
  mbedtls_md_init(&hmac);
  // Cannot fail for SHA-1 with sane arguments; a failure leaves a key no file matches.
  const bool ok =
      mbedtls_md_setup(&hmac, mbedtls_md_info_from_type(MBEDTLS_MD_SHA1), 1) == 0 &&
      mbedtls_pkcs5_pbkdf2_hmac(&hmac, reinterpret_cast<const unsigned char*>(password.data()),
                                password.size(), salt.data(), salt.size(),
                                unsigned(iterations), uint32_t(length), out.data()) == 0;
  // Reached whether or not the derivation worked, so the context is released on both paths.
  mbedtls_md_free(&hmac);
  if (!ok) std::fill(out.begin(), out.end(), 0);
  return out;
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
  // Four characters for every three bytes begun: 32 bytes need 4 * 11 = 44, and one more for the
  // NUL, which `n` leaves out and the resize drops.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');  // and the terminating NUL
  std::size_t n = 0;
  mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &n,
                        bytes.data(), bytes.size());
  out.resize(n);
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!IsSpace(c)) clean.push_back(c);
  // Counted after the white space is gone, so line breaks within the text do no harm.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
  // Everything before the closing padding must be a Base64 character, so an = in the middle is
  // refused.
  for (std::size_t i = 0; i + pad < clean.size(); ++i)
    if (!IsBase64Char(clean[i])) return std::nullopt;
  // Empty text is valid and gives no bytes, so DecodeFile calls an empty encoded file truncated,
  // not bad Base64.
  if (clean.empty()) return std::vector<uint8_t>{};
  // Sized as if there were no padding. "QQ==" makes room for 3 bytes, and its two = signs mean
  // exactly 1 must come out.
  std::vector<uint8_t> out(clean.size() / 4 * 3);
  std::size_t n = 0;
  if (mbedtls_base64_decode(out.data(), out.size(), &n,
                            reinterpret_cast<const unsigned char*>(clean.data()),
                            clean.size()) != 0 ||
      n != out.size() - pad)
    return std::nullopt;
  out.resize(n);
  return out;
}

std::optional<std::string> EncodeFile(std::string_view json, bool encode,
                                      std::string_view password) {
  std::string l2;
  l2.reserve(utf8Bom.size() + json.size());
  l2.append(utf8Bom).append(json);
  if (!encode) return l2;

  const std::string l3 = Base64Encode(Bytes(l2));
  uint8_t saltAndIv[saltBytes + ivBytes];
  // The system's (or the browser's) secure random source.
  if (getentropy(saltAndIv, sizeof saltAndIv) != 0) return std::nullopt;
  const std::span<const uint8_t> salt(saltAndIv, saltBytes);
  Rijndael256::Block iv;
  std::memcpy(iv.data(), saltAndIv + saltBytes, ivBytes);
  const auto cipher = CipherFor(password, salt).EncryptCbcPkcs7(iv, Bytes(l3));

  // Salt and IV go in front unencrypted, because DecodeFile needs both before it can decrypt
  // anything.
  std::vector<uint8_t> l4(saltAndIv, saltAndIv + sizeof saltAndIv);
  l4.insert(l4.end(), cipher.begin(), cipher.end());
  std::string file(utf8Bom);
  file += Base64Encode(l4);
  return file;
}

DecodedFile DecodeFile(std::string_view file, bool encode, std::string_view password) {
  std::string l2;
  if (encode) {
    const auto l4 = Base64Decode(SkipBom(file));
    if (!l4) return {std::nullopt, "is not Base64"};
    const std::size_t header = saltBytes + ivBytes;
    // Padding always adds at least one byte, so even the shortest ciphertext is one whole block.
    if (l4->size() < header + Rijndael256::blockBytes ||
        (l4->size() - header) % Rijndael256::blockBytes != 0)
      return {std::nullopt, "is truncated"};
    const std::span<const uint8_t> all(*l4);
    Rijndael256::Block iv;
    std::memcpy(iv.data(), l4->data() + saltBytes, ivBytes);
    const auto l3 = CipherFor(password, all.subspan(0, saltBytes))
                        .DecryptCbcPkcs7(iv, all.subspan(header));
    if (!l3) return {std::nullopt, "cannot be decrypted (another password, or damaged)"};
    const auto inner = Base64Decode(
        std::string_view(reinterpret_cast<const char*>(l3->data()), l3->size()));
    // A wrong password can by chance leave padding that looks right; the inner Base64 then seldom
    // holds, so the message is the same.
    if (!inner) return {std::nullopt, "cannot be decrypted (another password, or damaged)"};
    l2.assign(inner->begin(), inner->end());
  } else {
    l2.assign(file);
  }
  return {std::string(SkipBom(l2)), {}};
}

}  // namespace state
