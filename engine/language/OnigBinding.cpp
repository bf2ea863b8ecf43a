// Compile, search and replacement-template expansion over a loaded regular-expression library.
#include "OnigBinding.h"

#include "OnigLibrary.h"
#include "RegExEngine.h"

#include <algorithm>
#include <charconv>

namespace {
// Option bits, equal in both libraries.
constexpr unsigned ONIG_OPTION_IGNORECASE = 0x1;
constexpr unsigned ONIG_OPTION_NEGATE_SINGLE_LINE = 0x40;
constexpr unsigned ONIG_OPTION_CAPTURE_GROUP = 0x100;
constexpr unsigned ONIG_OPTION_NOTBOL = 0x200;
constexpr unsigned ONIG_OPTION_NOTEOL = 0x400;
constexpr int ONIG_NORMAL = 0;
} // namespace

OnigBinding::OnigBinding(OnigLibrary& library) : FLibrary(library) {}

bool OnigBinding::LibraryReady()
{
    // The library loads at the engine's first pattern, not with the engine: the program makes its
    // engine at start, and most starts search nothing. A failed load is tried once per engine.
    if (!FLoadTried) {
        FLoadTried = true;
        FLibrary.Load();
    }
    return FLibrary.Loaded();
}

OnigBinding::~OnigBinding()
{
    if (FLibrary.Loaded()) {
        if (FRegionAllocated)
            FLibrary.RegionFree(FRegion);
        if (FHandle)
            FLibrary.Free(FHandle);
    }
}

void OnigBinding::Compile(const String& pattern, bool matchCase)
{
    if (pattern.empty() || !LibraryReady())
        return;
    FPattern = pattern;
    FIgnoreCase = !matchCase;
    if (FHandle) {
        FLibrary.Free(FHandle);
        FHandle = nullptr;
    }
    unsigned options = ONIG_OPTION_NEGATE_SINGLE_LINE | ONIG_OPTION_CAPTURE_GROUP;
    if (FIgnoreCase)
        options |= ONIG_OPTION_IGNORECASE;
    void* handle = nullptr;
    const int result = FLibrary.New(&handle, pattern.data(), pattern.data() + pattern.size(), options);
    // On failure the library has freed what it allocated and left no handle to free.
    FHandle = result == ONIG_NORMAL ? handle : nullptr;
    FCompiled = result == ONIG_NORMAL;
}

void OnigBinding::SetSubject(const char16_t* text)
{
    if (!LibraryReady())
        return;
    if (FRegionAllocated)
        FLibrary.RegionFree(FRegion);
    FRegion = FLibrary.RegionNew();
    FRegionAllocated = FRegion != nullptr;
    FSubject = text;
}

bool OnigBinding::SearchFrom(int start0, int textEnd, int limit, unsigned options)
{
    // The library searches forward when limit lies after start0, else backward down to limit.
    const unsigned long steps = CurrentRegExStepLimit();
    const bool limited = steps != 0 && FLibrary.SetStepLimit(steps);
    const int64_t result = FLibrary.Search(FHandle, FSubject, FSubject + textEnd, FSubject + start0,
                                           FSubject + limit, FRegion, options);
    if (limited)
        (void)FLibrary.SetStepLimit(0);
    if (result < 0)
        return false;
    FMatchPos = static_cast<int>(FLibrary.Beg(FRegion, 0) / 2 + 1);
    FMatchLength = static_cast<int>(FLibrary.End(FRegion, 0) / 2 - FMatchPos + 1);
    return true;
}

bool OnigBinding::SearchForward(int start0, int textEnd, int rangeEnd, unsigned options)
{
    if (start0 >= rangeEnd)
        return false;
    // Searching forward, both libraries read a match no further than the limit of its start (and
    // Onigmo's string scan wants the whole match before it), so a match that begins before rangeEnd
    // but runs past it would be missed or cut short. The search may therefore start matches a
    // stretch past rangeEnd and read that far; a match found beyond rangeEnd does not count. The
    // stretch is bounded so that a range without a match never scans the rest of a large text.
    constexpr int ReadPastRange = 65536;
    const int limit = rangeEnd + std::min(textEnd - rangeEnd, ReadPastRange);
    return SearchFrom(start0, textEnd, limit, options) && FMatchPos - 1 < rangeEnd;
}

