// The library shows the five entry points and nothing else: its inner names and its libraries' stay hidden.
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies a T out of the file's bytes, or returns false and leaves `out` alone when it does not fit
// completely.
template <typename T>
bool readAt(const std::vector<char>& file, std::uint64_t offset, T& out) {
  // The first test keeps the subtraction from wrapping; adding offset and size instead could
  // overflow with a huge offset.
  if (offset > file.size() || sizeof(T) > file.size() - offset)
    return false;
  std::memcpy(&out, file.data() + offset, sizeof(T));
  return true;
}

// Names of the symbols the shared object defines for others (global or weak, in a section).
std::set<std::string> exportedNames(const char* path) {
  // Reads the symbol table from the file itself, because looking names up in the loaded library
  // would confirm expected names but never reveal an extra one.
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  Elf64_Ehdr header{};
  // Anything but a 64-bit ELF file gives an empty set, which makes the comparison in the test
  // fail.
  if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64)
    return names;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (!readAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i]))
      return names;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size())
      continue;
    // A dynamic symbol table's sh_link is the index of the section holding its names.
    const Elf64_Shdr& strings = sections[section.sh_link];
    for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol{};
      if (!readAt(file, section.sh_offset + at, symbol))
        break;
      const unsigned bind = ELF64_ST_BIND(symbol.st_info);
      // Undefined symbols are what the library itself imports, and local ones cannot be linked to
      // from outside.
      if (symbol.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) ||
          symbol.st_name >= strings.sh_size)
        continue;
      const char* name = file.data() + strings.sh_offset + symbol.st_name;
      names.emplace(name, strnlen(name, strings.sh_size - symbol.st_name));
    }
  }
  return names;
}

TEST(Exports, ExactlyTheFiveEntryPoints) {
  const std::set<std::string> expected = {"BASSMOD_Init", "BASSMOD_MusicLoad", "BASSMOD_MusicPlay",
                                          "BASSMOD_MusicStop", "BASSMOD_MusicFree"};
  // Comparing whole sets catches a missing entry point as well as an extra name.
  EXPECT_EQ(exportedNames(MODPLAY_MODULE_PATH), expected);
}

} // namespace
