// Compressed values in the settings file.
#include "CompressedValue.h"

#include "base/IniFile.h"

// Stores a text as compressed binary under one INI key; an empty text deletes the key instead, and
// a read that yields no bytes returns the default without reaching the decompressor.
void WriteCompressedIniValue(TMemIniFile& ini, const String& section, const String& key, StringView text)
{
    if (text.empty()) {
        ini.DeleteKey(section, key);
        return;
    }
    ini.WriteBinary(section, key, CompressTextValue(text));
}

String ReadCompressedIniValue(const TMemIniFile& ini, const String& section, const String& key, const String& defaultText)
{
    const std::string bytes = ini.ReadBinary(section, key);
    return bytes.empty() ? defaultText : DecompressTextValue(bytes);
}
