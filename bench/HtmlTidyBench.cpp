// The HTML format command's work on a large page - the document's text to UTF-8, HTML Tidy through
// our binding with the HTML options, the result back to text and its spaces turned into tabs - beside
// Debian's tidy command run by a user with the same options on the same file, in the same run.
//   usage: HtmlTidyBench [megabytes=5] [folder=/tmp] [rounds=3]
// Prints the median wall seconds of each and their ratio; the page is generated (nested blocks,
// tables, lists, Japanese and ASCII text, some optional end tags left out) and deleted afterwards.
#include "app/extensions/HtmlTidy.h"
#include "app/settings/Options.h"
#include "app/window/ToolRunRules.h"
#include "base/String.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Page(size_t bytes)
{
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<title>ベンチマーク</title>\n</head>\n<body>\n";
    for (int section = 0; page.size() < bytes; ++section) {
        const std::string n = std::to_string(section);
        page += "<div class=\"section\" id=\"s" + n + "\"><h2>見出し " + n + "</h2>\n";
        page += "<p>日本語の本文とEnglish text, with <b>bold</b> and <i>italic</i> words " + n +
                " &amp; an <a href=\"page" + n + ".html\">anchor</a>.\n";
        page += "<p>Another paragraph whose end tag is left out, as pages often do.\n";
        page += "<ul><li>one<li>two<li>三つ目</ul>\n";
        page += "<table border=\"1\"><tr><th>名前</th><th>値</th></tr><tr><td>a" + n + "</td><td>" + n +
                "</td></tr></table>\n";
        page += "<div><div><p>nested <span style=\"color:red\">deeply</span></p></div></div></div>\n";
    }
    return page + "</body>\n</html>\n";
}

// The options as the tidy command reads them: --name value, doctype by its name.
std::string CommandOptions(const std::vector<TTidyOption>& options)
{
    static const char* const doctypes[] = {"html5", "omit", "auto", "strict", "loose", "user"};
    std::string line;
    for (const TTidyOption& option : options) {
        std::string value = option.Value;
        if (option.ByNumber) {
            const auto index = static_cast<size_t>(std::atoi(value.c_str()));
            value = index < std::size(doctypes) ? doctypes[index] : "auto";
        }
        line += " --" + option.Name + " '" + value + "'";
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 5.0;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    if (!TidyLibraryAvailable()) {
        std::fprintf(stderr, "HTML Tidy's library is not installed\n");
        return 1;
    }
    const std::string input = folder + "/vesk-tidy-bench.html";
    const std::string output = folder + "/vesk-tidy-bench.out.html";
    {
        std::ofstream file(input, std::ios::binary);
        file << Page(static_cast<size_t>(megabytes * 1024 * 1024));
    }
    std::ifstream file(input, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const String document = Utf8ToString(bytes.str()); // the open document's text

    THTMLOptions options;
    THTMLOptions::SetDefault(options);
    const std::vector<TTidyOption> tidyOptions = TidyOptionsOf(options);

    std::vector<double> ours, command;
    size_t resultLength = 0;
    int errors = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        THtmlTidy tidy;
        tidy.SetOptions(tidyOptions);
        std::string formatted;
        if (!tidy.Format(StringToUtf8(document), formatted))
            return 2;
        errors = tidy.ErrorCount();
        const String result = SpacesToTabs(Utf8ToString(formatted), options.IndentSpaces);
        ours.push_back(Seconds(start));
        resultLength = result.size();

        const std::string line = "tidy -q" + CommandOptions(tidyOptions) + " -o '" + output + "' '" + input + "' 2>/dev/null";
        const auto commandStart = Clock::now();
        const int status = std::system(line.c_str());
        command.push_back(Seconds(commandStart));
        if (status == -1 || WEXITSTATUS(status) > 1) {
            std::fprintf(stderr, "the tidy command failed (%d): %s\n", status, line.c_str());
            return 3;
        }
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    const double a = Median(ours), b = Median(command);
    std::printf("HTML format of a %.1f MB page (%zu UTF-16 units out, %d errors), median of %d\n", static_cast<double>(bytes.str().size()) / 1048576.0,
                resultLength, errors, rounds);
    std::printf("  Vesk's format (binding, conversions, spaces to tabs)  %8.3f s\n", a);
    std::printf("  tidy command, same options, same file                 %8.3f s\n", b);
    std::printf("  ratio                                                 %8.2f\n", a / b);
    return 0;
}
