// One description of a run of settings keys serves both directions: reading takes each key with the
// value in memory as its default, writing stores the value (unless the key is read only).
#pragma once

#include "base/IniFile.h"
#include "base/String.h"

#include <cstdint>

class TIniExchange {
public:
    explicit TIniExchange(const TMemIniFile& ini) noexcept : FIni(const_cast<TMemIniFile&>(ini)), FReading(true) {}
    explicit TIniExchange(TMemIniFile& ini, bool reading) noexcept : FIni(ini), FReading(reading) {}

    bool Reading() const noexcept { return FReading; }
    const TMemIniFile& Ini() const noexcept { return FIni; }
    // Only while writing.
    TMemIniFile& WritableIni() noexcept { return FIni; }
    // The folder relative paths in the file are taken from (the program's).
    const String& BaseFolder() const noexcept { return FBaseFolder; }
    void SetBaseFolder(const String& folder) { FBaseFolder = folder; }

    // readOnly: read, never written (the file keeps what the user typed).
    void Bool(const String& section, const String& key, bool& value, bool readOnly = false);
    void Int(const String& section, const String& key, int32_t& value, bool readOnly = false);
    // An integer the program uses as a count, a length or a limit: a value read outside [low, high]
    // leaves the value as it was, as text that is no number does.
    void Int(const String& section, const String& key, int32_t& value, int32_t low, int32_t high);
    // Byte targets keep the low 8 bits of the integer read.
    void Byte(const String& section, const String& key, uint8_t& value, bool readOnly = false);
    void Str(const String& section, const String& key, String& value, bool readOnly = false);
    // Texts that may hold line breaks: LF "\n", CR "\r", backslash "\\".
    void Escaped(const String& section, const String& key, String& value);
    // Written with "." whatever the locale; read with "." or ",".
    void Float(const String& section, const String& key, float& value);

private:
    TMemIniFile& FIni;
    bool FReading;
    String FBaseFolder;
};

// A float text with "." or "," as decimal separator; defaultValue when it does not parse.
double ReadSettingsFloat(const TMemIniFile& ini, StringView section, StringView key, double defaultValue);
