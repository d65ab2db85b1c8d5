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

}  // namespace talmiro::detail
#endif  // TALMIRO_USE_SSE2
