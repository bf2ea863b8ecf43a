// Shortcut list texts of actions and the keyboard map of a window.
#include "app/window/ShortCutTexts.h"

#include "base/QuotedList.h"

#include "app/window/ActionTable.h"

namespace {

// Converts an action's keys between shortcut values and one comma-separated text, and sorts a
// window's actions into the groups of its keyboard map. GetShortCutsText builds the items and
// JoinShortCutListText quotes them; ParseShortCutsText takes the opposite way through
// SplitQuotedList. A chord contains this separator and therefore a comma, so it is written in
// quotes, as in "Ctrl+K, Ctrl+U",F3. Key names come from the converter passed in, whose two
// functions must both be set.
constexpr StringView ChordSeparator = u", ";

// An empty item needs no quotes and simply leaves nothing between its commas.
bool NeedsQuotes(StringView item) {
    for (char16_t c : item)
        if (c <= u' ' || c == u',' || c == u'"') return true;
    return false;
}

} // namespace

uint32_t SecondaryShortCutValue(const String& text, const TShortCutConverter& converter) {
    size_t split = text.find(ChordSeparator);
    if (split == String::npos) return converter.FromText(text);
    uint32_t prefix = converter.FromText(text.substr(0, split));
    uint32_t key = converter.FromText(text.substr(split + ChordSeparator.size()));
    // With 0x404B for Ctrl+K and 0x4055 for Ctrl+U the result is 0x404B4055. A single key,
    // returned above, leaves the high half 0.
    return (prefix << 16) | key;
}

String ChordText(uint16_t prefix, uint16_t key, const TShortCutConverter& converter) {
    return converter.ToText(prefix) + String(ChordSeparator) + converter.ToText(key);
}

String JoinShortCutListText(const std::vector<String>& items) {
    String text;
    for (size_t n = 0; n < items.size(); ++n) {
        if (n > 0) text += u',';
        const String& item = items[n];
        if (!NeedsQuotes(item)) {
            text += item;
            continue;
        }
        text += u'"';
        // The item a"b is written as "a""b".
        for (char16_t c : item) {
            text += c;
            if (c == u'"') text += u'"';
        }
        text += u'"';
    }
    return text;
}

String GetShortCutsText(const TActionKeys& keys, const TShortCutConverter& converter) {
    String primary = converter.ToText(keys.ShortCut);
    // The first item is read back as the primary key, so secondary keys written alone would be
    // promoted at the next parse.
    if (primary.empty()) return {};
    std::vector<String> items;
    items.push_back(keys.ChordShortCut != 0 ? ChordText(keys.ChordShortCut, keys.ShortCut, converter) : primary);
    for (const TSecondaryShortCut& secondary : keys.SecondaryShortCuts) {
        // The stored text decides whether this is a chord; the value only supplies the two halves.
        if (secondary.Text.find(ChordSeparator) != String::npos)
            items.push_back(ChordText(static_cast<uint16_t>(secondary.Value >> 16),
                                      static_cast<uint16_t>(secondary.Value & 0xFFFF), converter));
        else
            items.push_back(converter.ToText(static_cast<uint16_t>(secondary.Value & 0xFFFF)));
    }
    return JoinShortCutListText(items);
}

TActionKeys ParseShortCutsText(StringView text, const TShortCutConverter& converter) {
    TActionKeys keys;
    std::vector<String> items = SplitQuotedList(text, u',');
    if (items.empty()) return keys;
    const String& first = items.front();
    size_t split = first.find(ChordSeparator);
    if (split != String::npos) {
        keys.ChordShortCut = converter.FromText(first.substr(0, split));
        keys.ShortCut = converter.FromText(first.substr(split + ChordSeparator.size()));
    } else {
        keys.ShortCut = converter.FromText(first);
    }
    // Each secondary key keeps its text as read, even when its value comes out as 0.
    for (size_t n = 1; n < items.size(); ++n)
        keys.SecondaryShortCuts.push_back({items[n], SecondaryShortCutValue(items[n], converter)});
    return keys;
}

TActionKeys DefaultActionKeys(const TActionDef& action, const TShortCutConverter& converter) {
    TActionKeys keys;
    keys.ChordShortCut = action.ChordShortCut;
    keys.ShortCut = action.ShortCut;
    String secondary = action.SecondaryShortCut;
    if (!secondary.empty()) keys.SecondaryShortCuts.push_back({secondary, SecondaryShortCutValue(secondary, converter)});
    return keys;
}

TShortCutMap BuildShortCutMap(const std::vector<TActionKeyInfo>& actions, const TShortCutConverter& converter) {
    TShortCutMap map;
    // Captions are set for all groups up front, so a group that receives no action still has its
    // title.
    for (int i = 0; i < ActionCategoryCount; ++i)
        map[static_cast<size_t>(i)].Caption = ActionCategoryTitle(static_cast<TActionCategory>(i));
    for (const TActionKeyInfo& action : actions) {
        if (action.HelpContext == 0) continue;
        int group = ActionCategoryIndex(action.Category);
        // Fixed categories are tried first, then the dynamic ones; an action that fits neither is
        // left out.
        if (group < 0) group = DynamicCategoryGroupIndex(action.Category);
        if (group < 0) continue;
        // With the hint "Open|Opens a file" the last field becomes "Opens a file"; without a bar
        // the whole hint is used.
        const size_t bar = action.Hint.find(u'|');
        map[static_cast<size_t>(group)].Items.push_back({GetShortHint(action.Hint), GetShortCutsText(action.Keys, converter),
                                                         action.Name, bar == String::npos ? action.Hint : action.Hint.substr(bar + 1)});
    }
    return map;
}
