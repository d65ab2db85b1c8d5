#include "engine/qso_line_cut.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/qso_field.h"
#include "engine/simd.h"
#include "engine/text.h"

namespace talmiro {

namespace {

// What one chunk of a line holds, one bit per byte (bit i for byte i of the chunk).
struct ChunkBits {
    std::uint32_t blanks = 0;    // blanks and tabs
    std::uint32_t controls = 0;  // bytes below 32 other than a tab
    std::uint32_t underscores = 0;
    std::uint32_t hashes = 0;
};

// The bits of a chunk mask of width bits that stand for bytes [0, n) of the chunk.
template <std::size_t Width>
constexpr std::uint32_t Low(std::size_t n) {
    static_assert(Width <= 32);
    constexpr std::uint32_t all = ~std::uint32_t{0} >> (32 - Width);
    return n >= Width ? all : (std::uint32_t{1} << n) - 1;
}

// Bit p: position p of a mask word of blanks differs from position p - 1, the one before
// position 0 being the top bit of wordBefore.
constexpr std::uint64_t Changes(std::uint64_t word, std::uint64_t wordBefore) {
    return word ^ (word << 1 | wordBefore >> 63);
}

// The steps of the cut in one chunk width: Look<Whole>(chunk, text, slashed) tells what the
// kSize bytes from chunk on hold, and with Whole writes them at text in upper case with tabs as
// blanks and at slashed with "/" and "\" as "_" as well.
#if defined(TALMIRO_USE_SSE2)
struct Steps16 {
    static constexpr std::size_t kSize = detail::Bytes16::kSize;

    template <bool Whole>
    static ChunkBits Look(const char* chunk, char* text, char* slashed) {
        const auto x = detail::Bytes16::Load(chunk).Replace('\t', ' ');
        ChunkBits bits{.blanks = x.Is(' ').Bits(), .controls = x.Below(32).Bits()};
        if (Whole) {
            const auto upper = x.UpperCase();
            upper.Store(text);
            const auto call = CallBytes(upper);
            call.Store(slashed);
            bits.underscores = call.Is('_').Bits();
            bits.hashes = upper.Is('#').Bits();
        }
        return bits;
    }

    // The slashed text is CallChar of every byte, sixteen lanes at a time.
    static detail::Bytes16 CallBytes(detail::Bytes16 upper) {
        return upper.Put('_', upper.Is('/') | upper.Is('\\'));
    }
};
#else
struct Steps16 {
    static constexpr std::size_t kSize = 16;

    template <bool Whole>
    static ChunkBits Look(const char* chunk, char* text, char* slashed) {
        ChunkBits bits;
        for (std::size_t k = 0; k < kSize; ++k) {
            char c = chunk[k];
            if (c == '\t') c = ' ';
            if (static_cast<unsigned char>(c) < 32) bits.controls |= 1u << k;
            if (c == ' ') bits.blanks |= 1u << k;
            if (!Whole) continue;
            const char call = CallChar(c);
            text[k] = UpperChar(c);
            slashed[k] = call;
            if (c == '#') bits.hashes |= 1u << k;
            if (call == '_') bits.underscores |= 1u << k;
        }
        return bits;
    }
};
#endif

// Writes CallChar of the length bytes from `from` on at `to`; returns true when one of them is
// "_". Whole chunks of 16 bytes are read from `from` on as far as its readable bytes allow (a
// received call is mostly followed by more fields of its line) and written whole at `to`; the
// bytes after them one by one.
bool CopyCallChars(const char* from, std::size_t length, std::size_t readable, char* to) {
    std::size_t at = 0;
    bool underscore = false;
#if defined(TALMIRO_USE_SSE2)
    using detail::Bytes16;
    for (; at < length && readable - at >= Bytes16::kSize; at += Bytes16::kSize) {
        const auto call = Steps16::CallBytes(Bytes16::Load(from + at).UpperCase());
        call.Store(to + at);
        underscore |= (call.Is('_').Bits() & Low<Bytes16::kSize>(length - at)) != 0;
    }
#else
    (void)readable;
#endif
    for (; at < length; ++at) {
        const char c = CallChar(from[at]);
        underscore |= c == '_';
        to[at] = c;
    }
    return underscore;
}

#if defined(TALMIRO_USE_AVX2)
// The same in thirty-two lanes; the cut takes these steps where the processor has AVX2. They
// are written out once more, not shared with Steps16 through a template: a function that holds
// a Bytes32 must itself be built with AVX2 allowed, and one template cannot be both.
struct Steps32 {
    static constexpr std::size_t kSize = detail::Bytes32::kSize;

