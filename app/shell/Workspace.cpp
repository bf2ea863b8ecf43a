// TWorkspace: writing "Workspace.ini" with its side files, and opening the windows and documents again.
#include "Workspace.h"

#include "app/common/FileHelpers.h"
#include "app/common/ShellTexts.h"
#include "base/Exception.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "base/IniFile.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "base/TextServices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace {

const String FormsSection = u"Forms";

String FormSection(int window) { return u"Forms\\Form" + IntToStr(window); }
String EditorSection(int window, int document) { return FormSection(window) + u"\\Editor" + IntToStr(document); }

// The number after prefix (compared without case) up to the end or to a backslash, as IntToStr writes
// it; -1 for anything else. rest gets what follows the number.
int SectionNumber(StringView name, StringView prefix, StringView& rest)
{
    if (name.size() <= prefix.size() || !SameText(name.substr(0, prefix.size()), prefix))
        return -1;
    size_t end = prefix.size();
    while (end < name.size() && name[end] >= u'0' && name[end] <= u'9')
        ++end;
    const StringView digits = name.substr(prefix.size(), end - prefix.size());
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == u'0'))
        return -1;
    int n = 0;
    for (const char16_t c : digits)
        n = n * 10 + (c - u'0');
    rest = name.substr(end);
    return n;
}

// How many window and editor sections the file holds: a count in the file is believed only as far as
// its sections go (a hostile "Count" would otherwise open untitled documents without end).
struct THeldSections {
    std::set<int> Windows;
    std::map<int, std::set<int>> Editors; // by window
};

THeldSections HeldSections(const TMemIniFile& ini)
{
    THeldSections held;
    TStringList sections;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        StringView rest;
        const int window = SectionNumber(sections[i], u"Forms\\Form", rest);
        if (window < 0)
            continue;
        held.Windows.insert(window);
        StringView after;
        const int editor = SectionNumber(rest, u"\\Editor", after);
        if (editor >= 0 && after.empty())
            held.Editors[window].insert(editor);
    }
    return held;
}

// A side file's name as the sweep compares it.
String SideKey(const String& path) { return UpperCase(ExtractFileName(path)); }

bool HasPrefix(const String& name, StringView prefix)
{
    return name.size() > prefix.size() && SameText(StringView(name).substr(0, prefix.size()), prefix);
}

void RemoveIfThere(const String& path)
{
    if (!path.empty() && FileExistsSafe(path))
        RemoveFile(path);
}

// The new file of a side file's copy that a killed save left before it took the side file's name: on
// Windows a replacement file of ours, elsewhere "." and the side file's name with a suffix. It may hold
// the document's whole text.
bool IsUnfinishedCopy(const String& name)
{
    return IsReplacementFileName(name) || (name.size() > 1 && name[0] == u'.' &&
                                           (HasPrefix(name.substr(1), u"vet") || HasPrefix(name.substr(1), u"veu")));
}

int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace

TWorkspace::TWorkspace(IWorkspaceWindows& windows, String programFolder, String iniFolder)
    : FWindows(windows), FProgramFolder(ExcludeTrailingPathDelimiter(programFolder)),
      FIniFolder(ExcludeTrailingPathDelimiter(iniFolder))
{
}

String TWorkspace::FileName() const { return FIniFolder + PathDelim + u"Workspace.ini"; }
String TWorkspace::SideFolder() const { return FIniFolder + PathDelim + u"Workspace"; }

String TWorkspace::StoredName(const String& path) const
{
    if (path.empty())
        return path;
    return ExtractRelativePath(FProgramFolder + PathDelim, path);
}

String TWorkspace::ResolveName(const String& name) const
{
    return name.empty() ? name : ExpandFileNameFrom(FProgramFolder, name);
}

String TWorkspace::ResolveSideFile(const String& name, StringView prefix) const
{
    if (name.empty())
        return {};
    const String path = ResolveName(name);
    // Only our own files in our own folder: the workspace file is plain text anybody may edit, and
    // what it names is read and then deleted.
    if (!SameText(ExcludeTrailingPathDelimiter(ExtractFilePath(path)), SideFolder()))
        return {};
    if (!HasPrefix(ExtractFileName(path), prefix))
        return {};
    return path;
}

