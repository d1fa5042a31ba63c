// Payloads for the suites that extract: files of known content, archives of them written by the
// archive writer, and the tree an extraction leaves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/acelib/writer/AceWriter.h"

namespace testsupport {

// Bytes that no compressor shrinks, the same for the same seed.
std::string Noise(size_t size, uint32_t seed);
ace::writer::Entry File(const std::string& name, const std::string& content);
// Writes stored entries; with a volume size, in volumes. Returns the number of volumes.
unsigned WriteArchive(const std::filesystem::path& archive, const std::vector<ace::writer::Entry>& entries,
                      uint64_t volumeSize = 0);
// Writes stored entries in exactly `volumes` volumes (1: a single file); false when they do not
// split into that many.
bool WriteVolumes(const std::filesystem::path& archive, const std::vector<ace::writer::Entry>& entries,
                  unsigned volumes);
std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& content);
// Every file and folder below root, relative, folders with a trailing '/', sorted.
std::vector<std::string> Tree(const std::filesystem::path& root);

}  // namespace testsupport
