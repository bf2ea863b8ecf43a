// A seeded fuzz loop over the readers of the settings file and the history file: a settings file the
// program wrote (every option, the item lists, the 32 modes' keyword streams) and a history file are
// mutated byte-wise and with hostile values (huge and negative counts and limits, item sections far
// past the Count, cut-off UTF-8, stray brackets), then read whole, written back and read again, as a
// start and an exit would. Built with VESK_SANITIZE=ON it runs under the address and undefined-behaviour
// sanitizers; any report ends the run. It checks what a hostile value must never give: a limit outside
// its range, a list longer than the file could mean, a recent list longer than its limit, or one input
// taking longer than the slow-input bound.
// Usage: SettingsFuzz [minutes=5] [seed=1] [folder] [slow seconds=0.5], or SettingsFuzz replay <file>
// [history] to time one kept input; (under the sanitizers every input
// runs several times slower: give a larger bound there, and judge time in a plain build)
#include "app/settings/ConfigLibrary.h"
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsEnvironment.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/settings/SettingsLists.h"
#include "app/settings/Theme.h"
#include "app/settings/tests/FakeSettingsLists.h"
#include "app/shell/HistoryFile.h"
#include "base/IniFile.h"
#include "base/Numbers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every file exists: the plug-in and macro lists then hold whatever the file names.
class FuzzEnvironment final : public TSystemSettingsEnvironment {
public:
    bool FileExists(const String&) const override { return true; }
    bool AllowPlugin(const String&) override { return true; }
};

// Pieces a hostile or damaged file is made of.
const char* const Tokens[] = {
    "\r\nCount=2147483647\r\n", "\r\nCount=100000000\r\n", "\r\nCount=-2147483648\r\n", "\r\nCount=-1\r\n",
    "\r\nCount=abc\r\n", "\r\nCount=0x7FFFFFFF\r\n", "\r\nCount=$FFFFFFFF\r\n", "\r\nMaxRecentFile=2000000000\r\n",
    "\r\nMaxFindHistory=-5\r\n", "\r\nAutoSaveInterval=2147483647\r\n", "\r\nTabWidth=-2147483648\r\n",
    "\r\n[Modes\\Mode2147483646]\r\nCaption=x\r\n", "\r\n[Themes\\Theme99999]\r\nCaption=\r\n",
    "\r\n[Plugins\\Plugin00]\r\nFileName=..\\..\\x.dll\r\n", "\r\n[Tools\\Tool1]\r\nDosStr=\"a,\"\"b\r\n",
    "\r\n[Mode\\Text]\r\nWord=FFFFFFFF7F\r\n", "\r\n[Mode\\Text]\r\nCount=2147483647\r\nWord0=0100000041\r\n",
    "\r\n[PinnedFile]\r\nCount=100000\r\n", "\r\nQuickMacro=789C\r\n", "\r\n[History]\r\n", "[", "]", "=", "\\",
    "\r\n", "\xEF\xBB\xBF", "\xFF\xFE", "\xE3\x81", "\xC0\xAF", "\xED\xA0\x80", "\0", ";", "\r\nMark0=-1\r\n",
    "\r\nMark2147483647=1\r\nPos=-2147483648\r\nVertical=abc\r\n", "\r\n[C:\\gone.txt]\r\nPos=5\r\n",
};

std::string Mutate(std::string bytes, std::mt19937_64& random)
{
    const auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(random() % n); };
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < steps; ++i) {
        switch (random() % 6) {
        case 0: // flip a byte
            if (!bytes.empty())
                bytes[pick(bytes.size())] = static_cast<char>(random());
            break;
        case 1: // a hostile piece anywhere
        case 2:
            bytes.insert(pick(bytes.size() + 1), Tokens[pick(std::size(Tokens))]);
            break;
        case 3: { // cut a range out
            const size_t at = pick(bytes.size() + 1);
            bytes.erase(at, pick(std::min<size_t>(bytes.size() - at + 1, 4096)));
            break;
        }
        case 4: { // repeat a range
            const size_t at = pick(bytes.size() + 1);
            const std::string piece = bytes.substr(at, pick(512));
            bytes.insert(pick(bytes.size() + 1), piece);
            break;
        }
        default: // cut off the end
            bytes.resize(pick(bytes.size() + 1));
            break;
        }
    }
    return bytes;
}