    template <bool Whole>
    TALMIRO_AVX2 static ChunkBits Look(const char* chunk, char* text, char* slashed) {
        const auto x = detail::Bytes32::Load(chunk).Replace('\t', ' ');
        ChunkBits bits{.blanks = x.Is(' ').Bits(), .controls = x.Below(32).Bits()};
        if (Whole) {
            const auto upper = x.UpperCase();
            upper.Store(text);
            const auto call = upper.Put('_', upper.Is('/') | upper.Is('\\'));
            call.Store(slashed);
            bits.underscores = call.Is('_').Bits();
            bits.hashes = upper.Is('#').Bits();
        }
        return bits;
    }
};
#endif

}  // namespace

#if defined(TALMIRO_USE_AVX2)
// The look in 32-byte steps, flattened, so that the steps' register work is compiled into it
// with AVX2 allowed.
struct QsoLineCut::WideLook {
    template <bool Whole>
    TALMIRO_AVX2 __attribute__((flatten)) static bool Look(QsoLineCut& cut,
                                                           std::string_view rawLine, Bits& blanks) {
        return cut.LookInSteps<Whole, Steps32>(rawLine, blanks);
    }
};
#endif

QsoLineCut::QsoLineCut(MissingField lacking, StepWidth steps)
    : lacking_(lacking), wide_(steps == StepWidth::k32Bytes && WidestSteps() == steps) {}

template <bool Whole>
bool QsoLineCut::Look(std::string_view rawLine, Bits& blanks) {
#if defined(TALMIRO_USE_AVX2)
    if (wide_) return WideLook::Look<Whole>(*this, rawLine, blanks);
#endif
    return LookInSteps<Whole, Steps16>(rawLine, blanks);
}

template <bool Whole, typename Steps>
bool QsoLineCut::LookInSteps(std::string_view rawLine, Bits& blanks) {
    constexpr std::size_t kChunk = Steps::kSize;
    // A chunk is a whole part of a mask word, and the texts hold the last chunk of the longest
    // line whole.
    static_assert(64 % kChunk == 0);
    static_assert(kTextRoom >= (kMaxLength + kChunk - 1) / kChunk * kChunk);
    const std::size_t length = rawLine.size();
    if (length > kMaxLength) return false;
    // The whole chunks are loaded from the line itself; the bytes of a last, shorter one from a
    // copy, as the line may end where nothing more can be read. Loads from a copy of the whole
    // line, made by wider or overlapping stores, would each wait for those stores to finish.
    const std::size_t wholeChunks = length / kChunk * kChunk;
    std::array<char, kChunk> tail{};
    if (length != wholeChunks)
        std::memcpy(tail.data(), rawLine.data() + wholeChunks, length - wholeChunks);

    if (Whole) underscores_ = {};
    std::uint32_t control = 0;
    std::uint32_t hashes = 0;
    std::uint64_t underscores = 0;
    // Each mask word is gathered in a register from its chunks and stored once: adding every
    // chunk's bits to the word in memory would have each chunk wait for the one before.
    std::size_t at = 0;
    std::size_t words = 0;
    while (at < length) {
        std::uint64_t blankWord = 0;
        std::uint64_t underscoreWord = 0;
        for (std::size_t shift = 0; shift < 64 && at < length; shift += kChunk, at += kChunk) {
            const char* const chunk = at < wholeChunks ? rawLine.data() + at : tail.data();
            const ChunkBits bits =
                Steps::template Look<Whole>(chunk, text_.data() + at, slashed_.data() + at);
            const std::uint32_t inside = Low<kChunk>(length - at);
            control |= bits.controls & inside;
            blankWord |= std::uint64_t{bits.blanks | (~inside & Low<kChunk>(kChunk))} << shift;
            if (Whole) {
                hashes |= bits.hashes & inside;
                underscoreWord |= std::uint64_t{bits.underscores & inside} << shift;
            }
        }
        blanks[words] = blankWord;
        if (Whole) {
            underscores_[words] = underscoreWord;
            underscores |= underscoreWord;
        }
        ++words;
    }
    if (control != 0) return false;
    if (Whole) {
        anyHash_ = hashes != 0;
        anyUnderscore_ = underscores != 0;
    }

    // Everything from the end of the line on reads as blanks, and so does the tag.
    const std::size_t firstAfter = (length + kChunk - 1) / kChunk * kChunk;
    if (firstAfter % 64 != 0) blanks[firstAfter / 64] |= ~std::uint64_t{0} << (firstAfter % 64);
    for (std::size_t i = words; i < kWords; ++i) blanks[i] = ~std::uint64_t{0};
    blanks[0] |= 0xF;
    return true;
}

int QsoLineCut::FindFields(const Bits& blanks, int wanted) {
    // A field begins where a blank is followed by text and ends where text is followed by a
    // blank; the end of the line is a blank, so every field that begins ends. The changes
    // between blank and text are therefore a field's begin and end in turn, the first a begin.
    const int edges = 2 * wanted;
    std::uint64_t carry = ~std::uint64_t{0};  // the bit before position 0 reads as a blank
    int found = 0;
    for (std::size_t i = 0; i < kWords && found < edges; ++i) {
        const std::uint64_t word = blanks[i];
        std::uint64_t change = Changes(word, carry);
        carry = word;
        for (; change != 0 && found < edges; change &= change - 1)
            edges_[static_cast<std::size_t>(found++)] = static_cast<std::uint16_t>(
                i * 64 + static_cast<std::size_t>(std::countr_zero(change)));
    }
    return found / 2;
}

int QsoLineCut::FindOneField(const Bits& blanks, int n) {
    // The changes between blank and text, as FindFields takes them; those before field n are
    // only passed over, not placed.
    int left = 2 * n;  // the changes before field n begins
    std::uint64_t carry = ~std::uint64_t{0};
    for (std::size_t i = 0; i < kWords; ++i) {
        const std::uint64_t word = blanks[i];
        std::uint64_t change = Changes(word, carry);
        carry = word;
        for (; change != 0 && left > 0; --left) change &= change - 1;
        if (change == 0) continue;
        edges_[0] =
            static_cast<std::uint16_t>(i * 64 + static_cast<std::size_t>(std::countr_zero(change)));
        change &= change - 1;
        // The field ends at the next change, which the blanks after the line's end hold at the
        // latest.
        while (change == 0 && i + 1 < kWords) {
            const std::uint64_t next = blanks[++i];
            change = Changes(next, carry);
            carry = next;
        }
        edges_[1] =
            static_cast<std::uint16_t>(i * 64 + static_cast<std::size_t>(std::countr_zero(change)));
        return n + 1;
    }
    // A line with fewer fields, whose last one is wanted: the places of all of them.
    const int fields = FindFields(blanks, n + 1);
    if (fields > 0) {
        edges_[0] = Begin(fields - 1);
        edges_[1] = End(fields - 1);
    }
    return fields;
}

void QsoLineCut::Forget() {
    length_ = 0;
    fields_ = 0;
    wanted_ = 0;
    anyUnderscore_ = false;
    anyHash_ = false;
}

bool QsoLineCut::Cut(std::string_view rawLine, int fields) {
    Forget();
    Bits blanks;
    if (!Look<true>(rawLine, blanks)) return false;
    wanted_ = std::clamp(fields, 1, kMaxFields);  // the room for the fields' places holds no more
    fields_ = FindFields(blanks, wanted_);
    length_ = rawLine.size();
    return true;
}

std::optional<std::string_view> QsoLineCut::FindReceivedCall(std::string_view rawLine,
                                                             int callField) {
    Forget();  // the texts that Cut makes are not made here
    Bits blanks;
    if (!Look<false>(rawLine, blanks)) return std::nullopt;
    // The call's field, or the last field of a shorter line.
    callField = std::clamp(callField, 0, kMaxFields - 1);
    const int fields = FindOneField(blanks, callField);
    if (fields == 0) return std::string_view();
    // The line names nobody.
    if (fields <= callField && lacking_ == MissingField::Empty) return std::string_view();
    // The field made a call; only a field that holds an "_" can hold a power suffix.
    // The room for a field takes the whole chunks of the longest line.
    static_assert(kTextRoom >= (kMaxLength + 15) / 16 * 16);
    char* const begin = field_.data();
    const std::size_t length = End(0) - Begin(0);
    char* out = begin + length;
    if (CopyCallChars(rawLine.data() + Begin(0), length, rawLine.size() - Begin(0), begin))
        out = DropPowerSuffix(begin, out);
    return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

bool QsoLineCut::MayHoldQrp(int n) const {
    if (!anyUnderscore_ || fields_ == 0) return false;  // most lines have no slash at all
    const int i = n < fields_ ? n : fields_ - 1;
    for (std::size_t p = Begin(i); p < End(i);) {
        const std::uint64_t word = underscores_[p / 64] >> (p % 64);
        const std::size_t span = 64 - p % 64;
        const std::size_t left = End(i) - p;
        const std::uint64_t wanted = left >= span ? word : word & ((std::uint64_t{1} << left) - 1);
        if (wanted != 0) return true;
        p += span;
    }
    return false;
}

std::string_view QsoLineCut::FieldWithoutQrp(int n) {
    const std::string_view field = SlashedField(n);
    if (!MayHoldQrp(n)) return field;
    // The slashed field is in call bytes already; its power suffix is dropped from a copy, as
    // the slashed text stays whole for the other fields.
    char* const begin = field_.data();
    char* const end = DropPowerSuffix(begin, std::copy(field.begin(), field.end(), begin));
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace talmiro
