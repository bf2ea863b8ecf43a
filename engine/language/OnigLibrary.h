// One loaded regular-expression library (onig.dll or onigmo.dll) and its entry points.
#pragma once

#include "base/DynamicLibrary.h"

#include <cstdint>

// The two libraries share one C interface except for the width of match positions: Oniguruma's
// onig_search and region offsets are int, Onigmo's are pointer-sized. Each library object declares
// its own types and hands positions out as int64_t.
class OnigLibrary {
public:
    OnigLibrary(String fileName, String fixedAboutText);
    virtual ~OnigLibrary() = default;
    OnigLibrary(const OnigLibrary&) = delete;
    OnigLibrary& operator=(const OnigLibrary&) = delete;

    // Loads the file from the library folder unless already loaded; a failed load is tried again at
    // the next call. Returns Loaded().
    bool Load();
    bool Loaded() const noexcept { return FLoaded; }
    // Tests and the program may point the library somewhere else; frees a loaded copy.
    void SetFolder(const String& folder);
    void UseDefaultFolder();
    const String& FileName() const noexcept { return FFileName; }
    // The library's copyright line made readable, or the fixed credit line when it is not loaded.
    String AboutText() const;

    // Thin calls; valid only while Loaded(). Texts are UTF-16LE, pointers address code units.
    virtual int New(void** reg, const char16_t* pattern, const char16_t* patternEnd, unsigned options) = 0;
    virtual void Free(void* reg) = 0;
    virtual void* RegionNew() = 0;
    virtual void RegionFree(void* region) = 0;
    // The byte offset of the match start, or a negative result (no match or an error).
    virtual int64_t Search(void* reg, const char16_t* str, const char16_t* end, const char16_t* start,
                           const char16_t* range, void* region, unsigned options) = 0;
    // The match at exactly `at` (the text read up to end): its length in bytes, or a negative result.
    // Only when CanMatch().
    virtual int64_t Match(void* reg, const char16_t* str, const char16_t* end, const char16_t* at, void* region,
                          unsigned options) = 0;
    virtual bool CanMatch() const = 0;
    virtual int NumRegs(const void* region) const = 0;
    // Byte offsets of group i; -1 when the group took no part in the match.
    virtual int64_t Beg(const void* region, int i) const = 0;
    virtual int64_t End(const void* region, int i) const = 0;
    // The number of groups of a name; nums receives the library's array of their numbers.
    virtual int NameToGroupNumbers(void* reg, const char16_t* name, const char16_t* nameEnd, int** nums) = 0;
    // The calling thread's limit on the work of each following Search or Match (0: none); a call that
    // passes it ends with an error. Our Onigmo build counts the steps of its matching loop; Oniguruma
    // counts the retries of the whole search (its retry limit in search, given with each call). False
    // when the library has no such limit.
    virtual bool SetStepLimit(unsigned long steps) = 0;

protected:
    virtual bool Bind() = 0;
    DynamicLibrary FLibrary;
    const void* FEncoding = nullptr;
    const void* FSyntax = nullptr;
    const char* (*FCopyright)() = nullptr;

private:
    String FFileName;
    String FFixedAboutText;
    String FFolder;
    bool FFolderSet = false;
    bool FLoaded = false;
};

// The process-wide libraries; they stay loaded until the process ends.
OnigLibrary& OnigurumaLibrary();
OnigLibrary& OnigmoLibrary();
