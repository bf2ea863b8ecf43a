// A document's text through a tool's parameters reaches a real console program as one argument:
// the expanded command line is started with CreateProcessW and the program reports what it got.
#include "app/common/ToolCommandLine.h"

#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

// The default Command Prompt tool ("/k "cd /d $(Dir)"") with the real command interpreter: the
// interpreter strips the quotes around the command, so a folder's "&" would end the command and run
// the rest of its name; expanded for the interpreter, the prompt opens in the folder itself.
TEST(ToolArgumentsTest, CommandPromptOpensInFoldersWithSpecialNames)
{
    wchar_t system[MAX_PATH]{};
    ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const String interpreter = String(reinterpret_cast<const char16_t*>(system)) + u"\\cmd.exe";
    ASSERT_TRUE(IsCommandInterpreterProgram(interpreter));
    const String base = FreshTempFile(u"VeskPrompt");
    ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(base.c_str()), nullptr);
    // What the user types into the prompt: show the current folder, then leave.
    const String input = FreshTempFile(u"VeskPromptInput.txt");
    {
        std::ofstream typed(std::filesystem::path(reinterpret_cast<const wchar_t*>(input.c_str())), std::ios::binary);
        typed << "cd\r\nexit\r\n";
    }
    int run = 0;
    for (const char16_t* name : {u"x&calc", u"R&D", u"a^b"}) {
        const String folder = base + u"\\" + name;
        ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()), nullptr);
        String parameters;
        TToolRefusal refused;
        ASSERT_TRUE(ExpandToolParameters(
            u"/k \"cd /d $(Dir)\"",
            [&folder](StringView variable, String& value) {
                value = folder;
                return variable == u"Dir";
            },
            true, parameters, refused));

        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        // A file of its own for each run: the console host of the last one may still hold its file.
        const String output = FreshTempFile((u"VeskPromptOutput" + String(1, static_cast<char16_t>(u'1' + run++)) +
                                             u".txt").c_str());
        HANDLE in = ::CreateFileW(reinterpret_cast<const wchar_t*>(input.c_str()), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                  OPEN_EXISTING, 0, nullptr);
        HANDLE out = ::CreateFileW(reinterpret_cast<const wchar_t*>(output.c_str()), GENERIC_WRITE, FILE_SHARE_READ,
                                   &inherit, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(in, INVALID_HANDLE_VALUE);
        ASSERT_NE(out, INVALID_HANDLE_VALUE);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = out;
        PROCESS_INFORMATION process{};
        std::wstring line = L"cmd.exe " + std::wstring(reinterpret_cast<const wchar_t*>(parameters.c_str()));
        const BOOL started = ::CreateProcessW(reinterpret_cast<const wchar_t*>(interpreter.c_str()), line.data(), nullptr,
                                              nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
        ::CloseHandle(in);
        ::CloseHandle(out);
        ASSERT_TRUE(started);
        EXPECT_EQ(::WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);

        // The prompt ("<folder>>", before each typed command) shows the folder it opened in: the folder
        // itself, not the one the tool ran from or a part of the name.
        const std::vector<std::string> lines = ReadLines(output);
        const auto narrow = [](const String& text) { // the names here are ASCII
            std::string narrowed;
            for (const char16_t c : text)
                narrowed += static_cast<char>(c);
            return narrowed;
        };
        const std::string expected = narrow(folder);
        bool found = false;
        std::string all;
        for (std::string shown : lines) {
            if (!shown.empty() && shown.back() == '\r')
                shown.pop_back();
            all += shown + "\n";
            found = found || shown.starts_with(expected + ">");
        }
        EXPECT_TRUE(found) << "folder " << expected << ", parameters "
                           << narrow(parameters) << ", the prompt showed:\n"
                           << all;
        ::RemoveDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()));
    }
    ::DeleteFileW(reinterpret_cast<const wchar_t*>(input.c_str()));
    ::RemoveDirectoryW(reinterpret_cast<const wchar_t*>(base.c_str()));
}