bool TWorkspace::Save(const TWorkspaceOptions& options, IWorkspaceProgress* progress)
{
    FCancelled = false;
    FStartTick = 0;
    FStored.clear();
    FStoring.clear();
    try {
        // What a workspace file that could not be read may name goes aside before anything is swept.
        if (FUnreadPending || !FUnaccounted.empty()) {
            try {
                PutAside(FUnreadPending ? u"Unreadable" : u"Unrestored");
            } catch (...) {
                // The save goes on: what did not move is still left out of the sweep.
            }
        }
        TMemIniFile ini(FileName());
        SaveInto(ini, options, progress);
        const bool written = ini.UpdateFile(TFileReaders::OwnerOnly);
        Step();
        if (!written) {
            FStoring.clear();
            return false;
        }
        FUnreadPending = false; // whatever lay there is replaced now
        // The file is written: what it names is stored, and the side files of earlier saves it no
        // longer names go.
        std::set<String> named;
        TStringList sections;
        ini.ReadSections(sections);
        for (int i = 0; i < sections.Count(); ++i)
            for (const char16_t* key : {u"TempFileName", u"UndoFileName"}) {
                const String value = ini.ReadString(sections[i], key, {});
                if (!value.empty())
                    named.insert(SideKey(ResolveName(value)));
            }
        SweepSideFiles(named);
        FWindows.SideFilesReplaced();
        FTaken.clear();
        FStored = std::move(FStoring);
        return true;
    } catch (...) {
        // False is the answer, which the caller notes like a failed settings write.
        FStoring.clear();
        return false;
    }
}

void TWorkspace::SaveInto(TMemIniFile& ini, const TWorkspaceOptions& options, IWorkspaceProgress* progress)
{
    const int windows = FWindows.WindowCount();
    ini.WriteInteger(FormsSection, u"Count", windows);
    ini.EraseSections([](const String& section) { return HasPrefix(section, u"Forms\\"); });

    for (int i = 0; i < windows; ++i) {
        const TWorkspaceWindow w = FWindows.CaptureWindow(i);
        const String section = FormSection(i);
        ini.WriteInteger(section, u"Left", w.Left);
        ini.WriteInteger(section, u"Top", w.Top);
        ini.WriteInteger(section, u"Width", w.Width);
        ini.WriteInteger(section, u"Height", w.Height);
        ini.WriteInteger(section, u"PixelsPerInch", w.PixelsPerInch);
        ini.WriteBool(section, u"Maximized", w.Maximized);
        ini.WriteBool(section, u"FullScreen", w.FullScreen);
        ini.WriteBool(section, u"ZenMode", w.ZenMode);
        ini.WriteInteger(section, u"LeftBarWidth", w.LeftBarWidth);
        ini.WriteInteger(section, u"TopBarHeight", w.TopBarHeight);
        ini.WriteInteger(section, u"RightBarWidth", w.RightBarWidth);
        ini.WriteInteger(section, u"BottomBarHeight", w.BottomBarHeight);
        ini.WriteInteger(section, u"OutputBarHeight", w.OutputBarHeight);
        ini.WriteInteger(section, u"PaintBox1Width", w.PaintBox1Width);
        ini.WriteInteger(section, u"PaintBox2Height", w.PaintBox2Height);
        ini.WriteInteger(section, u"PaintBox3Width", w.PaintBox3Width);
        ini.WriteInteger(section, u"PaintBox4Height", w.PaintBox4Height);

        if (options.KeepUndo && !ForceDirectories(SideFolder()))
            throw EInOutError(Format(ShellTexts::CannotCreateFolder, {SideFolder()}));

        const int tabs = FWindows.TabCount(i);
        int written = 0;
        for (int k = 0; k < tabs; ++k) {
            const TWorkspaceDocument document = FWindows.Document(i, k);
            if (!options.KeepUndo && document.FileName.empty())
                continue;
            SaveDocument(ini, EditorSection(i, written), document, k, tabs, options, progress);
            ++written;
        }
        ini.WriteInteger(section, u"Count", written);
    }
}

