/* The C interface of the ACE extraction library: five entry points, the records they
 * take and the callback records they hand back. Field order is the interface; on a
 * 32-bit build every offset equals the one noted beside it. */
#ifndef ACELIB_UNACE_API_H
#define ACELIB_UNACE_API_H

#include <stdint.h>

/* The calling convention of Windows DLLs, for the entry points and the callbacks; it only
 * differs from the default on 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#define ACE_CALL __stdcall
#else
#define ACE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Callback record types (offset 0 of every callback record). */
enum {
  ACE_RECORD_GLOBAL = 0,
  ACE_RECORD_ARCHIVE = 1,
  ACE_RECORD_ARCHIVED_ENTRY = 2,
  ACE_RECORD_REAL_FILE = 3,
  ACE_RECORD_SPACE = 4,
  ACE_RECORD_SFX_FILE = 5,
  ACE_RECORD_PROGRESS = 7,
  ACE_RECORD_CRC_CHECK = 8
};

/* Operations (offset 8). */
enum { ACE_OP_LIST = 0, ACE_OP_TEST = 1, ACE_OP_ANALYSE = 2, ACE_OP_EXTRACT = 3 };

/* Answers of every callback. */
enum { ACE_ANSWER_OK = 0, ACE_ANSWER_NO = 1, ACE_ANSWER_CANCEL = 2 };

/* Codes (offset 4). */
enum {
  ACE_INFO_FILELIST_CREATE = 281,
  ACE_INFO_FILELIST_ADD = 282,
  ACE_INFO_SKIPPED = 320,

  ACE_ERROR_MEMORY = 512,
  ACE_ERROR_UNCSIZE = 518,
  ACE_ERROR_AV = 546,
  ACE_ERROR_OPENARCHIVEREAD = 550,
  ACE_ERROR_READARCHIVE = 552,
  ACE_ERROR_ARCHIVEBROKEN = 556,
  ACE_ERROR_NOFILES = 558,
  ACE_ERROR_ISNOTANARCHIVE = 559,
  ACE_ERROR_HIGHERVERSION = 561,
  ACE_ERROR_CREATIONNAMEINUSE = 576,
  ACE_ERROR_WRITE = 580,
  ACE_ERROR_OPENWRITE = 582,
  ACE_ERROR_METHOD = 586,
  ACE_ERROR_EXTRACTSPACE = 587,
  ACE_ERROR_CREATION = 588,

  ACE_REQUEST_CHANGEVOLUME = 768, /* type 1: the archive given is a later volume; the record names the first */
  ACE_REQUEST_OVERWRITE = 832,
  ACE_REQUEST_PASSWORD = 835,
  ACE_REQUEST_OVERWRITE_READONLY = 836,

  ACE_STATE_STARTARCHIVE = 1024,
  ACE_STATE_STARTFILE = 1040,
  ACE_STATE_PROGRESS = 1056,
  ACE_STATE_ENDCRCCHECK = 1072
};

/* Results of the entry points besides the error codes above. */
enum { ACE_RESULT_OK = 0, ACE_RESULT_BAD_RECORD = 1, ACE_RESULT_CANCELLED = 255 };

typedef union AceCallbackRecord AceCallbackRecord;
typedef int32_t(ACE_CALL* AceCallback)(AceCallbackRecord* record);

/* The initialisation record (320 bytes); the library keeps a copy as its global data
 * and hands a pointer to that copy back in every callback. */
typedef struct AceInitRecord {
  uint32_t Reserved0;          /*   0 */
  uint32_t InterfaceVersion;   /*   4: the caller puts 0x1FFFF */
  uint32_t InterfaceVersion2;  /*   8: the caller puts 0x2FFFF */
  char* CommentBuffer;         /*  12: receives the archive comment (zero-terminated) */
  uint32_t CommentBufferSize;  /*  16: usable bytes of CommentBuffer, without the terminator */
  uint32_t CommentLength;      /*  20: set by the library */
  const char* DecryptPassword; /*  24: read after a password request (835) */
  uint8_t Reserved28[68];      /*  28 */
  const char* TemporaryFolder; /*  96 */
  uint8_t Reserved100[76];     /* 100 */
  AceCallback InfoCallback;    /* 176 */
  AceCallback ErrorCallback;   /* 180 */
  AceCallback RequestCallback; /* 184 */
  AceCallback StateCallback;   /* 188 */
  uint8_t Reserved192[128];    /* 192 */
} AceInitRecord;

/* What a callback learns about the archive: its first field names the volume. */
typedef struct AceArchiveData {
  const char* ArchiveName;  /*  0: the current volume's file name */
  uint32_t VolumeNumber;    /*  4: 0 for the first volume */
  uint32_t Flags;           /*  8: main header flags */
  uint32_t VersionExtract;  /* 12: version needed, times 10 */
  uint32_t VersionCreated;  /* 16 */
  uint32_t Host;            /* 20 */
  uint32_t Time;            /* 24: MS-DOS date and time */
  uint32_t Reserved28[9];   /* 28 */
} AceArchiveData;

/* What a callback learns about an entry: its first field is the entry's name. */
typedef struct AceEntryData {
  const char* Name;         /*  0: as stored, '\\' separating folders */
  uint32_t Flags;           /*  4: file header flags */
  uint32_t Crc32;           /*  8 */
  uint32_t Method;          /* 12: 0 stored, 1 LZ77, 2 blocked */
  uint32_t DictionaryCode;  /* 16: dictionary of 2^(10 + code) bytes */
  uint64_t Size;            /* 20: original size */
  uint64_t PackedSize;      /* 28: packed size of the first segment */
  uint32_t Time;            /* 36: MS-DOS date and time */
  uint32_t Attributes;      /* 40 */
  uint32_t Reserved44[5];   /* 44 */
} AceEntryData;

