#pragma once

// The vector paths that this build compiles beside the scalar loops they stand for. A build
// configured with TALMIRO_SIMD off defines TALMIRO_SCALAR_ONLY and compiles the scalar loops
// alone, so that they are built and tested as well.

#if !defined(TALMIRO_SCALAR_ONLY) && defined(__SSE2__)
#define TALMIRO_USE_SSE2 1  // sixteen bytes at a time, on every x86-64 processor
#endif

// The wider steps come with the sixteen-byte ones, which take the rest of a text after them.
#if defined(TALMIRO_USE_SSE2) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TALMIRO_USE_AVX2 1  // thirty-two bytes at a time, chosen when the processor has them
#endif
