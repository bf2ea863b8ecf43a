// One of the main form's application actions, run through the program's answer.
#include "app/window/WindowProgram.h"

#include "app/window/ChildFormHost.h"

bool RunMainFormAction(StringView actionName)
{
    IWindowProgram* program = WindowServices().Program;
    return program && program->RunMainFormAction(actionName);
}
