// Colour themes: TTheme with its settings section "Theme\%s", the collection TThemeItems and the
// program-wide theme lists.
#pragma once

#include "base/Persistent.h"
#include "base/String.h"
#include "veskcfg/ConfigRecords.h"

#include <memory>

struct TNotePadOptions;

// The colours of the 70 display elements, in the editor's block layout; what TTheme.Create gives.
TThemeRec DefaultThemeColors();

class TTheme : public TPersistent {
public:
    TTheme();

    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& caption) { FCaption = caption; }
    // "Themes" and the identifier hash of the caption with a-z upper-cased.
    String IDString() const;
    const TThemeRec& Colors() const noexcept { return FColors; }
    TThemeRec& Colors() noexcept { return FColors; }

    // From another TTheme: caption and colours.
    void Assign(const TPersistent* source) override;
    using TPersistent::Assign;

    void LoadFromOptions(const TNotePadOptions& options);
    void SaveToOptions(TNotePadOptions& options) const;

    // The theme's section when it holds a key, else the built-in colours of the caption.
    void LoadFromIni();
    void SaveToIni() const;
    void EraseFromIni() const;
    // Empty name: the default colours. Any other name: the built-in theme of that name (Windows
    // Classic for a name that is not built in).
    void LoadBuiltIn(const String& name);

private:
    String FCaption;
    TThemeRec FColors;
};

class TThemeItem : public TCollectionItem {
public:
    TThemeItem();
    TTheme& Theme() const noexcept { return *FTheme; }
    void Assign(const TPersistent* source) override;
    using TPersistent::Assign;
    String DisplayName() const override { return FTheme->Caption(); }

private:
    std::unique_ptr<TTheme> FTheme;
};

class TThemeItemsEnumerator;

class TThemeItems : public TCollection {
public:
    TThemeItems();
    TThemeItem* Add() { return static_cast<TThemeItem*>(TCollection::Add()); }
    TThemeItem* GetItem(int index) const { return ItemsAs<TThemeItem>(index); }
    // The first item whose caption is not empty and equals name, ignoring the case of a-z; or null.
    TThemeItem* Find(const String& name) const;
    // The position of that very item, or -1.
    int IndexOf(const TThemeItem* item) const noexcept;
    std::unique_ptr<TThemeItemsEnumerator> GetEnumerator() const;
};

class TThemeItemsEnumerator {
public:
    explicit TThemeItemsEnumerator(const TThemeItems& items) : FItems(items) {}
    bool MoveNext();
    TThemeItem* GetCurrent() const { return FItems.GetItem(FIndex); }

private:
    const TThemeItems& FItems;
    int FIndex = -1;
};

// The working list (23 built-in names with default colours at start) and the unchanging copy of it.
TThemeItems& ThemeItems();
const TThemeItems& DefaultThemeItems();

// The built-in index 1..23 of a name (a-z compared without case); 19, Windows Classic, for any other.
int ThemeNameToIndex(const String& name);
