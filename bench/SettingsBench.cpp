// Reading and writing a full settings file: 32-slot histories, 256 pinned files, the 32 built-in modes
// with their keyword streams, every option and the item lists; beside one plain read and one plain
// write of the same bytes in the same run. Median of the rounds, in milliseconds.
// With "hostile", the program's own files grown with junk instead: a history file of 200,000 entries
// for files that are gone (read at the start, pruned and written at the end) and a settings file of
// 350,000 unknown sections (read by the start's readers, written back once), beside a plain read and
// write of their bytes.
// Usage: SettingsBench [folder] [rounds]
//        SettingsBench hostile [folder] [rounds=3] [entries=200000] [sections=350000]
#include "app/settings/ConfigLibrary.h"
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsEnvironment.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/settings/Theme.h"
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
#include <string>
#include <vector>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class F> double MedianMs(int rounds, F&& f)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double start = Now();
        f();
        times.push_back((Now() - start) * 1000);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct BenchSettings : TProgramSettings {
    TModeItems ModeList;
    TThemeItems ThemeList;
    BenchSettings()
    {
        ModeList.Assign(DefaultModeItems());
        ThemeList.Assign(DefaultThemeItems());
        Modes = &ModeList;
        Themes = &ThemeList;
    }
};

void Fill(BenchSettings& s)
{
    for (int i = 0; i < HistorySlots; ++i) {
        const String n = IntToStr(i);
        s.Search.FindList.Add(u"検索語 " + n + u"\\path\nsecond line");
        s.Search.ReplaceList.Add(u"置換 " + n);
        s.Search.FindMaskList.Add(u"*.txt;*.md;*.cpp" + n);
        s.Search.FindDirList.Add(u"/home/user/projects/folder" + n);
        s.Macro.MacroList.Add(u"editor.InsertText(\"" + n + u"\");");
        s.RecentFileList.Add(u"/home/user/documents/recent file " + n + u".txt");
    }
    for (int i = 0; i < MaxPinnedFiles; ++i)
        s.PinnedFileList.Add(u"/home/user/documents/pinned/ファイル " + IntToStr(i) + u".txt");
    for (int i = 0; i < FontListSlots; ++i)
        s.FontList.AddObject(u"Font " + IntToStr(i), -13 - i);
    s.Macro.QuickMacro = u"editor.SelectAll();\neditor.Copy();";
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int Hostile(const std::filesystem::path& folder, int rounds, int entries, int sections)
{
    std::filesystem::create_directories(folder);
    const auto iniFile = folder / "Vesk.ini", hisFile = folder / "Vesk.his";
    // Entries that carry a caret and a bookmark, for files no longer there: the start keeps them all,
    // the end's pruning drops them all.
    std::string his = "\xEF\xBB\xBF";
    for (int i = 0; i < entries; ++i)
        his += "[C:\\Users\\me\\docs\\f" + std::to_string(i % 97) + "\\file " + std::to_string(i) +
               ".txt]\r\nPos=" + std::to_string(i * 7 + 1) + "\r\nMark0=" + std::to_string(i % 50) + "\r\n\r\n";
    std::string junk;
    for (int i = 0; i < sections; ++i)
        junk += "[Junk" + std::to_string(i) + "]\r\nK" + std::to_string(i % 10) + "=v" + std::to_string(i % 1000) + "\r\n";
    SetSettingsFilePath(iniFile.u16string());
    TSystemSettingsEnvironment env;
    std::printf("history file: %zu bytes, %d entries; settings file: %zu bytes, %d unknown sections\n", his.size(),
                entries, junk.size(), sections);

    size_t kept = 0;
    const double hisRead = MedianMs(rounds, [&] {
        WriteBytes(hisFile, his);
        const auto image = CreateHistoryFile();
        TStringList names;
        image->ReadSections(names);
        kept = static_cast<size_t>(names.Count());
    });
    double hisPrune = 0;
    {
        WriteBytes(hisFile, his);
        auto image = CreateHistoryFile();
        HistoryIniFile = image.get();
        hisPrune = MedianMs(1, [&] {
            PruneHistoryFile([](const String&) { return false; }, [](const String&) { return true; },
                             [](const String&) { return true; });
        });
        HistoryIniFile = nullptr;
    }
    double hisWrite = 0;
    {
        WriteBytes(hisFile, his);
        auto image = CreateHistoryFile();
        HistoryIniFile = image.get();
        hisWrite = MedianMs(rounds, [] { UpdateHistoryFile(); });
        HistoryIniFile = nullptr;
    }

    // The start reads the settings file once and lends its image to each reader (the groups, the modes
    // and themes); ten readers stand for them.
    double iniStart = 0, iniRead = 0, iniWrite = 0;
    iniStart = MedianMs(rounds, [&] {
        WriteBytes(iniFile, junk);
        const TSharedSettingsImage shared;
        for (int i = 0; i < 10; ++i)
            (void)OpenSettingsFile();
    });
    iniRead = MedianMs(rounds, [&] {
        BenchSettings r;
        ReadSettings(r, sgAll, String(), env);
    });
    BenchSettings s;
    iniWrite = MedianMs(rounds, [&] {
        WriteBytes(iniFile, junk);
        WriteSettings(s, sgAll, env);
    });
    const double plainRead = MedianMs(rounds, [&] {
        if (ReadBytes(hisFile).empty())
            std::abort();
    });
    const double plainWrite = MedianMs(rounds, [&] { WriteBytes(folder / "plain.his", his); });
    std::printf("history read:              %9.1f ms (%zu entries kept)\n", hisRead, kept);
    std::printf("history prune and write:   %9.1f ms\n", hisPrune);
    std::printf("history write:             %9.1f ms\n", hisWrite);
    std::printf("settings read, 10 readers: %9.1f ms\n", iniStart);
    std::printf("settings read (sgAll):     %9.1f ms\n", iniRead);
    std::printf("settings write (sgAll):    %9.1f ms\n", iniWrite);
    std::printf("plain read of the history bytes: %7.1f ms, plain write: %7.1f ms\n", plainRead, plainWrite);
    std::printf("median of %d rounds\n", rounds);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "hostile")
        return Hostile(argc > 2 ? argv[2] : std::filesystem::temp_directory_path() / "vesk-settings-bench",
                       argc > 3 ? std::max(1, std::atoi(argv[3])) : 3, argc > 4 ? std::atoi(argv[4]) : 200000,
                       argc > 5 ? std::atoi(argv[5]) : 350000);
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "vesk-settings-bench";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    std::filesystem::create_directories(folder);
    const String iniPath = (folder / "Vesk.ini").u16string();
    std::filesystem::remove(folder / "Vesk.ini");
    SetSettingsFilePath(iniPath);
    TSystemSettingsEnvironment env;

    // The file: every option and list, then the 32 built-in modes' definitions with their keyword
    // streams (read from the configuration library beside this program).
    BenchSettings s;
    Fill(s);
    WriteSettings(s, sgAll, env);
    int modes = 0;
    for (int i = 0; i < s.ModeList.Count(); ++i) {
        TMode& mode = s.ModeList.GetItem(i)->Mode();
        mode.LoadBuiltIn(mode.Caption());
        mode.SaveToIni();
        modes += mode.WordList().Count() > 0 ? 1 : 0;
    }
    if (IniWriteFailed) {
        std::fprintf(stderr, "cannot write %s\n", StringToUtf8(iniPath).c_str());
        return 1;
    }
    std::ifstream file(folder / "Vesk.ini", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::printf("settings file: %zu bytes, %d modes with keywords, %d pinned files, %d-slot histories\n",
                bytes.size(), modes, MaxPinnedFiles, HistorySlots);

    const double read = MedianMs(rounds, [&] {
        BenchSettings r;
        ReadSettings(r, sgAll, String(), env);
    });
    const double write = MedianMs(rounds, [&] { WriteSettings(s, sgAll, env); });
    const std::filesystem::path plain = folder / "plain.ini";
    const double plainRead = MedianMs(rounds, [&] {
        std::ifstream in(folder / "Vesk.ini", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (all.empty())
            std::abort();
    });
    const double plainWrite = MedianMs(rounds, [&] {
        std::ofstream out(plain, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
    std::printf("read  (sgAll): %8.2f ms    plain read of the bytes:  %8.3f ms\n", read, plainRead);
    std::printf("write (sgAll): %8.2f ms    plain write of the bytes: %8.3f ms\n", write, plainWrite);
    std::printf("median of %d rounds; goal: under 50 ms each\n", rounds);
    return 0;
}
