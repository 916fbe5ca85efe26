// The store's behaviour through its public operations, on real files.
#include <gtest/gtest.h>

#include <fcntl.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <sched.h>
#include <sys/mount.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "save_fixture.h"
#include "state/SaveFormat.h"

namespace {

using Ints = std::vector<int>;
using Bools = std::vector<bool>;

// L4 of a file: Base64 of everything after the byte-order mark.
std::vector<uint8_t> Layer4(const std::string& file) {
  // Non-fatal EXPECT checks are used because a fatal ASSERT cannot return from a function with a
  // result. After a failed decode the caller gets an empty vector.
  EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
  auto l4 = state::Base64Decode(file.substr(3));
  EXPECT_TRUE(l4.has_value());
  return l4.value_or(std::vector<uint8_t>{});
}

// The default passed to each load differs from the saved value, so a load that fell back to its
// default would show.
TEST_F(SaveStoreTest, EachValueTypeRoundTrips) {
  SaveStore::Save("i", 150);
  // The lowest int is written as a subtraction because 2147483648 does not fit in an int, so
  // negating that literal would give a wider type.
  SaveStore::Save("neg", -2147483647 - 1);
  SaveStore::Save("b", true);
  SaveStore::Save("f", false);
  SaveStore::Save("ia", Ints{4, 0, -3, 12345678});
  SaveStore::Save("ba", Bools{true, false, true});
  SaveStore::Save("empty", Ints{});
  EXPECT_EQ(SaveStore::Load("i", 0), 150);
  EXPECT_EQ(SaveStore::Load("neg", 0), -2147483647 - 1);
  EXPECT_TRUE(SaveStore::Load("b", false));
  EXPECT_FALSE(SaveStore::Load("f", true));
  EXPECT_EQ(SaveStore::Load("ia", Ints{9}), (Ints{4, 0, -3, 12345678}));
  EXPECT_EQ(SaveStore::Load("ba", Bools{}), (Bools{true, false, true}));
  // An empty array is a stored value in its own right. The default {1, 2} would come back if it
  // were taken for a missing one.
  EXPECT_EQ(SaveStore::Load("empty", Ints{1, 2}), Ints{});
  EXPECT_TRUE(logs.empty());
}

TEST_F(SaveStoreTest, SmallIntFileIs131BytesAndFreshEachSave) {
  SaveStore::Save("saveCoins", 150);
  const std::string first = ReadFile("saveCoins");
  // The 131 bytes are the 3 of the byte-order mark and 128 of Base64. Those decode to 96 bytes: 64
  // ahead of the ciphertext and one 32-byte cipher block.
  EXPECT_EQ(first.size(), 131u);
  EXPECT_EQ(first.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 150);

  SaveStore::Save("saveCoins", 150);
  const std::string second = ReadFile("saveCoins");
  EXPECT_EQ(second.size(), 131u);
  EXPECT_NE(first, second);  // new salt and IV
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 150);
  EXPECT_EQ(Files(), std::vector<std::string>{"saveCoins"});  // no temporary left behind
}

TEST_F(SaveStoreTest, CiphertextGrowsByABlockWhenInnerBase64PassesOneBlock) {
  // JSON of 18 characters gives a 28-character L3 (one block with its padding); 19 gives 32
  // characters, which need a second block for the padding.
  SaveStore::Save("short", Ints{10, 1, 1, 1, 1, 1, 1, 1});
  // Nine ones print as 9 digits, 8 commas and 2 brackets, 19 characters. The array above has 9
  // digits too, but 7 commas, which gives 18.
  SaveStore::Save("long", Ints{1, 1, 1, 1, 1, 1, 1, 1, 1});
  // The 64 bytes taken off are the salt and IV ahead of the ciphertext, so what is compared is
  // whole cipher blocks: 32 bytes is one, 64 is two.
  EXPECT_EQ(Layer4(ReadFile("short")).size() - 64, 32u);
  EXPECT_EQ(Layer4(ReadFile("long")).size() - 64, 64u);
  EXPECT_EQ(SaveStore::Load("long", Ints{}).size(), 9u);
}

