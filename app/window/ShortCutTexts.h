// The keys of an action as one text (the value of its key in the section "Keyboard") and the
// keyboard map of a window: its actions with identifiers, grouped by category.
#pragma once

#include "app/options/ShortCutMap.h"
#include "base/String.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct TActionDef;

// The conversions between one shortcut value and its text (the class library's ShortCutToText and
// TextToShortCut), passed in so these rules work without a window.
struct TShortCutConverter {
    std::function<String(uint16_t shortCut)> ToText;
    std::function<uint16_t(const String& text)> FromText;
};

// A secondary shortcut as an action stores it: its text and its value, the chord prefix in the high
// 16 bits and the key in the low 16 bits.
struct TSecondaryShortCut {
    String Text;
    uint32_t Value = 0;
    friend bool operator==(const TSecondaryShortCut&, const TSecondaryShortCut&) = default;
};

// The keys of one action.
struct TActionKeys {
    uint16_t ChordShortCut = 0; // first key of a chord; 0 = ShortCut is a single key
    uint16_t ShortCut = 0;
    std::vector<TSecondaryShortCut> SecondaryShortCuts;
    friend bool operator==(const TActionKeys&, const TActionKeys&) = default;
};

// The value of a secondary shortcut's text: "first, second" (split at the first ", ") is a chord.
uint32_t SecondaryShortCutValue(const String& text, const TShortCutConverter& converter);
// "Ctrl+K, Ctrl+U".
String ChordText(uint16_t prefix, uint16_t key, const TShortCutConverter& converter);

// The items joined by commas; an item holding a space, a control character, a comma or a double
// quote is written between double quotes with its quotes doubled.
String JoinShortCutListText(const std::vector<String>& items);

// The primary key (as a chord when it has a prefix), then the secondary keys; empty when the
// primary key has no text, whatever secondary keys there are.
String GetShortCutsText(const TActionKeys& keys, const TShortCutConverter& converter);
// The keys a text gives: the first item is the primary key, the others the secondary keys. An item
// that names no key gives 0.
TActionKeys ParseShortCutsText(StringView text, const TShortCutConverter& converter);

// The keys an action has by default.
TActionKeys DefaultActionKeys(const TActionDef& action, const TShortCutConverter& converter);

// What the map needs of one action of a window.
struct TActionKeyInfo {
    String Name;
    String Category; // "File" ... or a dynamic category ("_Modes" ...)
    String Hint;
    int32_t HelpContext = 0;
    TActionKeys Keys;
};

// The actions with a command identifier, in list order, each under its category's group (dynamic
// categories under the group of their menu); the captions are the category titles.
TShortCutMap BuildShortCutMap(const std::vector<TActionKeyInfo>& actions, const TShortCutConverter& converter);
