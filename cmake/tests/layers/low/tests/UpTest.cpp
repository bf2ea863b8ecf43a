// Layer-check fixture: a test of the lower layer that reaches up through a relative path (refused).
#include "../../high/High.h"
