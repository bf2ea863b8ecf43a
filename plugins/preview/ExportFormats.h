// pandoc's export formats (the nine built-ins with their arguments and the user's extra values) and
// the command lines of export and import built from them.
#pragma once

#include "base/IniFile.h"
#include "base/String.h"

#include <array>
#include <vector>

namespace vistel {

struct TExportFormat {
    String Name;
    String Arguments; // "$(OutputPath)" stands for the output file
    String ExtraArguments;
    std::array<String, 4> ExtraArguments2; // value, format with "%s", caption, browse filter
    std::array<String, 4> ExtraArguments3; // value, format with "%s", caption, choices (one per line)
    String DefaultExt;
    String Filter;
};
// The formats in their order: plain values, copied whole as the options dialog's working copy.
using TExportFormatItems = std::vector<TExportFormat>;

// The nine built-in formats in their order.
TExportFormatItems BuiltInExportFormats();
// Program-wide: the built-ins with the user's values from the settings.
extern TExportFormatItems ExportFormats;

// Environment variables, then $(Path), $(Dir), $(FileName), $(FileNameEx) and $(Ext) of the document
// ("無題" for an untitled one); other $(...) references stay.
String ExpandArguments(StringView text, const String& documentFile);

// pandoc's arguments for an export into outputPath. False, with the refused text in refused, when the
// output path or one of the user's values holds a double quote: it would end the quoted argument and
// add arguments of its own to pandoc's command line.
bool ExportArguments(const TExportFormat& format, const String& documentFile, const String& outputPath,
                     String& arguments, String& refused);
// The command line of an import of fileName; false when the file name holds a double quote.
bool ImportCommandLine(const String& pandoc, const String& fileName, String& commandLine);
// The pandoc command in double quotes, a space and the arguments; false for a quote in the command.
bool PandocCommandLine(const String& pandoc, const String& arguments, String& commandLine);

// The user's three values of each format ("ExportFormats\<Name>"), current values as defaults.
void ReadExportFormats(const TMemIniFile& ini, TExportFormatItems& formats);
// Erases every "ExportFormats\" section, then writes each format's three values.
void WriteExportFormats(TMemIniFile& ini, const TExportFormatItems& formats);

} // namespace vistel
