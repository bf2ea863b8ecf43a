// The document form's program-wide values: the program's services, the document being closed and the
// document whose event macros run.
#include "app/document/ChildFormServices.h"
#include "app/document/MainServices.h"

TMainServices* Main = nullptr;
TEditorForm* ClosingEditor = nullptr;
TEditorForm* EventEditorForm = nullptr;
