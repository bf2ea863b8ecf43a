// veskcfg: the built-in modes, keyword lists and themes as constant tables behind three exports.
// It needs no runtime at all: the Windows build links with no library and no start-up code.
#include "ConfigRecords.h"

#if defined(_WIN32)
#define VESKCFG_EXPORT extern "C" __declspec(dllexport)
#else
#define VESKCFG_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
#include "ModeTable.inc"
#include "KeywordTables.inc"
#include "ThemeTable.inc"

static_assert(sizeof(ModeRecs) / sizeof(ModeRecs[0]) == ConfigModeCount);
static_assert(sizeof(WordLists) / sizeof(WordLists[0]) == ConfigModeCount);
static_assert(sizeof(ThemeRecs) / sizeof(ThemeRecs[0]) == ConfigThemeCount);

constexpr bool InRange(int32_t index, int32_t count) noexcept { return index >= 1 && index <= count; }
} // namespace

VESKCFG_EXPORT const TModeRec* GetModeRec(int32_t index)
{
    return &ModeRecs[(InRange(index, ConfigModeCount) ? index : ConfigTextModeIndex) - 1];
}

VESKCFG_EXPORT const TWordRec* GetWordRec(int32_t index)
{
    return WordLists[(InRange(index, ConfigModeCount) ? index : ConfigTextModeIndex) - 1];
}

VESKCFG_EXPORT const TThemeRec* GetThemeRec(int32_t index)
{
    return &ThemeRecs[(InRange(index, ConfigThemeCount) ? index : ConfigClassicThemeIndex) - 1];
}

#if defined(_WIN32)
// The entry point the loader calls; there is nothing to set up or tear down.
extern "C" int __stdcall VeskCfgEntry(void*, unsigned long, void*) { return 1; }
#endif
