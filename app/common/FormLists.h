// The program-wide lists of editor windows and documents: each in creation order (stable numbering)
// and in activation order (the last entry is the most recently used), and the editor identifiers.
#pragma once

#include "base/String.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// An ordered list of windows or documents. Entries are never owned: the application owns every window
// and document (its components), each adds itself when made and removes itself when destroyed, so a
// list that goes frees nothing (freeing here as well would free them twice).
template <class T> class TFormList {
public:
    TFormList() = default;
    ~TFormList() = default;
    TFormList(const TFormList&) = delete;
    TFormList& operator=(const TFormList&) = delete;

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    T* Get(int index) const { return FItems.at(static_cast<size_t>(index)); }
    auto begin() const noexcept { return FItems.begin(); }
    auto end() const noexcept { return FItems.end(); }
    int IndexOf(const T* item) const noexcept
    {
        const auto it = std::find(FItems.begin(), FItems.end(), item);
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }
    // The last entry: in an activation list the most recently used one; null when empty.
    T* Last() const noexcept { return FItems.empty() ? nullptr : FItems.back(); }

    void Add(T* item) { FItems.push_back(item); }
    void Remove(const T* item) noexcept { FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end()); }
    // An activated entry goes to the end, once.
    void MoveToEnd(T* item)
    {
        Remove(item);
        FItems.push_back(item);
    }

    // The first entry whose handle is set and equals handle; null for a null handle.
    template <class H> T* FindByHandle(H handle) const
    {
        if (!handle)
            return nullptr;
        for (T* item : FItems)
            if (item->HandleAllocated() && item->Handle() == handle)
                return item;
        return nullptr;
    }

    // The first entry whose file name is set and equals path, with A to Z compared without regard to
    // case and every other character exactly; untitled entries never match.
    T* FindByFileName(StringView path) const
    {
        for (T* item : FItems) {
            const String& name = item->FileName();
            if (!name.empty() && SameFileNameAscii(name, path))
                return item;
        }
        return nullptr;
    }

    static bool SameFileNameAscii(StringView a, StringView b) noexcept
    {
        if (a.size() != b.size())
            return false;
        const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
        for (size_t i = 0; i < a.size(); ++i)
            if (fold(a[i]) != fold(b[i]))
                return false;
        return true;
    }

private:
    std::vector<T*> FItems;
};

class TChildForm;
class TEditorForm;
using TChildFormList = TFormList<TChildForm>;
using TEditorFormList = TFormList<TEditorForm>;

// Not owned: the main form holds the four lists from its creation to its end and points these at
// them (each cleared before its list goes); null outside its life. Tests point them at lists of their
// own.
extern TChildFormList* ChildForms;              // editor windows, creation order
extern TChildFormList* ChildFormsByActivation;  // editor windows, most recently activated last
extern TEditorFormList* EditorForms;            // documents, creation order
extern TEditorFormList* EditorFormsByActivation; // documents, most recently activated last

// The next editor identifier: 1 for the first document of the run, then 2, 3 ...
int32_t NewEditorId() noexcept;
