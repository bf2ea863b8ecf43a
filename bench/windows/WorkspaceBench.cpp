// The workspace of 20 modified documents of 5 MB with long undo histories: saved and restored by the
// program, beside plain saves of the same documents to files and plain opens of those files in the
// same run. Prints seconds and the ratio (goal: at most 1.5).
//
// WorkspaceBench [documents] [megabytes] [edits]
#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "base/FileAccess.h"
#include "editor/input/NotePadEx.h"
#include "framework/Application.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CloseEverything()
{
    while (ChildForms && ChildForms->Count() > 0) {
        ChildForms->Get(0)->CloseByProgram();
        Application().ProcessMessages();
    }
    Application().ProcessMessages();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int documents = argc > 1 ? _wtoi(argv[1]) : 20;
    const int megabytes = argc > 2 ? _wtoi(argv[2]) : 5;
    const int edits = argc > 3 ? _wtoi(argv[3]) : 2000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vesk-workspace-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "copies");
    SetSettingsFilePath((folder / "Vesk.ini").u16string());

    // Text files of the size asked for: numbered lines of Japanese and ASCII text.
    std::vector<String> files;
    for (int i = 0; i < documents; ++i) {
        const auto path = folder / ("doc" + std::to_string(i) + ".txt");
        std::ofstream out(path, std::ios::binary);
        const std::string line = "line of text その行のテキスト 0123456789 abcdefghijklmnopqrstuvwxyz\r\n";
        for (size_t written = 0; written < static_cast<size_t>(megabytes) << 20; written += line.size())
            out << line;
        files.push_back(path.u16string());
    }

    auto windows = std::make_unique<TEditorWindows>();
    TVeskForm* form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, windows.get());
    windows->MainForm = form;
    TOptions& options = MainState->Settings.Options;
    options.WorkspaceEnabled = options.WorkspaceKeepUndo = true;
    options.SaveHistory = false;
    // The start with an empty command line shows an empty window, as the program does; it is closed
    // so that the workspace holds only the documents measured.
    std::printf("at start: %d window(s), %d document(s)\n", ChildForms ? ChildForms->Count() : 0,
                EditorForms ? EditorForms->Count() : 0);
    CloseEverything();

    // Every document opened into one window and edited: a long history of single typed words.
    TChildForm* window = nullptr;
    std::vector<TEditorForm*> opened;
    for (const String& file : files) {
        TEditorForm* document = ShellMain->OpenFile(window, file, feNone, -1, -1, false, {}, 0, {}, {}, false);
        window = dynamic_cast<TChildForm*>(document->GetChildForm());
        for (int e = 0; e < edits; ++e) {
            document->NotePad->SetSelStart((e * 7919) % document->NotePad->GetTextLength());
            document->NotePad->SetSelText(u"edit ");
        }
        opened.push_back(document);
    }

    // Plain saves of the same texts.
    auto start = std::chrono::steady_clock::now();
    std::vector<String> copies;
    for (size_t i = 0; i < opened.size(); ++i) {
        copies.push_back((folder / "copies" / ("doc" + std::to_string(i) + ".txt")).u16string());
        opened[i]->SaveToFile(copies.back(), feUTF8BOM, 255, true);
    }
    const double plainSave = Seconds(start);

    start = std::chrono::steady_clock::now();
    windows->SaveWorkspace();
    const double workspaceSave = Seconds(start);
    if (IniWriteFailed)
        std::printf("the workspace could not be written\n");
    CloseEverything();

    start = std::chrono::steady_clock::now();
    windows->RestoreWorkspace();
    const double workspaceRestore = Seconds(start);
    const int restored = EditorForms ? EditorForms->Count() : 0;
    CloseEverything();

    // Plain opens of the saved copies.
    start = std::chrono::steady_clock::now();
    window = nullptr;
    for (const String& copy : copies) {
        TEditorForm* document = ShellMain->OpenFile(window, copy, feNone, -1, -1, false, {}, 0, {}, {}, false);
        window = dynamic_cast<TChildForm*>(document->GetChildForm());
    }
    const double plainOpen = Seconds(start);
    CloseEverything();

    std::printf("%d documents of %d MB with %d edits each (%d restored)\n", documents, megabytes, edits, restored);
    std::printf("%-28s %8.2f s\n", "workspace save", workspaceSave);
    std::printf("%-28s %8.2f s\n", "plain saves", plainSave);
    std::printf("%-28s %8.2f s\n", "workspace restore", workspaceRestore);
    std::printf("%-28s %8.2f s\n", "plain opens", plainOpen);
    std::printf("ratio (save + restore) / (saves + opens): %.2f (goal: at most 1.5)\n",
                (workspaceSave + workspaceRestore) / (plainSave + plainOpen));
    Application().FreeComponent(form);
    windows.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
