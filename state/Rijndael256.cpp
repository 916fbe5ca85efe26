/*
 * Computes its lookup tables at compile time, expands a key into two schedules in the constructor,
 * then transforms 32-byte blocks by table lookups and XORs. The CBC methods chain blocks through
 * EncryptBlock and DecryptBlock, and the PKCS #7 pair runs them on a padded copy of the input.
 * Both directions share one round shape, which works because the decryption schedule is stored
 * reversed and already mixed. The schedules are only read after construction, so one object can
 * serve many calls, each with its own IV.
 */
#include "state/Rijndael256.h"

#include <cstring>

namespace state {
namespace {

// Arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t Xtime(uint8_t a) { return uint8_t((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00)); }

// Shift-and-add multiplication: `a` doubles in the field for each bit of `b`, and the set bits'
// values are XORed. Mul(0x80, 3) takes 0x80, then 0x1b, giving 0x9b.
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t p = 0;
  while (b) {
    if (b & 1) p ^= a;
    a = Xtime(a);
    b >>= 1;
  }
  return p;
}

struct Tables {
  uint8_t sbox[256]{};
  uint8_t invSbox[256]{};
  // Round tables: Te[r][x] is column r of MixColumns applied to SubBytes(x) placed in row r;
  // Td likewise for the inverse. A column word holds row 0 in its top byte.
  uint32_t te[4][256]{};
  uint32_t td[4][256]{};
};

constexpr uint32_t Rotr8(uint32_t w) { return (w >> 8) | (w << 24); }

constexpr Tables MakeTables() {
  Tables t;
  // S-box: multiplicative inverse followed by the affine map. Walk the field with the
  // generator 3 to get inverses without a search.
  uint8_t p = 1, q = 1;
  // p and q stay inverses of each other. The first pass gives p = 3, q = 0xf6 and sbox[3] = 0x7b.
  // The test comes last because p starts at the stopping value; 3 generates all 255 nonzero bytes
  // before p is 1 again.
  do {
    p = uint8_t(p ^ Xtime(p));  // p *= 3
    q ^= uint8_t(q << 1);       // q /= 3
    q ^= uint8_t(q << 2);
    q ^= uint8_t(q << 4);
    if (q & 0x80) q ^= 0x09;
    const uint8_t x = uint8_t(q ^ (q << 1 | q >> 7) ^ (q << 2 | q >> 6) ^ (q << 3 | q >> 5) ^
                              (q << 4 | q >> 4));
    t.sbox[p] = uint8_t(x ^ 0x63);
  } while (p != 1);
  // Zero has no inverse and the walk never reaches it; the affine map alone gives 0x63.
  t.sbox[0] = 0x63;
  for (int i = 0; i < 256; ++i) t.invSbox[t.sbox[i]] = uint8_t(i);

  for (int i = 0; i < 256; ++i) {
    const uint8_t s = t.sbox[i];
    // Coefficients 2, 1, 1, 3 run from row 0 down. For i = 0, s is 0x63 and the word is
    // 0xc66363a5; the tables for rows 1 to 3 are this word rotated a byte at a time.
    const uint32_t e = uint32_t(Mul(s, 2)) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 |
                       uint32_t(Mul(s, 3));
    const uint8_t v = t.invSbox[i];
    const uint32_t d = uint32_t(Mul(v, 14)) << 24 | uint32_t(Mul(v, 9)) << 16 |
                       uint32_t(Mul(v, 13)) << 8 | uint32_t(Mul(v, 11));
    t.te[0][i] = e;
    t.td[0][i] = d;
    for (int r = 1; r < 4; ++r) {
      t.te[r][i] = Rotr8(t.te[r - 1][i]);
      t.td[r][i] = Rotr8(t.td[r - 1][i]);
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

constexpr uint32_t Load32(const uint8_t* b) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

inline void Store32(uint8_t* b, uint32_t w) {
  b[0] = uint8_t(w >> 24);
  b[1] = uint8_t(w >> 16);
  b[2] = uint8_t(w >> 8);
  b[3] = uint8_t(w);
}

constexpr uint32_t SubWord(uint32_t w) {
  return uint32_t(kTables.sbox[w >> 24]) << 24 | uint32_t(kTables.sbox[(w >> 16) & 0xff]) << 16 |
         uint32_t(kTables.sbox[(w >> 8) & 0xff]) << 8 | uint32_t(kTables.sbox[w & 0xff]);
}

// InvMixColumns of one column word, through the decryption tables (Td[r][S[x]] undoes the
// S-box the tables include).
constexpr uint32_t InvMixColumn(uint32_t w) {
  return kTables.td[0][kTables.sbox[w >> 24]] ^ kTables.td[1][kTables.sbox[(w >> 16) & 0xff]] ^
         kTables.td[2][kTables.sbox[(w >> 8) & 0xff]] ^ kTables.td[3][kTables.sbox[w & 0xff]];
}

// ShiftRows for an 8-column state moves row r left by 0, 1, 3, 4 columns (not the
// 0, 1, 2, 3 of the 4-column block).
constexpr int kShift1 = 1, kShift2 = 3, kShift3 = 4;
constexpr int kColumns = 8;

}  // namespace

Rijndael256::Rijndael256(const Key& key) {
  constexpr int nk = 8;
  uint32_t* w = encKeys_.data();
  for (int i = 0; i < nk; ++i) w[i] = Load32(key.data() + 4 * i);
  uint8_t rcon = 1;
  for (int i = nk; i < roundKeyWords; ++i) {
    uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      // The rotation brings the top byte to the bottom before substitution, and the round constant
      // touches row 0 only. It is used 14 times, so it outgrows a byte: after 0x80, Xtime reduces
      // it to 0x1b.
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
      rcon = Xtime(rcon);
    } else if (i % nk == 4) {
      // The extra substitution halfway through each group of eight words has no rotation and no
      // constant.
      temp = SubWord(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }
  // Equivalent inverse cipher: round keys in reverse round order, InvMixColumns applied to
  // all but the first and last.
  for (int r = 0; r <= rounds; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // Decryption round 0 takes words 112 to 119, the last encryption round key, and round 14
      // takes words 0 to 7.
      const uint32_t k = encKeys_[(rounds - r) * kColumns + c];
      decKeys_[r * kColumns + c] = (r == 0 || r == rounds) ? k : InvMixColumn(k);
    }
  }
}

void Rijndael256::EncryptBlock(const uint8_t in[blockBytes], uint8_t out[blockBytes]) const {
  const auto& T = kTables.te;
  const uint32_t* rk = encKeys_.data();
  uint32_t s[kColumns], t[kColumns];
  // The whole input is loaded before any output is stored, so `in` and `out` may be the same
  // buffer; the CBC methods rely on that.
  for (int c = 0; c < kColumns; ++c) s[c] = Load32(in + 4 * c) ^ rk[c];
  for (int r = 1; r < rounds; ++r) {
    rk += kColumns;
    for (int c = 0; c < kColumns; ++c) {
      // Each lookup substitutes and mixes one byte, while the column index does the row shift:
      // column 6 reads columns 6, 7, 1 and 2. Results go to `t` because later columns still need
      // the old `s`.
      t[c] = T[0][s[c] >> 24] ^ T[1][(s[(c + kShift1) % kColumns] >> 16) & 0xff] ^
             T[2][(s[(c + kShift2) % kColumns] >> 8) & 0xff] ^
             T[3][s[(c + kShift3) % kColumns] & 0xff] ^ rk[c];
    }
    std::memcpy(s, t, sizeof s);
  }
  rk += kColumns;
  const uint8_t* S = kTables.sbox;
  // The last round has no MixColumns, so it uses the plain S-box instead of the round tables.
  for (int c = 0; c < kColumns; ++c) {
    const uint32_t v = uint32_t(S[s[c] >> 24]) << 24 |
                       uint32_t(S[(s[(c + kShift1) % kColumns] >> 16) & 0xff]) << 16 |
                       uint32_t(S[(s[(c + kShift2) % kColumns] >> 8) & 0xff]) << 8 |
                       uint32_t(S[s[(c + kShift3) % kColumns] & 0xff]);
    Store32(out + 4 * c, v ^ rk[c]);
  }
}

void Rijndael256::DecryptBlock(const uint8_t in[blockBytes], uint8_t out[blockBytes]) const {
  const auto& T = kTables.td;
  const uint32_t* rk = decKeys_.data();
  uint32_t s[kColumns], t[kColumns];
  for (int c = 0; c < kColumns; ++c) s[c] = Load32(in + 4 * c) ^ rk[c];
  // InvShiftRows moves row r right, so column c takes row r from column c - shift.
  for (int r = 1; r < rounds; ++r) {
    rk += kColumns;
    for (int c = 0; c < kColumns; ++c) {
      // Adding kColumns keeps the index from going negative: column 0 with shift 3 reads column 5,
      // where a bare -3 % 8 would be -3.
      t[c] = T[0][s[c] >> 24] ^ T[1][(s[(c + kColumns - kShift1) % kColumns] >> 16) & 0xff] ^
             T[2][(s[(c + kColumns - kShift2) % kColumns] >> 8) & 0xff] ^
             T[3][s[(c + kColumns - kShift3) % kColumns] & 0xff] ^ rk[c];
    }
    std::memcpy(s, t, sizeof s);
  }
  rk += kColumns;
  const uint8_t* S = kTables.invSbox;
  for (int c = 0; c < kColumns; ++c) {
    const uint32_t v = uint32_t(S[s[c] >> 24]) << 24 |
                       uint32_t(S[(s[(c + kColumns - kShift1) % kColumns] >> 16) & 0xff]) << 16 |
                       uint32_t(S[(s[(c + kColumns - kShift2) % kColumns] >> 8) & 0xff]) << 8 |
                       uint32_t(S[s[(c + kColumns - kShift3) % kColumns] & 0xff]);
    Store32(out + 4 * c, v ^ rk[c]);
  }
}

void Rijndael256::EncryptCbc(const Block& iv, uint8_t* data, std::size_t size) const {
  const uint8_t* chain = iv.data();
  for (std::size_t off = 0; off + blockBytes <= size; off += blockBytes) {
    uint8_t* block = data + off;
    for (std::size_t i = 0; i < blockBytes; ++i) block[i] ^= chain[i];
    EncryptBlock(block, block);
    // The block now holds its ciphertext, which the next one is XORed with, so no copy is needed.
    chain = block;
  }
}

void Rijndael256::DecryptCbc(const Block& iv, uint8_t* data, std::size_t size) const {
  Block chain = iv, next;
  for (std::size_t off = 0; off + blockBytes <= size; off += blockBytes) {
    uint8_t* block = data + off;
    // Decrypting in place overwrites the ciphertext that the following block needs as its chain
    // value, so it is saved first.
    std::memcpy(next.data(), block, blockBytes);
    DecryptBlock(block, block);
    for (std::size_t i = 0; i < blockBytes; ++i) block[i] ^= chain[i];
    chain = next;
  }
}

std::vector<uint8_t> Rijndael256::EncryptCbcPkcs7(const Block& iv,
                                                  std::span<const uint8_t> plain) const {
  // 40 bytes get 24 of padding; 32 bytes get a full extra block of 32, so the last byte is a pad
  // count whatever the length.
  const std::size_t pad = blockBytes - plain.size() % blockBytes;
  std::vector<uint8_t> out(plain.begin(), plain.end());
  out.resize(plain.size() + pad, uint8_t(pad));
  EncryptCbc(iv, out.data(), out.size());
  return out;
}

std::optional<std::vector<uint8_t>> Rijndael256::DecryptCbcPkcs7(
    const Block& iv, std::span<const uint8_t> cipher) const {
  if (cipher.empty() || cipher.size() % blockBytes != 0) return std::nullopt;
  std::vector<uint8_t> out(cipher.begin(), cipher.end());
  DecryptCbc(iv, out.data(), out.size());
  const std::size_t pad = out.back();
  // The bound must come before the loop: with at least 32 bytes present, a pad of at most 32
  // cannot take the start index below zero.
  if (pad == 0 || pad > blockBytes) return std::nullopt;
  for (std::size_t i = out.size() - pad; i < out.size(); ++i)
    if (out[i] != pad) return std::nullopt;
  out.resize(out.size() - pad);
  return out;
}

}  // namespace state
