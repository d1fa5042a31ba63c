/*
 * Settles on first use which content tables the window runs with, and keeps them for the rest of
 * the process. The compiled-in tables are the starting point and give way only to an appended
 * record that decodes; after a failure they are still in place, so a caller must ask
 * ContentProblem to notice it.
 */
#include "app/ContentInForce.h"

#include <algorithm>

#include "platform/toolkit/Resources.h"

namespace {

content::Picture Copied(const content::MonoPicture& source) {
  content::Picture p{source.Width, source.Height, {}};
  p.pixels.assign(source.Pixels, source.Pixels + static_cast<size_t>(source.Width) * source.Height);
  return p;
}

content::Tables BuiltIn() {
  content::Tables t;
  std::copy(content::PageTexts.begin(), content::PageTexts.end(), t.pageTexts.begin());
  t.scrollText = content::ScrollText;
  t.defaultFolderName = std::string(content::DefaultFolderName);
  t.archiveName = std::string(content::ArchiveName);
  t.secondArchiveName = std::string(content::SecondArchiveName);
  t.archiveVolumes = content::ArchiveVolumes;
  t.windowMask = Copied(content::WindowMask);
  t.logo = Copied(content::LogoPicture);
  return t;
}

struct InForce {
  content::Tables tables;
  std::string problem;
};

InForce Load() {
  InForce result{BuiltIn(), AppendedContentProblem()};
  if (!result.problem.empty()) return result;
  // Having no record is an ordinary case: the problem stays empty and the built-in tables stand.
  const auto record = FindAppendedResource(content::kRecordType, content::kRecordName);
  if (!record) return result;
  std::string why;
  if (auto tables = content::DecodeTables(*record, why))
    result.tables = std::move(*tables);
  else
    result.problem = "the installer's own content is damaged: " + why;
  return result;
}

const InForce& Current() {
  // Loaded once, so the references handed out below stay valid until the process ends.
  static const InForce current = Load();
  return current;
}

}  // namespace

const content::Tables& ContentInForce() { return Current().tables; }

const std::string& ContentProblem() { return Current().problem; }

// The view borrows the pixels, so the picture must outlive it.
content::MonoPicture AsMonoPicture(const content::Picture& picture) {
  return {picture.width, picture.height, picture.pixels.data()};
}
