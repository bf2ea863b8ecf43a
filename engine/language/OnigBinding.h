// The behaviour shared by TOnigRegEx and TOnigmoRegEx over whichever library each one loads.
#pragma once

#include "CustomOnigRegEx.h"
#include "RegExPrefilter.h"
#include "engine/text/StringBuffer.h"

#include <string>
#include <vector>

class OnigLibrary;

class OnigBinding : public TCustomOnigRegEx {
public:
    ~OnigBinding() override;

    bool GetCompiled() const override { return FCompiled; }
    const String& GetPattern() const override { return FPattern; }
    bool GetIgnoreCase() const override { return FIgnoreCase; }
    int GetMatchLength() const override { return FMatchLength; }
    int GetMatchPos() const override { return FMatchPos; }
    void SetSubject(const char16_t* text) override;
    void Compile(const String& pattern, bool matchCase) override;
    bool Search(int start, int textEnd, int rangeEnd, bool forward, bool allowEmptyAtStart,
                const TRegExSearchOptions& options) override;
    bool GetStopped() const override { return FStopped; }
    String Expand(StringView templ) override;

protected:
    // The library is loaded at the first pattern or subject (a failed load is retried by the next
    // engine).
    explicit OnigBinding(OnigLibrary& library);

private:
    bool LibraryReady();
    // One call of the library under the thread's step limit; an error sets FStopped.
    bool SearchFrom(int start0, int textEnd, int limit, unsigned options);
    // False, with FStopped set, when the caller's Progress says stop.
    bool KeepGoing(int reached, int textEnd);
    // A backward search down to 0, a portion at a time.
    bool SearchBackward(int start0, int textEnd, unsigned options);
    // The leftmost match that begins in [start0, rangeEnd); it may run past rangeEnd.
    bool SearchForward(int start0, int textEnd, int rangeEnd, unsigned options);
    // SearchForward through the pattern's literals: the engine runs only from the start of each line
    // that holds one; limit is where the plain search would stop reading.
    bool SearchByLiterals(int start0, int textEnd, int rangeEnd, int limit, unsigned options);
    // The same for a pattern without literals whose matches begin with a unit of a few known ranges:
    // only the places that hold one are tried.
    bool SearchByFirstUnits(int start0, int textEnd, int rangeEnd, int limit, unsigned options);
    // Where the engine may stop for a candidate at p: one past the line feed that ends p's line, or
    // limit.
    int CandidateLimit(int p, int textEnd, int limit);
    // The leftmost match that begins in [cur, p] and before rangeEnd, tried with the library's match
    // at each place where one may begin; false with 'tried' false when these places cannot be told.
    bool MatchAtPlaces(int cur, int p, int textEnd, int rangeEnd, unsigned options, bool& tried);
    bool MatchAt(int at, int textEnd, unsigned options);
    void AppendGroup(int group);
    void AppendNamedGroup(StringView name);

    OnigLibrary& FLibrary;
    bool FLoadTried = false;
    TStringBuffer FBuffer; // Expand's result is built here
    bool FCompiled = false;
    bool FStopped = false;
    const std::function<bool(int, int)>* FProgress = nullptr; // the running Search's, not owned
    bool FRegionAllocated = false;
    String FPattern;
    bool FIgnoreCase = false;
    int FMatchLength = 0;
    int FMatchPos = 0;
    void* FHandle = nullptr; // regex_t*
    void* FRegion = nullptr; // OnigRegion*
    const char16_t* FSubject = nullptr; // not owned
    TRegExLiterals FLiterals; // every match holds one of its literals (none: search plainly)
    // The last line scanned for its end: [FLineFrom, FLineEnd) holds no line feed; FLineEnd is one
    // (FLineBreak) or where the scan stopped. Checked again before each use.
    const char16_t* FLineSubject = nullptr;
    int FLineFrom = 0, FLineEnd = 0;
    bool FLineBreak = false;
};
