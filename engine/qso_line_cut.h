#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/exchange_layout.h"
#include "engine/qso_field.h"
#include "engine/text.h"

namespace talmiro {

/// A QSO line as read from a log, cut into its fields at once: the whole line is taken in
/// upper case with tabs as blanks, a second time with "/" and "\" as "_" as well, and the
/// blank-separated runs after the tag are found. The batch run cuts every line of a contest,
/// so this does in a few vector steps what FieldWalk does byte by byte; lines it does not take
/// (long ones, or ones holding control characters, which trimming treats as blanks) are left
/// to FieldWalk.
class QsoLineCut {
public:
    /// Cuts lines whose lacking fields are read as lacking says: repeated (as for the layout
    /// "rst serial") or empty (as for every other layout) in FindReceivedCall and LayoutField;
    /// in steps of the given width, or of 16 bytes where the build or the processor lacks it.
    /// Every width cuts a line the same.
    explicit QsoLineCut(MissingField lacking = MissingField::RepeatLast,
                        StepWidth steps = WidestSteps());

    /// The longest line taken.
    static constexpr std::size_t kMaxLength = 256;

    /// The texts that a cut gives are copied in steps of this many bytes.
    static constexpr std::size_t kCopyStep = 16;
    /// The bytes after the end of every text a cut gives that may be read: a copy in steps of
    /// kCopyStep reads up to one step less one byte beyond the end.
    static constexpr std::size_t kReadableAfter = kCopyStep - 1;

    /// The most fields a cut finds: those of a record of the longest exchange layout.
    static constexpr int kMaxFields = 6 + 2 * ExchangeLayout::kMaxFields;

    /// Cuts rawLine into its first fields (1 to kMaxFields; the 10 of a record of the layout
    /// "rst serial" unless told); returns false, holding nothing, when the line is longer than
    /// kMaxLength or holds a byte below 32 other than a tab.
    bool Cut(std::string_view rawLine, int fields = 10);

    /// The line in upper case with tabs as blanks. This text, the fields and TextField all have
    /// kReadableAfter readable bytes after them, for copying in steps of kCopyStep bytes.
    std::string_view Text() const { return std::string_view(text_.data(), length_); }

    /// Finds the received call of rawLine alone, as QsoField gives field callField (0 to
    /// kMaxFields - 1; 7 unless told) of its upper-case text with the cut's reading of a lacking
    /// field (so a line too short to hold the call may give the empty text), in fewer steps than
    /// Cut: a batch
    /// of a few hundred calls looks at every line of a contest but builds records of few. The
    /// call stays valid until the next Cut or Find. Returns nothing for a line that Cut does
    /// not take; leaves no line cut either way.
    std::optional<std::string_view> FindReceivedCall(std::string_view rawLine, int callField = 7);

    /// Returns true when the line holds a "#" (it may carry a cross-check annotation).
    bool HasHashMark() const { return anyHash_; }

    /// The number of fields (blank-separated runs after the tag), counted up to the number cut.
    int Fields() const { return fields_; }

    /// Field n (below the number of fields cut) as FieldWalk gives it, with CallChar of every
    /// byte but any "_QRP" still in it: the last field for a line with fewer, the empty text
    /// for none.
    std::string_view SlashedField(int n) const {
        if (fields_ == 0) return {};
        const int i = n < fields_ ? n : fields_ - 1;
        return std::string_view(slashed_.data() + Begin(i), End(i) - Begin(i));
    }

    /// Returns true when field n holds an "_" (a "_QRP" may need to go).
    bool MayHoldQrp(int n) const;

    /// The sum of the lengths of the fields cut, as SlashedField gives them.
    std::size_t FieldsSize() const {
        std::size_t size = 0;
        for (int n = 0; n < wanted_; ++n) size += SlashedField(n).size();
        return size;
    }

    /// Field n (below the number of fields cut) as QsoField gives it for this line, in room
    /// that stays valid until the next Cut or Field call.
    std::string_view Field(int n) { return anyUnderscore_ ? FieldWithoutQrp(n) : SlashedField(n); }

    /// Field n (below the number of fields cut) as QsoField gives it with the cut's reading of
    /// a lacking field: Field(n), or the empty text for a field the line lacks when lacking
    /// fields are read as empty.
    std::string_view LayoutField(int n) {
        if (n >= fields_ && lacking_ == MissingField::Empty) return {};
        return Field(n);
    }

    /// The same field n (below the number of fields cut) in its line's upper-case text, where
    /// "/" and "\" stay.
    std::string_view TextField(int n) const {
        if (fields_ == 0) return {};
        const int i = n < fields_ ? n : fields_ - 1;
        return std::string_view(text_.data() + Begin(i), End(i) - Begin(i));
    }

private:
    // The line is looked at in chunks of 16 or 32 bytes, each giving its bits of a 64-bit mask
    // word.
    static_assert(kMaxLength % 64 == 0, "the chunks of the longest line fill whole mask words");
    static constexpr std::size_t kLineWords = kMaxLength / 64;  // the mask words of a line
    static constexpr std::size_t kWords = kLineWords + 1;  // one more, all blanks, ends a search
    using Bits = std::array<std::uint64_t, kWords>;
    // Room for the longest line, read and written a whole chunk at a time, with
    // kReadableAfter readable bytes after any field that ends at its end.
    static constexpr std::size_t kTextRoom = kMaxLength + kCopyStep;
    static_assert(kTextRoom >= kMaxLength + kReadableAfter);

    // The look in 32-byte steps, built for processors with AVX2.
    struct WideLook;

    // Holds no cut line.
    void Forget();
    // Marks the blanks of the line (tabs count as blanks) in blanks; with Whole also
    // makes its upper-case and slashed texts. Returns false for a line that is not taken.
    template <bool Whole>
    bool Look(std::string_view rawLine, Bits& blanks);
    // Look in the chunks of the given steps.
    template <bool Whole, typename Steps>
    bool LookInSteps(std::string_view rawLine, Bits& blanks);
    // Finds up to wanted fields from the blanks; returns how many there are, counted up to wanted.
    int FindFields(const Bits& blanks, int wanted);
    // Finds field n alone from the blanks, or the last field of a line with fewer, as the first
    // field found; returns how many fields there are, counted up to n + 1.
    int FindOneField(const Bits& blanks, int n);
    std::string_view FieldWithoutQrp(int n);
    std::size_t Begin(int i) const { return edges_[2 * static_cast<std::size_t>(i)]; }
    std::size_t End(int i) const { return edges_[2 * static_cast<std::size_t>(i) + 1]; }

    std::array<char, kTextRoom> text_{};                   // upper case, tabs as blanks
    std::array<char, kTextRoom> slashed_{};                // as text_, with "/" and "\" as "_"
    std::array<char, kTextRoom> field_{};                  // room for a field without its "_QRP"
    std::array<std::uint64_t, kLineWords> underscores_{};  // bit i: slashed_[i] is "_"
    // Where field i begins and ends (one past its last byte), at 2 * i and 2 * i + 1.
    std::array<std::uint16_t, 2 * kMaxFields> edges_{};
    MissingField lacking_;
    bool wide_;  // the line is looked at in 32-byte steps
    std::size_t length_ = 0;
    int fields_ = 0;
    int wanted_ = 0;  // the fields the last Cut looked for
    bool anyUnderscore_ = false;
    bool anyHash_ = false;
};

}  // namespace talmiro
