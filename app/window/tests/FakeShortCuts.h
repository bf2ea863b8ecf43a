// A stand-in for the class library's shortcut texts in tests of the window-free core: the fixed key
// names, and a US layout's names for the few punctuation keys the actions use.
#pragma once

#include "app/window/ShortCutTexts.h"

#include <cctype>
#include <string>

namespace fake_shortcuts {

// Converts shortcut codes to text and back, with the key in the low byte and the modifiers as high
// bits. Both directions rely on KeyText, so a name added there is written and parsed alike.
// FakeShortCuts hands the pair out as one shared converter.
constexpr uint16_t Shift = 0x2000, Ctrl = 0x4000, Alt = 0x8000;

inline String KeyText(uint16_t key) {
    static const std::pair<uint16_t, const char*> names[] = {{0x08, "BkSp"}, {0x09, "Tab"}, {0x0D, "Enter"},
        {0x1B, "Esc"}, {0x20, "Space"}, {0x21, "PgUp"}, {0x22, "PgDn"}, {0x23, "End"}, {0x24, "Home"},
        {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"}, {0x2D, "Ins"}, {0x2E, "Del"},
        {0x6B, "Num +"}, {0x6D, "Num -"}, {0xBA, ";"}, {0xBD, "-"}, {0xDD, "]"}};
    for (auto [code, name] : names)
        if (code == key) return U(name);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char16_t>(key));
    // Key codes 0x70 to 0x87 give F1 to F24: 0x70 - 0x6F = 1. Any code left over yields an empty
    // text, which both converters take as no key.
    if (key >= 0x70 && key <= 0x87) return U(std::string("F").append(std::to_string(key - 0x6F)));
    return {};
}

inline String FakeToText(uint16_t shortCut) {
    String name = KeyText(shortCut & 0xFF);
    if (name.empty()) return {};
    String text;
    // The order is fixed, so 0x6041 becomes "Shift+Ctrl+A".
    if (shortCut & Shift) text += u"Shift+";
    if (shortCut & Ctrl) text += u"Ctrl+";
    if (shortCut & Alt) text += u"Alt+";
    return text + name;
}

inline std::string Upper(const String& s) {
    std::string out = StringToUtf8(s);
    // The unsigned char cast matters because toupper is undefined for negative values, which UTF-8
    // bytes can be.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

inline uint16_t FakeFromText(const String& text) {
    std::string rest = Upper(text);
    uint16_t modifiers = 0;
    // Rescans until no prefix matches, so modifiers parse in any order. A bare "Ctrl+" is not
    // stripped, matches no key and gives 0.
    for (bool found = true; found;) {
        found = false;
        for (auto [prefix, bit] : {std::pair{"SHIFT+", Shift}, std::pair{"CTRL+", Ctrl}, std::pair{"ALT+", Alt}}) {
            if (rest.starts_with(prefix) && rest.size() > std::string(prefix).size()) {
                rest.erase(0, std::string(prefix).size());
                modifiers |= bit;
                found = true;
            }
        }
    }
    for (uint16_t code = 0x08; code <= 0xFF; ++code)
        if (!KeyText(code).empty() && Upper(KeyText(code)) == rest) return static_cast<uint16_t>(modifiers | code);
    return 0;
}


} // namespace fake_shortcuts

inline const TShortCutConverter& FakeShortCuts() {
    static const TShortCutConverter converter{fake_shortcuts::FakeToText, fake_shortcuts::FakeFromText};
    return converter;
}