/* Progress of the current entry. */
typedef struct AceProgressData {
  uint64_t BytesProcessed;   /*  0: output bytes of every entry so far in this call */
  uint64_t Reserved8;        /*  8 */
  uint64_t Reserved16;       /* 16 */
  uint64_t Reserved24;       /* 24 */
  uint64_t EntryProcessed;   /* 32: bytes of the current entry processed so far */
  uint64_t Reserved40;       /* 40 */
  uint64_t EntrySize;        /* 48: the current entry's size */
} AceProgressData;

/* Callback records. Every type starts with the same four fields. */
typedef struct AceCallbackGlobal {
  int32_t Type;              /*  0 */
  int32_t Code;              /*  4 */
  int32_t Operation;         /*  8 */
  AceInitRecord* GlobalData; /* 12 */
} AceCallbackGlobal;

typedef struct AceCallbackArchive {
  int32_t Type;
  int32_t Code;
  int32_t Operation;
  AceInitRecord* GlobalData;
  AceArchiveData* ArchiveData; /* 16 */
} AceCallbackArchive;

typedef struct AceCallbackEntry {
  int32_t Type;
  int32_t Code;
  int32_t Operation;
  AceInitRecord* GlobalData;
  AceArchiveData* ArchiveData;
  AceEntryData* EntryData;     /* 20 */
} AceCallbackEntry;

typedef struct AceCallbackRealFile { /* types 3, 4 and 5 */
  int32_t Type;
  int32_t Code;
  int32_t Operation;
  AceInitRecord* GlobalData;
  AceArchiveData* ArchiveData;
  const char* FileName;        /* 20: a file or folder name */
} AceCallbackRealFile;

typedef struct AceCallbackProgress {
  int32_t Type;
  int32_t Code;
  int32_t Operation;
  AceInitRecord* GlobalData;
  AceArchiveData* ArchiveData;
  AceEntryData* EntryData;
  AceProgressData* ProgressData; /* 24 */
} AceCallbackProgress;

typedef struct AceCallbackCrcCheck {
  int32_t Type;
  int32_t Code;
  int32_t Operation;
  AceInitRecord* GlobalData;
  AceArchiveData* ArchiveData;
  AceEntryData* EntryData;
  int32_t CrcOk;                 /* 24: non-zero when the checksum matched */
} AceCallbackCrcCheck;

union AceCallbackRecord {
  int32_t Type;
  AceCallbackGlobal Global;
  AceCallbackArchive Archive;
  AceCallbackEntry Entry;
  AceCallbackRealFile RealFile;
  AceCallbackProgress Progress;
  AceCallbackCrcCheck CrcCheck;
};

/* The extraction record (156 bytes). */
typedef struct AceExtractRecord {
  const char* Reserved0Text;   /*  0: ignored */
  const char* FileList;        /*  4: entry names or folders, separated by line breaks or ';'; empty = all */
  const char* ExcludeList;     /*  8: the same form; empty = none */
  uint8_t Reserved12[68];      /* 12 */
  const char* DestinationDir;  /* 80 */
  uint32_t ExcludePath;        /* 84: non-zero extracts every file into DestinationDir itself */
  const char* DecryptPassword; /* 88: used for encrypted entries when not empty; else 835 is asked */
  uint8_t Reserved92[64];      /* 92 */
} AceExtractRecord;

/* ACETest takes the same lists and password. */
typedef struct AceTestRecord {
  const char* Reserved0Text;   /*  0 */
  const char* FileList;        /*  4 */
  const char* ExcludeList;     /*  8 */
  uint8_t Reserved12[76];      /* 12 */
  const char* DecryptPassword; /* 88 */
  uint8_t Reserved92[64];      /* 92 */
} AceTestRecord;

/* ACEList takes the lists. */
typedef struct AceListRecord {
  const char* Reserved0Text;   /*  0 */
  const char* FileList;        /*  4 */
  const char* ExcludeList;     /*  8 */
  uint8_t Reserved12[52];      /* 12 */
} AceListRecord;

/* ACEReadArchiveData fills ArchiveData with a pointer to the library's own record. */
typedef struct AceReadArchiveRecord {
  AceArchiveData* ArchiveData; /*  0 */
  uint8_t Reserved4[60];       /*  4 */
} AceReadArchiveRecord;

int32_t ACE_CALL ACEInitDll(AceInitRecord* init);
int32_t ACE_CALL ACEReadArchiveData(const char* archive, AceReadArchiveRecord* data);
int32_t ACE_CALL ACEList(const char* archive, AceListRecord* list);
int32_t ACE_CALL ACETest(const char* archive, AceTestRecord* test);
int32_t ACE_CALL ACEExtract(const char* archive, AceExtractRecord* extract);

typedef int32_t(ACE_CALL* AceInitDllFn)(AceInitRecord*);
typedef int32_t(ACE_CALL* AceReadArchiveDataFn)(const char*, AceReadArchiveRecord*);
typedef int32_t(ACE_CALL* AceListFn)(const char*, AceListRecord*);
typedef int32_t(ACE_CALL* AceTestFn)(const char*, AceTestRecord*);
typedef int32_t(ACE_CALL* AceExtractFn)(const char*, AceExtractRecord*);

#ifdef __cplusplus
}
#endif

#endif
