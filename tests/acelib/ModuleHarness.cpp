/*
 * Drives the module through its C entry points and turns each callback into an Event that a test
 * can check afterwards. The constructor loads the library and publishes the instance through
 * g_active, because the static callbacks receive only a record and need a way back to the harness.
 * Each operation first runs Init, which drops the events of the previous run and hands over a
 * fresh record. While the operation runs, the four callbacks pass through Record, which stores the
 * event and returns the answer. Check Loaded() before any operation, since the entry pointers are
 * called unchecked.
 */
#include "ModuleHarness.h"

#include <cstring>

#include "platform/loader/SharedLibrary.h"

namespace acetest {
namespace {
// Record dereferences this unchecked, so one harness at a time may exist: a second would take over
// the callbacks, and destroying either clears the pointer for both.
ModuleHarness* g_active = nullptr;
}

ModuleHarness::ModuleHarness() {
  handle_ = platform::OpenSharedLibrary(ACELIB_MODULE, nullptr);
  if (!handle_) return;
  void* handle = handle_;
  if (!FindAceEntryPoints([handle](const char* name) { return platform::FindEntryPoint(handle, name); }, entries_))
    entries_ = {};
  g_active = this;
}

ModuleHarness::~ModuleHarness() {
  g_active = nullptr;
  platform::CloseSharedLibrary(handle_);
}

void ModuleHarness::Init() {
  events.clear();
  AceInitRecord& init = initRecord;
  init = MakeAceInitRecord(comment, sizeof comment, "/tmp", {OnInfo, OnError, OnRequest, OnState});
  entries_.ACEInitDll(&init);
  std::memset(&init, 0xCC, sizeof init);  // the library must have kept its own copy
}

int ModuleHarness::Extract(const std::string& archive, const std::string& dest, const char* pw) {
  Init();
  AceExtractRecord r;
  std::memset(&r, 0, sizeof r);
  r.Reserved0Text = "";
  r.FileList = fileList.c_str();
  r.ExcludeList = excludeList.c_str();
  r.DestinationDir = dest.c_str();
  r.ExcludePath = 0;
  r.DecryptPassword = pw;
  return entries_.ACEExtract(archive.c_str(), &r);
}

int ModuleHarness::Test(const std::string& archive, const char* pw) {
  Init();
  AceTestRecord r;
  std::memset(&r, 0, sizeof r);
  r.FileList = "";
  r.ExcludeList = "";
  r.DecryptPassword = pw;
  return entries_.ACETest(archive.c_str(), &r);
}

int ModuleHarness::List(const std::string& archive) {
  Init();
  AceListRecord r;
  std::memset(&r, 0, sizeof r);
  r.FileList = "";
  r.ExcludeList = "";
  return entries_.ACEList(archive.c_str(), &r);
}

int ModuleHarness::ReadArchiveData(const std::string& archive, AceArchiveData* out, std::string* name) {
  Init();
  AceReadArchiveRecord r;
  std::memset(&r, 0, sizeof r);
  const int rc = entries_.ACEReadArchiveData(archive.c_str(), &r);
  // On failure *out and *name stay as the caller passed them, so check the result before reading
  // them.
  if (rc == 0 && r.ArchiveData) {
    *out = *r.ArchiveData;
    *name = r.ArchiveData->ArchiveName;
  }
  return rc;
}

std::vector<Event> ModuleHarness::Of(char callback, int type) const {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.callback == callback && e.type == type) out.push_back(e);
  return out;
}

int32_t ModuleHarness::Record(char kind, AceCallbackRecord* r) {
  ModuleHarness& h = *g_active;
  Event e{kind, r->Type, r->Global.Code, r->Global.Operation, "", 0, 0};
  h.lastGlobal = r->Global.GlobalData;
  switch (r->Type) {
    case ACE_RECORD_ARCHIVE:
      e.name = r->Archive.ArchiveData->ArchiveName;
      break;
    case ACE_RECORD_ARCHIVED_ENTRY:
      e.name = r->Entry.EntryData->Name;
      break;
    case ACE_RECORD_REAL_FILE:
    case ACE_RECORD_SPACE:
    case ACE_RECORD_SFX_FILE:
      e.name = r->RealFile.FileName;
      break;
    case ACE_RECORD_PROGRESS: {
      e.name = r->Progress.EntryData->Name;
      // The component reads these two fields at offsets 32 and 48.
      const auto* p = reinterpret_cast<const uint8_t*>(r->Progress.ProgressData);
      std::memcpy(&e.done, p + 32, 8);
      std::memcpy(&e.total, p + 48, 8);
      break;
    }
    case ACE_RECORD_CRC_CHECK:
      e.name = r->CrcCheck.EntryData->Name;
      e.done = static_cast<uint64_t>(r->CrcCheck.CrcOk);
      break;
    default:
      break;
  }
  // Stored before the answer is chosen, so a test's answer function already finds the current
  // event at the end of events.
  h.events.push_back(e);
  int answer = ACE_ANSWER_OK;
  // Without an answer function, an error about one entry lets the run go on and an error of
  // another type cancels it. A test's function overrides both defaults, so it must return
  // something sensible for 'e' events too.
  if (kind == 'e') answer = r->Type == ACE_RECORD_ARCHIVED_ENTRY ? ACE_ANSWER_OK : ACE_ANSWER_CANCEL;
  if (h.answer) answer = h.answer(e, r);
  // As the installer's component does: the password goes with any answer.
  if (kind == 'r' && e.code == ACE_REQUEST_PASSWORD) r->Global.GlobalData->DecryptPassword = h.password.c_str();
  return answer;
}

int32_t ACE_CALL ModuleHarness::OnInfo(AceCallbackRecord* r) { return Record('i', r); }
int32_t ACE_CALL ModuleHarness::OnError(AceCallbackRecord* r) { return Record('e', r); }
int32_t ACE_CALL ModuleHarness::OnRequest(AceCallbackRecord* r) { return Record('r', r); }
int32_t ACE_CALL ModuleHarness::OnState(AceCallbackRecord* r) { return Record('s', r); }

}  // namespace acetest
