// Where one options dialog opens: the page and the keyboard page's command the caller asks for.
#pragma once

#include "base/String.h"

// The component name of a page (empty: the page the last dialog closed on) and the keyboard page's
// command to preselect (category title, command name; empty: none).
struct TOptionsStart {
    String Page;
    String KeyCategory;
    String KeyCommand;
};