void Write(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a hostile value must never give; the reason, or null.
const char* Violation(TestSettings& s, size_t fileBytes)
{
    const TOptions& o = s.Options;
    if (o.MaxRecentFile < 0 || o.MaxRecentFile > MaxRecentFileLimit)
        return "MaxRecentFile out of range";
    if (o.MaxFindHistory < 0 || o.MaxFindHistory > HistorySlots)
        return "MaxFindHistory out of range";
    if (o.AutoSaveInterval < 0 || o.AutoSaveInterval > 9999)
        return "AutoSaveInterval out of range";
    if (o.TabWidth < 50 || o.TabWidth > 1000)
        return "TabWidth out of range";
    if (s.RecentFileList.Count() > MaxRecentFileLimit || s.PinnedFileList.Count() > MaxPinnedFiles)
        return "a file list past its limit";
    // Each item takes at least one section header of the file; one empty item past the last is the most
    // a Count can add.
    const size_t bound = fileBytes / 4 + 2;
    if (static_cast<size_t>(s.ModeList.Count()) > bound + 32 || static_cast<size_t>(s.ThemeList.Count()) > bound + 23 ||
        static_cast<size_t>(s.MacroItems.Count()) > bound || static_cast<size_t>(s.PluginItems.Count()) > bound ||
        static_cast<size_t>(s.ToolItems.Count()) > bound)
        return "a list longer than the file can mean";
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 5;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const std::filesystem::path folder =
        argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path() / "vesk-settings-fuzz";
    const double slow = argc > 4 ? std::atof(argv[4]) : 0.5;
    std::filesystem::create_directories(folder);
    const std::filesystem::path ini = folder / "Vesk.ini", history = folder / "Vesk.his";
    std::filesystem::remove(ini);
    SetSettingsFilePath(ini.u16string());
    FuzzEnvironment env;

    // The seeds: a full file as the program writes it, with the modes' keyword streams, and a history
    // file with carets, bookmarks and vertical writing.
    std::vector<std::string> settingsSeeds, historySeeds;
    {
        TestSettings s;
        for (int i = 0; i < 8; ++i) {
            s.RecentFileList.Add(u"/home/u/recent" + IntToStr(i) + u".txt");
            s.PinnedFileList.Add(u"/home/u/pinned" + IntToStr(i) + u".txt");
            s.MacroItems.Items.push_back({u"/m/" + IntToStr(i) + u".js", u"m" + IntToStr(i) + u".js", true, i});
            s.PluginItems.Items.push_back(u"/p/" + IntToStr(i) + u".dll");
            TToolEntry tool;
            tool.Caption = u"tool" + IntToStr(i);
            s.ToolItems.Items.push_back(tool);
        }
        WriteSettings(s, sgAll, env);
        for (int i = 0; i < s.ModeList.Count(); ++i) {
            TMode& mode = s.ModeList.GetItem(i)->Mode();
            mode.LoadBuiltIn(mode.Caption());
            mode.SaveToIni();
        }
        settingsSeeds.push_back(Read(ini));
        settingsSeeds.push_back("[Modes]\r\nCount=3\r\n[Modes\\Mode0]\r\nCaption=A\r\n[Themes]\r\nCount=1\r\n"
                                "[History]\r\nMaxRecentFile=4\r\nFileList0=a\r\n");
        historySeeds.push_back("\xEF\xBB\xBF[/home/u/a.txt]\r\nPos=12\r\nVertical=1\r\nMark0=3\r\nMark1=9\r\n"
                               "[/home/u/b.txt]\r\n0=5\r\n1=8\r\n[N:\\share\\c.txt]\r\nPos=4\r\n");
    }
    std::printf("seeds: settings file %zu bytes, history file %zu bytes\n", settingsSeeds[0].size(),
                historySeeds[0].size());

    // Replaying a kept input: SettingsFuzz replay <file> [history]
    if (argc > 1 && std::string(argv[1]) == "replay" && argc > 2) {
        const std::string bytes = Read(argv[2]);
        const bool asHistory = argc > 3;
        const double t0 = Now();
        if (asHistory) {
            Write(history, bytes);
            std::unique_ptr<TMemIniFile> image = CreateHistoryFile();
            HistoryIniFile = image.get();
            PruneHistoryFile([](const String&) { return true; }, [](const String&) { return true; },
                             [](const String&) { return true; });
            HistoryIniFile = nullptr;
        } else {
            Write(ini, bytes);
            SetSettingsFilePath(ini.u16string());
            TestSettings s;
            ReadSettings(s, sgAll, String(), env);
            for (int i = 0; i < std::min(s.ModeList.Count(), 40); ++i)
                s.ModeList.GetItem(i)->Mode().LoadFromIni();
            WriteSettings(s, sgAll, env);
            TestSettings again;
            ReadSettings(again, sgAll, String(), env);
        }
        std::printf("%zu bytes: %.1f ms\n", bytes.size(), (Now() - t0) * 1000);
        return 0;
    }

    std::mt19937_64 random(seed);
    const double start = Now(), end = start + minutes * 60;
    long long inputs = 0, findings = 0;
    double slowest = 0;
    std::string slowestKind;
    while (Now() < end) {
        const bool settings = random() % 4 != 0;
        const std::vector<std::string>& seeds = settings ? settingsSeeds : historySeeds;
        const std::string bytes = Mutate(seeds[random() % seeds.size()], random);
        const double t0 = Now();
        if (settings) {
            Write(ini, bytes);
            SetSettingsFilePath(ini.u16string());
            TestSettings s;
            ReadSettings(s, sgAll, String(), env);
            for (int i = 0; i < std::min(s.ModeList.Count(), 40); ++i)
                s.ModeList.GetItem(i)->Mode().LoadFromIni();
            if (const char* why = Violation(s, bytes.size())) {
                ++findings;
                std::printf("finding (%s), input kept as %s\n", why, (folder / ("finding" + std::to_string(findings) + ".ini")).string().c_str());
                Write(folder / ("finding" + std::to_string(findings) + ".ini"), bytes);
            }
            // The exit write and the next start.
            WriteSettings(s, sgAll, env);
            TestSettings again;
            ReadSettings(again, sgAll, String(), env);
            if (const char* why = Violation(again, Read(ini).size())) {
                ++findings;
                std::printf("finding after the round trip (%s)\n", why);
                Write(folder / ("finding" + std::to_string(findings) + ".ini"), bytes);
            }
        } else {
            Write(history, bytes);
            std::unique_ptr<TMemIniFile> image = CreateHistoryFile();
            HistoryIniFile = image.get();
            PruneHistoryFile([](const String& path) { return path.find(u"gone") == String::npos; },
                             [](const String& path) { return path.rfind(u"N:", 0) != 0; },
                             [](const String& path) { return path.find(u"gone") == String::npos; });
            HistoryIniFile = nullptr;
        }
        const double took = Now() - t0;
        if (took > slowest) {
            slowest = took;
            slowestKind = settings ? "settings" : "history";
        }
        if (took > slow) {
            ++findings;
            std::printf("finding: one input took %.2f s, kept as slow%lld\n", took, findings);
            Write(folder / ("slow" + std::to_string(findings)), bytes);
        }
        ++inputs;
    }
    std::printf("inputs: %lld in %.1f minutes (seed %llu); slowest input %.1f ms (%s file); findings: %lld\n", inputs,
                (Now() - start) / 60, static_cast<unsigned long long>(seed), slowest * 1000, slowestKind.c_str(),
                findings);
    return findings == 0 ? 0 : 1;
}