TEST_F(SaveStoreTest, StoredArrayLengthWinsOverDefaultLength) {
  // Parentheses matter here: they build 85 zeros, where braces would build the two-element array
  // 85, 0.
  Ints stars(85, 0);
  stars[0] = 4;
  // Index 84 is the last slot. With the first and last slots set, an array cut to the default's 5
  // entries or shifted would not compare equal.
  stars[84] = 3;
  SaveStore::Save("saveStars", stars);
  EXPECT_EQ(SaveStore::Load("saveStars", Ints(5, 0)), stars);
  Bools faces(27, false);
  faces[26] = true;
  SaveStore::Save("saveFaces", faces);
  EXPECT_EQ(SaveStore::Load("saveFaces", Bools(3, false)), faces);
}

TEST_F(SaveStoreTest, MissingKeyGivesDefaultWarnsAndCreatesNoFile) {
  EXPECT_TRUE(SaveStore::Load("saveFirstTimeNormal", true));
  EXPECT_EQ(SaveStore::Load("saveHighestScore", Ints{0, 1, 2, 3, 4}), (Ints{0, 1, 2, 3, 4}));
  // A load that falls back must not write its default, so the directory stays empty after both
  // calls.
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "\"saveFirstTimeNormal\""));
}

TEST_F(SaveStoreTest, EncodeOffFileIsBomAndJson) {
  SaveStore::encode = false;
  SaveStore::Save("saveCoins", 150);
  SaveStore::Save("saveFaces", Bools{true, false});
  // The literal is split because a hex escape takes in as many hex digits as follow, so 150 would
  // be read as part of the last escape. The bracket in the next check is no hex digit and needs no
  // split.
  EXPECT_EQ(ReadFile("saveCoins"), "\xEF\xBB\xBF" "150");
  EXPECT_EQ(ReadFile("saveFaces"), "\xEF\xBB\xBF[true,false]");
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 150);
  EXPECT_EQ(SaveStore::Load("saveFaces", Bools{}), (Bools{true, false}));
}

TEST_F(SaveStoreTest, EmptyKeyIsAnArgumentErrorNamingIdentifier) {
  // The list takes in a save, loads of two types and the JSON entry point, so the check on the key
  // has to hold for each of them.
  for (const auto& call : std::vector<std::function<void()>>{
           [] { SaveStore::Save("", 1); },
           [] { SaveStore::Load("", true); },
           [] { SaveStore::Load("", Ints{}); },
           [] { SaveStore::SaveJson("", nlohmann::json(1)); },
       }) {
    try {
      call();
      // Reached only when the call returned without throwing. An exception of another type is not
      // caught here and fails the test through the framework.
      ADD_FAILURE() << "no error for an empty key";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("identifier"), std::string::npos);
    }
  }
}

TEST_F(SaveStoreTest, AbsoluteKeyIsThePathAndMissingDirectoriesAreCreated) {
  // Neither directory exists yet, so the first save has to create both levels.
  const std::string nested = (dir / "a" / "b").string();
  SaveStore::SetDataDirectory(nested);
  SaveStore::Save("saveCoins", 7);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "a" / "b" / "saveCoins"));

  // This path lies outside the data directory set above, which shows that an absolute key is not
  // joined to it.
  const std::string absolute = (dir / "elsewhere" / "value").string();
  SaveStore::Save(absolute, 8);
  EXPECT_TRUE(std::filesystem::is_regular_file(absolute));
  EXPECT_EQ(SaveStore::Load(absolute, 0), 8);
}

TEST_F(SaveStoreTest, PasswordIsTenCharactersOfDeviceIdAndTheBuildSuffix) {
  const std::string suffix = HUEBOUND_SAVE_PASSWORD_SUFFIX;
  // The expected strings below are built from the suffix the build supplies, so the test holds for
  // any suffix of four characters.
  ASSERT_EQ(suffix.size(), 4u);
  EXPECT_EQ(SaveStore::ComposePassword("3f6f4167d86df7b57e53"), "3f2a9c81d0" + suffix);
  // Exactly ten characters is the boundary: nothing is cut off. The id above has twenty, and its
  // second half is dropped.
  EXPECT_EQ(SaveStore::ComposePassword("0123456789"), "0123456789" + suffix);
  EXPECT_EQ(SaveStore::ComposePassword("abc"), "abc" + suffix);  // shorter: used whole
  EXPECT_EQ(SaveStore::ComposePassword(""), suffix);
  // The accented letter takes two bytes, so two characters are three bytes here. A cut after two
  // bytes would split the letter.
  EXPECT_EQ(SaveStore::Truncate("h\xC3\xA9llo", 2), "h\xC3\xA9");  // characters, not bytes
}

