// Answers that stop or skip an entry while the decoder has already run ahead of the writer:
// the first entry's start keeps the calling thread waiting until the decoder is done with
// the whole archive, then an answer about a later entry takes effect before anything of that
// entry (or one after it) reaches the disk, and nothing decoded ahead is left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ModuleHarness.h"
#include "ModuleSupport.h"
#include "TestArchive.h"

namespace fs = std::filesystem;
using acetest::Build;
using acetest::Entry;
using acetest::Event;
using acetest::File;
using acetest::TempDir;

namespace {

std::string Content(size_t size, unsigned seed) {
  std::string s(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : s) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>('a' + (x >> 27));
  }
  return s;
}

}  // namespace

TEST(DecodeAhead, AnAnswerTakesEffectHoweverFarTheDecoderRanAhead) {
  acetest::ModuleHarness lib;
  if (!lib.Loaded()) GTEST_SKIP() << "module not loadable";
  // Small entries and large ones (several progress reports each), all of it within what the
  // decoder may hold ahead.
  std::vector<std::string> names, contents;
  for (unsigned k = 0; k < 10; ++k) {
    names.push_back("dir\\f" + std::to_string(k) + ".txt");
    contents.push_back(Content(k % 3 == 2 ? 900 * 1024 : 3000 + 5000 * k, k));
  }
  constexpr unsigned kTarget = 5;  // 900 KiB: its bytes were decoded long before its start
  struct Case {
    const char* why;
    char callback;
    int code;
    unsigned entry;
    int answer;
    int result;
    std::vector<unsigned> written;
  };
  const Case cases[] = {
      {"cancel at its start", 's', ACE_STATE_STARTFILE, kTarget, ACE_ANSWER_CANCEL, 255, {0, 1, 2, 3, 4}},
      {"cancel at its first progress", 's', ACE_STATE_PROGRESS, kTarget, ACE_ANSWER_CANCEL, 255, {0, 1, 2, 3, 4}},
      {"skip at its start", 's', ACE_STATE_STARTFILE, kTarget, ACE_ANSWER_NO, 0, {0, 1, 2, 3, 4, 6, 7, 8, 9}},
      {"cancel at the previous one's check", 's', ACE_STATE_ENDCRCCHECK, kTarget - 1, ACE_ANSWER_CANCEL, 255,
       {0, 1, 2, 3}},
  };
  for (const bool solid : {false, true}) {
    TempDir tmp;
    std::vector<Entry> entries;
    for (size_t k = 0; k < names.size(); ++k) {
      // Compressed as literals, so that the solid archive's entries go through the LZ decoder.
      // The test's stream writer keeps to one block: the solid entries stay below its size.
      Entry e = solid ? acetest::Compressed(names[k], contents[k].substr(0, 30000), 1) : File(names[k], contents[k]);
      if (solid) e.extraFlags = 0x8000;
      entries.push_back(e);
    }
    acetest::ArchiveOptions options;
    options.solid = solid;
    const std::string archive = Build(tmp, solid ? "solid" : "plain", entries, options);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.why) + (solid ? ", solid" : ""));
      TempDir out;
      bool answered = false;
      lib.answer = [&](const Event& e, AceCallbackRecord*) -> int {
        if (e.callback == 's' && e.code == ACE_STATE_STARTFILE && e.name == names[0])
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (e.callback == c.callback && e.code == c.code && e.name == names[c.entry] && !answered) {
          answered = true;
          return c.answer;
        }
        return ACE_ANSWER_OK;
      };
      EXPECT_EQ(lib.Extract(archive, out.Path()), c.result);
      EXPECT_TRUE(answered);
      std::set<std::string> expected;
      for (const unsigned k : c.written) {
        expected.insert("dir/f" + std::to_string(k) + ".txt");
        const std::string want = solid ? contents[k].substr(0, 30000) : contents[k];
        EXPECT_TRUE(acetest::Text(out.Path() + "/dir/f" + std::to_string(k) + ".txt") == want) << k;
      }
      // Nothing else: no other entry, no partial file.
      std::set<std::string> files;
      for (const auto& p : fs::recursive_directory_iterator(out.Path()))
        if (!p.is_directory()) files.insert(fs::relative(p.path(), out.Path()).generic_string());
      EXPECT_EQ(files, expected);
      if (c.result == 255) {
        // The run ended there: no report of any later entry.
        for (const Event& e : lib.events)
          for (unsigned k = c.entry + 1; k < names.size(); ++k) EXPECT_NE(e.name, names[k]) << e.code;
      }
    }
  }
}
