// Loading onig.dll / onigmo.dll and binding their entry points with each library's own types.
#include "OnigLibrary.h"

#include "base/FileAccess.h"

#include <utility>

namespace {

// The part of OnigRegion (struct re_registers) that is read; both libraries start it this way.
template <typename TPos>
struct TRegion {
    int allocated;
    int num_regs;
    TPos* beg;
    TPos* end;
};

// Oniguruma: TPos = int; Onigmo: TPos = ptrdiff_t (OnigPosition).
template <typename TPos>
class TOnigLibraryOf final : public OnigLibrary {
public:
    using OnigLibrary::OnigLibrary;

    int New(void** reg, const char16_t* pattern, const char16_t* patternEnd, unsigned options) override
    {
        // OnigErrorInfo: an encoding and two pointers; filled by the library, never reported.
        void* errorInfo[3] = {};
        return FNew(reg, Bytes(pattern), Bytes(patternEnd), options, FEncoding, FSyntax, errorInfo);
    }
    void Free(void* reg) override { FFree(reg); }
    void* RegionNew() override { return FRegionNew(); }
    void RegionFree(void* region) override { FRegionFree(region, 1); }
    int64_t Search(void* reg, const char16_t* str, const char16_t* end, const char16_t* start,
                   const char16_t* range, void* region, unsigned options) override
    {
        TLimitParam param;
        MakeLimitParam(param, false);
        if (param)
            return FSearchWithParam(reg, Bytes(str), Bytes(end), Bytes(start), Bytes(range), region, options,
                                    param.Param);
        return FSearch(reg, Bytes(str), Bytes(end), Bytes(start), Bytes(range), region, options);
    }
    int64_t Match(void* reg, const char16_t* str, const char16_t* end, const char16_t* at, void* region,
                  unsigned options) override
    {
        TLimitParam param;
        MakeLimitParam(param, true);
        if (param)
            return FMatchWithParam(reg, Bytes(str), Bytes(end), Bytes(at), region, options, param.Param);
        return FMatch(reg, Bytes(str), Bytes(end), Bytes(at), region, options);
    }
    bool CanMatch() const override { return FMatch != nullptr; }
    int NumRegs(const void* region) const override { return static_cast<const TRegion<TPos>*>(region)->num_regs; }
    int64_t Beg(const void* region, int i) const override { return static_cast<const TRegion<TPos>*>(region)->beg[i]; }
    int64_t End(const void* region, int i) const override { return static_cast<const TRegion<TPos>*>(region)->end[i]; }
    int NameToGroupNumbers(void* reg, const char16_t* name, const char16_t* nameEnd, int** nums) override
    {
        return FNameToGroupNumbers(reg, Bytes(name), Bytes(nameEnd), nums);
    }
    bool SetStepLimit(unsigned long steps) override
    {
        if (FSetStepLimit) {
            FSetStepLimit(steps);
            return true;
        }
        if (!FSearchWithParam || !FNewMatchParam || !FFreeMatchParam || !FSetRetryLimitInSearch)
            return false;
        ThreadSteps() = steps;
        return true;
    }

protected:
    bool Bind() override
    {
        // Data symbols: the encoding object itself, and a variable that holds the syntax pointer.
        FEncoding = FLibrary.FindProc("OnigEncodingUTF_16LE");
        if (!FEncoding)
            FEncoding = FLibrary.FindProc("OnigEncodingUTF16_LE");
        auto syntax = static_cast<const void* const*>(FLibrary.FindProc("OnigDefaultSyntax"));
        FSyntax = syntax ? *syntax : nullptr;
        FNew = FLibrary.FindProcAs<decltype(FNew)>("onig_new");
        FFree = FLibrary.FindProcAs<decltype(FFree)>("onig_free");
        FSearch = FLibrary.FindProcAs<decltype(FSearch)>("onig_search");
        FMatch = FLibrary.FindProcAs<decltype(FMatch)>("onig_match"); // used when present
        FRegionNew = FLibrary.FindProcAs<decltype(FRegionNew)>("onig_region_new");
        FRegionFree = FLibrary.FindProcAs<decltype(FRegionFree)>("onig_region_free");
        FNameToGroupNumbers = FLibrary.FindProcAs<decltype(FNameToGroupNumbers)>("onig_name_to_group_numbers");
        FCopyright = FLibrary.FindProcAs<decltype(FCopyright)>("onig_copyright");
        // Only our Onigmo build has it. Oniguruma takes a retry limit with each search instead, through
        // a match parameter; a library with neither runs without a limit.
        FSetStepLimit = FLibrary.FindProcAs<decltype(FSetStepLimit)>("onig_set_match_step_limit");
        FSearchWithParam = FLibrary.FindProcAs<decltype(FSearchWithParam)>("onig_search_with_param");
        FMatchWithParam = FLibrary.FindProcAs<decltype(FMatchWithParam)>("onig_match_with_param");
        FNewMatchParam = FLibrary.FindProcAs<decltype(FNewMatchParam)>("onig_new_match_param");
        FFreeMatchParam = FLibrary.FindProcAs<decltype(FFreeMatchParam)>("onig_free_match_param");
        FSetRetryLimitInSearch = FLibrary.FindProcAs<decltype(FSetRetryLimitInSearch)>(
            "onig_set_retry_limit_in_search_of_match_param");
        if (!FMatch)
            FMatchWithParam = nullptr;
        return FEncoding && FSyntax && FNew && FFree && FSearch && FRegionNew && FRegionFree && FNameToGroupNumbers
               && FCopyright;
    }

private:
    static const unsigned char* Bytes(const char16_t* p) { return reinterpret_cast<const unsigned char*>(p); }

