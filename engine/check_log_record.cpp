#include "engine/check_log_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/qso_field.h"
#include "engine/qso_line_cut.h"
#include "engine/text.h"

namespace talmiro {

namespace {

// A record is written through a pointer into room made for it beforehand, column by column:
// each field normalised where it goes, then truncated, padded or aligned in place. The batch
// run builds millions of records, so no column costs a string of its own.
class RecordWriter {
public:
    explicit RecordWriter(char* at) : start_(at), at_(at) {}

    std::size_t Size() const { return static_cast<std::size_t>(at_ - start_); }
    char* Position() const { return at_; }
    void Put(char c) { *at_++ = c; }
    void Put(std::string_view text) { at_ = std::copy(text.begin(), text.end(), at_); }
    void Blanks(std::size_t count) { at_ = std::fill_n(at_, count, ' '); }

    // Put and Blanks in steps of kStep bytes, for text that has kStep - 1 more readable bytes
    // after it (as the texts of a QsoLineCut have), into room that has kStep - 1 more writable
    // bytes than the record (as RecordBuilder::MaxSize gives): a record of a cut line takes a
    // dozen short copies, each a single move instead of a call.
    static constexpr std::size_t kStep = QsoLineCut::kCopyStep;
    static_assert(QsoLineCut::kReadableAfter >= kStep - 1);
    void PutInSteps(std::string_view text) {
        for (std::size_t done = 0; done < text.size(); done += kStep)
            std::memcpy(at_ + done, text.data() + done, kStep);
        at_ += text.size();
    }
    void BlanksInSteps(std::size_t count) {
        for (std::size_t done = 0; done < count; done += kStep) std::memset(at_ + done, ' ', kStep);
        at_ += count;
    }

    // Writes a field normalised as NormaliseField does it, in place; returns where it starts.
    char* Field(std::string_view raw) {
        char* const begin = at_;
        at_ = DropPowerSuffix(begin, std::transform(raw.begin(), raw.end(), begin, CallChar));
        return begin;
    }

    // Fits the column from begin to here to width: followed by the given number of blanks and
    // truncated to width, so a call always fills its 13 columns, while an empty report leaves
    // only its two blanks.
    void Fit(char* begin, std::size_t blanks, std::size_t width) {
        const std::size_t length = static_cast<std::size_t>(at_ - begin);
        if (length >= width)
            at_ = begin + width;
        else
            Blanks(std::min(blanks, width - length));
    }

    // The column from begin to here right-aligned in six; seven characters or more stay whole.
    void AlignSerial(char* begin) {
        const std::size_t length = static_cast<std::size_t>(at_ - begin);
        if (length >= 6) return;
        std::copy_backward(begin, at_, begin + 6);
        std::fill_n(begin, 6 - length, ' ');
        at_ = begin + 6;
    }