TEST_F(SaveStoreTest, FileUnderAnotherPasswordReadsAsMissing) {
  // The two ids differ within their first ten characters. Ids that differ only after those would
  // give the same password.
  SaveStore::password = SaveStore::ComposePassword("aaaaaaaaaa");
  SaveStore::Save("saveCoins", 500);
  SaveStore::password = SaveStore::ComposePassword("bbbbbbbbbb");
  EXPECT_EQ(SaveStore::Load("saveCoins", 3), 3);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "\"saveCoins\""));
}

// Files no build writes, each of which must read as missing: default back, a warning that
// names the key, no crash.
struct BadFile {
  // It becomes the suffix of the generated test's name, so it must be unique in the list and made
  // of letters and digits.
  const char* name;
  // Run inside the test, after SetUp has set the password. The list of cases is built outside a
  // running test, so bytes that depend on the password have to be made in here and not when the
  // case is constructed.
  std::function<void(SaveStoreTest&)> make;
  // The store's setting while the file is read. It is independent of how the bytes were made,
  // which lets a case pair an encrypted file with encoding off.
  bool encode = true;
};

// Encodes under the password in force at the time of the call, and throws if the encoding gives no
// result.
std::string ValidFile(int value) {
  return state::EncodeFile(std::to_string(value), true, SaveStore::password).value();
}

// Wraps text in sound outer layers under the current password, so a refusal can come only from the
// JSON or the type of its value.
std::string WithInner(const std::string& json) {
  return state::EncodeFile(json, true, SaveStore::password).value();
}

class BadFileTest : public SaveStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, ReadsAsMissing) {
  const BadFile& bad = GetParam();
  // Set before the loads, since it decides whether they expect an encrypted file. TearDown puts it
  // back to false.
  SaveStore::encode = bad.encode;
  bad.make(*this);
  // Drops whatever making the file logged, so the warning checked below comes from the loads.
  logs.clear();
  // The same file is asked for as an int, an int array and a bool array, each with its own
  // default, because a file could be refused as one type and accepted as another.
  EXPECT_EQ(SaveStore::Load("saveCoins", 77), 77);
  EXPECT_EQ(SaveStore::Load("saveCoins", Ints{1, 2}), (Ints{1, 2}));
  EXPECT_EQ(SaveStore::Load("saveCoins", Bools{true}), Bools{true});
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "\"saveCoins\"")) << bad.name;
}

