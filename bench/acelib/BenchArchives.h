// The archives the benchmark extracts: tens of MB of text and machine code from the
// system, packed by the project's writer as ACE 1.0 LZ77 and as ACE 2.0 blocked
// streams (EXE and DELTA filters where they pay).
#pragma once

#include <cstdint>
#include <string>

struct BenchArchive {
  std::string path;
  uint64_t originalBytes = 0;
  uint64_t archiveBytes = 0;
  int files = 0;
};

// Builds (or reuses) both archives in folder; budget is the original size of each half
// (text and machine code).
void MakeBenchArchives(const std::string& folder, uint64_t budget, BenchArchive* lz77, BenchArchive* blocked);
