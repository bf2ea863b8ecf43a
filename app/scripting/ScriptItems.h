// The texts of one macro run in the order they are joined for the engine, and the way back from a
// position in the joined text to the file and line the user wrote.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

struct TScriptItem {
    String FileName; // the file the text came from; empty for macro text and the runner's additions
    std::vector<String> Script;
};

class TScriptItems {
public:
    TScriptItem& Add();
    TScriptItem& Insert(size_t index);
    void Clear() noexcept { FItems.clear(); }
    size_t Count() const noexcept { return FItems.size(); }
    const TScriptItem& Item(size_t index) const { return FItems.at(index); }
    TScriptItem& Item(size_t index) { return FItems.at(index); }
    auto begin() const noexcept { return FItems.begin(); }
    auto end() const noexcept { return FItems.end(); }
    // Every line of every item followed by CR LF: item k starts at the line that is the sum of the
    // line counts of the items before it.
    String GetText() const;
    // The sum of the items' line counts.
    int32_t LineCount() const noexcept;

private:
    std::vector<TScriptItem> FItems;
};

// Splits a text into lines: CR LF, CR and LF each end one; a final break adds no empty line.
std::vector<String> SplitScriptLines(StringView text);

// Where an error of the joined text lies: 1-based line and position in ErrorFileName's text.
struct TScriptErrorPlace {
    int32_t Line = -1;
    int32_t Pos = -1;
    String FileName;
};
// line and pos are 0-based in the joined text. A line beyond the last item is counted from the end
// of all items and belongs to runnerFileName.
TScriptErrorPlace MapScriptError(const TScriptItems& items, int32_t line, int32_t pos, const String& runnerFileName);
