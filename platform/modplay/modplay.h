// The C interface of the module playback library. The executable never links the library: it loads it from a
// file and looks the five functions up by name, so this header gives their exact types for that look-up.
#pragma once

#include <stdint.h>

#if defined(MODPLAY_BUILDING) && !defined(_WIN32)
#define MODPLAY_API __attribute__((visibility("default")))
#else
#define MODPLAY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Answers are 32-bit booleans: 0 is false, anything else true.

// Module flags for BASSMOD_MusicLoad.
#define MODPLAY_FLAG_RAMP 1u // smooth volume changes
#define MODPLAY_FLAG_LOOP 4u // play the module endlessly

// device: -1 the default output, 0.. an output by index. frequency: samples per second. flags: none defined.
// A second call while the output is open leaves it alone and answers true.
MODPLAY_API int32_t BASSMOD_Init(int32_t device, uint32_t frequency, uint32_t flags);

// from_memory false: file is a zero-terminated file name, read from offset for length bytes (0: to the end).
// from_memory true: file points to the module's bytes, offset is added to it and length (not 0) is its size.
// Replaces any module loaded before, also when the new one fails to load.
MODPLAY_API int32_t BASSMOD_MusicLoad(int32_t from_memory, const void* file, uint32_t offset, uint32_t length,
                                      uint32_t flags);

// Starts the loaded module from its beginning, also when it is playing already.
MODPLAY_API int32_t BASSMOD_MusicPlay(void);

// Silences the output; the module stays loaded. Answers whether a module was loaded.
MODPLAY_API int32_t BASSMOD_MusicStop(void);

// Releases the module and closes the output, so no thread runs library code afterwards.
MODPLAY_API void BASSMOD_MusicFree(void);

typedef int32_t (*BassmodInitProc)(int32_t, uint32_t, uint32_t);
typedef int32_t (*BassmodMusicLoadProc)(int32_t, const void*, uint32_t, uint32_t, uint32_t);
typedef int32_t (*BassmodMusicPlayProc)(void);
typedef int32_t (*BassmodMusicStopProc)(void);
typedef void (*BassmodMusicFreeProc)(void);

#ifdef __cplusplus
}
#endif
