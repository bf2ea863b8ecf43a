// The collection of highlighting modes, the program-wide mode lists and the built-in mode table.
#pragma once

#include "Mode.h"
#include "app/common/DialogFilter.h"

#include <memory>

class TModeItem : public TCollectionItem {
public:
    TModeItem();
    TMode& Mode() const noexcept { return *FMode; }
    void Assign(const TPersistent* source) override;
    using TPersistent::Assign;
    String DisplayName() const override { return FMode->Caption(); }

private:
    std::unique_ptr<TMode> FMode;
};

class TModeItemsEnumerator;

class TModeItems : public TCollection {
public:
    TModeItems();
    TModeItem* Add() { return static_cast<TModeItem*>(TCollection::Add()); }
    TModeItem* GetItem(int index) const { return ItemsAs<TModeItem>(index); }
    // The first item whose caption is not empty and equals name, ignoring the case of a-z; or null.
    TModeItem* Find(const String& name) const;
    // ext with its dot (".cpp"); the first item listing the rest, compared without case; or null.
    TModeItem* FindByExt(const String& ext) const;
    std::unique_ptr<TModeItemsEnumerator> GetEnumerator() const;
};

class TModeItemsEnumerator {
public:
    explicit TModeItemsEnumerator(const TModeItems& items) : FItems(items) {}
    bool MoveNext();
    TModeItem* GetCurrent() const { return FItems.GetItem(FIndex); }

private:
    const TModeItems& FItems;
    int FIndex = -1;
};

// The working list (the 32 built-in modes, names and extensions only, at start) and its unchanging copy.
TModeItems& ModeItems();
const TModeItems& DefaultModeItems();

// The built-in index 1..32 of a name (a-z compared without case); 25 (Text) for "Text", an empty
// name and any other name.
int ModeNameToIndex(const String& name);
// DefaultExt of the built-in mode of that name, empty when there is none.
String GetBuiltInModeDefaultExt(const String& name);
// Each mode of the working list with its caption and extensions, in list order: the modes' entries
// of the file dialogs' filters.
std::vector<TModeFilterEntry> ModeFilterEntries();
