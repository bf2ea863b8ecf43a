// A stand-in for the outside SQL formatter, built as "sqlfmt.dll" for the binding's tests only (it
// never goes into the program's folder). Its export records what it was given, in hexadecimal, to
// the file named by VESK_SQLFMT_LOG: the 52 bytes of the options record on one line, the statement's
// bytes on the next. Its formatting is trivial: every ", " becomes "," followed by a line break and
// the indent of the options record. A statement that begins with "fail" is refused (result 1).
// Built without NOEXPORT it has the export; with it, a library of that name without it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#if !defined(NOEXPORT)
namespace {

std::string Hex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string Result;

} // namespace

FAKE_EXPORT int iFmtStmt(const char* statement, char** formatted, const void* options)
{
    const auto* record = static_cast<const unsigned char*>(options);
    if (const char* path = std::getenv("VESK_SQLFMT_LOG"))
        if (FILE* log = std::fopen(path, "ab")) {
            const std::string line = Hex(record, 52) + "\n" +
                                     Hex(reinterpret_cast<const unsigned char*>(statement), std::strlen(statement)) + "\n";
            std::fwrite(line.data(), 1, line.size(), log);
            std::fclose(log);
        }
    if (std::strncmp(statement, "fail", 4) == 0)
        return 1;
    const std::string indent(reinterpret_cast<const char*>(record));
    Result.clear();
    for (const char* p = statement; *p; ++p) {
        if (p[0] == ',' && p[1] == ' ') {
            Result += ",\n" + indent;
            ++p;
        } else {
            Result += *p;
        }
    }
    *formatted = Result.data();
    return 0;
}
#else
FAKE_EXPORT int iOtherExport() { return 0; }
#endif
