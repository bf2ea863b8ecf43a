// TSQLFormat over sqlfmt.dll.
#include "app/extensions/SqlFormat.h"

#include "app/common/TextHelpers.h"
#include "app/extensions/SqlFormatCore.h"
#include "app/settings/Mode.h"
#include "base/CodePage.h"
#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"
#include "engine/language/Word.h"

#include <memory>
#include <set>

namespace {

// The export: statement, the address that receives the result, the options record; 0 on success.
using TFmtStmt = int (*)(const char* statement, char** formatted, const void* options);

struct TLibrary {
    std::unique_ptr<DynamicLibrary> Library;
    TFmtStmt FmtStmt = nullptr;
};

TLibrary& Library()
{
    static TLibrary library;
    return library;
}

String& SqlFormatFolder()
{
    static String folder;
    return folder;
}

} // namespace

void SetSqlFormatFolder(const String& folder) { SqlFormatFolder() = folder; }

bool LoadSQLFormatLibrary()
{
    TLibrary& lib = Library();
    if (lib.FmtStmt)
        return true;
    try {
        // A full path: the program's folder, never the search path.
        const String folder = SqlFormatFolder().empty() ? ProgramFolder() : SqlFormatFolder();
        auto loaded = std::make_unique<DynamicLibrary>(folder, SqlFormatLibraryName);
        const auto proc = loaded->FindProcAs<TFmtStmt>("iFmtStmt");
        if (!proc)
            return false;
        lib.Library = std::move(loaded);
        lib.FmtStmt = proc;
        return true;
    } catch (const EDLLLoadError&) {
        return false;
    }
}

void UnloadSQLFormatLibrary()
{
    Library().FmtStmt = nullptr;
    Library().Library.reset();
}

TSQLFormat::TSQLFormat()
{
    if (!LoadSQLFormatLibrary())
        throw Exception(FormatMessageText(SqlFormatLoadErrorFormat, SqlFormatLibraryName));
    Loaded = true;
}

TSQLFormat::~TSQLFormat()
{
    if (Loaded)
        UnloadSQLFormatLibrary();
}

String TSQLFormat::Format(const String& text)
{
    TFmtStmt fmtStmt = Library().FmtStmt;
    if (!fmtStmt)
        return String();
    const int codePage = SystemAnsiCodePage();
    const auto record = MakeSqlOptionsRecord(Indent, LineBreakColumn, LineBreakByte, codePage);
    std::string statement;
    // A character the code page cannot carry would come back as "?": the text is refused instead.
    if (!SqlTextToCodePage(text, codePage, statement))
        return String();
    char* formatted = nullptr;
    if (fmtStmt(statement.c_str(), &formatted, record.data()) != 0 || !formatted)
        return String();
    const String result = CodePageToString(codePage, formatted);

    TMode mode;
    mode.LoadBuiltIn(u"SQL");
    // The built-in lists hold their keywords in lower case: a word matches its keyword in any case.
    std::set<String> keywords;
    for (int32_t i = 0; i < mode.WordList().Count(); ++i) {
        String word = mode.WordList().Items(i)->Text();
        for (char16_t& c : word)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
        keywords.insert(word);
    }
    return RecaseSql(result, Capitalization, [&keywords](const String& upper) { return keywords.count(upper) != 0; });
}
