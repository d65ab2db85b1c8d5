#include "engine/check_log_record.h"

#include <algorithm>

#include "engine/qso_field.h"
#include "engine/text.h"

namespace talmiro {

namespace {

// value followed by the given number of blanks, cut to width: a call always fills its 13
// columns, while an empty report leaves only its two blanks.
void AppendCut(std::string& r, std::string_view value, std::size_t blanks, std::size_t width) {
    r += value.substr(0, width);
    if (value.size() < width) r.append(std::min(blanks, width - value.size()), ' ');
}

void AppendCall(std::string& r, std::string_view value) { AppendCut(r, value, 13, 13); }

void AppendReport(std::string& r, std::string_view value) { AppendCut(r, value, 2, 3); }

// value right-aligned in six columns; seven characters or more stay whole.
void AppendSerial(std::string& r, std::string_view value) {
    if (value.size() < 6) r.append(6 - value.size(), ' ');
    r += value;
}

// The frequency is the text before the first blank after the tag. It is taken straight from
// the line, so unlike the other columns it keeps a "/". A line with no blank after its first
// field has no frequency.
std::string_view Frequency(std::string_view line) {
    const std::string_view rest = Trim(line.size() > 4 ? line.substr(4) : std::string_view());
    const auto blank = rest.find(' ');
    if (blank == std::string_view::npos) return {};
    return Trim(rest.substr(0, blank + 1));
}

// The cross-check annotation: ten characters from the first "### ", or from the first "###"
// when no hash marker is followed by a blank.
std::string_view Annotation(std::string_view line) {
    auto at = line.find("### ");
    if (at == std::string_view::npos) at = line.find("###");
    if (at == std::string_view::npos) return {};
    return line.substr(at, 10);
}

}  // namespace

std::string FormatRecord(std::string_view line, std::string_view call, bool wholeRecord) {
    std::string r;
    r.reserve(wholeRecord ? 104 : 80);
    r += "QSO:";

    const std::string_view frequency = Frequency(line);
    const std::string_view lastSix = frequency.size() > 6 ? frequency.substr(frequency.size() - 6)
                                                          : frequency;
    r.append(6 - lastSix.size(), ' ');
    r += lastSix;

    const auto fields = QsoFields(line);
    for (int n : {kMode, kDate, kTime}) {
        r += ' ';
        r += fields[n];
    }
    r += ' ';
    AppendCall(r, call);
    r += ' ';
    AppendReport(r, fields[kReportReceived]);

    // The serial the target sent is the one the other station received, without leading zeros.
    std::string_view sentSerial = fields[kExchangeReceived];
    while (!sentSerial.empty() && sentSerial.front() == '0') sentSerial.remove_prefix(1);
    r += ' ';
    AppendSerial(r, sentSerial);

    // The other station's call, cut to 13, with the "/" that normalisation had turned to "_".
    r += ' ';
    const std::size_t callAt = r.size();
    AppendCall(r, fields[kCallSent]);
    for (std::size_t i = callAt; i < r.size(); ++i)
        if (r[i] == '_') r[i] = '/';

    r += ' ';
    AppendReport(r, fields[kReportSent]);
    r += ' ';
    AppendSerial(r, fields[kExchangeSent]);

    if (wholeRecord) {
        if (r.size() < 90) r.append(90 - r.size(), ' ');
        r += ' ';
        r += Annotation(line);
    }
    return r;
}

}  // namespace talmiro
