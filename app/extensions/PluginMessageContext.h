// What the handlers of the plug-in messages share: the target document, its panes and store, and the
// address conversions of the message parameters.
#pragma once

#include "app/extensions/PluginBuffers.h"
#include "app/extensions/PluginInterface.h"
#include "app/window/ChildForm.h"
#include "app/document/EditorForm.h"
#include "engine/text/NotePadStrings.h"

#include <windows.h>

struct TPluginCall {
    TChildForm& Window;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;

    // The document a tab selector in wParam names, else the active one; null without documents.
    TEditorForm* Document() const;
    TEditorForm* ActiveDocument() const { return Window.GetActiveEditor(); }
    template <class T> T* Pointer(LPARAM value) const { return reinterpret_cast<T*>(value); }
    PluginApi::WideChar* Buffer() const { return reinterpret_cast<PluginApi::WideChar*>(LParam); }
    // lParam as a zero-terminated text (empty for null).
    String TextParam(LPARAM value) const;
};

// HM_PROPERTY (PluginProperties.cpp).
LRESULT AnswerProperty(const TPluginCall& call);
// Find, replace, regular expressions, commands, output bar and run-macro (PluginMessages.Commands.cpp);
// false when the message is not one of them.
bool AnswerCommandMessage(const TPluginCall& call, LRESULT& result);

// The display line that holds a serial offset (clamped to the text).
int32_t RowOfOffset(const TNotePadStrings& strings, int32_t offset);
// A view point kept inside the document: line 0..count-1, column 0..the line's length.
TPoint ClampView(const TNotePadStrings& strings, TPoint p);
TPoint ViewToLogical(const TNotePadStrings& strings, TPoint view);
TPoint LogicalToView(const TNotePadStrings& strings, TPoint logical);
// The text with CR, LF and CR+LF made LF.
String ToLF(StringView text);
