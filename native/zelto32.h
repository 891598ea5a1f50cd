#pragma once

// The exported functions of the native helper library. Plain C, so any
// caller can bind them by name; nothing else leaves the library.
//
// Buffers are the caller's: no function checks a buffer's size. Counts and
// flags are 32-bit whole numbers.

#include <stdint.h>

#define ZELTO32_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Returns 1; the library has no start-up work.
ZELTO32_EXPORT int32_t DllEntryPoint(int32_t reserved1, int32_t reserved2, int32_t reserved3);

// Percent-decodes the NUL-terminated src into dst and returns the number of
// bytes written. No NUL is written. dst needs room for strlen(src) bytes.
ZELTO32_EXPORT int32_t URLEnc_Decode(const char* src, char* dst);

// URLEnc_EncodeEx with the flags kUrlEscapeControlAndHigh | kUrlEscapeUnsafe.
ZELTO32_EXPORT int32_t URLEnc_Encode(const char* src, char* dst, int32_t srcLen);

// Percent-encodes the srcLen bytes of src into dst, escaping the bytes that a
// set flag names. When the last byte was escaped, a NUL follows and the
// result leaves it out; otherwise (or when srcLen is 0) the byte
// src[srcLen] is copied too and counted. dst needs room for 3 * srcLen + 1.
ZELTO32_EXPORT int32_t URLEnc_EncodeEx(const char* src, int32_t flags, char* dst, int32_t srcLen);

// x rounded to a multiple of step, halves toward plus infinity.
ZELTO32_EXPORT double Round(double x, double step);

// x rounded to a multiple of step through the decimal text of x / step.
ZELTO32_EXPORT double Round2(double x, double step);

// Stores Round(x, step) at result.
ZELTO32_EXPORT void Round3(double x, double step, double* result);

#ifdef __cplusplus
}
#endif

// UrlEscapeFlags: which bytes URLEnc_EncodeEx escapes. The sets add up.
enum {
    kUrlEscapeControlAndHigh = 1,  // 0x00 to 0x1F and 0x7F to 0xFF
    kUrlEscapeUnsafe = 2,          // space <>#%{}|\^~[]` and the double quote
    kUrlEscapeReserved = 4,        // ;/?:@=&
};