// The bytes are captured by value because the returned function runs long after this call has
// ended.
auto Write(std::string bytes) {
  return [bytes](SaveStoreTest& t) { t.WriteFile("saveCoins", bytes); };
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFile{"Empty", Write("")}, BadFile{"BomOnly", Write("\xEF\xBB\xBF")},
        BadFile{"RandomBytes", Write(std::string("\x00\xff\x13\x80 zq\x7f\x01", 9))},
        BadFile{"NotBase64", Write("\xEF\xBB\xBF" "abc$def=")},
        BadFile{"ShortOfSaltAndIv", Write("\xEF\xBB\xBF" "AAAA")},
        BadFile{"Truncated", [](SaveStoreTest& t) {
                  std::string f = ValidFile(150);
                  // Cutting 44 of the 131 characters leaves 84 of Base64 after the mark. That is
                  // still well-formed text but decodes to 63 bytes, one short of the salt and IV.
                  t.WriteFile("saveCoins", f.substr(0, f.size() - 44));
                }},
        BadFile{"CipherNotWholeBlocks", [](SaveStoreTest& t) {
                  std::string f = ValidFile(150);
                  auto l4 = state::Base64Decode(f.substr(3)).value();
                  // The 96 bytes become 80: a complete salt and IV, then 16 bytes of ciphertext,
                  // half a block. Encoding them again keeps the Base64 layer valid.
                  l4.resize(l4.size() - 16);
                  t.WriteFile("saveCoins",
                                                         "\xEF\xBB\xBF" + state::Base64Encode(l4));
                }},
        BadFile{"FlippedCipherByte", [](SaveStoreTest& t) {
                  std::string f = ValidFile(150);
                  auto l4 = state::Base64Decode(f.substr(3)).value();
                  // The last byte belongs to the ciphertext, and XOR with a nonzero value is sure
                  // to change it. Length and Base64 stay right, so the refusal has to come from
                  // decryption or a layer inside it.
                  l4.back() ^= 0x5a;
                  t.WriteFile("saveCoins",
                                                         "\xEF\xBB\xBF" + state::Base64Encode(l4));
                }},
        BadFile{"PlainFileWithEncodeOn", Write("\xEF\xBB\xBF" "1500")},
        BadFile{"EncryptedFileWithEncodeOff",
                [](SaveStoreTest& t) {
                  // With encoding off, the Base64 text after the mark is read as JSON and does not
                  // parse.
                  t.WriteFile(
                      "saveCoins",
                      state::EncodeFile("150", true, SaveStore::password).value());
                },
                false},
        BadFile{"InnerNotJson", [](SaveStoreTest& t) {
                  // The array is never closed, so every outer layer decodes and the parse fails.
                  t.WriteFile("saveCoins", WithInner("[1,2"));
                }},
        BadFile{"InnerNull", [](SaveStoreTest& t) {
                  // This is valid JSON, but null is none of the types that can be loaded.
                  t.WriteFile("saveCoins", WithInner("null"));
                }},
        BadFile{"InnerMixedArray", [](SaveStoreTest& t) {
                  // One element fits an int array and the other a bool array, so neither type may
                  // accept the whole.
                  t.WriteFile("saveCoins", WithInner("[1,true]"));
                }},
        BadFile{"PlainBadJson", Write("\xEF\xBB\xBF[1,2"), false},
        BadFile{"PlainFraction", Write("\xEF\xBB\xBF" "1.5"), false},
        BadFile{"PlainString", Write("\xEF\xBB\xBF\"150\""), false},
        BadFile{"DirectoryAtPath",
                [](SaveStoreTest& t) {
                  // Something exists at the path, yet it cannot be read as a file, which has to
                  // count as missing too.
                  std::filesystem::create_directory(t.Path("saveCoins"));
                }},
        BadFile{"HugeFile", Write("\xEF\xBB\xBF" + std::string(3 << 20, 'A'))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveStoreTest, ValueOfAnotherTypeGivesTheDefault) {
  SaveStore::Save("k", Ints{1, 2});
  SaveStore::Save("big", Ints{});
  // The number is well past 2147483647, the largest int. Written as JSON it is a valid integer, so
  // the range check has to refuse it rather than wrap it.
  WriteFile("big", WithInner("99999999999"));
  EXPECT_EQ(SaveStore::Load("k", 5), 5);
  EXPECT_TRUE(SaveStore::Load("k", true));
  EXPECT_EQ(SaveStore::Load("k", Bools{false}), Bools{false});
  EXPECT_EQ(SaveStore::Load("big", 6), 6);  // beyond an int
  // Now the other way round: the file holds a bool, and an int load must not take true for 1.
  SaveStore::Save("k", true);
  EXPECT_EQ(SaveStore::Load("k", 5), 5);
  EXPECT_EQ(SaveStore::Load("k", Ints{3}), Ints{3});
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "\"k\""));
}

// --- Storage that refuses the write: logged, no exception, old file intact, play goes on.

TEST_F(SaveStoreTest, FileInTheWayOfTheDirectoryIsLoggedAndPlayGoesOn) {
  WriteFile("blocker", "x");
  // An ordinary file now stands where the directory should be, so no path below it can be created.
  SaveStore::SetDataDirectory((dir / "blocker").string());
  EXPECT_NO_THROW(SaveStore::Save("saveCoins", 1));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "\"saveCoins\""));
  // The refused value 1 is not served from memory. The load finds nothing on disk and gives its
  // default.
  EXPECT_EQ(SaveStore::Load("saveCoins", 4), 4);
  SaveStore::SetDataDirectory(dir.string());
  // Once the directory is usable again, a plain save works with no other call to recover the
  // store.
  SaveStore::Save("saveCoins", 2);
  EXPECT_EQ(SaveStore::Load("saveCoins", 4), 2);
}

TEST_F(SaveStoreTest, DirectoryAtTheKeyIsLoggedAndLeftAlone) {
  std::filesystem::create_directory(Path("saveCoins"));
  EXPECT_NO_THROW(SaveStore::Save("saveCoins", 1));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "\"saveCoins\""));
  EXPECT_TRUE(std::filesystem::is_directory(Path("saveCoins")));
  EXPECT_EQ(Files(), std::vector<std::string>{"saveCoins"});  // temporary removed
}

