#pragma once
// A catalogue (.po or the template) read for tests: each entry's source text and its
// translations, the header left out.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// A catalogue's entries: the source text and its translations (the source itself for the
// template), with the header left out.
struct PoEntry {
  std::string msgid;
  std::vector<std::string> msgstr;
};

inline std::string Unquote(const std::string& quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 2 >= quoted.size()) {
      out += quoted[i];
      continue;
    }
    const char c = quoted[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

inline std::vector<PoEntry> ReadPo(const std::filesystem::path& path) {
  std::vector<PoEntry> out;
  std::ifstream file(path, std::ios::binary);
  std::stringstream in;
  in << file.rdbuf();
  PoEntry e;
  std::string* field = nullptr;
  auto flush = [&] {
    if (!e.msgid.empty()) out.push_back(e);
    e = {};
    field = nullptr;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("msgid ", 0) == 0) {
      flush();
      e.msgid = Unquote(line.substr(6));
      field = &e.msgid;
    } else if (line.rfind("msgid_plural ", 0) == 0) {
      e.msgstr.push_back(Unquote(line.substr(13)));  // the template's plural stands for itself
      field = &e.msgstr.back();
    } else if (line.rfind("msgstr", 0) == 0) {
      const size_t quote = line.find('"');
      if (e.msgstr.size() == 1 && line.rfind("msgstr[0]", 0) == 0) e.msgstr.clear();
      e.msgstr.push_back(Unquote(line.substr(quote)));
      field = &e.msgstr.back();
    } else if (!line.empty() && line[0] == '"' && field) {
      *field += Unquote(line);
    }
  }
  flush();
  return out;
}

}  // namespace testing_support
