// Known answers for the save format's building blocks, and files checked against an
// independent Rijndael-256 (libmcrypt), so a file is the same bytes whichever build made it.
#include <gtest/gtest.h>
#ifndef __EMSCRIPTEN__  // the browser build has no libmcrypt: its known answers run alone
#include <mcrypt.h>
#endif

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "save_fixture.h"
#include "state/Rijndael256.h"
#include "state/SaveFormat.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each pair of digits becomes one byte, so 0c60 gives 0x0c and 0x60. A lone last digit is dropped,
// because the loop needs both characters of a pair.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

Bytes AsBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

#ifndef __EMSCRIPTEN__
// libmcrypt's rijndael-256 in the given mode, over whole blocks.
Bytes Mcrypt(const char* mode, const Bytes& key, const Bytes& iv, Bytes data, bool decrypt) {
  MCRYPT m = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr,
                                const_cast<char*>(mode), nullptr);
  EXPECT_TRUE(m != MCRYPT_FAILED);
  // The library takes a writable IV pointer, so it gets a copy. An empty IV, as the ECB calls
  // pass, becomes 32 zero bytes.
  Bytes ivCopy = iv.empty() ? Bytes(32, 0) : iv;
  EXPECT_EQ(mcrypt_generic_init(m, const_cast<uint8_t*>(key.data()), int(key.size()),
                                ivCopy.data()),
            0);
  // Both calls work in place on the by-value copy and add no padding, so the data must already be
  // a multiple of 32 bytes long.
  if (decrypt)
    mdecrypt_generic(m, data.data(), int(data.size()));
  else
    mcrypt_generic(m, data.data(), int(data.size()));
  mcrypt_generic_deinit(m);
  mcrypt_module_close(m);
  return data;
}

// Copies as many bytes as the cipher's key type holds, so the vector must be at least that long.
state::Rijndael256 Ours(const Bytes& key) {
  state::Rijndael256::Key k;
  std::memcpy(k.data(), key.data(), k.size());
  return state::Rijndael256(k);
}
#endif

