// The identifier hash of a name.
#include "IdString.h"

#include "base/Md5.h"

String GetMD5IdString(const String& text) { return Md5Hex(StringToUtf8(text)); }
