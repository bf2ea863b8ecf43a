// The dark-mode layer with injected entry points: version gates, app modes, title bars, counting,
// high contrast and the colour-scheme broadcast.
#include "FakeSystemApi.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/DarkModeLack.h"

#include <gtest/gtest.h>

using Calls = std::vector<std::string>;

namespace {

// An arbitrary non-null value with no window behind it, so it suits calls that end in the injected
// entry points and not real window functions.
HWND const SomeWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));

} // namespace

// The gate looks at the major version as well as the build: {6, 17763} has a high enough build and
// is still refused. The refusal comes before the library is touched, so InitDarkMode neither loads
// nor counts here, unlike an InitDarkMode whose load fails, which does count.
TEST(DarkMode, SystemsBeforeBuild17763LoadNothing)
{
    for (TSystemVersion version : {TSystemVersion{10, 17762}, TSystemVersion{6, 9600}, TSystemVersion{6, 17763}}) {
        FakeSystemApi api;
        api.FakeVersion = version;
        EXPECT_FALSE(IsDarkModeSupported()) << version.Major << "." << version.Build;
        EXPECT_FALSE(InitDarkMode());
        EXPECT_EQ(api.Loads, 0);
        EXPECT_EQ(DarkModeRefCount(), 0);
        EXPECT_FALSE(DarkModeAvailable());
    }
}

TEST(DarkMode, AppModeSwitchesFollowTheBuild)
{
    // The entry at ordinal 135 allows dark mode for the process below 18362 and takes an app mode
    // from 18362 on; switching back to light refreshes the colour policy first.
    struct Case {
        // Name is streamed into the failure messages, since the cases share the same assertions.
        const char* Name;
        int Build;
        void (*Switch)(bool);
        bool On;
        // The expected log without the final "132". "135a" is ordinal 135 called with a flag,
        // where true is logged as -1; "135m" is the same ordinal called with a mode: 0 after
        // disallowing, 1 allow, 2 force dark, 3 force light. With the flag form, allowing and
        // forcing give the same calls.
        Calls Expected;
    } cases[] = {
        {"allow, 17763", 17763, AllowAppDarkMode, true, {"135a(-1)", "104"}},
        {"disallow, 17763", 17763, AllowAppDarkMode, false, {"104", "135a(0)", "104"}},
        {"force, 17763", 17763, ForceAppDarkMode, true, {"135a(-1)", "104"}},
        {"unforce, 17763", 17763, ForceAppDarkMode, false, {"104", "135a(0)", "104"}},
        {"allow, 18362", 18362, AllowAppDarkMode, true, {"135m(1)", "104"}},
        {"disallow, 18362", 18362, AllowAppDarkMode, false, {"104", "135m(0)", "104"}},
        {"force, 18362", 18362, ForceAppDarkMode, true, {"135m(2)", "104"}},
        {"unforce is force light, 18362", 18362, ForceAppDarkMode, false, {"104", "135m(3)", "104"}},
    };
    // A new fake for each case keeps the app mode set by one case from reaching the next.
    for (const Case& c : cases) {
        FakeSystemApi api;
        api.FakeVersion = {10, c.Build};
        ASSERT_TRUE(InitDarkMode()) << c.Name;
        ASSERT_TRUE(DarkModeAvailable()) << c.Name;
        // Drops whatever InitDarkMode logged, so that the comparison covers the switch alone.
        FakeSystemApi::Calls.clear();
        c.Switch(c.On);
        // UpdateDarkModeState then asks ordinal 132.
        Calls expected = c.Expected;
        expected.push_back("132");
        EXPECT_EQ(FakeSystemApi::Calls, expected) << c.Name;
    }
}

