// An installer's own content, carried after its executable image: prebuilt installers keep their
// built-in resources and read an author's from here, so an author's installer is a copy of a
// prebuilt one with this block added, made without a compiler.
//
// The block starts where the image ends, as the file's own headers describe it: after the last
// section on Windows (an Authenticode signature added later goes after the block and covers it),
// after the last segment, section or table on Linux. Every size and offset read from a file is
// checked before use: the file may be truncated or tampered with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bundle {

enum class ImageKind { kElf, kPe };

struct ImageLayout {
  ImageKind kind;
  uint64_t imageEnd = 0;      // first byte after the image: where the block starts
  uint64_t contentLimit = 0;  // where the block must end: the signature's start, or the file's end
  // PE only: the file offset of the security directory entry (certificate table), 0 when absent.
  uint64_t securityEntryOffset = 0;
};

// The layout of an ELF (64-bit, little-endian) or PE (PE32 or PE32+) file; none, with the reason in
// `why`, when the file is neither or its headers point outside it.
std::optional<ImageLayout> LocateImage(std::span<const uint8_t> file, std::string& why);

struct Entry {
  std::string type;  // A-Z 0-9 _, at most 16 characters; compared without regard to case
  std::string name;
  std::vector<uint8_t> bytes;
};

// Whether two resource types or names are the same: ASCII letters compared without regard to case,
// as the built-in resources and the block's entries are looked up alike.
bool SameName(std::string_view a, std::string_view b);

// The block for `entries`.
std::vector<uint8_t> EncodeBlock(const std::vector<Entry>& entries);

struct View {
  std::string type;
  std::string name;
  std::span<const uint8_t> bytes;
};

enum class BlockState { kAbsent, kPresent, kDamaged };

// Reads the block at the start of `region` (the bytes from the image's end to its limit). kAbsent
// when it does not start with the block's signature; kDamaged, with the reason in `why`, when it
// does but its table, sizes or checksum do not hold.
BlockState DecodeBlock(std::span<const uint8_t> region, std::vector<View>& entries, std::string& why);

// The text every prebuilt installer carries in its image: a fixed prefix, the version of the
// block's format and a closing byte, so that a builder accepts only installers it can write for.
// Only the installer spells it out; this library rebuilds the prefix from a masked copy, so that
// the builder, which links it, is never taken for an installer.
#define INSTALLER_CONTENT_MARKER "\x01installer-content\x02" INSTALLER_CONTENT_VERSION "\x03"

// The version text a candidate prebuilt installer carries after the marker's prefix; none when
// it carries no marker. An installer this build can write for carries ThisVersion().
std::optional<std::string> FindMarkerVersion(std::span<const uint8_t> file);
std::string ThisVersion();

}  // namespace bundle