void TWorkspace::SaveDocument(TMemIniFile& ini, const String& section, const TWorkspaceDocument& document, int tab,
                              int tabs, const TWorkspaceOptions& options, IWorkspaceProgress* progress)
{
    ini.WriteString(section, u"FileName", StoredName(document.FileName));
    ini.WriteInteger(section, u"Encoding", document.Encoding);
    ini.WriteBool(section, u"ReadOnly", document.ReadOnly);
    ini.WriteString(section, u"ModeName", document.ModeName);
    ini.WriteBool(section, u"Active", document.Active);
    ini.WriteInteger(section, u"WrapMode", document.WrapMode);
    ini.WriteInteger(section, u"LineMargin", document.LineMargin);

    if (FCancelled || !options.KeepUndo || !(document.Modified || document.ShowsResults))
        return;
    const String textFile = MakeTempFile(SideFolder(), u"vet");
    FMade.insert(SideKey(textFile));
    Step();
    const bool copied = FWindows.SaveTextCopy(document.Id, textFile);
    Step();
    if (!copied) {
        RemoveIfThere(textFile);
        return; // the document keeps its save question
    }
    String undoFile = MakeTempFile(SideFolder(), u"veu");
    FMade.insert(SideKey(undoFile));
    Step();
    if (FStartTick == 0)
        FStartTick = progress ? progress->Ticks() : 1;
    if (progress)
        progress->SetMessage(Format(u"%d / %d", {tab + 1, tabs}));
    try {
        FWindows.SaveUndoHistory(document.Id, undoFile, [&](int64_t position, int64_t total, bool& abort) {
            if (progress)
                UndoProgress(*progress, position, total, abort);
            else if (FCancelled)
                abort = true;
        });
        Step();
    } catch (...) {
        // Without its history the text is still worth keeping; a cancel drops both, as the user
        // was told.
        Step();
        RemoveIfThere(undoFile);
        undoFile.clear();
        if (FCancelled) {
            RemoveIfThere(textFile);
            return;
        }
    }
    if (FCancelled) {
        RemoveIfThere(textFile);
        RemoveIfThere(undoFile);
        return;
    }
    ini.WriteInteger(section, u"Position", document.Position);
    ini.WriteBool(section, u"Vertical", document.Vertical);
    const String marks = section + u"\\Marks";
    ini.EraseSection(marks);
    for (size_t m = 0; m < document.Marks.size(); ++m)
        ini.WriteInteger(marks, u"Mark" + IntToStr(static_cast<int64_t>(m)), document.Marks[m]);
    TDateTime fileDate = 0;
    if (!document.FileName.empty() && FileAge(document.FileName, fileDate))
        ini.WriteFloat(section, u"FileDate", fileDate);
    ini.WriteString(section, u"TempFileName", StoredName(textFile));
    if (!undoFile.empty())
        ini.WriteString(section, u"UndoFileName", StoredName(undoFile));
    FStoring.insert(document.Id);
}

void TWorkspace::UndoProgress(IWorkspaceProgress& progress, int64_t position, int64_t total, bool& abort)
{
    if (progress.Ticks() - FStartTick > 1000) {
        if (!progress.Shown())
            progress.Show();
        FStartTick = progress.Ticks();
    }
    // Stepping past the value and back sets the bar without the system's smooth animation.
    const int32_t value = ClampToInt(std::llround(static_cast<double>(position) * 1.01));
    const int32_t maximum = ClampToInt(total);
    progress.SetBar(maximum, value == std::numeric_limits<int32_t>::max() ? value : value + 1);
    progress.SetBar(maximum, value);
    progress.SetBar(std::max(maximum - 1, 0), value);
    progress.ProcessMessages();
    if (FCancelled)
        abort = true;
}