// The two blocks differ in HighContrast alone: the system answers dark in both, so a false result
// in the second can come from nothing else.
TEST(DarkMode, ForcingDarkMakesDarkModeActiveUnlessHighContrastIsOn)
{
    {
        FakeSystemApi api;
        ASSERT_TRUE(InitDarkMode());
        // This must be set before the switch, because ForceAppDarkMode ends by asking ordinal 132
        // and the layer works from that answer.
        FakeSystemApi::SystemDark = true; // the system answers dark once the app mode forces it
        ForceAppDarkMode(true);
        EXPECT_TRUE(DarkModePreferred());
        EXPECT_TRUE(DarkModeActive());
        EXPECT_TRUE(ThemeServicesDark());
    }
    // The layer's state is global and outlives the block, so this is checked after the fake is
    // destroyed; a leftover dark state would leak into later tests.
    EXPECT_FALSE(DarkModeActive()) << "the fake's end resets the layer";
    {
        FakeSystemApi api;
        api.HighContrast = true;
        ASSERT_TRUE(InitDarkMode());
        FakeSystemApi::SystemDark = true;
        ForceAppDarkMode(true);
        EXPECT_FALSE(DarkModePreferred());
        EXPECT_FALSE(DarkModeActive());
        EXPECT_FALSE(ThemeServicesDark());
    }
}

// Follows the count through 1, 2, 1 and 0: the library is loaded on the first step up and freed on
// the last step down, with nothing but counting in between.
TEST(DarkMode, TwoInitsAndOneFinaliseKeepTheLibrary)
{
    FakeSystemApi api;
    EXPECT_TRUE(InitDarkMode());
    EXPECT_TRUE(InitDarkMode());
    EXPECT_EQ(api.Loads, 1);
    FinalizeDarkMode();
    EXPECT_EQ(api.Frees, 0);
    EXPECT_TRUE(DarkModeAvailable());
    FinalizeDarkMode();
    EXPECT_EQ(api.Frees, 1);
    EXPECT_FALSE(DarkModeAvailable());
    // Every slot is cleared: nothing reaches the freed module.
    FakeSystemApi::Calls.clear();
    // On a loaded layer these three calls would log 133, then 135 with 104 and 132, then 106, so
    // an empty log shows that those slots were cleared.
    SetWindowDarkModeAllowed(SomeWindow, true);
    ForceAppDarkMode(true);
    EXPECT_FALSE(IsColorSchemeChangeMessage(nullptr));
    EXPECT_TRUE(FakeSystemApi::Calls.empty());
    // A further finalise does not go below zero, and a failed load still counts.
    FinalizeDarkMode();
    // Without the floor at zero the count would be -1 here, and the InitDarkMode below would bring
    // it to 0 instead of 1.
    EXPECT_EQ(DarkModeRefCount(), 0);
    api.UxThemeLoads = false;
    // A false result with a count of 1 means that the caller still owes a FinalizeDarkMode after a
    // failed load.
    EXPECT_FALSE(InitDarkMode());
    EXPECT_EQ(DarkModeRefCount(), 1);
}

TEST(DarkMode, OrdinalsAreUsedOnlyWhenAllOfThemResolve)
{
    // Wine's uxtheme has functions at 104 and 106 that are something else, and nothing at 132-137:
    // a build number of 18362 must not lead to calling them.
    FakeSystemApi api;
    api.FakeVersion = {10, 18362};
    api.Ordinals = {104, 106};
    // True says that the library was loaded, not that dark mode can be used; DarkModeAvailable
    // answers the second question.
    EXPECT_TRUE(InitDarkMode());
    EXPECT_FALSE(DarkModeAvailable());
    FakeSystemApi::Calls.clear();
    // The text comparison needs no entry point, so the answer is still true, while 104 and 106
    // stay uncalled although both resolve.
    EXPECT_TRUE(IsColorSchemeChangeMessage(L"ImmersiveColorSet"));
    ForceAppDarkMode(true);
    SetWindowDarkModeAllowed(SomeWindow, true);
    // The streamed message is evaluated on failure alone, so front() is never reached on an empty
    // log.
    EXPECT_TRUE(FakeSystemApi::Calls.empty()) << FakeSystemApi::Calls.front();
    EXPECT_FALSE(DarkModeActive());
    // Ordinal 106 alone missing is tolerated.
    ResetDarkMode();
    // The reset comes first because an InitDarkMode on a loaded layer just counts up; the new set
    // of ordinals would not be looked at.
    api.Ordinals = {104, 132, 133, 135, 137};
    EXPECT_TRUE(InitDarkMode());
    EXPECT_TRUE(DarkModeAvailable());
}

