// What the window's test programs share: pumping messages until a condition holds, and the
// program-wide window and document lists their windows register in.
#pragma once

#include "app/shell/FormLists.h"
#include "ui/framework/Application.h"

#include <windows.h>

#include <chrono>

// Runs the message loop until condition holds; false after 20 seconds without it.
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
