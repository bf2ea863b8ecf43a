// Reading and writing one settings key of each kind.
#include "SettingsExchange.h"

#include "app/common/TextHelpers.h"
#include "base/Numbers.h"

// Moves one value per call between the INI image and a variable of the caller, in the direction
// fixed at construction. The variable serves as its own default, so a missing key leaves it
// unchanged and callers must set defaults before a read. The bounded Int and Escaped test the
// number or the key's presence before they assign. Float reads its number as text through
// ReadSettingsFloat.
void TIniExchange::Bool(const String& section, const String& key, bool& value, bool readOnly)
{
    if (FReading)
        value = FIni.ReadBool(section, key, value);
    else if (!readOnly)
        FIni.WriteBool(section, key, value);
}

void TIniExchange::Int(const String& section, const String& key, int32_t& value, bool readOnly)
{
    if (FReading)
        value = FIni.ReadInteger(section, key, value);
    else if (!readOnly)
        FIni.WriteInteger(section, key, value);
}

void TIniExchange::Int(const String& section, const String& key, int32_t& value, int32_t low, int32_t high)
{
    if (!FReading) {
        FIni.WriteInteger(section, key, value);
        return;
    }
    const int32_t read = FIni.ReadInteger(section, key, value);
    if (read >= low && read <= high)
        value = read;
}

void TIniExchange::Byte(const String& section, const String& key, uint8_t& value, bool readOnly)
{
    // The mask wraps instead of clamping: a stored 300 reads as 44 and -1 as 255.
    if (FReading)
        value = static_cast<uint8_t>(FIni.ReadInteger(section, key, value) & 0xFF);
    else if (!readOnly)
        FIni.WriteInteger(section, key, value);
}

void TIniExchange::Str(const String& section, const String& key, String& value, bool readOnly)
{
    if (FReading)
        value = FIni.ReadString(section, key, value);
    else if (!readOnly)
        FIni.WriteString(section, key, value);
}

void TIniExchange::Escaped(const String& section, const String& key, String& value)
{
    // The presence test is needed because passing value as the default would unescape a text that
    // was never escaped, changing its backslashes.
    if (!FReading)
        FIni.WriteString(section, key, EscapeIniString(value));
    else if (FIni.ValueExists(section, key))
        value = UnescapeIniString(FIni.ReadString(section, key, String()));
}

void TIniExchange::Float(const String& section, const String& key, float& value)
{
    if (FReading)
        value = static_cast<float>(ReadSettingsFloat(FIni, section, key, static_cast<double>(value)));
    else
        FIni.WriteFloat(section, key, static_cast<double>(value));
}

double ReadSettingsFloat(const TMemIniFile& ini, StringView section, StringView key, double defaultValue)
{
    // A file written where the decimal separator is a comma still reads.
    String text = ini.ReadString(section, key, String());
    // "1,5" becomes "1.5" before parsing, so a comma never counts as a thousands separator.
    for (char16_t& c : text)
        if (c == u',')
            c = u'.';
    return StrToFloatDef(text, defaultValue);
}
