// acetool: lists, tests and extracts ACE archives through the extraction library's C
// interface, exactly as the installer drives it, so that installer authors can check
// their payloads.
#include <dlfcn.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/acelib/api/UnaceApi.h"

namespace {

struct Library {
  AceInitDllFn init = nullptr;
  AceReadArchiveDataFn readArchiveData = nullptr;
  AceListFn list = nullptr;
  AceTestFn test = nullptr;
  AceExtractFn extract = nullptr;
};

struct ToolState {
  char command = 0;
  bool overwrite = false;
  std::string password;
  int errors = 0;
  int entries = 0;
};

ToolState g_state;

const char* EntryName(const AceCallbackRecord* r) {
  return r->Entry.EntryData && r->Entry.EntryData->Name ? r->Entry.EntryData->Name : "?";
}

const char* ArchiveName(const AceCallbackRecord* r) {
  return r->Archive.ArchiveData && r->Archive.ArchiveData->ArchiveName ? r->Archive.ArchiveData->ArchiveName : "?";
}

const char* ErrorText(int code) {
  switch (code) {
    case ACE_ERROR_MEMORY: return "not enough memory";
    case ACE_ERROR_OPENARCHIVEREAD: return "could not open archive";
    case ACE_ERROR_READARCHIVE: return "error reading from archive";
    case ACE_ERROR_ARCHIVEBROKEN: return "archive is broken";
    case ACE_ERROR_NOFILES: return "no files specified";
    case ACE_ERROR_ISNOTANARCHIVE: return "not an ACE archive";
    case ACE_ERROR_HIGHERVERSION: return "archive needs a newer version";
    case ACE_ERROR_CREATIONNAMEINUSE: return "name used by a folder";
    case ACE_ERROR_WRITE: return "error writing to disk";
    case ACE_ERROR_OPENWRITE: return "could not open for writing";
    case ACE_ERROR_METHOD: return "unknown compression method";
    case ACE_ERROR_CREATION: return "refused or could not be created (unsafe name, link or write protection)";
    default: return "error";
  }
}

int32_t OnInfo(AceCallbackRecord*) { return ACE_ANSWER_OK; }

int32_t OnError(AceCallbackRecord* r) {
  ++g_state.errors;
  switch (r->Type) {
    case ACE_RECORD_ARCHIVE:
      std::printf("error: %s: %s (%d)\n", ArchiveName(r), ErrorText(r->Global.Code), r->Global.Code);
      return ACE_ANSWER_CANCEL;
    case ACE_RECORD_ARCHIVED_ENTRY:
      std::printf("error: %s: %s (%d)\n", EntryName(r), ErrorText(r->Global.Code), r->Global.Code);
      return ACE_ANSWER_OK;
    case ACE_RECORD_REAL_FILE:
    case ACE_RECORD_SPACE:
    case ACE_RECORD_SFX_FILE:
      std::printf("error: %s: %s (%d)\n", r->RealFile.FileName ? r->RealFile.FileName : "?",
                  ErrorText(r->Global.Code), r->Global.Code);
      return ACE_ANSWER_CANCEL;
    default:
      std::printf("error: %s (%d)\n", ErrorText(r->Global.Code), r->Global.Code);
      return ACE_ANSWER_CANCEL;
  }
}

int32_t OnRequest(AceCallbackRecord* r) {
  if (r->Type != ACE_RECORD_ARCHIVED_ENTRY) return r->Type == ACE_RECORD_ARCHIVE ? ACE_ANSWER_OK : ACE_ANSWER_CANCEL;
  switch (r->Global.Code) {
    case ACE_REQUEST_PASSWORD:
      if (g_state.password.empty()) {
        ++g_state.errors;
        std::printf("error: %s: encrypted, no password given (-p)\n", EntryName(r));
        return ACE_ANSWER_NO;
      }
      r->Global.GlobalData->DecryptPassword = g_state.password.c_str();
      return ACE_ANSWER_OK;
    case ACE_REQUEST_OVERWRITE:
    case ACE_REQUEST_OVERWRITE_READONLY:
      if (g_state.overwrite) return ACE_ANSWER_OK;
      std::printf("kept existing: %s\n", EntryName(r));
      return ACE_ANSWER_NO;
    default:
      return ACE_ANSWER_CANCEL;
  }
}

int32_t OnState(AceCallbackRecord* r) {
  switch (r->Type) {
    case ACE_RECORD_ARCHIVE:
      if (g_state.command != 'l') std::printf("volume: %s\n", ArchiveName(r));
      break;
    case ACE_RECORD_ARCHIVED_ENTRY:
      if (r->Global.Code == ACE_STATE_STARTFILE) {
        ++g_state.entries;
        if (r->Global.Operation == ACE_OP_LIST) {
          const AceEntryData* e = r->Entry.EntryData;
          const unsigned t = e->Time;
          std::printf("%12" PRIu64 " %12" PRIu64 "  %04u-%02u-%02u %02u:%02u  %c%c  %s\n", e->Size, e->PackedSize,
                      1980 + (t >> 25), (t >> 21) & 15, (t >> 16) & 31, (t >> 11) & 31, (t >> 5) & 63,
                      (e->Attributes & 0x10) ? 'd' : '-', (e->Flags & 0x4000) ? '*' : ' ', e->Name);
        }
      }
      break;
    case ACE_RECORD_CRC_CHECK:
      if (!r->CrcCheck.CrcOk) {
        ++g_state.errors;
        std::printf("error: %s: checksum mismatch or damaged data (wrong password?)\n", EntryName(r));
      } else {
        std::printf("ok: %s\n", EntryName(r));
      }
      break;
    default:
      break;
  }
  return ACE_ANSWER_OK;
}

std::string DefaultLibrary() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = ".";
  if (n > 0) {
    self[n] = '\0';
    dir = self;
    dir.resize(dir.find_last_of('/'));
  }
  for (const std::string& candidate : {dir + "/../lib/libunace.so", dir + "/libunace.so"})
    if (::access(candidate.c_str(), R_OK) == 0) return candidate;
  return dir + "/../lib/libunace.so";
}

