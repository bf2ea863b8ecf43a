// A document's text through a tool's parameters reaches a real console program as one argument:
// the expanded command line is started with CreateProcessW and the program reports what it got.
#include "app/common/ToolCommandLine.h"

#include "PluginTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the program with the parameters and returns the arguments it got after the output file.
std::vector<std::string> RunWithParameters(const String& program, const String& parameters)
{
    const String out = FreshTempFile(u"VeskArgEcho.txt");
    String line = QuoteToolArgument(program) + u" " + QuoteToolArgument(out) + u" " + parameters;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring buffer(reinterpret_cast<const wchar_t*>(line.c_str()));
    if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process))
        return {"not started"};
    ::WaitForSingleObject(process.hProcess, 20000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ReadLines(out);
}

} // namespace

TEST(ToolArgumentsTest, DocumentTextArrivesAsOneArgument)
{
    // The program lies in a folder with a blank in its name: its path is quoted too.
    const String folder = FreshTempFile(u"Vesk tool folder");
    ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()), nullptr);
    const String program = folder + u"\\ArgEcho.exe";
    ASSERT_TRUE(::CopyFileW(reinterpret_cast<const wchar_t*>(TestPluginPath(u"ArgEcho.exe").c_str()),
                            reinterpret_cast<const wchar_t*>(program.c_str()), FALSE));
    const struct {
        const char* Name;
        const char16_t* Value;
        const char* Expected;
    } cases[] = {
        {"quotes and ampersands", u"say \"hi\" & del *.* && echo \"done\"", "say \"hi\" & del *.* && echo \"done\""},
        {"pipes and redirections", u"a|b <in >out ^c", "a|b <in >out ^c"},
        {"line breaks", u"one\r\ntwo", "one\\r\\ntwo"},
        {"trailing backslash", u"C:\\dir\\", "C:\\dir\\"},
        {"Japanese", u"日本語 テキスト", "日本語 テキスト"},
    };
    for (const auto& c : cases) {
        const auto lookup = [&c](StringView name, String& value) {
            if (name != u"SelText")
                return false;
            value = c.Value;
            return true;
        };
        String parameters;
        TToolRefusal refused;
        ASSERT_TRUE(ExpandToolParameters(u"-x $(SelText) -y", lookup, false, parameters, refused)) << c.Name;
        EXPECT_EQ(RunWithParameters(program, parameters), (std::vector<std::string>{"-x", c.Expected, "-y"})) << c.Name;
        ASSERT_TRUE(ExpandToolParameters(u"\"[$(SelText)]\"", lookup, false, parameters, refused)) << c.Name;
        EXPECT_EQ(RunWithParameters(program, parameters), (std::vector<std::string>{"[" + std::string(c.Expected) + "]"}))
            << c.Name << ": inside the user's own quotes";
    }
    ::DeleteFileW(reinterpret_cast<const wchar_t*>(program.c_str()));
    ::RemoveDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()));
}
