// Reading and writing a full settings file: 32-slot histories, 256 pinned files, the 32 built-in modes
// with their keyword streams, every option and the item lists; beside one plain read and one plain
// write of the same bytes in the same run. Median of the rounds, in milliseconds.
// Usage: SettingsBench [folder] [rounds]
#include "app/settings/ConfigLibrary.h"
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsEnvironment.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/settings/Theme.h"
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

} // namespace

int main(int argc, char** argv)
{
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
