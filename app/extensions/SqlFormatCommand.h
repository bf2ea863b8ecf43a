// The window's SQL-format command over the outside formatter.
#pragma once

#include "base/String.h"

#include <functional>

class TChildForm;

// Formats the active document's selection with sqlfmt.dll and the SQL options: nothing without a
// document or in a read-only one; with a box or multi-cursor selection only the command is recorded.
// A missing library, its failure, an empty result or a text the ANSI code page cannot carry say
// "文書を整形できませんでした。" and leave the document unchanged; else the selection is replaced
// as one undo step.
void RunSqlFormatCommand(TChildForm& window);
// Stands in for the warning box when set (tests).
extern std::function<void(const String& text)> ShowSqlFormatMessage;
