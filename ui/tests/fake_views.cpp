/*
 * Stands in for the user and the toolkit, so window behaviour runs without a screen. Calls from
 * the windows land in plain fields that a test reads afterwards, while answers and actions queued
 * beforehand flow back the other way. Queued answers are used up in order, and queued actions run
 * when a window pumps events, waits or is shown. FakeProgram ties the views, dialogs and windows
 * together; its constructor must have set the Behaviour pointers before a test types or changes
 * the minimum.
 */
#include "fake_views.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/system_files.h"
#include "engine/text.h"
#include "engine/text_file.h"

namespace talmiro::test {
namespace {

// Runs the queued actions, first first; those that they queue wait for the next time.
void RunActions(std::vector<std::function<void()>>& queued) {
    // Swapping empties the queue before the first action runs. An action that queues another then
    // appends to the emptied vector, not to the one being looped over, whose iterators would be
    // invalidated.
    std::vector<std::function<void()>> actions;
    actions.swap(queued);
    for (const auto& action : actions) action();
}

}  // namespace

void FakeDialogs::ShowMessage(DialogOwner owner, std::string_view text, std::string_view caption,
                              MessageIcon icon) {
    Messages.push_back({std::string(text), std::string(caption), icon, owner});
    // The box is recorded first, so the callback already finds it in Messages. The reference it
    // gets points into that vector and holds only until another message is added.
    if (OnMessage) OnMessage(Messages.back());
}

std::optional<std::string> FakeDialogs::OpenFileName(DialogOwner,
                                                     const std::vector<FileFilter>& filters) {
    LastFilters = filters;
    return NextFileName;
}

Answer FakeDialogs::Ask(DialogOwner owner, std::string_view text, std::string_view caption,
                        bool withCancel) {
    Questions.push_back({std::string(text), std::string(caption), MessageIcon::Information, owner});
    // An unexpected question gets the answer that declines: Cancel where the box has that button,
    // otherwise No.
    if (NextAnswers.empty()) return withCancel ? Answer::Cancel : Answer::No;
    const Answer answer = NextAnswers.front();
    NextAnswers.erase(NextAnswers.begin());
    return answer;
}

std::optional<std::string> FakeDialogs::EditText(DialogOwner, std::string_view,
                                                 std::string_view prompt, std::string_view text,
                                                 const std::vector<std::string>& choices) {
    TextPrompts.emplace_back(prompt);
    LastText = text;
    LastChoices = choices;
    // An empty queue and a queued nullopt both mean Cancel, but only the queued one is used up.
    if (NextTexts.empty()) return std::nullopt;
    std::optional<std::string> typed = NextTexts.front();
    NextTexts.erase(NextTexts.begin());
    return typed;
}

std::optional<std::string> FakeDialogs::SaveFileName(DialogOwner,
                                                     const std::vector<FileFilter>& filters,
                                                     std::string_view suggestedName) {
    LastFilters = filters;
    LastSuggestedName = suggestedName;
    ++SaveDialogs;
    // Unlike the queued answers, NextFileName is not used up: open and save dialogs return it
    // until the test changes it.
    return NextFileName;
}

// Only the last level of the path is created, so its parent must exist already.
void WriteLogs(const std::string& logs) {
    std::filesystem::create_directory(logs);
    WriteBytes(Join(logs, "a.log"),
               "START-OF-LOG: 3.0\r\n"
               "CALLSIGN: QX2CD\r\n"
               "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007\r\n"
               "QSO: 14000 CW 2006-03-12 0817 QX2CD 599 013 QX3EF 599 001\r\n"
               "END-OF-LOG:\r\n");
    WriteBytes(Join(logs, "b.CBR"), "QSO: 7000 CW 2006-03-12 0710 QX3EF 599 004 QX1AB 599 002\r\n");
}

std::optional<std::string> FakeDialogs::ChooseFolder(DialogOwner, std::string_view,
                                                     std::string_view start) {
    FolderStarts.emplace_back(start);
    return NextFolder;
}

std::string FakeMainView::Text(MainControl control) const {
    const auto text = Texts.find(control);
    return text != Texts.end() ? text->second : std::string();
}

void FakeMainView::SetText(MainControl control, std::string_view text) {
    if (control == MainControl::FoundCount) Display.push_back("FoundCount " + std::string(text));
    if (control == MainControl::Status) Display.push_back("Status " + std::string(text));
    // Compared before the new text is stored. Setting the same text again reports nothing, which
    // also ends the recursion if the handler writes the field back unchanged.
    const bool changed = Text(control) != text;
    Texts[control] = text;
    if (control == MainControl::CallSign && changed) {
        // Recorded before the handler runs, so changes made by the handler come later in the list.
        CallsShown.emplace_back(std::string(text), Bars[MainControl::ListProgress]);
        if (Behaviour != nullptr) Behaviour->OnCallSignChanged();
    }
}

void FakeMainView::SetHint(MainControl control, std::string_view text) { Hints[control] = text; }

void FakeMainView::ShowProgress(MainControl bar, const ProgressState& state) {
    Display.push_back((bar == MainControl::FileProgress ? "FileProgress " : "ListProgress ") +
                      std::to_string(state.Min) + "-" + std::to_string(state.Max) + " at " +
                      std::to_string(state.Position) + (state.Visible ? " shown" : " hidden"));
    Bars[bar] = state;
}

void FakeMainView::Place(MainControl control, const Bounds& bounds) { Places[control] = bounds; }

void FakeMainView::PumpEvents() {
    // Noted before the actions run, so whatever they display follows "Pump".
    Display.push_back("Pump");
    RunPending();
}

void FakeMainView::WaitForEvents(int milliseconds) {
    ++Waits;
    RunPending();
    // The run's threads go on meanwhile; the wait itself is as short as can be.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, 1)));
}

// The clock moves first and is then read: with the default step the first reading is one hour, the
// second two.
std::chrono::steady_clock::time_point FakeMainView::Now() const { return time_ += ClockStep; }

void FakeMainView::RunPending() { RunActions(pending_); }

void FakeMainView::Type(const std::string& text) {
    for (const char c : text) {
        // True means that the handler took the key, so the character never reaches the field.
        if (Behaviour->OnCallSignKey(c)) continue;
        // Each character is a change of its own: typing "ab" into an empty field reports "A", then
        // "AB".
        SetText(MainControl::CallSign, Text(MainControl::CallSign) + UpperChar(c));
    }
}

void FakeDirectoryView::SetDirectoryLines(const std::vector<DirectoryLine>& lines, int selected) {
    Lines = lines;
    SelectedLine = selected;
}

void FakeDirectoryView::ShowWindow(bool centred) {
    Visible = true;
    if (centred) ++CentredShowings;
}

std::vector<std::string> FakeDirectoryView::CurrentAndBelow() const {
    std::vector<std::string> texts;
    // With no line selected, -1 is raised to 0 and the whole list is returned; cast directly, it
    // would become a huge index and give nothing.
    for (std::size_t i = static_cast<std::size_t>(std::max(SelectedLine, 0)); i < Lines.size(); ++i)
        texts.push_back(Lines[i].Text);
    return texts;
}

// The first match from the top wins, so a chain line hides a sub-directory of the same name
// further down.
int FakeDirectoryView::Row(const std::string& text) const {
    for (std::size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].Text == text) return static_cast<int>(i);
    return -1;
}

