// Pictures read through the system's imaging component (WIC): every format it decodes (BMP, PNG, JPEG,
// GIF, TIFF, ICO ...), as a 32-bit picture with its transparency.
#pragma once

#include "base/String.h"

#include <memory>

class TBitmapGraphic;

// The first frame of the image file; null when the file cannot be read or decoded.
std::unique_ptr<TBitmapGraphic> LoadWICImageFromFile(const String& fileName);
