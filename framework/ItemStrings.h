// TItemStrings: the items of a list box or combo box: strings with an object each, the list being
// the truth and the window following every change.
#pragma once

#include "WinControl.h"
#include "base/StringList.h"

class TItemStrings {
public:
    // The window messages that insert, delete and empty the control's list.
    struct Messages {
        UINT Insert;
        UINT Delete;
        UINT Reset;
    };
    TItemStrings(TWinControl& control, Messages messages) : FControl(control), FMessages(messages) {}
    TItemStrings(const TItemStrings&) = delete;
    TItemStrings& operator=(const TItemStrings&) = delete;

    int Count() const noexcept { return FList.Count(); }
    const String& Strings(int index) const { return FList.Strings(index); }
    const String& operator[](int index) const { return FList.Strings(index); }
    void SetStrings(int index, const String& s);
    intptr_t Objects(int index) const { return FList.Objects(index); }
    void SetObjects(int index, intptr_t object) { FList.SetObjects(index, object); }
    int Add(const String& s) { return AddObject(s, 0); }
    int AddObject(const String& s, intptr_t object);
    void Insert(int index, const String& s) { InsertObject(index, s, 0); }
    void InsertObject(int index, const String& s, intptr_t object);
    void Delete(int index);
    void Clear();
    int IndexOf(StringView s) const { return FList.IndexOf(s); }
    int IndexOfObject(intptr_t object) const noexcept { return FList.IndexOfObject(object); }
    // Replaces every item with the list's strings and objects.
    void Assign(const TStringList& source);
    const TStringList& List() const noexcept { return FList; }
    bool Sorted() const noexcept { return FList.Sorted(); }
    void SetSorted(bool value);
    // Holds the window's repainting across many changes.
    void BeginUpdate();
    void EndUpdate();

    // Fills a new window with every item.
    void Fill();

private:
    void WindowInsert(int index, const String& s);

    TWinControl& FControl;
    Messages FMessages;
    TStringList FList;
    int FUpdateCount = 0;
};
