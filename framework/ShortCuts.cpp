// Shortcut texts: fixed names for the keys a user meets in menus, the keyboard layout's for the rest.
#include "ShortCuts.h"
#include "KeyState.h"

#include "base/TextServices.h"

#include <array>

namespace {

const char16_t* FixedKeyName(WORD key)
{
    switch (key) {
    case 0x08: return u"BkSp";
    case 0x09: return u"Tab";
    case 0x0D: return u"Enter";
    case 0x1B: return u"Esc";
    case 0x20: return u"Space";
    case 0x21: return u"PgUp";
    case 0x22: return u"PgDn";
    case 0x23: return u"End";
    case 0x24: return u"Home";
    case 0x25: return u"Left";
    case 0x26: return u"Up";
    case 0x27: return u"Right";
    case 0x28: return u"Down";
    case 0x2D: return u"Ins";
    case 0x2E: return u"Del";
    case 0x6A: return u"Num *";
    case 0x6B: return u"Num +";
    case 0x6D: return u"Num -";
    case 0x6E: return u"Num .";
    case 0x6F: return u"Num /";
    default: break;
    }
    static const char16_t* const browser[] = {
        u"BrowserBack",    u"BrowserForward", u"BrowserRefresh", u"BrowserStop",       u"BrowserSearch",
        u"BrowserFavorites", u"BrowserHome",  u"VolumeMute",     u"VolumeDown",        u"VolumeUp",
        u"MediaNextTrack", u"MediaPrevTrack", u"MediaStop",      u"MediaPlayPause",    u"LaunchMail",
        u"LaunchMediaSelect", u"LaunchApp1",  u"LaunchApp2"};
    if (key >= 0xA6 && key <= 0xB7)
        return browser[key - 0xA6];
    return nullptr;
}

String SystemKeyName(WORD key)
{
    const UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    if (!scan)
        return {};
    wchar_t name[64] = {};
    const int length = ::GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 64);
    return length > 0 ? FromWStr(name, static_cast<size_t>(length)) : String();
}

HKL ThreadKeyboardLayout() { return ::GetKeyboardLayout(0); }

TLayoutKeyNames LayoutKeyNames{ThreadKeyboardLayout, SystemKeyName};
// Counts the changes of source, so that no name of an earlier one is kept.
unsigned LayoutKeyNamesSource = 0;

// A key's name before any cache: the fixed ones, then the layout's.
String NamedKey(WORD key)
{
    if (const char16_t* fixed = FixedKeyName(key))
        return fixed;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return String(1, static_cast<char16_t>(key));
    if (key >= 0x60 && key <= 0x69)
        return u"Num " + String(1, static_cast<char16_t>(u'0' + (key - 0x60)));
    if (key >= 0x70 && key <= 0x87) {
        const int n = key - 0x70 + 1;
        String text = u"F";
        if (n >= 10)
            text += static_cast<char16_t>(u'0' + n / 10);
        text += static_cast<char16_t>(u'0' + n % 10);
        return text;
    }
    if (key == 0x0C || key == 0)
        return {};
    // Everything else: what the keyboard layout calls the key's scan code.
    return LayoutKeyNames.Name(key);
}

// The names of one thread under one keyboard layout. Reading a shortcut text compares it with the
// name of every key, and each name the layout gives costs two calls into the system: the window's
// actions read hundreds of such texts as they are made.
struct TKeyNameCache {
    unsigned Source = 0;
    HKL Layout = nullptr;
    std::array<bool, 256> Known{};
    std::array<String, 256> Names;

    // The name of a key of 0 to 255.
    const String& Name(WORD key)
    {
        const size_t index = key & 0xFF;
        if (!Known[index]) {
            Names[index] = NamedKey(key);
            Known[index] = true;
        }
        return Names[index];
    }
};

// The thread's names, for the keyboard layout in use now: a switch makes them all ask again.
TKeyNameCache& KeyNames()
{
    thread_local TKeyNameCache cache;
    if (const HKL layout = LayoutKeyNames.Layout(); layout != cache.Layout || cache.Source != LayoutKeyNamesSource) {
        cache.Layout = layout;
        cache.Source = LayoutKeyNamesSource;
        cache.Known.fill(false);
    }
    return cache;
}

} // namespace

void SetLayoutKeyNames(const TLayoutKeyNames& source)
{
    LayoutKeyNames = source.Layout && source.Name ? source : TLayoutKeyNames{ThreadKeyboardLayout, SystemKeyName};
    ++LayoutKeyNamesSource;
}

String KeyName(WORD key) { return key > 0xFF ? String() : KeyNames().Name(key); }

String ShortCutToText(TShortCut shortCut)
{
    const String& name = KeyNames().Name(static_cast<WORD>(shortCut & 0xFF));
    if (name.empty())
        return {};
    String text;
    if (shortCut & scShift)
        text += u"Shift+";
    if (shortCut & scCtrl)
        text += u"Ctrl+";
    if (shortCut & scAlt)
        text += u"Alt+";
    return text + name;
}

TShortCut TextToShortCut(const String& text)
{
    StringView rest = text;
    TShortCut modifiers = 0;
    for (bool found = true; found;) {
        found = false;
        for (auto [prefix, bit] : {std::pair{StringView(u"Shift+"), scShift}, std::pair{StringView(u"Ctrl+"), scCtrl},
                                   std::pair{StringView(u"Alt+"), scAlt}})
            // "Num +" ends in a plus, so a prefix is taken only while a key name follows it.
            if (rest.size() > prefix.size() && SameText(rest.substr(0, prefix.size()), prefix)) {
                modifiers |= bit;
                rest.remove_prefix(prefix.size());
                found = true;
            }
    }
    if (rest.empty())
        return 0;
    TKeyNameCache& names = KeyNames();
    for (WORD key = 0x08; key <= 0xFF; ++key)
        if (const String& name = names.Name(key); !name.empty() && SameText(name, rest))
            return static_cast<TShortCut>(key | modifiers);
    return 0;
}

TShortCut ShortCutFromKeyState(WORD key) noexcept
{
    TShortCut shortCut = ShortCut(key);
    if (KeyIsDown(VK_SHIFT))
        shortCut |= scShift;
    if (KeyIsDown(VK_CONTROL))
        shortCut |= scCtrl;
    if (KeyIsDown(VK_MENU))
        shortCut |= scAlt;
    return shortCut;
}

TShortCut ShortCutFromMessage(const MSG& msg) noexcept
{
    TShortCut shortCut = ShortCut(static_cast<WORD>(msg.wParam));
    if (KeyIsDown(VK_SHIFT))
        shortCut |= scShift;
    if (KeyIsDown(VK_CONTROL))
        shortCut |= scCtrl;
    // Alt is bit 29 of the key data (the context code).
    if (msg.lParam & (1 << 29))
        shortCut |= scAlt;
    return shortCut;
}
