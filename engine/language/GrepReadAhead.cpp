// Reading a worker's files ahead of it, and how one file is read and decoded.
#include "GrepReadAhead.h"

#include "base/Exception.h"
#include "base/ThreadPriority.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/TextFileReader.h"

#include <limits>
#include <new>
#include <system_error>

namespace {

// At most this many files, and beyond the first this many units of text, wait for the worker.
constexpr size_t AheadFiles = 8;
constexpr size_t AheadUnits = size_t{4} << 20;

} // namespace

TGrepFileRead ReadGrepFile(const String& fileName, TFileEncoding encoding, bool checkDecoding,
                           const TGrepPrefilter& prefilter)
{
    TGrepFileRead file;
    file.Encoding = encoding;
    bool failed = false, nulFound = false, isText = true;
    try {
        TFileBytes bytes;
        ReadTextFileBytes(bytes, fileName, std::numeric_limits<int32_t>::max(), encoding == feNone, failed, isText);
        // A file with nothing to find stays an empty text.
        if (isText && !failed && !prefilter.RulesOut(bytes.View()))
            file.Text = DecodeTextFile(bytes, fileName, file.Encoding, false, nulFound, feNone,
                                       checkDecoding ? &file.Undecodable : nullptr);
    } catch (const Exception&) {
        failed = true;
    }
    file.Outcome = failed ? TGrepFileRead::roFailed : isText ? TGrepFileRead::roText : TGrepFileRead::roNotText;
    if (file.Outcome != TGrepFileRead::roText)
        file.Text.clear();
    return file;
}

TGrepReadAhead::TGrepReadAhead(const std::vector<String>& files, TFileEncoding encoding, bool checkDecoding,
                               TGrepPrefilter prefilter)
    : FFiles(files), FEncoding(encoding), FCheckDecoding(checkDecoding), FPrefilter(std::move(prefilter))
{
    if (FFiles.empty()) {
        FReaderEnded = true;
        return;
    }
    try {
        FReader = std::thread([this] {
            // Below normal, as the worker it reads for.
            (void)SetCurrentThreadBelowNormal();
            Run();
        });
    } catch (const std::system_error&) {
        FReaderEnded = true; // no thread to be had: Next reads each file itself
    }
}

TGrepReadAhead::~TGrepReadAhead()
{
    {
        std::lock_guard guard(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    if (FReader.joinable())
        FReader.join();
}

void TGrepReadAhead::Run()
{
    // Nothing may leave the thread; should the reader fail, Next reads the files it did not.
    try {
        ReadAll();
    } catch (...) {
    }
    {
        std::lock_guard guard(FLock);
        FReaderEnded = true;
    }
    FChanged.notify_all();
}

void TGrepReadAhead::ReadAll()
{
    for (const String& fileName : FFiles) {
        {
            std::unique_lock lock(FLock);
            FChanged.wait(lock, [&] {
                return FStop || FReady.empty() || (FReady.size() < AheadFiles && FReadyUnits < AheadUnits);
            });
            if (FStop)
                return;
        }
        // A file that cannot be had at all (no memory for its text) is one that failed to open.
        TGrepFileRead file;
        try {
            file = ReadGrepFile(fileName, FEncoding, FCheckDecoding, FPrefilter);
        } catch (const std::bad_alloc&) {
            file = TGrepFileRead();
        }
        // A file ruled out or empty gives the worker nothing to search: it is woken for a few of them at a
        // time, as each wake-up is a switch of threads (under Wine a dear one) that reading the next file
        // waits for. A text, a full queue or the end (Run) wakes it at once.
        bool wake;
        {
            std::lock_guard guard(FLock);
            FReadyUnits += file.Text.size();
            wake = !file.Text.empty() || FReady.size() + 1 >= AheadFiles / 2;
            FReady.push_back(std::move(file));
        }
        if (wake)
            FChanged.notify_all();
    }
}

TGrepFileRead TGrepReadAhead::Next()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return !FReady.empty() || FReaderEnded; });
    if (FReady.empty()) {
        lock.unlock();
        return FHandedOut < FFiles.size() ? ReadGrepFile(FFiles[FHandedOut++], FEncoding, FCheckDecoding, FPrefilter)
                                                : TGrepFileRead();
    }
    ++FHandedOut;
    TGrepFileRead file = std::move(FReady.front());
    FReady.pop_front();
    FReadyUnits -= file.Text.size();
    lock.unlock();
    FChanged.notify_all();
    return file;
}
