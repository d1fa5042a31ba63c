// Loads the shared module and records every callback it makes, answering as the test
// says; the records are filled the way the installer's component fills them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/acelib/api/Caller.h"

namespace acetest {

struct Event {
  char callback;  // 'i'nfo, 'e'rror, 'r'equest, 's'tate
  int type;
  int code;
  int operation;
  std::string name;   // archive, entry or file name the record points to
  uint64_t done = 0;  // progress: processed bytes and size; CRC check: flag in done
  uint64_t total = 0;
};

class ModuleHarness {
 public:
  ModuleHarness();
  ~ModuleHarness();

  bool Loaded() const { return entries_.Complete(); }

  // Answers for requests and state calls; the default answers 0 to everything.
  std::function<int(const Event&, AceCallbackRecord*)> answer;
  std::string password = "";  // stored at offset 24 of the global data on request 835, whatever the answer
  std::string fileList = "";     // the extraction record's entry list
  std::string excludeList = "";

  int Extract(const std::string& archive, const std::string& dest, const char* password = "");
  int Test(const std::string& archive, const char* password = "");
  int List(const std::string& archive);
  int ReadArchiveData(const std::string& archive, AceArchiveData* out, std::string* name);

  std::vector<Event> events;
  AceInitRecord* lastGlobal = nullptr;
  char comment[8192] = {};
  // The initialisation record as handed over; filled with 0xCC right after, so that a library
  // that reads it later instead of its own copy fails.
  AceInitRecord initRecord{};

  // Events of one callback kind and type.
  std::vector<Event> Of(char callback, int type) const;

 private:
  void Init();
  static int32_t ACE_CALL OnInfo(AceCallbackRecord* r);
  static int32_t ACE_CALL OnError(AceCallbackRecord* r);
  static int32_t ACE_CALL OnRequest(AceCallbackRecord* r);
  static int32_t ACE_CALL OnState(AceCallbackRecord* r);
  static int32_t Record(char kind, AceCallbackRecord* r);

  void* handle_ = nullptr;
  AceEntryPoints entries_;
};

}  // namespace acetest