void FakeMissingView::SetText(MissingControl control, std::string_view text) {
    if (control == MissingControl::Status) Display.push_back("Status " + std::string(text));
    Texts[control] = text;
}

void FakeMissingView::ShowProgress(const ProgressState& state) {
    Display.push_back("FileProgress " + std::to_string(state.Min) + "-" +
                      std::to_string(state.Max) + " at " + std::to_string(state.Position) +
                      (state.Visible ? " shown" : " hidden"));
    Bar = state;
}

void FakeMissingView::ShowWindow() {
    Visible = true;
    ++Showings;
    // Runs inside the call, with the window already visible, so these actions finish before the
    // caller goes on.
    RunActions(shown_);
}

void FakeMissingView::WaitForEvents(int milliseconds) {
    Display.push_back("Wait");
    RunActions(pending_);
    // The reading's thread goes on meanwhile; the wait itself is as short as can be.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, 1)));
}

void FakeMissingView::ChooseMinLogs(int logs) {
    // The field is set before the report, so the handler reads the new value through MinLogs.
    // SetMinLogs, the window's own way in, reports nothing.
    MinLogsField = logs;
    Behaviour->OnMinLogsChanged();
}

std::vector<std::string> FakeMissingView::RowTexts() const {
    std::vector<std::string> texts;
    for (const StationRow& row : Rows) texts.push_back(row[0] + " " + row[1] + " " + row[2]);
    return texts;
}

void FakeViewerView::ShowInFront() {
    Visible = true;
    ++Showings;
}

FakeProgram::FakeProgram(const std::string& startDirectory, DriveSystem drives)
    : Main(MainView, Dialogs, Clock),
      Directory(DirectoryView, Dialogs, startDirectory, std::move(drives)),
      Viewer(ViewerView),
      Missing(MissingView, Dialogs) {
    // The pointers are set before OnCreate, so a call sign set there would already be reported.
    MainView.Behaviour = &Main;
    MissingView.Behaviour = &Missing;
    Main.SearchOnThreads(1);
    Main.OnCreate();
    // Needs Main.OnCreate to have run: it receives whatever the source field holds by then.
    Directory.OnCreate(MainView.Text(MainControl::SourceDirectory));
    Missing.OnCreate();
    Main.AttachWindows(Directory, Viewer);
    Main.AttachMissingWindow(Missing);
}

void FakeDirectoryView::SetFileNames(const std::vector<std::string>& names) {
    FileNames = names;
    if (OnFileNames) OnFileNames();
}

void FakeProgram::Browse() {
    Main.OnBrowseDirectory();
    // Clears the flag directly instead of calling OnCancel, so the directory window's behaviour is
    // not told.
    DirectoryView.Visible = false;
}

std::string Join(const std::string& path, const std::string& name) { return PathIn(path, name); }

std::string NativePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    return path;
}

}  // namespace talmiro::test
