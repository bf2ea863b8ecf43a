// The four lists and the editor identifiers.
#include "FormLists.h"

TChildFormList* ChildForms = nullptr;
TChildFormList* ChildFormsByActivation = nullptr;
TEditorFormList* EditorForms = nullptr;
TEditorFormList* EditorFormsByActivation = nullptr;

namespace {
int32_t LastEditorId = 0;
}

int32_t NewEditorId() noexcept { return ++LastEditorId; }
