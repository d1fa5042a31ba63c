/* On a 32-bit build the records keep the interface's offsets; included by the module
 * and by UnaceApiLayout.c, which the tests compile for a 32-bit target. */
#ifndef ACELIB_UNACE_API_LAYOUT_H
#define ACELIB_UNACE_API_LAYOUT_H

#include <stddef.h>
#include <stdint.h>

#include "UnaceApi.h"

#ifdef __cplusplus
/* C++ spells the check static_assert and C11 spells it _Static_assert, so one name lets both kinds
   of source include this header. */
#define ACE_STATIC_ASSERT static_assert
#else
#define ACE_STATIC_ASSERT _Static_assert
#endif
/* The message is built from the arguments, so a failed check names its field, as in
   "AceInitRecord.InfoCallback". */
#define AT(type, field, offset) ACE_STATIC_ASSERT(offsetof(type, field) == (offset), #type "." #field)

#if UINTPTR_MAX == 0xFFFFFFFFu
/* The offsets step by 4 from one callback to the next, 176 to 188, which suits 4-byte pointers, so
   the checks exist only on such targets. The size check also covers what lies behind the last
   checked field. */
ACE_STATIC_ASSERT(sizeof(AceInitRecord) == 320, "init record size");
AT(AceInitRecord, InterfaceVersion, 4);
AT(AceInitRecord, InterfaceVersion2, 8);
AT(AceInitRecord, CommentBuffer, 12);
AT(AceInitRecord, CommentBufferSize, 16);
AT(AceInitRecord, DecryptPassword, 24);
AT(AceInitRecord, TemporaryFolder, 96);
AT(AceInitRecord, InfoCallback, 176);
AT(AceInitRecord, ErrorCallback, 180);
AT(AceInitRecord, RequestCallback, 184);
AT(AceInitRecord, StateCallback, 188);

ACE_STATIC_ASSERT(sizeof(AceExtractRecord) == 156, "extraction record size");
AT(AceExtractRecord, Reserved0Text, 0);
AT(AceExtractRecord, FileList, 4);
AT(AceExtractRecord, ExcludeList, 8);
AT(AceExtractRecord, DestinationDir, 80);
AT(AceExtractRecord, ExcludePath, 84);
AT(AceExtractRecord, DecryptPassword, 88);
AT(AceTestRecord, DecryptPassword, 88);

/* The fields at 0 to 12 come first, and the data of the other callback records is checked from 16
   on. A change in this part would shift what follows it. */
AT(AceCallbackGlobal, Type, 0);
AT(AceCallbackGlobal, Code, 4);
AT(AceCallbackGlobal, Operation, 8);
AT(AceCallbackGlobal, GlobalData, 12);
AT(AceCallbackArchive, ArchiveData, 16);
AT(AceCallbackEntry, ArchiveData, 16);
AT(AceCallbackEntry, EntryData, 20);
AT(AceCallbackRealFile, FileName, 20);
AT(AceCallbackProgress, EntryData, 20);
AT(AceCallbackProgress, ProgressData, 24);
AT(AceCallbackCrcCheck, EntryData, 20);
AT(AceCallbackCrcCheck, CrcOk, 24);

AT(AceArchiveData, ArchiveName, 0);
AT(AceEntryData, Name, 0);
AT(AceProgressData, EntryProcessed, 32);
AT(AceProgressData, EntrySize, 48);
#endif

#undef AT

#endif
