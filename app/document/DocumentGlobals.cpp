// The document form's program-wide values: the program's services and the document being closed.
#include "app/document/ChildFormServices.h"
#include "app/document/MainServices.h"

TMainServices* Main = nullptr;
TEditorForm* ClosingEditor = nullptr;