std::vector<TWorkspace::TSideFileEntry> TWorkspace::SideFileNames(bool withUnfinished) const
{
    TSearchRec rec;
    std::vector<TSideFileEntry> files;
    if (FindFirst(SideFolder() + PathDelim + u"*", faAnyFile & ~faDirectory, rec) == FindResult::Found) {
        do {
            if ((rec.Attr & faDirectory) == 0 && (HasPrefix(rec.Name, u"vet") || HasPrefix(rec.Name, u"veu") ||
                                                  (withUnfinished && IsUnfinishedCopy(rec.Name))))
                files.push_back({rec.Name, rec.Size});
        } while (FindNext(rec) == FindResult::Found);
    }
    return files; // the listing ends with rec
}

void TWorkspace::SweepSideFiles(const std::set<String>& named)
{
    // Only what this run made or took, and what the written file no longer names: a side file that lay
    // here otherwise (a save killed before it named it, with no restore since to put it aside) may hold
    // the only copy of a text.
    std::set<String> kept = named;
    // Those of a workspace file that could not be read are not ours to judge: it may name them.
    for (const String& name : FUnaccounted)
        kept.insert(UpperCase(name));
    for (const TSideFileEntry& file : SideFileNames(false)) {
        const String key = UpperCase(file.Name);
        if (kept.count(key) != 0 || (FMade.count(key) == 0 && FTaken.count(key) == 0))
            continue;
        if (RemoveFile(SideFolder() + PathDelim + file.Name))
            FMade.erase(key);
        Step();
    }
}

String TWorkspace::PutAside(StringView kind)
{
    if (FAsideFolder.empty())
        for (int n = 1;; ++n) {
            const String folder = SideFolder() + PathDelim + String(kind) + (n > 1 ? IntToStr(n) : String());
            if (!DirectoryExists(folder) && !FileExistsSafe(folder)) {
                FAsideFolder = folder;
                break;
            }
        }
    if (!ForceDirectories(FAsideFolder))
        return {};
    if (FUnreadPending &&
        (!FileExistsSafe(FileName()) || MoveFileTo(FileName(), FAsideFolder + PathDelim + u"Workspace.ini")))
        FUnreadPending = false;
    for (auto it = FUnaccounted.begin(); it != FUnaccounted.end();) {
        const String source = SideFolder() + PathDelim + *it;
        if (!FileExistsSafe(source) || MoveFileTo(source, FAsideFolder + PathDelim + *it))
            it = FUnaccounted.erase(it);
        else
            ++it;
    }
    // The unsaved texts are what matters: once they all lie there the folder is worth naming, even
    // while the workspace file itself is still held by somebody (a later save moves it).
    return FUnaccounted.empty() ? FAsideFolder : String();
}

