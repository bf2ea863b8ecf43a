// The document form's program-wide values: the main form's services and the document being closed.
#include "app/document/ChildFormServices.h"
#include "app/document/MainServices.h"

TMainServices* Main = nullptr;
TEditorForm* ClosingEditor = nullptr;
