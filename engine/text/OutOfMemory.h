// EOutOfMemory: the one error the text store raises, when a text would outgrow its buffer.
#pragma once

#include "base/Exception.h"

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception(u"Out of memory") {}
};
