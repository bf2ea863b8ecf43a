// Layer-check fixture: a file of the lower layer.
#pragma once