TEST(Pbkdf2HmacSha1, MatchesRfc6070Vectors) {
  struct Case {
    std::string password, salt;
    int iterations;
    std::string hex;
  };
  // The 25-byte result is longer than one 20-byte SHA-1 digest and so needs a second derived
  // block, while the 16-byte one cuts a digest short. The last case gives explicit lengths, 9 and
  // 5, because its strings contain a zero byte at which a plain literal would end.
  const Case cases[] = {
      {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096,
       "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) {
    const Bytes want = FromHex(c.hex);
    EXPECT_EQ(state::Pbkdf2HmacSha1(c.password, AsBytes(c.salt), c.iterations, want.size()), want)
        << c.password << " / " << c.iterations;
  }
}

TEST(Base64, EncodesAndRejectsWhatIsNotCanonical) {
  // The literal is split after the byte order mark because a hex escape would otherwise swallow
  // the digits 150. Six bytes fill two groups of three, so the result needs no equals sign.
  EXPECT_EQ(state::Base64Encode(AsBytes("\xEF\xBB\xBF" "150")), "77u/MTUw");
  EXPECT_EQ(state::Base64Encode(AsBytes("ab")), "YWI=");
  EXPECT_EQ(state::Base64Decode("YWI="), AsBytes("ab"));
  EXPECT_EQ(state::Base64Decode("YQ=="), AsBytes("a"));
  EXPECT_EQ(state::Base64Decode("YW\r\nI="), AsBytes("ab"));  // whitespace is skipped
  // Empty text is valid and gives an empty array, which differs from the missing value returned
  // for bad input.
  EXPECT_EQ(state::Base64Decode(""), Bytes{});
  // In order: padding left out, padding in the middle, too much padding, nothing but padding, a
  // character outside the alphabet, the URL-safe alphabet's minus sign, and a leading byte order
  // mark, which the caller must strip first.
  for (const char* bad : {"YWI", "Y=I=", "YQ===", "====", "YW!=", "YWJj-A==", "\xEF\xBB\xBFYWI="})
    EXPECT_FALSE(state::Base64Decode(bad).has_value()) << bad;
}

// Salt and IV are random, so only a file kept from another build shows that every build
// (the desktop's, the browser's) reads the same bytes: this one was written by the desktop
// build's `huebound-save write --key saveStars --json [3,2,1,0] --password 0123456789Test`.
TEST_F(SaveStoreTest, ReadsAFileAnotherBuildMade) {
  WriteFile("saveStars", "\xEF\xBB\xBF"
            "1+7h9dCwaee2lPHRqXHPqRaZvV10MsjHABLyO0LbmJhy5hshqHZQisM6dk1OundAAL48wY+aik2JExBOPMki8CXKjH++d76SZ"
            "88l31EXmJftYZ5aOGo5p6FN5FDee+cn");
  EXPECT_EQ(SaveStore::Load("saveStars", std::vector<int>{}), (std::vector<int>{3, 2, 1, 0}));
  // With another password the same file must fall back to the default instead of giving garbage.
  SaveStore::password = "0123456789Else";
  EXPECT_EQ(SaveStore::Load("saveStars", std::vector<int>{}), std::vector<int>{});
}

#ifndef __EMSCRIPTEN__
TEST(Rijndael256, BlocksMatchIndependentImplementation) {
  // A fixed seed gives the same keys and blocks on every run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  // All zeros, all ones, the bytes 0 to 31 in order, then three random keys filled in below.
  std::vector<Bytes> keys = {Bytes(32, 0x00), Bytes(32, 0xff), {}, {}, {}, {}};
  for (int i = 0; i < 32; ++i) keys[2].push_back(uint8_t(i));
  for (std::size_t k = 3; k < keys.size(); ++k)
    for (int i = 0; i < 32; ++i) keys[k].push_back(uint8_t(rng()));
  std::vector<Bytes> blocks = {Bytes(32, 0x00), Bytes(32, 0xff), {}, {}, {}};
  // One set bit per byte, moving from 0x80 down to 0x01 and starting again every eight bytes.
  for (int i = 0; i < 32; ++i) blocks[2].push_back(uint8_t(0x80 >> (i % 8)));
  for (std::size_t b = 3; b < blocks.size(); ++b)
    for (int i = 0; i < 32; ++i) blocks[b].push_back(uint8_t(rng()));

  for (const auto& key : keys) {
    const auto cipher = Ours(key);
    for (const auto& block : blocks) {
      Bytes out(32), back(32);
      cipher.EncryptBlock(block.data(), out.data());
      // ECB handles each block alone, so a single block through the library shows the bare cipher
      // with no chaining.
      EXPECT_EQ(out, Mcrypt("ecb", key, {}, block, false));
      cipher.DecryptBlock(out.data(), back.data());
      EXPECT_EQ(back, block);
    }
  }
}

TEST(Rijndael256, CbcMessageMatchesIndependentImplementation) {
  std::mt19937 rng(7);
  // Nine blocks, so an error in passing one block's result on to the next has room to show.
  Bytes key(32), iv(32), message(32 * 9);
  for (auto* v : {&key, &iv, &message})
    for (auto& b : *v) b = uint8_t(rng());
  state::Rijndael256::Block ivBlock;
  std::memcpy(ivBlock.data(), iv.data(), 32);
  const auto cipher = Ours(key);

  Bytes ours = message;
  cipher.EncryptCbc(ivBlock, ours.data(), ours.size());
  EXPECT_EQ(ours, Mcrypt("cbc", key, iv, message, false));
  // Decrypts the ciphertext in place with the IV it was made with; another IV would spoil the
  // first block.
  cipher.DecryptCbc(ivBlock, ours.data(), ours.size());
  EXPECT_EQ(ours, message);

  // PKCS #7 always pads, a whole block when the text fills its last block.
  for (std::size_t n : {0u, 1u, 31u, 32u, 33u, 100u}) {
    // Lengths on both sides of a block boundary: 0 and 31 bytes pad to 32, 32 and 33 to 64, and
    // 100 to 128.
    const Bytes plain(message.begin(), message.begin() + long(n));
    const Bytes padded = cipher.EncryptCbcPkcs7(ivBlock, plain);
    EXPECT_EQ(padded.size(), (n / 32 + 1) * 32);
    EXPECT_EQ(cipher.DecryptCbcPkcs7(ivBlock, padded), plain);
  }
}

// Another build's file, made here with libmcrypt: our store must read it.
std::string ForeignFile(const std::string& json, const std::string& password, std::mt19937& rng) {
  Bytes salt(32), iv(32);
  for (auto* v : {&salt, &iv})
    for (auto& b : *v) b = uint8_t(rng());
  // The mark goes in front of the JSON before this inner Base64 step; a second mark is put before
  // the finished file.
  const std::string l3 = state::Base64Encode(AsBytes("\xEF\xBB\xBF" + json));
  Bytes padded = AsBytes(l3);
  // Between 1 and 32 bytes are added, each holding the count. Eight characters get 24 bytes of
  // value 24, and a length already divisible by 32 gets a full extra block.
  const std::size_t pad = 32 - padded.size() % 32;
  padded.resize(padded.size() + pad, uint8_t(pad));
  const Bytes key = state::Pbkdf2HmacSha1(password, salt, 1000, 32);
  // Salt and IV travel unencrypted at the front, since a reader needs the salt to derive the key
  // and the IV to start decrypting.
  Bytes l4 = salt;
  l4.insert(l4.end(), iv.begin(), iv.end());
  const Bytes cipher = Mcrypt("cbc", key, iv, padded, false);
  l4.insert(l4.end(), cipher.begin(), cipher.end());
  return "\xEF\xBB\xBF" + state::Base64Encode(l4);
}

TEST_F(SaveStoreTest, OurFileDecodesLayerByLayerWithIndependentCipher) {
  SaveStore::Save("saveCoins", 150);
  const std::string file = ReadFile("saveCoins");
  ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
  // The first three characters are dropped because the decoder rejects a byte order mark.
  const Bytes l4 = state::Base64Decode(file.substr(3)).value();
  // 32 bytes of salt, 32 of IV and one cipher block, as the inner text is only 8 characters long.
  ASSERT_EQ(l4.size(), 96u);
  EXPECT_EQ((l4.size() - 64) % 32, 0u);
  const Bytes salt(l4.begin(), l4.begin() + 32), iv(l4.begin() + 32, l4.begin() + 64);
  // The key is derived again from the salt found in the file, with 1000 rounds, so the store's own
  // decryption takes no part in this check.
  const Bytes key = state::Pbkdf2HmacSha1(SaveStore::password, salt, 1000, 32);
  Bytes plain = Mcrypt("cbc", key, iv, Bytes(l4.begin() + 64, l4.end()), true);
  ASSERT_EQ(plain.back(), 32 - 8);  // PKCS #7 after the 8 characters of L3
  plain.resize(plain.size() - plain.back());
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "77u/MTUw");
  const Bytes l2 = state::Base64Decode("77u/MTUw").value();
  EXPECT_EQ(l2, AsBytes("\xEF\xBB\xBF" "150"));
}

TEST_F(SaveStoreTest, ReadsFilesMadeByIndependentCipher) {
  // The generator is passed by reference and moves on with each call, so the three files get
  // different salts and IVs.
  std::mt19937 rng(99);
  WriteFile("saveHighestScore", ForeignFile("[0,120,0,35,0]", SaveStore::password, rng));
  WriteFile("saveFirstTimeNormal", ForeignFile("false", SaveStore::password, rng));
  // The long case: 171 characters of JSON and the mark make 174 bytes, 232 in Base64, padded to
  // 256, which is eight chained blocks.
  WriteFile("saveStars", ForeignFile(nlohmann::json(std::vector<int>(85, 4)).dump(),
                                     SaveStore::password, rng));
  EXPECT_EQ(SaveStore::Load("saveHighestScore", std::vector<int>(5, 0)),
            (std::vector<int>{0, 120, 0, 35, 0}));
  EXPECT_FALSE(SaveStore::Load("saveFirstTimeNormal", true));
  // The default has five entries and the file 85, so the length must come from the file.
  EXPECT_EQ(SaveStore::Load("saveStars", std::vector<int>(5, 0)), std::vector<int>(85, 4));
}

#endif

}  // namespace