bool Load(const std::string& path, Library* lib) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "acetool: cannot load %s: %s\n", path.c_str(), ::dlerror());
    return false;
  }
  lib->init = reinterpret_cast<AceInitDllFn>(::dlsym(handle, "ACEInitDll"));
  lib->readArchiveData = reinterpret_cast<AceReadArchiveDataFn>(::dlsym(handle, "ACEReadArchiveData"));
  lib->list = reinterpret_cast<AceListFn>(::dlsym(handle, "ACEList"));
  lib->test = reinterpret_cast<AceTestFn>(::dlsym(handle, "ACETest"));
  lib->extract = reinterpret_cast<AceExtractFn>(::dlsym(handle, "ACEExtract"));
  if (!lib->init || !lib->readArchiveData || !lib->list || !lib->test || !lib->extract) {
    std::fprintf(stderr, "acetool: %s lacks an entry point\n", path.c_str());
    return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: acetool [-p PASSWORD] [-y] [--library FILE] l|t ARCHIVE\n"
               "       acetool [-p PASSWORD] [-y] [--library FILE] x ARCHIVE DEST\n"
               "  l  list entries      t  test checksums      x  extract into DEST\n"
               "  -p PASSWORD  for encrypted entries\n"
               "  -y           overwrite existing files (they are kept otherwise)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string library;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-y") {
      g_state.overwrite = true;
    } else if (a == "-p" && i + 1 < argc) {
      g_state.password = argv[++i];
    } else if (a.size() > 2 && a.compare(0, 2, "-p") == 0) {
      g_state.password = a.substr(2);
    } else if (a == "--library" && i + 1 < argc) {
      library = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage();
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 2 || args[0].size() != 1) return Usage();
  g_state.command = args[0][0];
  if ((g_state.command == 'x') != (args.size() == 3) || args.size() > 3) return Usage();
  if (g_state.command != 'l' && g_state.command != 't' && g_state.command != 'x') return Usage();

  Library lib;
  if (!Load(library.empty() ? DefaultLibrary() : library, &lib)) return 2;

  static char comment[8192];
  AceInitRecord init;
  std::memset(&init, 0, sizeof init);
  init.InterfaceVersion = 0x1FFFF;
  init.InterfaceVersion2 = 0x2FFFF;
  init.CommentBuffer = comment;
  init.CommentBufferSize = sizeof comment - 1;
  init.TemporaryFolder = "/tmp";
  init.InfoCallback = OnInfo;
  init.ErrorCallback = OnError;
  init.RequestCallback = OnRequest;
  init.StateCallback = OnState;
  if (const int32_t rc = lib.init(&init); rc != 0) {
    std::fprintf(stderr, "acetool: library initialisation failed (%d)\n", rc);
    return 2;
  }

  const char* archive = args[1].c_str();
  int32_t rc = 0;
  if (g_state.command == 'l') {
    AceReadArchiveRecord data;
    std::memset(&data, 0, sizeof data);
    rc = lib.readArchiveData(archive, &data);
    if (rc == 0) {
      const AceArchiveData* a = data.ArchiveData;
      std::printf("archive: %s  version %u.%u  %s%s\n", a->ArchiveName, a->VersionExtract / 10,
                  a->VersionExtract % 10, (a->Flags & 0x8000) ? "solid " : "",
                  (a->Flags & 0x0800) ? "multi-volume" : "");
      if (comment[0]) std::printf("comment:\n%s\n", comment);
      AceListRecord list;
      std::memset(&list, 0, sizeof list);
      list.FileList = "";
      list.ExcludeList = "";
      rc = lib.list(archive, &list);
    }
  } else if (g_state.command == 't') {
    AceTestRecord test;
    std::memset(&test, 0, sizeof test);
    test.FileList = "";
    test.ExcludeList = "";
    test.DecryptPassword = "";
    rc = lib.test(archive, &test);
  } else {
    AceExtractRecord extract;
    std::memset(&extract, 0, sizeof extract);
    extract.Reserved0Text = "";
    extract.FileList = "";
    extract.ExcludeList = "";
    extract.DestinationDir = args[2].c_str();
    extract.DecryptPassword = "";
    rc = lib.extract(archive, &extract);
  }
  if (rc != 0 && g_state.errors == 0) std::printf("error: %s: run ended early (%d)\n", archive, rc);
  if (rc != 0 || g_state.errors != 0) return 1;
  return 0;
}