TEST_F(SaveStoreTest, FullStorageKeepsThePreviousFile) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "needs a second process";
#endif
  SaveStore::Save("saveStars", Ints(85, 1));
  const std::string before = ReadFile("saveStars");
  // A file-size limit below the new file's size makes the write fail part-way, as a full
  // disk would; done in a child so the limit does not outlive the test.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of this signal would kill the child at the limit. Ignored, it lets the
    // write return an error that the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 64 bytes, while the JSON of 85 one-digit numbers alone takes 171 characters, so
    // the write is sure to pass it.
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool logged = false;
    // The child has its own copy of the fixture's log, which the parent cannot see. The child
    // therefore checks the message itself and passes the answer back in its exit code.
    SaveStore::SetLogSink([&](engine::LogLevel l, const std::string& m) {
      logged = logged || (l == engine::LogLevel::Error && m.find("\"saveStars\"") != std::string::npos);
    });
    SaveStore::Save("saveStars", Ints(85, 2));
    // Leaving this way skips exit handlers and the fixture's TearDown, which would delete the
    // directory that the parent still has to check.
    _exit(logged ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not logged";
  EXPECT_EQ(ReadFile("saveStars"), before);
  EXPECT_EQ(SaveStore::Load("saveStars", Ints{}), Ints(85, 1));
  EXPECT_EQ(Files(), std::vector<std::string>{"saveStars"});
}

// Makes dir refuse new files: by its permissions, or for root (whom permissions do not
// stop) by the file system's immutable flag. False when neither is possible here.
bool MakeReadOnly(const std::filesystem::path& dir, bool readOnly) {
  // An ordinary user is stopped by the directory's mode. Execute permission is kept so that files
  // inside can still be opened by name; without write permission, entries cannot be added, renamed
  // or removed.
  if (geteuid() != 0) {
    std::filesystem::permissions(dir, readOnly ? std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec
                                               : std::filesystem::perms::owner_all);
    return true;
  }
#ifndef FS_IOC_GETFLAGS
  return false;  // the browser build's C library knows no file-system flags
#else
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first and written back with one bit changed, so other flags on the
  // directory survive. A file system without such flags, or a process not allowed to set them,
  // ends in false.
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
#endif
}

TEST_F(SaveStoreTest, ReadOnlyDirectoryIsLoggedAndKeepsTheOldValue) {
  SaveStore::Save("saveCoins", 1);
  if (!MakeReadOnly(dir, true)) GTEST_SKIP() << "cannot make a directory read-only here";
  EXPECT_NO_THROW(SaveStore::Save("saveCoins", 2));
  // This key has no file yet, so the test covers creating a file as well as replacing one.
  EXPECT_NO_THROW(SaveStore::Save("saveIsMute", true));
  // Lifted straight after the saves, because TearDown cannot delete the contents of a directory
  // that is still immutable.
  MakeReadOnly(dir, false);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "\"saveCoins\""));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "\"saveIsMute\""));
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 1);
  EXPECT_EQ(Files(), std::vector<std::string>{"saveCoins"});
}

// Every file in the data directory and what it holds.
std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    // A directory is listed with an empty string, so comparing two snapshots notices when it comes
    // or goes but not what is inside it.
    out[e.path().filename().string()] = e.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "";
  }
  return out;
}

// Warnings are left out of the count; callers clear the log first, so it covers only the saves
// made since.
int Errors(const std::vector<LogLine>& logs) {
  int n = 0;
  for (const auto& l : logs) n += l.level == engine::LogLevel::Error;
  return n;
}

using Storage = engine::Application::Storage;

