// What every program that loads the extraction library does the same way: finding its five
// entry points by their exported names and filling the initialisation record.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/acelib/api/UnaceApi.h"

// The entry points of a loaded library.
struct AceEntryPoints {
  AceInitDllFn ACEInitDll = nullptr;
  AceReadArchiveDataFn ACEReadArchiveData = nullptr;
  AceListFn ACEList = nullptr;
  AceTestFn ACETest = nullptr;
  AceExtractFn ACEExtract = nullptr;

  bool Complete() const { return ACEInitDll && ACEReadArchiveData && ACEList && ACETest && ACEExtract; }
};

// Looks each entry point up through find(name), which gives the exported function's address or
// null. True when the library has all five.
template <class Find>
bool FindAceEntryPoints(Find&& find, AceEntryPoints& entries) {
  entries.ACEInitDll = reinterpret_cast<AceInitDllFn>(find("ACEInitDll"));
  entries.ACEReadArchiveData = reinterpret_cast<AceReadArchiveDataFn>(find("ACEReadArchiveData"));
  entries.ACEList = reinterpret_cast<AceListFn>(find("ACEList"));
  entries.ACETest = reinterpret_cast<AceTestFn>(find("ACETest"));
  entries.ACEExtract = reinterpret_cast<AceExtractFn>(find("ACEExtract"));
  return entries.Complete();
}

// The four callbacks a caller hands the library.
struct AceCallbacks {
  AceCallback Info, Error, Request, State;
};

// The record ACEInitDll takes: the interface versions, the comment buffer of commentBytes bytes
// (the last kept for the terminator), the temporary folder and the callbacks; everything else 0.
inline AceInitRecord MakeAceInitRecord(char* comment, std::size_t commentBytes, const char* temporaryFolder,
                                       const AceCallbacks& callbacks) {
  AceInitRecord init;
  std::memset(&init, 0, sizeof init);
  init.InterfaceVersion = 0x1FFFF;
  init.InterfaceVersion2 = 0x2FFFF;
  init.CommentBuffer = comment;
  init.CommentBufferSize = comment && commentBytes > 0 ? static_cast<uint32_t>(commentBytes - 1) : 0;
  init.TemporaryFolder = temporaryFolder;
  init.InfoCallback = callbacks.Info;
  init.ErrorCallback = callbacks.Error;
  init.RequestCallback = callbacks.Request;
  init.StateCallback = callbacks.State;
  return init;
}
