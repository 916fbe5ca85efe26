// huebound-save: reads, writes and lists the game's save files, for support and tests.
// It goes through the game's own store, so what it writes the game reads and the reverse.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "state/SaveStore.h"

namespace fs = std::filesystem;

namespace {

// The command line is checked in full before the store is touched, so a bad one changes no save.
// After that main sets up SaveStore, whose encoding, password, folder and log sink are static and
// shared by the three commands, and runs the one command asked for. A bad command line exits with
// 2 and a failure while reading, writing or listing with 1, so a script can tell them apart.
constexpr const char* usageLine =
    "usage: huebound-save read|write|list --dir DIR [--key KEY] [--json JSON] "
    "[--password P | --device-id ID] [--plain]\n";

constexpr const char* help =
    "usage: huebound-save read --dir DIR --key KEY [--password P | --device-id ID] [--plain]\n"
    "       huebound-save write --dir DIR --key KEY --json JSON [--password P | --device-id ID] "
    "[--plain]\n"
    "       huebound-save list --dir DIR [--password P | --device-id ID] [--plain]\n"
    "read prints the value's JSON; write stores an int, a bool or an array of either; list\n"
    "prints every key in DIR with its JSON or \"unreadable\". Without --password the password\n"
    "is composed as the game does, from --device-id or this machine's id. --plain reads or\n"
    "writes files without encryption.\n";

int BadUsage(const std::string& why) {
  std::cerr << "huebound-save: " << why << "\n" << usageLine;
  return 2;
}

// Leaves out the usage line, since by this point the command line itself was accepted.
int Fail(const std::string& why) {
  std::cerr << "huebound-save: " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return BadUsage("missing command");
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << help;
    return 0;
  }
  const std::string command = args[0];
  if (command != "read" && command != "write" && command != "list")
    return BadUsage("unknown command \"" + engine::Debug::Excerpt(command) + "\"");

  std::map<std::string, std::string> opts;
  bool plain = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--plain") {
      plain = true;
    } else if (a == "--dir" || a == "--key" || a == "--json" || a == "--password" ||
               a == "--device-id") {
      if (i + 1 >= args.size()) return BadUsage(a + " needs a value");
      // A repeated option is refused, so neither of its values silently wins over the other.
      if (opts.count(a)) return BadUsage(a + " given twice");
      // The next argument is taken whatever it looks like: --key --plain stores "--plain" as the
      // key and does not turn encryption off.
      opts[a] = args[++i];
    } else {
      return BadUsage("unknown option \"" + engine::Debug::Excerpt(a) + "\"");
    }
  }
  // Asks with count because opts[...] would insert an empty entry for a missing option, and later
  // checks would then find it given.
  auto has = [&](const char* o) { return opts.count(o) > 0; };
  if (!has("--dir")) return BadUsage(command + " needs --dir");
  if (command != "list" && (!has("--key") || opts["--key"].empty()))
    return BadUsage(command + " needs --key");
  if (command == "list" && has("--key")) return BadUsage("list takes no --key");
  if (command == "write" && !has("--json")) return BadUsage("write needs --json");
  if (command != "write" && has("--json")) return BadUsage(command + " takes no --json");
  if (has("--password") && has("--device-id"))
    return BadUsage("give --password or --device-id, not both");

  std::optional<nlohmann::json> value;
  if (command == "write") {
    // The false turns off exceptions, so bad JSON comes back as a discarded value, tested on the
    // next line.
    value = nlohmann::json::parse(opts["--json"], nullptr, false);
    if (value->is_discarded()) return BadUsage("--json is not valid JSON");
    // Valid JSON may still be refused here: [1,2] can be stored, [1,true] mixes its types and
    // cannot.
    if (!SaveStore::IsStorable(*value))
      return BadUsage("--json must be an int, a bool or an array of only ints or only bools");
  }

  // This has to agree with how the files in the folder were written, for reading as well as
  // writing. With --plain the password is left alone.
  SaveStore::encode = !plain;
  if (!plain) {
    if (has("--password")) {
      SaveStore::password = opts["--password"];
    } else {
      // The game's own source of the identifier: the machine id, or the one it keeps with
      // the saves on a machine without one.
      engine::Application::SetPersistentDataPath(opts["--dir"]);
      // The data path is set first because the identifier may be one kept in that folder. A given
      // --device-id skips the lookup, which lets saves from another machine be opened here.
      const std::string id = has("--device-id") ? opts["--device-id"]
                                                : engine::Application::deviceUniqueIdentifier();
      SaveStore::password = SaveStore::ComposePassword(id);
    }
  }
  SaveStore::SetDataDirectory(opts["--dir"]);
  std::string storeError;
  // SaveJson reports only success or failure, so the reason is caught from the store's log. Each
  // message replaces the one before, leaving the last for Fail. The sink holds a reference to
  // storeError, which must outlive every use of the store.
  SaveStore::SetLogSink([&](engine::LogLevel, const std::string& m) { storeError = m; });

  if (command == "read") {
    const auto r = SaveStore::LoadJson(opts["--key"]);
    if (r.status != SaveStore::ReadStatus::ok)
      return Fail("\"" + engine::Debug::Excerpt(opts["--key"]) + "\" " + r.reason);
    std::cout << r.value.dump() << "\n";
    return 0;
  }
  if (command == "write") {
    if (!SaveStore::SaveJson(opts["--key"], *value)) return Fail(storeError);
    return 0;
  }

  std::error_code ec;
  std::vector<std::string> keys;
  // Both the constructor and increment report through ec instead of throwing. An error ends the
  // loop, and the check after it fails the command before any key is printed.
  for (fs::directory_iterator it(opts["--dir"], ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Save keys all begin with "save"; the directory also holds the store's temporaries
    // (dot files) and the desktop and ad settings, which are not keys.
    if (name.rfind("save", 0) == 0 && it->is_regular_file()) keys.push_back(name);
  }
  if (ec) return Fail("cannot list " + opts["--dir"] + ": " + ec.message());
  // A directory is read in no particular order; sorting makes listings of the same folder
  // comparable.
  std::sort(keys.begin(), keys.end());
  for (const auto& key : keys) {
    // One unreadable key does not stop the list: it gets its own line, and the exit code is still
    // 0.
    const auto r = SaveStore::LoadJson(key);
    std::cout << key << "\t" << (r.status == SaveStore::ReadStatus::ok ? r.value.dump() : "unreadable")
              << "\n";
  }
  return 0;
}
