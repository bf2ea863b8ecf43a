// TGrepReadAhead: a find-in-files worker's files read and decoded, in list order, on a thread of
// their own a few files ahead of the worker.
#pragma once

#include "GrepPrefilter.h"

#include "engine/text/FileEncoding.h"

#include "base/SlimSync.h"
#include "base/String.h"

#include <deque>
#include <thread>
#include <vector>

// One file as the workers read it.
struct TGrepFileRead {
    enum TOutcome { roText, roNotText, roFailed };
    TOutcome Outcome = roFailed; // roNotText: skipped without a word; roFailed: reported as not opened
    String Text;                 // roText only
    TFileEncoding Encoding = feNone;
    // Asked for by a replace: the bytes did not decode cleanly in Encoding (see LoadTextFile), so the
    // text written back would not give them back.
    bool Undecodable = false;
};

// Reads a file in one open, sniffed when encoding is feNone (detection) and decoded. A text with a NUL
// comes back empty rather than with spaces for its NULs, so that a replace never writes a changed
// copy of such a file. A file that opens but cannot be read (a locked range, a device file) counts as
// one that failed to open. checkDecoding: tell whether the bytes decoded cleanly (a replace needs to
// know; a find does without the cost). A file whose bytes the prefilter rules out comes back as an
// empty text, neither detected nor decoded.
TGrepFileRead ReadGrepFile(const String& fileName, TFileEncoding encoding, bool checkDecoding = false,
                           const TGrepPrefilter& prefilter = TGrepPrefilter());

// Under Wine every open, first read and close of a file is a round trip to the one server process
// that all threads share; a worker that waited for each in turn left its processor idle meanwhile.
// The reader stays at most a few files and a few megabytes ahead, so a search over many large files
// holds little more than the file being searched.
class TGrepReadAhead {
public:
    // files must outlive the reader; checkDecoding and prefilter as ReadGrepFile's.
    TGrepReadAhead(const std::vector<String>& files, TFileEncoding encoding, bool checkDecoding = false,
                   TGrepPrefilter prefilter = TGrepPrefilter());
    // Stops the reader and waits for it (for the end of the read it is in).
    ~TGrepReadAhead();
    TGrepReadAhead(const TGrepReadAhead&) = delete;
    TGrepReadAhead& operator=(const TGrepReadAhead&) = delete;

    // The next file of the list, in order, once it is read (read here when the reader could not be had).
    // Must not be called more often than the list has files.
    TGrepFileRead Next();

private:
    void Run();
    void ReadAll();

    const std::vector<String>& FFiles;
    const TFileEncoding FEncoding;
    const bool FCheckDecoding;
    const TGrepPrefilter FPrefilter;
    TSlimMutex FLock;
    TSlimCondition FChanged;
    std::deque<TGrepFileRead> FReady;
    size_t FReadyUnits = 0;
    size_t FHandedOut = 0;     // files Next has given
    bool FReaderEnded = false; // the reader could not start, or gave up: Next reads on from FHandedOut
    bool FStop = false;
    std::thread FReader;
};