    // Drops the leading zeros of the column from begin to here.
    void DropLeadingZeros(char* begin) {
        char* p = begin;
        while (p != at_ && *p == '0') ++p;
        at_ = std::copy(p, at_, begin);
    }

private:
    char* start_;
    char* at_;
};

// A line as read from a log separates its fields by blanks or tabs and may be in any case; the
// text that a record copies from it is then taken in upper case with tabs as blanks.
template <bool Raw>
bool IsSeparator(char c) {
    return c == ' ' || (Raw && c == '\t');
}

template <bool Raw>
void PutText(RecordWriter& w, std::string_view text) {
    if (!Raw) {
        w.Put(text);
        return;
    }
    for (char c : text) w.Put(c == '\t' ? ' ' : UpperChar(c));
}

// The cross-check annotation: ten characters from the first "### ", or from the first "###"
// when no hash marker is followed by a blank.
template <bool Raw>
std::string_view Annotation(std::string_view line) {
    const auto first = line.find("###");
    if (first == std::string_view::npos) return {};
    for (auto at = first; at != std::string_view::npos; at = line.find("###", at + 1))
        if (at + 3 < line.size() && IsSeparator<Raw>(line[at + 3])) return line.substr(at, 10);
    return line.substr(first, 10);
}

// The most fields a record is made of, for the longest exchange layout.
constexpr int kMaxRecordFields = QsoLineCut::kMaxFields;

// The fields of a line walked byte by byte: any line at all, as read from a log (Raw) or
// already in upper case with blanks only; the first count of them (at most Capacity), as a
// record needs, the ones the line lacks given as missing says. The capacity is that of
// "rst serial" where it can be, as filling it costs.
template <bool Raw, int Capacity>
class WalkedLine {
public:
    static constexpr bool kMayHoldControlBytes = true;
    WalkedLine(std::string_view line, int count, MissingField missing) : line_(line) {
        detail::FieldWalk<Raw> walk(line);
        moreFields_ = !walk.AtLast();
        for (int n = 0; n < count; ++n, walk.Next())
            fields_[static_cast<std::size_t>(n)] = walk.Field();
        // The walk gives the last field again for each one the line lacks, at the same place.
        if (missing == MissingField::Empty)
            for (std::size_t n = static_cast<std::size_t>(count) - 1;
                 n > 0 && fields_[n].data() == fields_[n - 1].data(); --n)
                fields_[n] = {};
    }
    bool HasMoreFields() const { return moreFields_; }
    std::string_view FirstField() const { return fields_[0]; }
    std::string_view Annotation() const { return talmiro::Annotation<Raw>(line_); }
    void Text(RecordWriter& w, std::string_view text) const { PutText<Raw>(w, text); }
    void Blanks(RecordWriter& w, std::size_t count) const { w.Blanks(count); }
    char* Field(RecordWriter& w, int n) const {
        return w.Field(fields_[static_cast<std::size_t>(n)]);
    }
    void AlignedField(RecordWriter& w, int n, bool dropZeros) const {
        char* const begin = Field(w, n);
        if (dropZeros) w.DropLeadingZeros(begin);
        w.AlignSerial(begin);
    }
    bool MayHoldUnderscore(int) const { return true; }

private:
    std::string_view line_;
    bool moreFields_ = false;
    std::array<std::string_view, Capacity> fields_;
};

// The fields of a line that QsoLineCut took, already in upper case with tabs as blanks; with
// Repeated, a lacking field is the line's last one, as the layout "rst serial" reads it, else
// the cut's own reading.
template <bool Repeated>
class CutLine {
public:
    static constexpr bool kMayHoldControlBytes = false;  // the cut takes no line that holds them
    explicit CutLine(QsoLineCut& cut) : cut_(cut) {}
    bool HasMoreFields() const { return cut_.Fields() >= 2; }
    std::string_view FirstField() const { return cut_.TextField(kFrequency); }
    std::string_view Annotation() const {
        return cut_.HasHashMark() ? talmiro::Annotation<false>(cut_.Text()) : std::string_view();
    }
    void Text(RecordWriter& w, std::string_view text) const { w.PutInSteps(text); }
    void Blanks(RecordWriter& w, std::size_t count) const { w.BlanksInSteps(count); }
    char* Field(RecordWriter& w, int n) const {
        char* const begin = w.Position();
        w.PutInSteps(Text(n));
        return begin;
    }
    // The field is known before it is written, so it goes right-aligned at once instead of
    // being read back from the record, which costs more than writing it.
    void AlignedField(RecordWriter& w, int n, bool dropZeros) const {
        std::string_view text = Text(n);
        if (dropZeros)
            while (!text.empty() && text.front() == '0') text.remove_prefix(1);
        if (text.size() < 6) w.BlanksInSteps(6 - text.size());
        w.PutInSteps(text);
    }
    bool MayHoldUnderscore(int n) const { return cut_.MayHoldQrp(n); }

private:
    std::string_view Text(int n) const { return Repeated ? cut_.Field(n) : cut_.LayoutField(n); }

