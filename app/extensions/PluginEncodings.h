// The plug-ins' encoding values are the program's own (scripts and the command line use them too).
#pragma once

#include "app/common/EncodingValues.h"
