// The digit masks of the classic ruler, shared by all editor controls.
#pragma once

// Builds RulerMaskH (64 x 9) and RulerMaskV (96 x 6) of the shared bitmaps from the built-in patterns:
// 24-bit pictures with white paper and black ink.
void CreateRulerMasks();
