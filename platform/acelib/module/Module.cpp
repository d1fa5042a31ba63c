// The shared module's C entry points: they keep the caller's initialisation record as
// global data and translate runs of the decoder core into callback records.
#include <cstring>
#include <exception>
#include <string>

#include "platform/acelib/api/UnaceApi.h"
#include "platform/acelib/api/UnaceApiLayout.h"
#include "platform/acelib/core/ArchiveReader.h"
#include "platform/acelib/core/Errors.h"
#include "platform/acelib/core/Extraction.h"
#include "platform/acelib/module/CallbackListener.h"

#ifdef _WIN32
#define ACE_EXPORT extern "C"  // module/exports.def names the exports
#else
#define ACE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

AceInitRecord g_global;            // the caller's record, kept as the library's global data
AceInitRecord* g_caller = nullptr;  // the record itself, which receives the comment's length

const char* OrEmpty(const char* s) { return s ? s : ""; }

// The first volume's name when archive is a later volume of a set, else empty.
std::string FirstVolumeFor(const std::string& archive) {
  ace::ArchiveReader reader(ace::FileVolumes(archive), nullptr);
  try {
    reader.Open();
  } catch (const ace::ArchiveError&) {
    return {};  // the run itself reports it
  }
  const ace::MainHeader& main = reader.Main();
  if (!(main.flags & ace::mainflag::kMultiVolume) || main.volume == 0) return {};
  return ace::FirstVolumeName(archive);
}

// What an exception that reached an entry point says to the caller: nothing may unwind into it,
// and only a failed allocation means the memory ran out.
int32_t BoundaryCode() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return acelib::InterfaceCode(ace::ErrorKind::kNoMemory);
  } catch (const ace::ArchiveError& e) {
    return acelib::InterfaceCode(e.Kind());
  } catch (const ace::DataError&) {
    return acelib::InterfaceCode(ace::ErrorKind::kBrokenArchive);
  } catch (...) {
    return acelib::InterfaceCode(ace::ErrorKind::kReadArchive);
  }
}

int RunGuarded(const char* archive, const ace::RunOptions& options) {
  acelib::CallbackListener listener(&g_global, options.operation);
  try {
    if (!archive || !*archive) {
      listener.ArchiveError(ace::ErrorKind::kOpenArchive, OrEmpty(archive));
      return acelib::InterfaceCode(ace::ErrorKind::kOpenArchive);
    }
    std::string first = archive;
    // Started on a later volume: the whole set is read from its first volume, which the caller
    // is asked for by name; a first volume that is not there is reported by that name.
    if (std::string named = FirstVolumeFor(first); !named.empty()) {
      switch (listener.AskFirstVolume(named)) {
        case ace::Answer::kYes:
          first = std::move(named);
          break;
        case ace::Answer::kNo:
          listener.ArchiveError(ace::ErrorKind::kOpenArchive, named);
          return acelib::InterfaceCode(ace::ErrorKind::kOpenArchive);
        case ace::Answer::kCancel:
          return acelib::InterfaceCode(ace::ErrorKind::kCancelled);
      }
    }
    return acelib::InterfaceResult(ace::Run(ace::FileVolumes(first), options, listener));
  } catch (const std::bad_alloc&) {
    listener.GlobalError(ace::ErrorKind::kNoMemory);
    return acelib::InterfaceCode(ace::ErrorKind::kNoMemory);
  } catch (...) {
    return BoundaryCode();
  }
}

}  // namespace

ACE_EXPORT int32_t ACE_CALL ACEInitDll(AceInitRecord* init) {
  if (!init) return ACE_RESULT_BAD_RECORD;
  std::memcpy(&g_global, init, sizeof g_global);
  g_caller = init;
  g_global.DecryptPassword = nullptr;
  g_global.CommentLength = 0;
  return ACE_RESULT_OK;
}

ACE_EXPORT int32_t ACE_CALL ACEReadArchiveData(const char* archive, AceReadArchiveRecord* data) {
  if (!data) return ACE_RESULT_BAD_RECORD;
  try {
    return acelib::ReadArchiveData(&g_global, g_caller, OrEmpty(archive), data);
  } catch (...) {
    return BoundaryCode();
  }
}

ACE_EXPORT int32_t ACE_CALL ACEList(const char* archive, AceListRecord* list) {
  ace::RunOptions options;
  options.operation = ace::Operation::kList;
  if (list) {
    options.include = ace::SplitNameList(list->FileList);
    options.exclude = ace::SplitNameList(list->ExcludeList);
  }
  return RunGuarded(archive, options);
}

ACE_EXPORT int32_t ACE_CALL ACETest(const char* archive, AceTestRecord* test) {
  ace::RunOptions options;
  options.operation = ace::Operation::kTest;
  if (test) {
    options.include = ace::SplitNameList(test->FileList);
    options.exclude = ace::SplitNameList(test->ExcludeList);
    options.password = OrEmpty(test->DecryptPassword);
  }
  return RunGuarded(archive, options);
}

ACE_EXPORT int32_t ACE_CALL ACEExtract(const char* archive, AceExtractRecord* extract) {
  if (!extract) return ACE_RESULT_BAD_RECORD;
  ace::RunOptions options;
  options.operation = ace::Operation::kExtract;
  options.include = ace::SplitNameList(extract->FileList);
  options.exclude = ace::SplitNameList(extract->ExcludeList);
  options.destination = OrEmpty(extract->DestinationDir);
  options.withoutPaths = extract->ExcludePath != 0;
  options.password = OrEmpty(extract->DecryptPassword);
  return RunGuarded(archive, options);
}
