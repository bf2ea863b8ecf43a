// TVeskForm: the window census of the program and the editor windows on the current virtual desktop.
#include "MainForm.h"

#include "ControlHelpers.h"
#include "app/common/FormLists.h"
#include "framework/Application.h"
#include "framework/Menus.h"

#include <vector>

bool TVeskForm::HasVisibleOwnedWindow()
{
    // HandleAllocated is asked first so that a mere question does not create the form's window; a
    // null entry stands in for it.
    std::vector<HWND> owners{Application().Handle(), HandleAllocated() ? Handle() : nullptr};
    if (ChildForms)
        for (TChildForm* window : *ChildForms)
            owners.push_back(reinterpret_cast<HWND>(WindowHandle(window)));
    return ::HasVisibleOwnedWindow(owners);
}

// Walks from the end of the activation list, so the most recently activated window on this desktop
// wins. The flag is true exactly when null is returned.
HWND TVeskForm::FindWindowOnCurrentDesktop(bool& noneFound) const
{
    noneFound = true;
    if (!ChildFormsByActivation)
        return nullptr;
    for (int i = ChildFormsByActivation->Count() - 1; i >= 0; --i) {
        HWND window = reinterpret_cast<HWND>(WindowHandle(ChildFormsByActivation->Get(i)));
        if (window && TVirtualDesktop::IsWindowOnCurrentDesktop(window)) {
            noneFound = false;
            return window;
        }
    }
    return nullptr;
}

// Windows without a handle are not counted.
int TVeskForm::CountWindowsOnCurrentDesktop() const
{
    int count = 0;
    if (ChildForms)
        for (TChildForm* window : *ChildForms)
            if (HWND handle = reinterpret_cast<HWND>(WindowHandle(window));
                handle && TVirtualDesktop::IsWindowOnCurrentDesktop(handle))
                ++count;
    return count;
}

void TVeskForm::DocumentItemClick(TMenuItem& item)
{
    if (!FWindows)
        return;
    // The item holds a document id, not a pointer, so a click on an entry whose document has
    // closed since finds nothing and does nothing.
    if (TEditorForm* document = FWindows->DocumentOfId(item.Tag))
        FWindows->BringDocumentToFront(document);
}
