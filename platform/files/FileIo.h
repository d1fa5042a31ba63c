// File descriptors for whole-file reading and writing by name. The descriptors are the C
// runtime's on both platforms, so close(), write() and fstat() apply to them; what differs is
// how a name is opened and how a read at an offset is done. Failures leave errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace platform {

// An existing file for reading, in binary mode, not inherited by child processes; -1 on failure.
int OpenForReading(const std::string& path);

// A file created or truncated for writing, in binary mode, not inherited; -1 on failure.
int CreateForWriting(const std::string& path);

// Up to size bytes at offset, without moving a shared file position; fewer only at the end of
// the file. -1 on failure.
int64_t ReadAt(int fd, void* dst, size_t size, uint64_t offset);

// stat() by the file system library's path (wide on Windows), links followed. On Windows the
// mode carries the kind and the owner's write bit (clear for read-only files).
int StatPath(const std::filesystem::path& path, struct stat* st);

enum class PathKind { kMissing, kFile, kFolder, kLink, kOther };

// What lies at path itself, a link not followed; on Windows every reparse point (symbolic
// link, junction, mount point) counts as a link.
PathKind KindAt(const std::filesystem::path& path);

}  // namespace platform
