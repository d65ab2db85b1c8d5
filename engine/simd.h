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

#if defined(TALMIRO_USE_SSE2)
#include <emmintrin.h>

#include <cstddef>

#if defined(TALMIRO_USE_AVX2)
#include <immintrin.h>
#endif

namespace talmiro::detail {

/// Sixteen bytes in one SSE2 register, with the byte-wise steps that the engine's vector loops
/// are made of. A test of the bytes gives lanes: a byte of all ones where it holds, of zeros
/// where not; Bits() gives one bit per byte, bit i for byte i.
class Bytes16 {
public:
    static constexpr std::size_t kSize = 16;

    /// The byte c sixteen times.
    explicit Bytes16(char c) : bytes_(_mm_set1_epi8(c)) {}

    /// Returns the sixteen bytes from p on; p needs no alignment.
    static Bytes16 Load(const char* p) {
        return Bytes16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }

    /// Writes the sixteen bytes to p on; p needs no alignment.
    void Store(char* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), bytes_); }

    /// Returns the lanes whose byte is the same in other.
    Bytes16 Is(Bytes16 other) const { return Bytes16(_mm_cmpeq_epi8(bytes_, other.bytes_)); }
    /// Returns the lanes whose byte is c.
    Bytes16 Is(char c) const { return Is(Bytes16(c)); }

    /// Returns the lanes whose byte, taken as unsigned, is below n.
    Bytes16 Below(unsigned char n) const {
        return Bytes16(
            _mm_cmplt_epi8(FlipTop(bytes_), FlipTop(_mm_set1_epi8(static_cast<char>(n)))));
    }

    /// Returns the lanes whose byte lies from first to last, taken as unsigned.
    Bytes16 Within(char first, char last) const {
        const Bytes16 offset(_mm_sub_epi8(bytes_, _mm_set1_epi8(first)));
        return offset.Below(static_cast<unsigned char>(last - first + 1));
    }

    /// Returns these bytes with to in place of every from.
    Bytes16 Replace(char from, char to) const {
        // In the lanes of from, from ^ (from ^ to) is to.
        return Bytes16(
            _mm_xor_si128(bytes_, (Is(from) & Bytes16(static_cast<char>(from ^ to))).bytes_));
    }

    /// Returns these bytes with c in the given lanes.
    Bytes16 Put(char c, Bytes16 lanes) const {
        return Bytes16(
            _mm_or_si128(_mm_andnot_si128(lanes.bytes_, bytes_), (lanes & Bytes16(c)).bytes_));
    }

    /// Returns these bytes with a-z in upper case; every other byte is left alone.
    Bytes16 UpperCase() const {
        return Bytes16(_mm_sub_epi8(bytes_, (Within('a', 'z') & Bytes16(char{'a' - 'A'})).bytes_));
    }

    /// Returns one bit per lane: bit i is the top bit of byte i.
    unsigned Bits() const { return static_cast<unsigned>(_mm_movemask_epi8(bytes_)); }

    friend Bytes16 operator|(Bytes16 a, Bytes16 b) {
        return Bytes16(_mm_or_si128(a.bytes_, b.bytes_));
    }
    friend Bytes16 operator&(Bytes16 a, Bytes16 b) {
        return Bytes16(_mm_and_si128(a.bytes_, b.bytes_));
    }

private:
    explicit Bytes16(__m128i bytes) : bytes_(bytes) {}

    // Unsigned comparisons are signed ones on bytes with their top bit flipped.
    static __m128i FlipTop(__m128i bytes) {
        return _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
    }

    __m128i bytes_;
};

#if defined(TALMIRO_USE_AVX2)
// Code that holds a Bytes32 is built with AVX2 allowed, function by function, and runs only on
// processors that have it. Every step carries the mark, and so must every function that keeps
// the register: one built without it would pass the register differently.
#define TALMIRO_AVX2 __attribute__((target("avx2")))

/// Thirty-two bytes in one AVX2 register, with the steps of Bytes16 that the line cut takes.
class Bytes32 {
public:
    static constexpr std::size_t kSize = 32;

    /// The byte c thirty-two times.
    TALMIRO_AVX2 explicit Bytes32(char c) : bytes_(_mm256_set1_epi8(c)) {}

    /// Returns the thirty-two bytes from p on; p needs no alignment.
    TALMIRO_AVX2 static Bytes32 Load(const char* p) {
        return Bytes32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }

    /// Writes the thirty-two bytes to p on; p needs no alignment.
    TALMIRO_AVX2 void Store(char* p) const {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), bytes_);
    }

    /// Returns the lanes whose byte is c.
    TALMIRO_AVX2 Bytes32 Is(char c) const {
        return Bytes32(_mm256_cmpeq_epi8(bytes_, _mm256_set1_epi8(c)));
    }

    /// Returns the lanes whose byte, taken as unsigned, is below n.
    TALMIRO_AVX2 Bytes32 Below(unsigned char n) const {
        // Below n is where the unsigned minimum of the byte and n - 1 is the byte itself.
        const __m256i top = _mm256_set1_epi8(static_cast<char>(n - 1));
        return n == 0 ? Bytes32(_mm256_setzero_si256())
                      : Bytes32(_mm256_cmpeq_epi8(_mm256_min_epu8(bytes_, top), bytes_));
    }

    /// Returns these bytes with to in place of every from.
    TALMIRO_AVX2 Bytes32 Replace(char from, char to) const { return Put(to, Is(from)); }

    /// Returns these bytes with c in the given lanes.
    TALMIRO_AVX2 Bytes32 Put(char c, Bytes32 lanes) const {
        return Bytes32(_mm256_blendv_epi8(bytes_, _mm256_set1_epi8(c), lanes.bytes_));
    }

    /// Returns these bytes with a-z in upper case; every other byte is left alone.
    TALMIRO_AVX2 Bytes32 UpperCase() const {
        // The letters are the bytes from 'a' on that lie below 'z' + 1 after taking 'a' away.
        const Bytes32 offset(_mm256_sub_epi8(bytes_, _mm256_set1_epi8('a')));
        const __m256i caseBit = _mm256_set1_epi8(char{'a' - 'A'});
        return Bytes32(_mm256_sub_epi8(bytes_, _mm256_and_si256(offset.Below(26).bytes_, caseBit)));
    }

    /// Returns one bit per lane: bit i is the top bit of byte i.
    TALMIRO_AVX2 unsigned Bits() const {
        return static_cast<unsigned>(_mm256_movemask_epi8(bytes_));
    }

    TALMIRO_AVX2 friend Bytes32 operator|(Bytes32 a, Bytes32 b) {
        return Bytes32(_mm256_or_si256(a.bytes_, b.bytes_));
    }

private:
    TALMIRO_AVX2 explicit Bytes32(__m256i bytes) : bytes_(bytes) {}

    __m256i bytes_;
};
#endif  // TALMIRO_USE_AVX2

}  // namespace talmiro::detail
#endif  // TALMIRO_USE_SSE2
