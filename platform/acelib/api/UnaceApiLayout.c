/* Compiled for a 32-bit target by the tests: the records keep the interface's offsets. */
#include "UnaceApiLayout.h"

#if UINTPTR_MAX != 0xFFFFFFFFu
#error "build this file for a 32-bit target (-m32)"
#endif
