#pragma once
// xxHash (XXH3, 64 bits) through the library's entry points that pick the
// widest vector unit this processor has when the program starts: records and
// files are hashed several times faster than by the code compiled for the
// oldest processor of the architecture. The values are the same either way.
#define XXH_STATIC_LINKING_ONLY // the hash state on the stack
#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
#include <xxh_x86dispatch.h>
#endif
