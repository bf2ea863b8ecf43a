// TGrepThread: reading each file, finding result lines, replacing with the file's own line endings.
#include "GrepThread.h"

#include "base/Exception.h"
#include "base/Numbers.h"
#include "base/ThreadPriority.h"

#include "GrepOwner.h"
#include "GrepReadAhead.h"
#include "OnigRegEx.h"
#include "RegExEngine.h"
#include "Search.h"

#include "engine/text/Line.h"
#include "engine/text/StringBuffer.h"
#include "engine/text/TextScan.h"

#include <algorithm>
#include <string>

const StringView GrepOpenFailedText = u"*** オープンに失敗しました。 ***";
const StringView GrepWorkerFailedText = u"*** エラーのため検索を中止しました: ";
const StringView GrepFindStoppedText = u"*** 正規表現の照合に時間がかかりすぎるため、この行から後の検索を中止しました。 ***";
const StringView GrepReplaceStoppedText =
    u"*** 正規表現の照合に時間がかかりすぎるため、このファイルの置換を中止しました。ファイルは変更されていません。 ***";

namespace {

constexpr uint32_t FindProgressInterval = 500;   // ms
constexpr uint32_t ReplaceProgressInterval = 50; // ms

// Returns the digits' width (TGrepResults::Width).
int64_t AppendDecimal(TGrepResults& s, int n)
{
    char16_t digits[12];
    size_t i = sizeof digits / sizeof digits[0];
    auto v = static_cast<unsigned>(n);
    do {
        digits[--i] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    s.Append(digits + i, sizeof digits / sizeof digits[0] - i);
    return s.Width(digits + i, sizeof digits / sizeof digits[0] - i);
}

// The width of a line of parts of widths a and b (-1: none).
int64_t AddWidths(int64_t a, int64_t b) noexcept { return a < 0 || b < 0 ? -1 : a + b; }

// The line ending of every line break of a text, in order, kept in step while the text is edited:
// breaks inside a replaced span go, breaks that a replacement brings take the file's last style.
class LineEndings {
public:
    std::vector<TLineEnding> Endings;
    TLineEnding Last = leCRLF;

    // Turns CR+LF and lone CR into LF, recording what each break was.
    void Normalize(String& text)
    {
        size_t w = 0;
        const size_t n = text.size();
        for (size_t r = 0; r < n; ++r) {
            const char16_t c = text[r];
            if (c == u'\r') {
                if (r + 1 < n && text[r + 1] == u'\n') {
                    Endings.push_back(leCRLF);
                    ++r;
                } else {
                    Endings.push_back(leCR);
                }
                text[w++] = u'\n';
            } else {
                if (c == u'\n')
                    Endings.push_back(leLF);
                text[w++] = c;
            }
        }
        text.resize(w);
        if (!Endings.empty())
            Last = Endings.back();
    }

    // Edits run left to right over a text whose breaks are LFs: units [from, start) stay as they are and
    // the match [start, start + length) becomes `with`. from is where the previous edit ended.
    void Replace(const char16_t* text, int from, int start, int length, StringView with)
    {
        FBreaksBefore += static_cast<size_t>(CountLF(text + from, text + start));
        const auto removed = static_cast<size_t>(CountLF(text + start, text + start + length));
        const auto added = static_cast<size_t>(CountLF(with.data(), with.data() + with.size()));
        const auto at = Endings.begin() + static_cast<std::ptrdiff_t>(FBreaksBefore);
        if (removed)
            Endings.erase(at, at + static_cast<std::ptrdiff_t>(removed));
        if (added)
            Endings.insert(Endings.begin() + static_cast<std::ptrdiff_t>(FBreaksBefore), added, Last);
        FBreaksBefore += added;
    }

    // Writes the k-th LF of text as the k-th recorded ending.
    String Apply(StringView text) const
    {
        String out;
        out.reserve(text.size() + Endings.size());
        size_t k = 0;
        for (char16_t c : text) {
            if (c != u'\n') {
                out += c;
                continue;
            }
            switch (k < Endings.size() ? Endings[k] : Last) {
            case leCRLF: out += u"\r\n"; break;
            case leCR: out += u'\r'; break;
            default: out += u'\n'; break;
            }
            ++k;
        }
        return out;
    }

private:
    size_t FBreaksBefore = 0; // breaks of the edited text before the end of the last edit
};

} // namespace

TGrepThread::TGrepThread(TGrepOwner& ownerForm, const String& searchText, const String& maskText,
                         const String& dirText, bool matchCase, bool recursive, bool regEx, bool wholeWord,
                         bool fileNamesOnly, bool fuzzy, const TFuzzyOptions& fuzzyOptions, TFileEncoding encoding,
                         bool replace, const String& replaceText, bool replaceStrict,
                         TGrepResults& results)
    : FOwnerForm(ownerForm), FSearchText(searchText), FMaskText(maskText), FDirText(dirText), FMatchCase(matchCase),
      FRecursive(recursive), FRegEx(regEx), FWholeWord(wholeWord), FFileNamesOnly(fileNamesOnly), FFuzzy(fuzzy),
      FFuzzyOptions(fuzzyOptions), FEncoding(encoding), FReplace(replace), FReplaceText(replaceText),
      FReplaceStrict(replaceStrict), FResults(results)
{
    FRegexEngine = CreateRegEx();
    if (FRegEx)
        FRegexEngine->Compile(FSearchText, FMatchCase);
    FSearcher = std::make_unique<TSearch>();
    FSearcher->SetPattern(FSearchText);
    FSearcher->SetMatchCase(FMatchCase);
    FSearcher->SetWholeWord(FWholeWord);
    FSearcher->SetFuzzyOptions(FFuzzyOptions);
}

TGrepThread::~TGrepThread()
{
    Terminate();
    WaitFor();
}

void TGrepThread::Start()
{
    if (!FThread.joinable())
        FThread = std::thread([this] {
            // Below normal, so that a search over many files leaves the editor responsive.
            (void)SetCurrentThreadBelowNormal();
            // Execute reports its own failures in the results; nothing else may leave the thread, as an
            // escaping exception would end the whole program.
            try {
                Execute();
            } catch (...) {
            }
            // Whatever the worker did, the form learns that it has ended. A queued call refers to the
            // worker: it runs before the worker counts as finished (and may be freed).
            if (OnTerminate)
                FOwnerForm.Synchronize([this] { OnTerminate(*this); });
            else if (FQueued)
                FOwnerForm.Synchronize([] {});
            FFinished = true;
        });
}

void TGrepThread::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

void TGrepThread::Sync(const std::function<void()>& call)
{
    if (!Terminated())
        FOwnerForm.Synchronize(call);
}

void TGrepThread::QueueCall(std::function<void()> call)
{
    if (Terminated())
        return;
    FQueued = true;
    FOwnerForm.Queue(std::move(call));
}

void TGrepThread::Execute()
{
    FReplacedFile.clear();
    const uint32_t interval = FReplace ? ReplaceProgressInterval : FindProgressInterval;
    // However the worker ends, the placement does not wait for a report that never comes.
    struct Withdraw {
        TGrepThread& self;
        ~Withdraw()
        {
            if (self.Placement)
                self.Placement->Withdraw(self.PlacementIndex);
        }
    } withdraw{*this};
    const int fileTotal = static_cast<int>(FileList.size());
    try {
        ExecuteFiles(interval, fileTotal);
    } catch (const std::exception& e) {
        // The run ends here, but not silently: the results say why the rest of the files are missing.
        const auto* own = dynamic_cast<const Exception*>(&e);
        FError = own ? own->Message() : Utf8ToString(e.what());
        AddResult(String(GrepWorkerFailedText) + FError + u" ***");
    }
}

void TGrepThread::ExecuteFiles(uint32_t interval, int fileTotal)
{
    int filesDone = 0;
    bool reported = false;
    // A find of a literal skips the files whose bytes cannot hold it; a replace reads every file whole.
    TGrepPrefilter prefilter;
    if (!FReplace && !FRegEx && !FFuzzy)
        prefilter = TGrepPrefilter(FSearchText, FMatchCase, FEncoding);
    TGrepReadAhead ahead(FileList, FEncoding, FReplace, std::move(prefilter));
    for (const String& fileName : FileList) {
        if (Terminated())
            break;
        if (Placement && !reported && TGrepPlacement::ReportDue(FResults.Size(), filesDone, fileTotal)) {
            reported = true;
            Placement->Report(PlacementIndex, FResults, filesDone, fileTotal, [this] { return Terminated(); });
        }
        FOwnerForm.IncFileCount();
        const uint32_t now = GetTickCount32();
        if (now - FOwnerForm.LastTick() > interval) {
            FOwnerForm.SetLastTick(now);
            // Queued with the name as it is now: the worker writes the next one meanwhile.
            if (OnProgress)
                QueueCall([this, replacedFile = FReplacedFile] {
                    if (OnProgress && !Terminated())
                        OnProgress(*this, replacedFile, FOwnerForm.FoundCount(), FOwnerForm.FileCount(),
                                   FOwnerForm.TotalCount);
                });
        }
        TGrepFileRead file = ahead.Next();
        if (!FReplace)
            FindInFile(fileName, std::move(file));
        else if (FReplaceStrict)
            ReplaceInFileStrict(fileName, std::move(file));
        else
            ReplaceInFile(fileName, std::move(file));
        ++filesDone;
    }
}

void TGrepThread::AddResult(const String& line, bool counted)
{
    const size_t lineStart = FResults.Size();
    FResults.Append(line);
    ResultAppended(lineStart, FResults.Width(line.data(), line.size()));
    // A replace counts changed files: its failure line is none.
    if (counted && !FReplace)
        FOwnerForm.IncFoundCount();
}

bool TGrepThread::SearchStopped() const
{
    // A search the worker's own stop ended is no fault of the pattern: the run was cancelled.
    return FRegEx && FRegexEngine->GetStopped() && !Terminated();
}

void TGrepThread::ReportStopped(const String& fileName, int lineFeedsBefore, const char16_t* at, const char16_t* end)
{
    // Numbered as result lines are: a line feed at `at` belongs to the line after it, unless it ends
    // the text.
    const int line = 1 + lineFeedsBefore + (at + 1 < end && *at == u'\n' ? 1 : 0);
    String text = fileName + u"(" + IntToStr(line) + u"): ";
    text += FReplace ? GrepReplaceStoppedText : GrepFindStoppedText;
    FStoppedLines.push_back(text);
    AddResult(text, false);
}

void TGrepThread::ResultAppended(size_t lineStart, int64_t width)
{
    if (!OnResult || FPreviewLeft.load(std::memory_order_relaxed) <= 0) {
        FResults.EndLine(lineStart, width);
        return;
    }
    --FPreviewLeft;
    String line;
    FResults.CopyTail(lineStart, line);
    FResults.EndLine(lineStart, width);
    QueueCall([this, line = std::move(line)] {
        // The call runs on a copy of the event, so that clearing it from inside cannot free what runs.
        if (const auto onResult = OnResult; onResult && !Terminated())
            onResult(*this, line);
    });
}

bool TGrepThread::SetSubject(const char16_t* p)
{
    if (!FRegEx)
        return true;
    if (!FRegexEngine->GetCompiled())
        return false;
    FRegexEngine->SetSubject(p);
    return true;
}

bool TGrepThread::FindNext(const char16_t* p, int n, int from, bool allowEmpty, int& start, int& length)
{
    if (FRegEx) {
        if (!FRegexEngine->Search(from + 1, n, n, true, allowEmpty, {}))
            return false;
        start = FRegexEngine->GetMatchPos() - 1;
        length = FRegexEngine->GetMatchLength();
        return start + length <= n;
    }
    int fuzzyLength = 0;
    const int found =
        FFuzzy ? FSearcher->FindFuzzy(p, n, from, n, true, fuzzyLength) : FSearcher->Find(p, n, from, n, true);
    if (found == 0)
        return false;
    start = found - 1;
    length = FFuzzy ? fuzzyLength : static_cast<int>(FSearchText.size());
    return true;
}

void TGrepThread::FindInFile(const String& fileName, TGrepFileRead file)
{
    // The form's count takes the file's lines once, however the search of the file ends.
    struct CountFlush {
        TGrepThread& self;
        ~CountFlush()
        {
            if (self.FFoundInFile)
                self.FOwnerForm.AddFoundCount(self.FFoundInFile);
            self.FFoundInFile = 0;
        }
    } flush{*this};
    if (file.Outcome == TGrepFileRead::roFailed)
        AddResult(fileName + u": " + String(GrepOpenFailedText));
    if (file.Outcome != TGrepFileRead::roText)
        return;
    String& text = file.Text;
    NormalizeLineBreaks(text, leCRLF);
    const int n = static_cast<int>(text.size());
    const char16_t* p = text.c_str();
    if (!SetSubject(p))
        return;
    // Every line of the file starts with its name and ends its number with the same marks.
    const int64_t nameWidth = AddWidths(FResults.Width(fileName.data(), fileName.size()), FResults.Width(u"(): ", 4));
    // The reporting cursor: each line is reported once, for its first match. cursorLine is the number
    // of the line that the unit at cursor belongs to.
    int cursor = 0, cursorLine = 1, lastStart = -1;
    try {
        for (;;) {
            if (Terminated())
                return;
            // Matches before the cursor are never reported, so the next search may begin there.
            const int from = std::max(lastStart + 1, cursor);
            // An empty match at the very start of the text counts ("^" finds the first line).
            const bool allowEmpty = lastStart < 0 || from > lastStart + 1;
            int start, length;
            if (!FindNext(p, n, from, allowEmpty, start, length)) {
                // The matches from here on are unknown: the results say so rather than end the file.
                if (SearchStopped() && from < n)
                    ReportStopped(fileName, static_cast<int>(CountLF(p, p + from)), p + from, p + n);
                return;
            }
            lastStart = start;
            if (start < cursor)
                continue;
            // Line number: LFs from the cursor up to and including the match's first unit, except an
            // LF that ends the text. The line begins after the last LF before `counted`, or before
            // the cursor when there is none from it on.
            const int counted = std::min(start, n - 2) + 1;
            if (counted > cursor)
                cursorLine += static_cast<int>(CountLF(p + cursor, p + counted));
            int lineStart = std::max(counted, cursor);
            while (lineStart > 0 && p[lineStart - 1] != u'\n')
                --lineStart;
            const int lineEnd = static_cast<int>(FindLF(p + lineStart, p + n) - p);
            // The line is written straight into the worker's results: no string of its own per line.
            const size_t resultStart = FResults.Size();
            FResults.Append(fileName);
            FResults.Append(u'(');
            int64_t width = AddWidths(nameWidth, AppendDecimal(FResults, cursorLine));
            FResults.Append(u"): ", 3);
            if (!FFileNamesOnly) {
                const auto lineLength = static_cast<size_t>(lineEnd - lineStart);
                FResults.Append(p + lineStart, lineLength);
                if (width >= 0)
                    width = AddWidths(width, FResults.Width(p + lineStart, lineLength));
            }
            // The cursor stands on the LF that ends the line: a match that begins on that LF belongs
            // to the next line. After the last line (no LF, or only the LF that ends the text) nothing
            // more is reported.
            cursor = lineEnd >= n - 1 ? n + 1 : lineEnd;
            ++FFoundInFile;
            ResultAppended(resultStart, width);
        }
    } catch (const std::exception&) {
        // A failure while searching ends this file only.
    }
}

void TGrepThread::Report(const String& fileName, const String& newText, TFileEncoding encoding)
{
    FReplacedFile = fileName;
    FReplacedText = newText;
    FReplacedEncoding = encoding;
    if (OnReplaced)
        Sync([this] {
            if (OnReplaced)
                OnReplaced(*this, FReplacedFile, FReplacedText, FReplacedEncoding);
        });
    FOwnerForm.IncFoundCount();
}

void TGrepThread::ReportUndecodable(const String& fileName)
{
    if (OnUndecodable)
        Sync([&] {
            if (OnUndecodable)
                OnUndecodable(*this, fileName);
        });
}

void TGrepThread::ReplaceInFile(const String& fileName, TGrepFileRead file)
{
    if (file.Outcome != TGrepFileRead::roText)
        return;
    String& text = file.Text;
    LineEndings lineEndings;
    lineEndings.Normalize(text);
    const int n = static_cast<int>(text.size());
    const char16_t* p = text.c_str();
    if (!SetSubject(p))
        return;
    const String replacement = FRegEx ? TOnigRegEx::ConvertReplaceText(FReplaceText) : FReplaceText;
    TStringBuffer out;
    int pos = 0, replaced = 0;
    try {
        for (;;) {
            if (Terminated())
                return; // nothing half-done reaches the UI thread
            int start, length;
            if (!FindNext(p, n, pos, replaced == 0, start, length)) {
                // Written now, the file would keep the rest of its matches: it is left whole.
                if (SearchStopped()) {
                    ReportStopped(fileName, static_cast<int>(CountLF(p, p + pos)), p + pos, p + n);
                    return;
                }
                break;
            }
            if (file.Undecodable) {
                ReportUndecodable(fileName);
                return;
            }
            const String with = FRegEx ? FRegexEngine->Expand(replacement) : replacement;
            lineEndings.Replace(p, pos, start, length, with);
            out.AppendChars(p + pos, start - pos);
            out.Append(with);
            pos = start + length;
            ++replaced;
        }
    } catch (const std::exception&) {
        return;
    }
    if (replaced == 0)
        return;
    out.AppendChars(p + pos, n - pos);
    Report(fileName, lineEndings.Apply(out.View(0, out.Length())), file.Encoding);
}

void TGrepThread::ReplaceInFileStrict(const String& fileName, TGrepFileRead file)
{
    if (file.Outcome != TGrepFileRead::roText)
        return;
    LineEndings lineEndings;
    lineEndings.Normalize(file.Text);
    // Later matches see the text as replaced: a match right after a replacement is found with the
    // replacement before it (a line start, a word boundary, a look-behind). The part not yet searched
    // is the file's own text, read where it lies; the units just before it are overwritten with the
    // last units of what has been replaced so far, so that the search reads the two as one text.
    // Moving the rest of the text at each replacement instead made a file of 200,000 matches take
    // minutes. Only the last ReplacedContext units are put there, more than a look-behind reads.
    constexpr int ReplacedContext = 256;
    String& work = file.Text;
    work.insert(0, static_cast<size_t>(ReplacedContext), u' ');
    const int end = static_cast<int>(work.size());
    int rest = ReplacedContext; // where the text not yet searched begins in work
    TStringBuffer out;
    const String replacement = FRegEx ? TOnigRegEx::ConvertReplaceText(FReplaceText) : FReplaceText;
    int replaced = 0;
    int lineFeedsBefore = 0; // of the file's own text before rest
    try {
        for (;;) {
            if (Terminated())
                return;
            const int context = std::min(ReplacedContext, out.Length());
            if (context > 0) {
                const StringView tail = out.View(out.Length() - context, context);
                std::copy(tail.begin(), tail.end(), work.begin() + (rest - context));
            }
            // The subject starts at the replaced units; the search starts after them.
            const char16_t* p = work.c_str() + (rest - context);
            const int n = end - (rest - context);
            if (!SetSubject(p))
                return;
            int start, length;
            if (!FindNext(p, n, context, replaced == 0, start, length)) {
                if (SearchStopped()) {
                    ReportStopped(fileName, lineFeedsBefore, p + context, p + n);
                    return;
                }
                break;
            }
            if (file.Undecodable) {
                ReportUndecodable(fileName);
                return;
            }
            const String with = FRegEx ? FRegexEngine->Expand(replacement) : replacement;
            lineEndings.Replace(p, context, start, length, with);
            lineFeedsBefore += static_cast<int>(CountLF(p + context, p + start + length));
            out.AppendChars(p + context, start - context);
            out.Append(with);
            rest += start + length - context;
            ++replaced;
        }
    } catch (const std::exception&) {
        return;
    }
    if (replaced == 0)
        return;
    out.AppendChars(work.c_str() + rest, end - rest);
    Report(fileName, lineEndings.Apply(out.View(0, out.Length())), file.Encoding);
}