// The revision matters at build 17763 alone: an unknown revision (-1) is below 720 and selects the
// property there, while 18362 with the same -1 goes to the composition attribute. The DWM
// attribute is the fallback when that function is absent.
TEST(DarkMode, TitleBarMethodFollowsBuildAndRevision)
{
    struct Case {
        const char* Name;
        int Build;
        // The revision within the build; -1 stands for a system that reports none.
        int Ubr;
        bool CompositionAttribute;
        const char* Expected; // "property", "swca" or "dwm"
    } cases[] = {
        {"17763.719 uses the window property", 17763, 719, true, "property"},
        {"17763 without a revision uses the window property", 17763, -1, true, "property"},
        {"17763.720 uses composition attribute 26", 17763, 720, true, "swca"},
        {"18362 never uses the property", 18362, -1, true, "swca"},
        {"without SetWindowCompositionAttribute: DWM attribute 19", 18362, 100, false, "dwm"},
    };
    for (const Case& c : cases) {
        FakeSystemApi api;
        api.FakeVersion = {10, c.Build};
        api.Ubr = c.Ubr;
        api.HasCompositionAttribute = c.CompositionAttribute;
        ASSERT_TRUE(InitDarkMode());
        EXPECT_EQ(UpdateBuildRevision(), c.Ubr);
        FakeSystemApi::SystemDark = true;
        // The switch makes the layer read the dark answer set above; otherwise the title bar would
        // be refreshed from the earlier state.
        AllowAppDarkMode(true);
        FakeSystemApi::Calls.clear();
        RefreshTitleBarThemeColor(SomeWindow);
        const std::string expected = c.Expected;
        if (expected == "property") {
            ASSERT_EQ(api.Properties.size(), 1u) << c.Name;
            EXPECT_EQ(api.Properties[0].first, L"UseImmersiveDarkModeColors");
            // The window property carries 1 for dark, whereas the other two methods carry -1.
            EXPECT_EQ(api.Properties[0].second, 1);
            EXPECT_EQ(FakeSystemApi::Calls, Calls{"137"}) << c.Name;
        } else if (expected == "swca") {
            EXPECT_TRUE(api.Properties.empty()) << c.Name;
            EXPECT_EQ(FakeSystemApi::Calls, (Calls{"137", "swca(26,-1)"})) << c.Name;
        } else {
            EXPECT_TRUE(api.Properties.empty()) << c.Name;
            ASSERT_EQ(api.DwmAttributes.size(), 1u) << c.Name;
            EXPECT_EQ(api.DwmAttributes[0], (std::pair<DWORD, int>{19, -1}));
        }
    }
}

// Turns off one condition at a time. In both halves the attribute is still written, with 0, so a
// title bar that was dark before is set back to light rather than left alone.
TEST(DarkMode, TitleBarIsLightWhenTheWindowIsNotAllowedOrTheSystemIsLight)
{
    FakeSystemApi api;
    ASSERT_TRUE(InitDarkMode());
    FakeSystemApi::SystemDark = true;
    AllowAppDarkMode(true);
    FakeSystemApi::WindowAllowed = false;
    FakeSystemApi::Calls.clear();
    RefreshTitleBarThemeColor(SomeWindow);
    EXPECT_EQ(FakeSystemApi::Calls, (Calls{"137", "swca(26,0)"}));
    FakeSystemApi::WindowAllowed = true;
    FakeSystemApi::SystemDark = false;
    // RefreshTitleBarThemeColor asks ordinal 137 but not 132, as the logs show, so it relies on
    // the stored system state. Without this update it would still see the dark answer.
    UpdateDarkModeState();
    FakeSystemApi::Calls.clear();
    RefreshTitleBarThemeColor(SomeWindow);
    EXPECT_EQ(FakeSystemApi::Calls, (Calls{"137", "swca(26,0)"}));
}

