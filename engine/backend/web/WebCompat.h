// Included first in every file of the browser build: what the desktop's C library has and the
// browser's lacks.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
/// A uniform 32-bit random number from a generator seeded by the browser's entropy source.
uint32_t arc4random(void);
#ifdef __cplusplus
}
#endif
