// TItemStrings: the item list and its window.
#include "ItemStrings.h"

// Keeps a string list and the control's window in step: each change goes to the list first and is
// then sent as a message if the window exists. Without a window only the list changes, and Fill
// later copies it over. Item indexes must agree on both sides, so insertions use the index the
// list reports.
void TItemStrings::WindowInsert(int index, const String& s)
{
    if (FControl.HandleAllocated())
        ::SendMessageW(FControl.Handle(), FMessages.Insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(WStr(s)));
}

void TItemStrings::SetStrings(int index, const String& s)
{
    // Read before Delete, which removes the object together with its string.
    const intptr_t object = FList.Objects(index);
    Delete(index);
    InsertObject(index, s, object);
}

int TItemStrings::AddObject(const String& s, intptr_t object)
{
    const int before = FList.Count();
    const int index = FList.AddObject(s, object);
    // A sorted list that ignores duplicates may not grow.
    if (FList.Count() != before)
        WindowInsert(index, s);
    return index;
}

void TItemStrings::InsertObject(int index, const String& s, intptr_t object)
{
    // The list goes first: if it throws, the window has not been touched.
    FList.InsertObject(index, s, object);
    WindowInsert(index, s);
}

void TItemStrings::Delete(int index)
{
    FList.Delete(index);
    if (FControl.HandleAllocated())
        ::SendMessageW(FControl.Handle(), FMessages.Delete, static_cast<WPARAM>(index), 0);
}

void TItemStrings::Clear()
{
    FList.Clear();
    if (FControl.HandleAllocated())
        ::SendMessageW(FControl.Handle(), FMessages.Reset, 0, 0);
}

void TItemStrings::Assign(const TStringList& source)
{
    // The source must not be this object's own List, because Clear empties that before the copying
    // starts.
    BeginUpdate();
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        AddObject(source.Strings(i), source.Objects(i));
    EndUpdate();
}

void TItemStrings::SetSorted(bool value)
{
    if (value == FList.Sorted())
        return;
    // Sorting can move any item, so an existing window is refilled as a whole.
    FList.SetSorted(value);
    if (FControl.HandleAllocated())
        Fill();
}

void TItemStrings::BeginUpdate()
{
    // Only the outermost of nested calls turns repainting off.
    if (FUpdateCount++ == 0 && FControl.HandleAllocated())
        ::SendMessageW(FControl.Handle(), WM_SETREDRAW, FALSE, 0);
}

void TItemStrings::EndUpdate()
{
    // After two BeginUpdate calls the first EndUpdate leaves the count at 1 and does nothing more.
    // A call without a matching BeginUpdate is ignored, and the count falls even without a window.
    if (FUpdateCount == 0 || --FUpdateCount > 0 || !FControl.HandleAllocated())
        return;
    ::SendMessageW(FControl.Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(FControl.Handle(), nullptr, TRUE);
}

// The window must exist; it is emptied first so that refilling does not double the items.
void TItemStrings::Fill()
{
    ::SendMessageW(FControl.Handle(), FMessages.Reset, 0, 0);
    for (int i = 0; i < FList.Count(); ++i)
        WindowInsert(i, FList.Strings(i));
}