    QsoLineCut& cut_;
};

// The layout "rst serial" as constants, so that the records of most contests are written in
// straight lines; any other layout is read from its ExchangeLayout as the record is written.
struct RstAndSerial {
    static constexpr int Count() { return 2; }
    static constexpr MissingField MissingFields() { return MissingField::RepeatLast; }
    static constexpr int RecordFields() { return static_cast<int>(kFieldCount); }
    static constexpr ExchangeRole Role(int k) {
        return k == 0 ? ExchangeRole::Rst : ExchangeRole::Serial;
    }
    static constexpr int SentField(int k) { return kReportSent + k; }
    static constexpr int ReceivedField(int k) { return kReportReceived + k; }
    template <typename Visit>
    static void ForEachField(Visit&& visit) {
        visit(0);
        visit(1);
    }
};

// The text of the frequency column, which shows the last six bytes of the frequency: the first
// field after the tag, where another field follows it (a line of one field has no frequency).
// It is taken straight from the line, so unlike the other columns it keeps a "/"; control bytes
// that end it go, as the blank that follows starts there (only a walked line can hold them).
template <typename Line>
inline std::string_view FrequencyColumn(const Line& line) {
    if (!line.HasMoreFields()) return {};
    std::string_view frequency = line.FirstField();
    if constexpr (Line::kMayHoldControlBytes)
        while (!frequency.empty() && IsTrimmable(frequency.back())) frequency.remove_suffix(1);
    return frequency.size() > 6 ? frequency.substr(frequency.size() - 6) : frequency;
}

// Writes the record's columns from a line's fields at out, which has room for them, and
// returns where the record ends.
template <typename Line, typename Exchange>
char* WriteColumns(char* out, const Line& line, std::string_view call, bool wholeRecord,
                   const Exchange& exchange) {
    RecordWriter w(out);
    w.Put("QSO:");
    const std::string_view frequency = FrequencyColumn(line);
    w.Blanks(6 - frequency.size());
    line.Text(w, frequency);

    for (int n : {kMode, kDate, kTime}) {
        w.Put(' ');
        line.Field(w, n);
    }
    w.Put(' ');
    char* const target = w.Position();
    w.Put(call.substr(0, 13));
    w.Fit(target, 13, 13);

    // What the target sent is what the other station received; its serial goes without
    // leading zeros.
    exchange.ForEachField([&](int k) {
        w.Put(' ');
        const int sent = exchange.ReceivedField(k);
        switch (exchange.Role(k)) {
            case ExchangeRole::Rst:
                w.Fit(line.Field(w, sent), 2, 3);
                break;
            case ExchangeRole::Serial:
                line.AlignedField(w, sent, true);
                break;
            case ExchangeRole::Plain:
                line.AlignedField(w, sent, false);
                break;
        }
    });

    // The other station's call, cut to 13, with the "/" that normalisation had turned to "_".
    w.Put(' ');
    char* const other = line.Field(w, kCallSent);
    w.Fit(other, 13, 13);
    if (line.MayHoldUnderscore(kCallSent)) std::replace(other, w.Position(), '_', '/');

    // What the other station sent, as it stands.
    exchange.ForEachField([&](int k) {
        w.Put(' ');
        const int received = exchange.SentField(k);
        if (exchange.Role(k) == ExchangeRole::Rst)
            w.Fit(line.Field(w, received), 2, 3);
        else
            line.AlignedField(w, received, false);
    });

    if (wholeRecord) {
        if (w.Size() < 90) line.Blanks(w, 90 - w.Size());
        w.Put(' ');
        line.Text(w, line.Annotation());
    }
    return w.Position();
}

// The most bytes that a record takes besides its fields: fixed text, blanks, padding, the
// annotation. Each exchange field beyond the two of "rst serial" takes a blank and up to six
// columns of padding on either side.
template <typename Exchange>
std::size_t RecordFrame(const Exchange& exchange) {
    constexpr std::size_t kRecordFrame = 120;
    const int beyond = exchange.Count() > 2 ? exchange.Count() - 2 : 0;
    return kRecordFrame + 14 * static_cast<std::size_t>(beyond);
}

template <bool Raw>
std::size_t FieldsSize(std::string_view line, int count) {
    detail::FieldWalk<Raw> walk(line);
    std::size_t size = 0;
    for (int n = 0; n < count; ++n, walk.Next()) size += walk.Field().size();
    return size;
}

// The fields that a walked line has places for with an exchange.
template <typename Exchange>
constexpr int kWalkedFields = kMaxRecordFields;
template <>
constexpr int kWalkedFields<RstAndSerial> = RstAndSerial::RecordFields();

template <bool Raw, typename Exchange>
char* WriteWalked(char* out, std::string_view line, std::string_view call, bool wholeRecord,
                  const Exchange& exchange) {
    const WalkedLine<Raw, kWalkedFields<Exchange>> walked(line, exchange.RecordFields(),
                                                          exchange.MissingFields());
    return WriteColumns(out, walked, call, wholeRecord, exchange);
}

// Appends the record of an upper-cased line.
template <typename Exchange>
void AppendRecord(std::string& r, std::string_view line, std::string_view call, bool wholeRecord,
                  const Exchange& exchange) {
    const std::size_t start = r.size();
    r.resize(start + RecordFrame(exchange) + call.size() +
             FieldsSize<false>(line, exchange.RecordFields()));
    char* const end = WriteWalked<false>(r.data() + start, line, call, wholeRecord, exchange);
    r.resize(static_cast<std::size_t>(end - r.data()));
}

void AppendRecord(std::string& r, std::string_view line, std::string_view call, bool wholeRecord,
                  const ExchangeLayout& layout) {
    if (layout.IsDefault())
        AppendRecord(r, line, call, wholeRecord, RstAndSerial());
    else
        AppendRecord<ExchangeLayout>(r, line, call, wholeRecord, layout);
}

}  // namespace

std::string FormatRecord(std::string_view line, std::string_view call, bool wholeRecord,
                         const ExchangeLayout& layout) {
    std::string scratch;
    return FormatRecord(line, call, wholeRecord, layout, scratch);
}

// A record is built in scratch room for its longest form, about twice what it takes, and
// handed on at its own size. The scratch is kept for the next record, unless a giant line made
// it giant.
std::string FormatRecord(std::string_view line, std::string_view call, bool wholeRecord,
                         const ExchangeLayout& layout, std::string& scratch) {
    constexpr std::size_t kScratchKept = 64 * 1024;
    scratch.clear();
    AppendRecord(scratch, line, call, wholeRecord, layout);
    std::string record(scratch);
    if (scratch.capacity() > kScratchKept) std::string().swap(scratch);
    return record;
}

RecordBuilder::RecordBuilder(const ExchangeLayout& layout, StepWidth steps)
    : cut_(std::make_unique<QsoLineCut>(layout.MissingFields(), steps)),
      layout_(layout),
      isDefault_(layout.IsDefault()) {}

RecordBuilder::~RecordBuilder() = default;

void RecordBuilder::Load(std::string_view rawLine) {
    line_ = rawLine;
    isCut_ = cut_->Cut(rawLine, layout_.RecordFields());
}

std::string_view RecordBuilder::ReceivedCall() {
    if (isCut_) return cut_->LayoutField(layout_.ReceivedCallField());
    walkedCall_ =
        talmiro::ReceivedCall(line_, layout_.ReceivedCallField(), layout_.MissingFields());
    return walkedCall_;
}

std::size_t RecordBuilder::MaxSize(std::string_view call) const {
    // What writing in steps of QsoLineCut::kCopyStep bytes may write beyond the record.
    constexpr std::size_t kSteps = QsoLineCut::kCopyStep;
    return RecordFrame(layout_) + kSteps + call.size() +
           (isCut_ ? cut_->FieldsSize() : FieldsSize<true>(line_, layout_.RecordFields()));
}

char* RecordBuilder::Write(char* out, std::string_view call, bool wholeRecord) {
    if (isCut_)
        return isDefault_
                   ? WriteColumns(out, CutLine<true>(*cut_), call, wholeRecord, RstAndSerial())
                   : WriteColumns(out, CutLine<false>(*cut_), call, wholeRecord, layout_);
    return isDefault_ ? WriteWalked<true>(out, line_, call, wholeRecord, RstAndSerial())
                      : WriteWalked<true>(out, line_, call, wholeRecord, layout_);
}

}  // namespace talmiro