bool OnigBinding::Search(int start, int textEnd, int rangeEnd, bool forward, bool allowEmptyAtStart, bool notEol)
{
    if (!FCompiled || !FRegionAllocated || !FSubject)
        return false;
    unsigned options = notEol ? ONIG_OPTION_NOTEOL : 0;
    if (UseOnigOptions) {
        if (OnigOptionNotBOL)
            options |= ONIG_OPTION_NOTBOL;
        if (OnigOptionNotEOL)
            options |= ONIG_OPTION_NOTEOL;
    }
    if (!forward)
        return SearchFrom(start - 1, textEnd, 0, options);
    if (!SearchForward(start - 1, textEnd, rangeEnd, options))
        return false;
    // An empty match at the start point would stall a find-next loop: look once more, one unit on.
    if (!allowEmptyAtStart && FMatchLength == 0 && FMatchPos == start)
        return SearchForward(start, textEnd, rangeEnd, options);
    return true;
}

void OnigBinding::AppendGroup(int group)
{
    if (group >= FLibrary.NumRegs(FRegion))
        return; // a fresh region holds no groups until a search fills it
    const int64_t beg = FLibrary.Beg(FRegion, group);
    const int64_t end = FLibrary.End(FRegion, group);
    if (beg < 0 || end < beg)
        return;
    FBuffer.AppendChars(FSubject + beg / 2, static_cast<int32_t>((end - beg) / 2));
}

void OnigBinding::AppendNamedGroup(StringView name)
{
    const int numRegs = FLibrary.NumRegs(FRegion);
    // A name that reads as a number is a group number, negative ones counting from the end.
    size_t signLength = !name.empty() && (name[0] == u'-' || name[0] == u'+') ? 1 : 0;
    bool numeric = name.size() > signLength && name.size() - signLength <= 9;
    for (size_t i = signLength; numeric && i < name.size(); ++i)
        numeric = name[i] >= u'0' && name[i] <= u'9';
    if (numeric) {
        int n = 0;
        for (size_t i = signLength; i < name.size(); ++i)
            n = n * 10 + (name[i] - u'0');
        if (name[0] == u'-')
            n = -n;
        if (n < 0)
            n += numRegs;
        if (n >= 1) {
            if (n < numRegs)
                AppendGroup(n);
            return;
        }
    }
    if (!FHandle)
        return; // no compiled pattern (Expand without a successful search): no names to look up
    int* nums = nullptr;
    const int count = FLibrary.NameToGroupNumbers(FHandle, name.data(), name.data() + name.size(), &nums);
    if (count >= 1 && nums && nums[count - 1] < numRegs)
        AppendGroup(nums[count - 1]);
}

String OnigBinding::Expand(StringView templ)
{
    FBuffer.Clear();
    if (!FRegionAllocated || !FSubject)
        return String();
    const int numRegs = FLibrary.NumRegs(FRegion);
    const size_t n = templ.size();
    for (size_t i = 0; i < n;) {
        const char16_t c = templ[i];
        if (c == u'$' && i + 1 < n) {
            const char16_t d = templ[i + 1];
            if (d == u'$') {
                FBuffer.Append(u"$");
                i += 2;
                continue;
            }
            if (d == u'&') {
                AppendGroup(0);
                i += 2;
                continue;
            }
            if (d >= u'0' && d <= u'9') {
                int group = d - u'0';
                i += 2;
                if (i < n && templ[i] >= u'0' && templ[i] <= u'9')
                    group = group * 10 + (templ[i++] - u'0');
                if (group < numRegs)
                    AppendGroup(group);
                continue;
            }
        } else if (c == u'\\' && i + 2 < n && templ[i + 1] == u'k' && (templ[i + 2] == u'<' || templ[i + 2] == u'\'')) {
            const char16_t close = templ[i + 2] == u'<' ? u'>' : u'\'';
            const size_t nameStart = i + 3;
            size_t nameEnd = templ.find(close, nameStart);
            if (nameEnd == StringView::npos)
                nameEnd = n;
            AppendNamedGroup(templ.substr(nameStart, nameEnd - nameStart));
            i = nameEnd < n ? nameEnd + 1 : n;
            continue;
        }
        FBuffer.AppendChars(&templ[i], 1);
        ++i;
    }
    return FBuffer.GetText();
}
