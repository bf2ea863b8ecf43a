// TMouseButton: which mouse button a press or release event is about.
#pragma once

#include <cstdint>

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