// Ordinal 106 is called for every text, null included, while 104 comes before it on a match alone.
// The last case shows that the whole text is compared and not just its beginning.
TEST(DarkMode, ColorSchemeBroadcastIsImmersiveColorSetInAnyCase)
{
    FakeSystemApi api;
    ASSERT_TRUE(InitDarkMode());
    struct Case {
        const wchar_t* Text;
        bool Result;
        Calls Expected;
    } cases[] = {
        {L"ImmersiveColorSet", true, {"104", "106(1)"}},
        {L"immersivecolorset", true, {"104", "106(1)"}},
        {nullptr, false, {"106(1)"}},
        {L"Policy", false, {"106(1)"}},
        {L"ImmersiveColorSetX", false, {"106(1)"}},
    };
    for (const Case& c : cases) {
        FakeSystemApi::Calls.clear();
        EXPECT_EQ(IsColorSchemeChangeMessage(c.Text), c.Result) << (c.Text ? "text" : "null");
        EXPECT_EQ(FakeSystemApi::Calls, c.Expected);
    }
}

// The first call is made before InitDarkMode, when the slot for ordinal 133 is still empty, and
// must be dropped silently.
TEST(DarkMode, WindowsAreAllowedOnlyWhileAvailable)
{
    FakeSystemApi api;
    SetWindowDarkModeAllowed(SomeWindow, true);
    EXPECT_TRUE(FakeSystemApi::Calls.empty());
    ASSERT_TRUE(InitDarkMode());
    FakeSystemApi::Calls.clear();
    SetWindowDarkModeAllowed(SomeWindow, true);
    SetWindowDarkModeAllowed(SomeWindow, false);
    EXPECT_EQ(FakeSystemApi::Calls, (Calls{"133(-1)", "133(0)"}));
}

// The version changes under the same fake without any InitDarkMode, so the answer must be worked
// out at each call and not remembered from the first.
TEST(DarkMode, MicaNeedsBuild22621)
{
    FakeSystemApi api;
    api.FakeVersion = {10, 22620};
    EXPECT_FALSE(IsMicaSupported());
    api.FakeVersion = {10, 22621};
    EXPECT_TRUE(IsMicaSupported());
}

TEST(DarkMode, WhatKeepsTheDarkThemeFromTheSystemIsToldWithoutChangingTheLayer)
{
    struct Case {
        const char* Name;
        TSystemVersion Version;
        // The old systems are given a full set of ordinals, so OldSystem can only come from the
        // version, which therefore takes precedence over the entry points.
        std::set<WORD> Ordinals;
        bool Loads;
        TDarkModeLack Expected;
    } cases[] = {
        {"Windows 10 1903 with the entry points", {10, 18362}, {104, 106, 132, 133, 135, 137}, true, TDarkModeLack::None},
        {"Windows 7", {6, 7601}, {104, 106, 132, 133, 135, 137}, true, TDarkModeLack::OldSystem},
        {"build 17762", {10, 17762}, {104, 106, 132, 133, 135, 137}, true, TDarkModeLack::OldSystem},
        {"Wine: a Windows 10 without the ordinals", {10, 18362}, {104, 106}, true, TDarkModeLack::NoEntryPoints},
        {"no uxtheme.dll", {10, 19045}, {}, false, TDarkModeLack::NoEntryPoints},
    };
    for (const Case& c : cases) {
        FakeSystemApi api;
        api.FakeVersion = c.Version;
        api.Ordinals = c.Ordinals;
        api.UxThemeLoads = c.Loads;
        EXPECT_EQ(DarkModeLack(), c.Expected) << c.Name;
        // The question leaves the layer unloaded: the light setting never initialises it.
        EXPECT_EQ(DarkModeRefCount(), 0) << c.Name;
        // The two are compared with each other rather than with 0: the question may load the
        // library to look for the ordinals, provided it frees it again.
        EXPECT_EQ(api.Loads, api.Frees) << c.Name;
        EXPECT_FALSE(DarkModeAvailable()) << c.Name;
    }
    // Once the program loaded the layer, the answer comes from it and the count stays.
    FakeSystemApi api;
    api.FakeVersion = {10, 18362};
    ASSERT_TRUE(InitDarkMode());
    EXPECT_EQ(DarkModeLack(), TDarkModeLack::None);
    // The count is still the 1 from InitDarkMode, so the single FinalizeDarkMode below balances
    // it.
    EXPECT_EQ(DarkModeRefCount(), 1);
    EXPECT_TRUE(DarkModeAvailable());
    FinalizeDarkMode();
}