// Each way a save can be refused: the player is told once, in plain words; nothing saved
// before is touched; and the refused save is written again until it lands, which reports
// progress kept.
TEST_F(SaveStoreTest, AFailedSaveIsReportedOnceInPlainWordsRetriedUntilItLandsAndTouchesNothingSaved) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page's storage, not these files, is where a page's saves fail";
#endif
  struct Case {
    // Compared word for word with the reason the store reports, so a change of wording there needs
    // the same change here.
    const char* why;
    std::function<bool()> block;  // false: cannot be done here
    std::function<void()> unblock;
  };
  const std::filesystem::path blocker = dir / "blocker";
  const Case cases[] = {
      {"a folder is in the way of a save file",
       [&] {
         // The saved file has to go before a folder can take its name. If either step fails, the
         // case is skipped.
         return std::filesystem::remove(Path("saveStars")) && std::filesystem::create_directory(Path("saveStars"));
       },
       [&] { std::filesystem::remove(Path("saveStars")); }},
      {"a file is in the way of the save folder",
       [&] {
         WriteFile("blocker", "not a folder");
         // The data directory is left on this path. When the blocker is gone, the retry can create
         // a directory there and write into it, and the final load reads from that same place.
         SaveStore::SetDataDirectory(blocker.string());
         return true;
       },
       [&] { std::filesystem::remove(blocker); }},
      {"the save folder is read-only", [&] { return MakeReadOnly(dir, true); }, [&] { MakeReadOnly(dir, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The case before may have left the store pointed elsewhere, so each one starts from the
    // fixture's directory with two good saves.
    SaveStore::SetDataDirectory(dir.string());
    SaveStore::Save("saveCoins", 150);
    SaveStore::Save("saveStars", Ints(85, 1));
    if (!c.block()) {
      std::cout << "skipped: cannot make this refusal here\n";
      continue;
    }
    // Taken after the obstacle is in place, so the obstacle is part of what must stay unchanged.
    const auto before = Contents(dir);
    logs.clear();

    SaveStore::Save("saveStars", Ints(85, 2));
    const auto failing = engine::Application::storageStatus();
    EXPECT_EQ(failing.state, Storage::failing);
    EXPECT_EQ(failing.why, c.why);
    // A second refused save replaces the one still waiting: after the unblocking, 3 must land and
    // not 2.
    SaveStore::Save("saveStars", Ints(85, 3));
    EXPECT_FALSE(SaveStore::Retry());
    // An equal serial means that neither the second save nor the retry posted a new report.
    EXPECT_EQ(engine::Application::storageStatus().serial, failing.serial) << "told once, not at every try";
    EXPECT_EQ(Errors(logs), 1) << "logged once";
    EXPECT_EQ(Contents(dir), before) << "what was saved is untouched, no temporary is left";

    c.unblock();
    // The outcome is read from the storage status and the file rather than from the return value.
    SaveStore::Retry();
    EXPECT_EQ(engine::Application::storageStatus().state, Storage::kept);
    EXPECT_EQ(SaveStore::Load("saveStars", Ints{}), Ints(85, 3)) << "the newest save landed";
  }
}

#ifndef __EMSCRIPTEN__
// Runs body in a child process with a tmpfs of its own mounted at `at` (in a mount namespace
// of its own and, for a user who is not root, a user namespace in which it may mount), so
// nothing outside sees it. 77 when no tmpfs can be mounted here.
int InTmpfs(const std::string& at, const char* options, const std::function<int()>& body) {
  // The child's namespaces, and the tmpfs mounted in them, disappear when it ends, so nothing has
  // to be unmounted.
  return InChild([&] {
    // Both ids are read before unshare, because inside a new user namespace with no mapping yet
    // they would read as the overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // Root can make a mount namespace directly. Another user needs a user namespace along with it,
    // in which the process holds the right to mount.
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
    if (uid != 0) {
      // The temporary stream closes at the end of the statement, so each text has reached the
      // kernel before the next one is written.
      auto put = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
      // The kernel lets an unprivileged process write gid_map only after setgroups has been
      // denied, so this line must come first.
      put("/proc/self/setgroups", "deny");
      // Maps one id: 0 inside to the user's own outside. For user 1000 the text is "0 1000 1".
      put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Makes the whole mount tree private first. Where mounts are shared, the tmpfs would otherwise
    // spread to the namespace outside.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    // The tmpfs covers the directory, hiding what it held. Files saved in the child are therefore
    // never seen by the parent, and every check has to run in the body.
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) return 77;
    return body();
  });
}

// A real full disk and a real read-only one: a small tmpfs, filled up or remounted read-only.
TEST_F(SaveStoreTest, AFullOrReadOnlyDiskIsReportedKeepsWhatWasSavedAndTheSaveLandsOnceThereIsRoom) {
  struct Case {
    const char* why;
    bool readOnly;
  };
  for (const Case c : {Case{"the disk is full", false}, Case{"the disk is read-only", true}}) {
    SCOPED_TRACE(c.why);
    const std::string at = dir.string();
    // Failed expectations in a child would not reach the parent, so each check returns its own
    // number, which the message at the end explains.
    const int code = InTmpfs(at, "size=64k", [&] {
      SaveStore::Save("saveCoins", 150);
      SaveStore::Save("saveStars", Ints(85, 1));
      const auto before = Contents(at);
      const std::string filler = at + "/filler";
      if (c.readOnly) {
        // A refused remount returns 77 as well, so it counts as a skip and not as a failure.
        if (mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 77;
      } else {
        // Each 4096-byte piece is flushed at once so that a full disk shows in the stream's state
        // and ends the loop. At most sixteen such pieces fit in 64k.
        std::ofstream out(filler, std::ios::binary);
        const std::string page(4096, 'x');
        while (out.write(page.data(), page.size())) out.flush();
      }
      SaveStore::Save("saveStars", Ints(85, 2));
      const auto status = engine::Application::storageStatus();
      if (status.state != Storage::failing) return 1;
      if (status.why != c.why) return 2;
      if (SaveStore::Load("saveStars", Ints{}) != Ints(85, 1)) return 3;  // the old file still reads
      auto after = Contents(at);
      // The filler was written after the first snapshot and is the one difference allowed.
      after.erase("filler");
      auto wanted = before;
      wanted.erase("filler");
      if (after != wanted) return 4;  // untouched, and no temporary left behind

      // A remount without the read-only flag makes the disk writable again.
      if (c.readOnly) mount(nullptr, at.c_str(), nullptr, MS_REMOUNT, nullptr);
      else std::filesystem::remove(filler);
      SaveStore::Retry();
      if (engine::Application::storageStatus().state != Storage::kept) return 5;
      if (SaveStore::Load("saveStars", Ints{}) != Ints(85, 2)) return 6;
      return 0;
    });
    // This leaves the whole test, so a skip in the first case means the second is not tried.
    if (code == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(code, 0) << "1 not reported, 2 other words, 3 old file lost, 4 directory changed, "
                          "5 not kept after room was made, 6 the save never landed";
  }
}
#endif

// --- Files the store must neither lose nor be led astray by.

TEST_F(SaveStoreTest, UnreadableFileIsKeptAsideBeforeTheFirstSaveAndNeverOverAnEarlierCopy) {
  struct Damage {
    const char* name;
    // A function rather than a string, because each call encodes with a new salt. The second
    // damaged file then differs from the first, and the checks can tell which copy is which.
    std::function<std::string()> bytes;
  };
  const Damage damages[] = {
      {"one flipped byte",
       [] {
         std::string f = ValidFile(1500);
         // Swapping in A or B always changes the character and keeps the Base64 valid. Position 40
         // is the 38th after the mark and falls in decoded bytes 27 and 28, ahead of the
         // ciphertext.
         f[40] = f[40] == 'A' ? 'B' : 'A';
         return f;
       }},
      {"another device's password",
       [] { return state::EncodeFile("1500", true, SaveStore::ComposePassword("old-device-id")).value(); }},
      {"a value of another type", [] { return WithInner("[1500]"); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // Copies kept from the case before would already hold the names that this one expects to be
    // free.
    for (const auto& name : Files()) std::filesystem::remove(dir / name);
    const std::string first = d.bytes();
    WriteFile("saveCoins", first);
    EXPECT_EQ(SaveStore::Load("saveCoins", 0), 0);
    logs.clear();
    SaveStore::Save("saveCoins", 0);  // what the game's start-up does next
    // The copy matches byte for byte, so the file was set aside as it was and not decoded and
    // rewritten.
    EXPECT_EQ(ReadFile("saveCoins.unreadable"), first);
    // The default is -1 because the saved value is 0; with a default of 0, a failed load would
    // look the same.
    EXPECT_EQ(SaveStore::Load("saveCoins", -1), 0);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, Path("saveCoins.unreadable")));

    // Damaged again: the earlier copy stays as it was and the new one gets the next name.
    const std::string second = d.bytes();
    WriteFile("saveCoins", second);
    EXPECT_EQ(SaveStore::Load("saveCoins", 0), 0);
    SaveStore::Save("saveCoins", 2);
    SaveStore::Save("saveCoins", 3);  // only the first save moves anything
    EXPECT_EQ(ReadFile("saveCoins.unreadable"), first);
    EXPECT_EQ(ReadFile("saveCoins.unreadable.1"), second);
    EXPECT_EQ(Files(), (std::vector<std::string>{"saveCoins", "saveCoins.unreadable",
                                                 "saveCoins.unreadable.1"}));
  }

  // A save that was not preceded by a load (the save tool's write) keeps the file too.
  WriteFile("saveStars", "\xEF\xBB\xBF" "damaged");
  // With no load before it, the save has to find out by itself that the existing file is
  // unreadable.
  SaveStore::Save("saveStars", Ints(85, 1));
  EXPECT_EQ(ReadFile("saveStars.unreadable"), "\xEF\xBB\xBF" "damaged");
}

TEST_F(SaveStoreTest, NothingPlantedAtATemporaryNameIsFollowedOrBlocksASave) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "needs a second process";
#endif
  // The names the store once wrote through, taken before the game starts: a link to a file
  // of the player's and a FIFO that would block whoever opens it for writing.
  WriteFile("precious", "the player's own file");
  // Had the store opened this name for writing, the write would have gone through the link into
  // the other file.
  ASSERT_EQ(symlink(Path("precious").c_str(), Path(".saveCoins.tmp").c_str()), 0);
  ASSERT_EQ(mkfifo(Path(".saveStars.tmp").c_str(), 0600), 0);
  // Run in a child with an alarm of 10 seconds: a save that opened the FIFO would wait for a
  // reader that never comes, and the child would end with -1 instead of hanging the suite.
  const int code = InChild([] {
    SaveStore::Save("saveCoins", 150);
    SaveStore::Save("saveStars", Ints(85, 3));
    return 0;
  }, 10);
  EXPECT_EQ(code, 0) << "the saves did not finish (blocked on the FIFO?)";
  EXPECT_EQ(ReadFile("precious"), "the player's own file");
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 150);
  EXPECT_EQ(SaveStore::Load("saveStars", Ints{}), Ints(85, 3));
  // The planted entries are still there, so the store did not make room by deleting or replacing
  // them.
  EXPECT_TRUE(std::filesystem::is_symlink(Path(".saveCoins.tmp")));
  EXPECT_TRUE(std::filesystem::is_fifo(Path(".saveStars.tmp")));
}

TEST_F(SaveStoreTest, SymlinkedSaveIsReplacedBesideItsTargetAndStaysALink) {
  std::filesystem::create_directory(dir / "dotfiles");
  SaveStore::Save("saveCoins", 1);
  // Moves the real file away so that the link below can take the name the store uses.
  std::filesystem::rename(Path("saveCoins"), dir / "dotfiles" / "coins");
  // An unusual mode, so that a new file made with default permissions in place of the old one
  // would be noticed.
  chmod((dir / "dotfiles" / "coins").c_str(), 0640);
  // A relative target is resolved from the link's own directory, not from the working directory of
  // the test.
  ASSERT_EQ(symlink("dotfiles/coins", Path("saveCoins").c_str()), 0);

  SaveStore::Save("saveCoins", 2);
  EXPECT_EQ(std::filesystem::read_symlink(Path("saveCoins")), "dotfiles/coins");
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 2);
  // Nothing is left beside the link. The listing of the target's directory further down checks the
  // same there.
  EXPECT_EQ(Files(), (std::vector<std::string>{"dotfiles", "saveCoins"}));
  struct stat st {};
  // Unlike lstat, stat follows links, and the mask drops the file type bits so that only the
  // permissions are compared.
  ASSERT_EQ(stat((dir / "dotfiles" / "coins").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A damaged target is kept aside beside itself, and the link still leads to the new file.
  std::ofstream(dir / "dotfiles" / "coins", std::ios::binary) << "\xEF\xBB\xBF" "damaged";
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 0);
  SaveStore::Save("saveCoins", 3);
  EXPECT_EQ(std::filesystem::read_symlink(Path("saveCoins")), "dotfiles/coins");
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 3);
  // The copy takes its name from the target, coins, and not from the link, saveCoins.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "dotfiles" / "coins.unreadable"));
  std::vector<std::string> inDotfiles;
  for (const auto& e : std::filesystem::directory_iterator(dir / "dotfiles"))
    inDotfiles.push_back(e.path().filename().string());
  // Directory entries come in no set order, so they are sorted before the comparison.
  std::sort(inDotfiles.begin(), inDotfiles.end());
  EXPECT_EQ(inDotfiles, (std::vector<std::string>{"coins", "coins.unreadable"}));
}

}  // namespace
