// Layer-check fixture: a file of the upper layer, which includes down relative to itself (allowed).
#pragma once
#include "../low/Low.h"
