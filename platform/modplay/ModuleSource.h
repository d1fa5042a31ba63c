// Where a module's bytes come from: a file (a part of it, or all of it) or the caller's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace modplay {

// Larger than any tracker module this player is meant for; keeps a bad length or a wrong file from
// allocating without bound.
inline constexpr std::uint64_t kMaxModuleBytes = 64u << 20;

// length 0 means "to the end of the file". Nothing when the file cannot be read or the range does not lie in it.
std::optional<std::vector<std::byte>> readModuleFile(const char* path, std::uint32_t offset, std::uint32_t length);

// How many bytes to read from offset of a file of fileSize bytes (length 0: to its end); nothing when that range
// is empty, does not lie in the file or is larger than a module may be.
std::optional<std::uint64_t> moduleBytesInFile(std::uint64_t fileSize, std::uint32_t offset, std::uint32_t length);

// The caller vouches for length bytes at data + offset; a length of 0 cannot be trusted and gives nothing.
std::optional<std::vector<std::byte>> copyModuleMemory(const void* data, std::uint32_t offset, std::uint32_t length);

} // namespace modplay