    // Oniguruma's limit of the calling thread (0: none).
    static unsigned long& ThreadSteps()
    {
        static thread_local unsigned long steps = 0;
        return steps;
    }
    // A match parameter that carries the calling thread's limit, for one call; none without a limit
    // (or without the library's support), and the plain call runs.
    struct TLimitParam {
        void* Param = nullptr;
        void (*Free)(void*) = nullptr;
        explicit operator bool() const noexcept { return Param != nullptr; }
        TLimitParam() = default;
        TLimitParam(const TLimitParam&) = delete;
        TLimitParam& operator=(const TLimitParam&) = delete;
        ~TLimitParam()
        {
            if (Param)
                Free(Param);
        }
    };
    void MakeLimitParam(TLimitParam& param, bool forMatch)
    {
        const unsigned long steps = ThreadSteps();
        if (FSetStepLimit || steps == 0 || !(forMatch ? FMatchWithParam != nullptr : FSearchWithParam != nullptr))
            return;
        param.Param = FNewMatchParam();
        param.Free = FFreeMatchParam;
        if (param.Param)
            FSetRetryLimitInSearch(param.Param, steps);
    }

    int (*FNew)(void**, const unsigned char*, const unsigned char*, unsigned, const void*, const void*, void*) = nullptr;
    void (*FFree)(void*) = nullptr;
    TPos (*FSearch)(void*, const unsigned char*, const unsigned char*, const unsigned char*, const unsigned char*,
                    void*, unsigned) = nullptr;
    TPos (*FMatch)(void*, const unsigned char*, const unsigned char*, const unsigned char*, void*, unsigned) = nullptr;
    void* (*FRegionNew)() = nullptr;
    void (*FRegionFree)(void*, int) = nullptr;
    int (*FNameToGroupNumbers)(void*, const unsigned char*, const unsigned char*, int**) = nullptr;
    void (*FSetStepLimit)(unsigned long) = nullptr;
    TPos (*FSearchWithParam)(void*, const unsigned char*, const unsigned char*, const unsigned char*,
                             const unsigned char*, void*, unsigned, void*) = nullptr;
    TPos (*FMatchWithParam)(void*, const unsigned char*, const unsigned char*, const unsigned char*, void*, unsigned,
                            void*) = nullptr;
    void* (*FNewMatchParam)() = nullptr;
    void (*FFreeMatchParam)(void*) = nullptr;
    int (*FSetRetryLimitInSearch)(void*, unsigned long) = nullptr;
};

String ReplaceIgnoreCase(String s, StringView what, StringView with)
{
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    String result;
    for (size_t i = 0; i < s.size();) {
        bool hit = i + what.size() <= s.size();
        for (size_t k = 0; hit && k < what.size(); ++k)
            hit = upper(s[i + k]) == upper(what[k]);
        if (hit) {
            result += with;
            i += what.size();
        } else {
            result += s[i++];
        }
    }
    return result;
}

} // namespace

OnigLibrary::OnigLibrary(String fileName, String fixedAboutText)
    : FFileName(std::move(fileName)), FFixedAboutText(std::move(fixedAboutText))
{
}

bool OnigLibrary::Load()
{
    if (FLoaded)
        return true;
    try {
#ifdef _WIN32
        const String folder = FFolderSet ? FFolder : ProgramFolder();
#else
        // Natively Debian's libonig comes from the system's library path; other files from beside
        // the program.
        const String folder = FFolderSet ? FFolder : FFileName.starts_with(u"libonig.") ? String() : ProgramFolder();
#endif
        FLibrary = DynamicLibrary(folder, FFileName);
    } catch (const EDLLLoadError&) {
        return false;
    }
    FLoaded = Bind();
    if (!FLoaded)
        FLibrary.Unload();
    return FLoaded;
}

void OnigLibrary::SetFolder(const String& folder)
{
    FLibrary.Unload();
    FLoaded = false;
    FFolder = folder;
    FFolderSet = true;
}

void OnigLibrary::UseDefaultFolder()
{
    FLibrary.Unload();
    FLoaded = false;
    FFolder.clear();
    FFolderSet = false;
}

String OnigLibrary::AboutText() const
{
    if (!FLoaded || !FCopyright)
        return FFixedAboutText;
    const char* text = FCopyright();
    String s = ReplaceIgnoreCase(Utf8ToString(text ? text : ""), u"(C)", u"\u00A9");
    return ReplaceIgnoreCase(std::move(s), u" :", u":");
}

// The library objects are never destroyed: engines live in program-wide objects (the mode lists'
// words, the plug-ins' engines, the markers) that may have been made before the library object and
// are then destroyed after it at exit; their destructors still free their patterns through it. The
// system unloads the files with the process.
OnigLibrary& OnigurumaLibrary()
{
#ifdef _WIN32
    static auto* library = new TOnigLibraryOf<int>(u"onig.dll", U("Oniguruma: Copyright © 2002-2022 K.Kosako"));
#else
    static auto* library = new TOnigLibraryOf<int>(u"libonig.so.5", U("Oniguruma: Copyright © 2002-2022 K.Kosako"));
#endif
    return *library;
}

OnigLibrary& OnigmoLibrary()
{
#ifdef _WIN32
    static auto* library =
        new TOnigLibraryOf<std::ptrdiff_t>(u"onigmo.dll", U("Onigmo: Copyright © 2002-2018 K.Kosako, K.Takata"));
#else
    static auto* library =
        new TOnigLibraryOf<std::ptrdiff_t>(u"libonigmo.so", U("Onigmo: Copyright © 2002-2018 K.Kosako, K.Takata"));
#endif
    return *library;
}