void TWorkspace::Restore(const TWorkspaceOptions& options)
{
    if (!FileExistsSafe(FileName())) {
        // No workspace file, yet side files may lie there: a save killed before it wrote its first
        // workspace file left the texts it had copied. No file names them: they go aside and the
        // user is told, or the next save's sweep or clean-up could take them.
        try {
            PutAsideUntaken(SideFileNames(true));
        } catch (...) {
            // Without the list nothing goes aside; the sweep still leaves what it did not make.
        }
        return;
    }
    std::unique_ptr<TMemIniFile> file;
    try {
        file = std::make_unique<TMemIniFile>(FileName());
    } catch (...) {
        // A file that is there but cannot be read: the user learns why the documents did not come back.
        // The side files it may name still hold the last session's unsaved text; they go aside with it,
        // out of reach of the next save's sweep, and the user is told where.
        std::exception_ptr error = std::current_exception();
        if (!FUnreadPending && FUnaccounted.empty())
            FAsideFolder.clear(); // an earlier one of this run is complete: a folder of its own
        FUnreadPending = true;
        String aside;
        try {
            for (const TSideFileEntry& side : SideFileNames(true))
                FUnaccounted.insert(side.Name);
            if (!FUnaccounted.empty())
                aside = PutAside(u"Unreadable");
        } catch (...) {
            // What was not moved stays out of the sweep all the same; the read's error is still told.
        }
        if (!aside.empty()) {
            String reason;
            try {
                std::rethrow_exception(error);
            } catch (const Exception& e) {
                reason = e.Message();
            } catch (const std::exception& e) {
                reason = Utf8ToString(e.what());
            } catch (...) {
                // No text to give: the folder alone is still worth telling.
            }
            error = std::make_exception_ptr(Exception(Format(ShellTexts::WorkspacePutAside, {reason, aside})));
        }
        FWindows.ReportRestoreError(error);
        return;
    }
    const TMemIniFile& ini = *file;
    // The side files lying there now hold the last session's unsaved text: those no document takes
    // (it did not open, or opened without its text, or the file lacks its section) go aside below.
    std::vector<TSideFileEntry> lying;
    try {
        lying = SideFileNames(true);
    } catch (...) {
        // Without the list nothing goes aside; the documents still come back.
    }
    const THeldSections held = HeldSections(ini);
    const int windows = static_cast<int>(std::min<int64_t>(ini.ReadInteger(FormsSection, u"Count", -1), std::ssize(held.Windows)));
    for (int i = 0; i < windows; ++i) {
        const String section = FormSection(i);
        TWindowId window;
        TDocumentId active;
        const auto editors = held.Editors.find(i);
        const int documents = static_cast<int>(std::min<int64_t>(
            ini.ReadInteger(section, u"Count", -1), editors == held.Editors.end() ? 0 : std::ssize(editors->second)));
        for (int j = 0; j < documents; ++j) {
            const String editor = EditorSection(i, j);
            // A document without its section is not one the workspace wrote: no untitled one for it.
            if (editors->second.count(j) == 0)
                continue;
            TWorkspaceDocument state;
            state.FileName = ResolveName(ini.ReadString(editor, u"FileName", {}));
            String textFile = ResolveSideFile(ini.ReadString(editor, u"TempFileName", {}), u"vet");
            String undoFile = ResolveSideFile(ini.ReadString(editor, u"UndoFileName", {}), u"veu");
            state.ModeName = ini.ReadString(editor, u"ModeName", {});
            state.Encoding = ini.ReadInteger(editor, u"Encoding", 0);
            state.ReadOnly = ini.ReadBool(editor, u"ReadOnly", false);
            const double fileDate = ini.ReadFloat(editor, u"FileDate", 0);
            state.Active = ini.ReadBool(editor, u"Active", false);
            state.WrapMode = ini.ReadInteger(editor, u"WrapMode", options.WrapMode);
            state.LineMargin = ini.ReadInteger(editor, u"LineMargin", options.LineMargin);
            state.Position = ini.ReadInteger(editor, u"Position", 0);
            state.Vertical = ini.ReadBool(editor, u"Vertical", false);
            const String marks = editor + u"\\Marks";
            for (int m = 0;; ++m) {
                const int line = ini.ReadInteger(marks, u"Mark" + IntToStr(m), -1);
                if (line == -1)
                    break;
                state.Marks.push_back(line);
            }
            // A history belongs to the text it was written with: without that text it is not loaded
            // over the file's own. Nor is the file date, which is that of the file the unsaved text was
            // kept against: a save or a close since then deleted the text, and a later run that ended
            // without writing this file (a crash) would hand the old date to a document read from the
            // newer file, which then took itself for changed by another program.
            if (textFile.empty() || !FileExistsSafe(textFile))
                textFile.clear(), undoFile.clear();
            const double textDate = textFile.empty() ? 0 : fileDate;
            try {
                if (!state.FileName.empty() && !FWindows.PrepareFileToOpen(state.FileName))
                    continue; // its side files stay where they are
                const TDocumentId document = FWindows.OpenDocument(window, state, textDate, textFile, undoFile);
                if (!document)
                    continue; // its side files stay where they are
                const bool restoredText = !textFile.empty() && FWindows.HoldsText(document, textFile);
                // The text lives in a document now, but only in memory: its side files stay, still
                // named by the workspace file, so that a crash before the next save loses nothing.
                if (restoredText) {
                    FWindows.KeepSideFiles(document, textFile, undoFile);
                    FTaken.insert(SideKey(textFile));
                    if (!undoFile.empty())
                        FTaken.insert(SideKey(undoFile));
                }
                FWindows.ApplyDocument(document, state, restoredText);
                if (state.Active)
                    active = document;
            } catch (...) {
                // This document is skipped and the user told; the others still come back.
                FWindows.ReportRestoreError(std::current_exception());
            }
        }
        if (!window)
            continue;
        const TWorkspaceWindow current = FWindows.CurrentWindow(window);
        TWorkspaceWindow w = current;
        w.Left = ini.ReadInteger(section, u"Left", current.Left);
        w.Top = ini.ReadInteger(section, u"Top", current.Top);
        w.Width = ini.ReadInteger(section, u"Width", current.Width);
        w.Height = ini.ReadInteger(section, u"Height", current.Height);
        const bool placement = w.Left != -32000 && w.Top != -32000;
        if (placement)
            w.PixelsPerInch = ini.ReadInteger(section, u"PixelsPerInch", current.PixelsPerInch);
        w.Maximized = ini.ReadBool(section, u"Maximized", current.Maximized);
        w.FullScreen = ini.ReadBool(section, u"FullScreen", current.FullScreen);
        w.ZenMode = ini.ReadBool(section, u"ZenMode", current.ZenMode);
        w.LeftBarWidth = ini.ReadInteger(section, u"LeftBarWidth", current.LeftBarWidth);
        w.TopBarHeight = ini.ReadInteger(section, u"TopBarHeight", current.TopBarHeight);
        w.RightBarWidth = ini.ReadInteger(section, u"RightBarWidth", current.RightBarWidth);
        w.BottomBarHeight = ini.ReadInteger(section, u"BottomBarHeight", current.BottomBarHeight);
        w.OutputBarHeight = ini.ReadInteger(section, u"OutputBarHeight", current.OutputBarHeight);
        w.PaintBox1Width = ini.ReadInteger(section, u"PaintBox1Width", current.PaintBox1Width);
        w.PaintBox2Height = ini.ReadInteger(section, u"PaintBox2Height", current.PaintBox2Height);
        w.PaintBox3Width = ini.ReadInteger(section, u"PaintBox3Width", current.PaintBox3Width);
        w.PaintBox4Height = ini.ReadInteger(section, u"PaintBox4Height", current.PaintBox4Height);
        try {
            FWindows.FinishWindow(window, w, placement, active);
        } catch (...) {
            // The window may be left hidden with its documents: the user is told, and the other
            // windows still come back.
            FWindows.ReportRestoreError(std::current_exception());
        }
    }
    PutAsideUntaken(lying);
}

void TWorkspace::PutAsideUntaken(const std::vector<TSideFileEntry>& lying)
{
    std::vector<String> untaken;
    for (const TSideFileEntry& file : lying) {
        if (FTaken.count(UpperCase(file.Name)) != 0)
            continue;
        // A side file is made empty and then written whole (a text with its byte-order mark, a history
        // with its header): an empty one never held anything.
        if (file.Size == 0)
            RemoveFile(SideFolder() + PathDelim + file.Name);
        else
            untaken.push_back(file.Name);
    }
    if (untaken.empty())
        return; // every unsaved text came back: nothing to tell
    String aside;
    try {
        if (!FUnreadPending && FUnaccounted.empty())
            FAsideFolder.clear(); // an earlier one of this run is complete: a folder of its own
        for (const String& name : untaken)
            FUnaccounted.insert(name);
        aside = PutAside(FUnreadPending ? u"Unreadable" : u"Unrestored");
    } catch (...) {
        // What was not moved stays out of the sweep all the same; a save tries the move again.
    }
    if (!aside.empty())
        FWindows.ReportRestoreError(
            std::make_exception_ptr(Exception(Format(ShellTexts::WorkspaceUnrestored, {aside}))));
}
