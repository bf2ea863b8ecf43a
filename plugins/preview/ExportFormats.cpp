// pandoc's export formats and the command lines built from them.
#include "plugins/preview/ExportFormats.h"

#include "app/common/FileHelpers.h"
#include "app/common/TextHelpers.h"
#include "base/Path.h"
#include "base/StringList.h"

#include <map>

namespace vistel {

namespace {

// Builds one entry whose argument template still holds $(OutputPath), already in quotes;
// ExportArguments puts the real path there. Writer and extension are separate because they can
// differ: LaTeX gives -t latex but the extension tex.
TExportFormat Format(const char* name, const char* writer, const char* ext, const char* filter)
{
    TExportFormat format;
    format.Name = U(name);
    format.Arguments = u"-f markdown -t " + U(writer) + u" -s -o \"$(OutputPath)\"";
    format.DefaultExt = U(ext);
    format.Filter = U(filter);
    return format;
}

void ReplaceAll(String& text, StringView from, StringView to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again and the loop ends. The searched text must not be empty.
    for (size_t at = text.find(from); at != String::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Values are set between double quotes on a command line, where a quote inside one would end the
// argument early and turn the rest into further arguments.
bool HasQuote(StringView text) { return text.find(u'"') != StringView::npos; }

} // namespace

// In ExtraArguments2 and ExtraArguments3, element 0 is the value, 1 the option pattern it fills, 2
// the label, and 3 a file filter or, for the chapter level, the choices one per line. The names
// also form the ini section names, so renaming a format cuts it off from its stored settings.
TExportFormatItems BuiltInExportFormats()
{
    TExportFormatItems formats;
    TExportFormat word = Format("Word", "docx", "docx", "docx (*.docx)|*.docx");
    word.ExtraArguments2 = {u"", u"--reference-doc \"%s\"", u"スタイル参照(&S):", u"スタイル参照 (*.docx)|*.docx"};
    formats.push_back(word);
    TExportFormat odt = Format("OpenOffice", "odt", "odt", "odt テキスト (*.odt)|*.odt");
    odt.ExtraArguments2 = {u"", u"--template \"%s\"", u"テンプレート(&T):", u"テンプレート (*.opendocument)|*.opendocument"};
    formats.push_back(odt);
    formats.push_back(Format("Rich Text", "rtf", "rtf", "rtf (*.rtf)|*.rtf"));
    TExportFormat epub = Format("EPUB", "epub", "epub", "epub (*.epub)|*.epub");
    epub.ExtraArguments2 = {u"", u"--css=\"%s\"", u"カスタム スタイル シート(&C):", u"CSS ファイル (*.css)|*.css"};
    epub.ExtraArguments3 = {u"1", u"--epub-chapter-level=%s", u"チャプター レベル(&L):", u"1\r\n2\r\n3\r\n4"};
    formats.push_back(epub);
    formats.push_back(Format("LaTeX", "latex", "tex", "latex (*.tex;*.latex;*.txt)|*.tex;*.latex;*.txt"));
    formats.push_back(Format("Media Wiki", "mediawiki", "wiki", "wiki (*.wiki;*.txt)|*.wiki;*.txt"));
    formats.push_back(Format("reStructuredText", "rst", "rst",
                             "rst (*.rst;*.text;*.rest;*.reStructuredText)|*.rst;*.text;*.rest;*.reStructuredText"));
    formats.push_back(Format("Textile", "textile", "textile", "textile (*.textile;*.txt;*.text)|*.textile;*.txt;*.text"));
    formats.push_back(Format("OPML", "opml", "opml", "opml (*.opml;*.xml)|*.opml;*.xml"));
    return formats;
}

TExportFormatItems ExportFormats = BuiltInExportFormats();

String ExpandArguments(StringView text, const String& documentFile)
{
    // A document without a file name still gets a usable name for the variables.
    const String path = documentFile.empty() ? String(u"無題") : documentFile;
    const String name = ExtractFileName(path);
    const std::map<String, String> variables = {{u"Path", path},
                                                {u"Dir", ExtractFilePath(path)},
                                                {u"FileName", ChangeFileExt(name, u"")},
                                                {u"FileNameEx", name},
                                                {u"Ext", ExtractFileExt(path)}};
    // Environment variables go first, so a percent sign in the document's own path is not taken
    // for one. OutputPath is not in the map: its placeholder has to survive this call for
    // ExportArguments.
    return ExpandVariables(ExpandEnvironmentVariables(String(text)), &variables);
}

bool ExportArguments(const TExportFormat& format, const String& documentFile, const String& outputPath,
                     String& arguments, String& refused)
{
    refused.clear();
    // Checked before anything is built: on refusal, arguments keeps its old content and refused
    // names the offending value. ExtraArguments is left out because it is free option text that
    // may need quotes of its own.
    for (const String* value : {&outputPath, &format.ExtraArguments2[0], &format.ExtraArguments3[0]}) {
        if (HasQuote(*value)) {
            refused = *value;
            return false;
        }
    }
    arguments = ExpandArguments(format.Arguments, documentFile);
    if (!format.ExtraArguments.empty())
        arguments += u" " + ExpandArguments(format.ExtraArguments, documentFile);
    // An empty value drops the whole option. EPUB's default level "1" gives
    // --epub-chapter-level=1, while its empty style sheet adds no --css.
    if (!format.ExtraArguments2[0].empty())
        arguments += u" " + FormatMessageText(format.ExtraArguments2[1], format.ExtraArguments2[0]);
    if (!format.ExtraArguments3[0].empty())
        arguments += u" " + FormatMessageText(format.ExtraArguments3[1], format.ExtraArguments3[0]);
    // Comes last so that variable-like text in the output path is not expanded; a $(OutputPath) in
    // the extra arguments is filled in as well.
    ReplaceAll(arguments, u"$(OutputPath)", outputPath);
    return true;
}

// Quotes the program path so that it may contain spaces. The arguments are appended as they are,
// so their quoting is the caller's job; on false, commandLine is unchanged.
bool PandocCommandLine(const String& pandoc, const String& arguments, String& commandLine)
{
    if (HasQuote(pandoc))
        return false;
    commandLine = u"\"" + pandoc + u"\" " + arguments;
    return true;
}

bool ImportCommandLine(const String& pandoc, const String& fileName, String& commandLine)
{
    // PandocCommandLine checks only the program path, so the file name is checked here.
    if (HasQuote(fileName))
        return false;
    return PandocCommandLine(pandoc,
                             u"\"" + fileName +
                                 u"\" --quiet --wrap=none --markdown-headings=atx -t "
                                 u"markdown-fenced_divs-native_divs-bracketed_spans-raw_html",
                             commandLine);
}

// The current values serve as defaults, so a missing key changes nothing. Only the values are
// read; option patterns, labels and filters stay those of the code.
void ReadExportFormats(const TMemIniFile& ini, TExportFormatItems& formats)
{
    for (TExportFormat& format : formats) {
        const String section = u"ExportFormats\\" + format.Name;
        format.ExtraArguments = ini.ReadString(section, u"ExtraArguments", format.ExtraArguments);
        format.ExtraArguments2[0] = ini.ReadString(section, u"ExtraArguments2", format.ExtraArguments2[0]);
        format.ExtraArguments3[0] = ini.ReadString(section, u"ExtraArguments3", format.ExtraArguments3[0]);
    }
}

void WriteExportFormats(TMemIniFile& ini, const TExportFormatItems& formats)
{
    // The section names are copied to a list first, so erasing does not disturb the loop. Every
    // section with the prefix goes, including those of formats no longer in the list.
    TStringList sections;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        if (sections[i].starts_with(u"ExportFormats\\"))
            ini.EraseSection(sections[i]);
    }
    for (const TExportFormat& format : formats) {
        const String section = u"ExportFormats\\" + format.Name;
        ini.WriteString(section, u"ExtraArguments", format.ExtraArguments);
        ini.WriteString(section, u"ExtraArguments2", format.ExtraArguments2[0]);
        ini.WriteString(section, u"ExtraArguments3", format.ExtraArguments3[0]);
    }
}

} // namespace vistel
