// The $(...) variables: plain text expansion, and parameters in which a value stays one argument
// whatever it holds.
#include "app/common/ToolCommandLine.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TToolVariableLookup Values(std::map<String, String> values)
{
    return [values](StringView name, String& value) {
        const auto it = values.find(String(name));
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    };
}

// The argument splitting CommandLineToArgvW does for the arguments after the program.
std::vector<String> SplitArguments(StringView line)
{
    std::vector<String> args;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= line.size())
            break;
        String arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == u'"') {
                arg.append(backslashes / 2, u'\\');
                if (backslashes % 2) {
                    arg += u'"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    arg += u'"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(backslashes, u'\\');
                if (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t')))
                    arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

} // namespace

TEST(ToolCommandLineTest, TextExpansionKeepsUnknownNamesAndExpandsOnce)
{
    const auto lookup = Values({{u"Path", u"C:\\a b\\x.txt"}, {u"SelText", u"$(Path) %PATH%"}, {u"path", u"no"}});
    const struct {
        const char16_t* Text;
        const char16_t* Expected;
    } cases[] = {
        {u"$(Path)", u"C:\\a b\\x.txt"},
        {u"[$(SelText)]", u"[$(Path) %PATH%]"},
        {u"$(Nope) $(Path", u"$(Nope) $(Path"},
        {u"$(PATH)", u"$(PATH)"},
        {u"$$(Path))", u"$C:\\a b\\x.txt)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandToolText(c.Text, lookup), c.Expected) << String(c.Text).size();
}

TEST(ToolCommandLineTest, EveryValueArrivesAsOneArgument)
{
    const String hostile[] = {
        u"plain",
        u"two words",
        u"say \"hi\" & del *",
        u"a|b<c>d^e",
        u"line one\nline two\r\n",
        u"C:\\dir\\",
        u"ends with quote\\\"",
        u"%PATH% stays",
        u"\\\\server\\share\\",
        u"",
    };
    for (const String& value : hostile) {
        const auto lookup = Values({{u"SelText", value}});
        String out;
        TToolRefusal refused;
        ASSERT_TRUE(ExpandToolParameters(u"-x $(SelText) -y", lookup, false, out, refused));
        const std::vector<String> args = SplitArguments(out);
        if (value.empty()) {
            EXPECT_EQ(args, (std::vector<String>{u"-x", u"-y"})) << "an empty value adds nothing";
            continue;
        }
        ASSERT_EQ(args.size(), 3u) << out.size();
        EXPECT_EQ(args[1], value);

        // Written inside quotes by the user: escaped there, not quoted again.
        ASSERT_TRUE(ExpandToolParameters(u"-x \"<$(SelText)>\" -y", lookup, false, out, refused));
        const std::vector<String> quoted = SplitArguments(out);
        ASSERT_EQ(quoted.size(), 3u);
        EXPECT_EQ(quoted[1], u"<" + value + u">");
        ASSERT_TRUE(ExpandToolParameters(u"\"$(SelText)\"", lookup, false, out, refused));
        ASSERT_EQ(SplitArguments(out), std::vector<String>{value}) << "a trailing backslash does not eat the quote";
    }
    String out;
    TToolRefusal refused;
    ASSERT_TRUE(ExpandToolParameters(u"$(SelText)", Values({{u"SelText", u"plain.txt"}}), false, out, refused));
    EXPECT_EQ(out, u"plain.txt") << "a plain value goes in as it is";
}

TEST(ToolCommandLineTest, CommandInterpreterRefusesWhatItCannotCarry)
{
    String out;
    TToolRefusal refused;
    EXPECT_TRUE(ExpandToolParameters(u"/c echo $(SelText)", Values({{u"SelText", u"a & b | c"}}), true, out, refused));
    EXPECT_EQ(out, u"/c echo \"a & b | c\"");
    // The refusal names the reference and the first character the interpreter would read itself.
    const struct {
        const char16_t* Value;
        char16_t Character;
    } cases[] = {
        {u"say \"hi\" & del", u'"'},
        {u"a\r\nb", u'\r'},
        {u"a\nb", u'\n'},
        {u"100% of %PATH%", u'%'},
    };
    for (const auto& c : cases) {
        refused = {};
        EXPECT_FALSE(ExpandToolParameters(u"/c echo $(Path) $(SelText)",
                                          Values({{u"Path", u"C:\\a b.txt"}, {u"SelText", c.Value}}), true, out, refused));
        EXPECT_EQ(refused.Reference, u"$(SelText)");
        EXPECT_EQ(refused.Character, c.Character) << static_cast<int>(c.Character);
    }
    refused = {};
    EXPECT_FALSE(ExpandToolParameters(u"/c echo $(SelText)", Values({{u"SelText", String(u"a\0b", 3)}}), true, out, refused));
    EXPECT_EQ(refused.Character, u'\0');
    EXPECT_TRUE(IsCommandInterpreterProgram(u"C:\\Windows\\system32\\CMD.EXE"));
    EXPECT_TRUE(IsCommandInterpreterProgram(u"run me.bat"));
    EXPECT_TRUE(IsCommandInterpreterProgram(u"x.Cmd"));
    EXPECT_FALSE(IsCommandInterpreterProgram(u"C:\\tools\\mycmd.exe"));
}

namespace {

// What cmd.exe runs for "cmd.exe <line>" when the line holds "/c" or "/k": the command after the
// switch, its outer quotes stripped when it begins with a quote (it keeps them only for one quoted
// program name), then read with the special characters acting outside quotes (a caret makes the next
// one plain). Returns the command's text with each acting character marked by a "@" before it.
String InterpreterReading(StringView line)
{
    size_t start = line.find(u"/k");
    if (start == StringView::npos)
        start = line.find(u"/c");
    String command(line.substr(start + 2));
    command.erase(0, command.find_first_not_of(u' '));
    if (!command.empty() && command[0] == u'"') { // none of these commands is a program's quoted name
        command.erase(0, 1);
        command.erase(command.rfind(u'"'), 1);
    }
    String read;
    bool quoted = false;
    for (size_t i = 0; i < command.size(); ++i) {
        const char16_t c = command[i];
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && c == u'^' && i + 1 < command.size()) {
            read += command[++i];
            continue;
        }
        if (!quoted && String(u"&|<>()").find(c) != String::npos)
            read += u'@';
        read += c;
    }
    return read;
}

} // namespace

TEST(ToolCommandLineTest, InterpreterReadsFolderNamesAsData)
{
    // The default Command Prompt tool's "/k "cd /d $(Dir)"": its quotes are stripped by the
    // interpreter, so a folder's "&" would end the command and run what follows.
    const struct {
        const char* Name;
        const char16_t* Template;
        const char16_t* Value;
        const char16_t* Expected; // the command the interpreter reads
    } cases[] = {
        {"ampersand in the prompt's quotes", u"/k \"cd /d $(Dir)\"", u"C:\\x&calc", u"cd /d C:\\x&calc"},
        {"R&D", u"/k \"cd /d $(Dir)\"", u"C:\\R&D", u"cd /d C:\\R&D"},
        {"caret", u"/k \"cd /d $(Dir)\"", u"C:\\a^b", u"cd /d C:\\a^b"},
        {"pipes, brackets, redirections", u"/c \"echo $(Dir)\"", u"a|b (c) <d> e", u"echo a|b (c) <d> e"},
        {"blank and ampersand", u"/k \"cd /d $(Dir)\"", u"C:\\my R&D", u"cd /d C:\\my R&D"},
        {"value quoted on its own", u"/k cd /d $(Dir)", u"C:\\R&D", u"cd /d \"C:\\R&D\""},
        {"whole command is the value", u"/c $(Dir)", u"x&calc", u"x&calc"},
        {"quotes the interpreter keeps", u"/c echo \"[$(Dir)]\" done", u"a&b", u"echo \"[a&b]\" done"},
        {"/s strips them", u"/s /k \"cd /d $(Dir)\"", u"C:\\R&D", u"cd /d C:\\R&D"},
        {"no special character", u"/k \"cd /d $(Dir)\"", u"C:\\plain dir", u"cd /d C:\\plain dir"},
    };
    for (const auto& c : cases) {
        String out;
        TToolRefusal refused;
        ASSERT_TRUE(ExpandToolParameters(c.Template, Values({{u"Dir", c.Value}}), true, out, refused)) << c.Name;
        EXPECT_EQ(InterpreterReading(out), c.Expected) << c.Name;
    }
    // Outside an interpreter the value goes in unchanged (CommandLineToArgvW has no carets).
    String out;
    TToolRefusal refused;
    ASSERT_TRUE(ExpandToolParameters(u"/k \"cd /d $(Dir)\"", Values({{u"Dir", u"C:\\R&D"}}), false, out, refused));
    EXPECT_EQ(out, u"/k \"cd /d C:\\R&D\"");
}
