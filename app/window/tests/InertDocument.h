// A document form that is never created: no window of its own, no editor window, no file. Window
// tests whose documents are records of their own (IWindowDocuments answers for them) give each record
// one, as the pointer the editor window keeps in its lists and hands back, so no record has to pass
// for a form it is not.
#pragma once

#include "app/document/EditorForm.h"

#include <memory>

inline std::unique_ptr<TEditorForm> MakeInertDocument(const String& fileName)
{
    // Freed without BeforeDestruction: its destroy steps (plug-in events, history, recent lists) are
    // those of a created document, and this one never was.
    return std::make_unique<TEditorForm>(nullptr, nullptr, fileName, feNone, -1, -1, false, String{}, 0, String{},
                                         String{});
}
