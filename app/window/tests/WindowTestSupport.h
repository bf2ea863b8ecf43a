// What the window's test programs share: pumping messages until a condition holds, the
// program-wide window and document lists their windows register in, and freeing the forms a test made.
#pragma once

#include "app/common/FormLists.h"
#include "framework/Application.h"

#include <windows.h>

#include <chrono>

// Runs the message loop until condition holds; false after 20 seconds without it (the caller fails
// the case, saying what it waited for).
template <class Condition> bool PumpUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application().ProcessMessages();
        ::Sleep(5);
    }
    return true;
}

// Gives the program its window and document lists. They live for the whole test program: the
// windows and documents in them are the tests' own.
inline void UseProgramLists()
{
    static auto* const childForms = new TChildFormList;
    static auto* const childFormsByActivation = new TChildFormList;
    static auto* const editorForms = new TEditorFormList;
    static auto* const editorFormsByActivation = new TEditorFormList;
    ChildForms = childForms;
    ChildFormsByActivation = childFormsByActivation;
    EditorForms = editorForms;
    EditorFormsByActivation = editorFormsByActivation;
}

// Frees the application's forms made after keep, the last made first; all of them when keep is null.
inline void FreeFormsAfter(const TComponent* keep = nullptr)
{
    TApplication& application = Application();
    while (application.ComponentCount() > 0 && application.Components(application.ComponentCount() - 1) != keep)
        application.FreeComponent(application.Components(application.ComponentCount() - 1));
}
