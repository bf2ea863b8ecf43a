// A 100 MB UTF-8 file opened in a document form until its first paint, and saved by the form, beside
// the engine's own load (the loader, an editor control, its first paint) and save (the saver from the
// store's buffer) of the same file in the same run.
//   usage: DocumentBench [megabytes=100] [file]: with a file, the text is written there and left for
//   a reference to open (bench/windows/document-bench.sh runs vim on it in the same run).
#include "app/document/tests/DocumentStandIns.h"

#include "app/common/FormLists.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/SaveTextFile.h"
#include "framework/Application.h"
#include "framework/Form.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lines of mixed ASCII and Japanese text, about bytes long.
void WriteSample(const std::filesystem::path& path, size_t bytes)
{
    const std::string line = "The quick brown fox jumps over the lazy dog 0123456789 "
                             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\r\n";
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < bytes; written += line.size())
        out << line;
}

// The pane painted once, as the window first shows it.
void Paint(TNotePadEx& pane)
{
    ::InvalidateRect(pane.Handle(), nullptr, FALSE);
    ::UpdateWindow(pane.Handle());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const size_t size = argc > 1 ? static_cast<size_t>(std::stoull(argv[1])) * 1000000u : 100000000u;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vesk-document-bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = argc > 2 ? std::filesystem::path(argv[2]) : folder / "large.txt";
    WriteSample(file, size);
    const String name = file.u16string();
    std::printf("file: %zu bytes, UTF-8, CR+LF\n", static_cast<size_t>(std::filesystem::file_size(file)));

    TComponent root(nullptr);
    FakeMain main(&root);
    SetProgramDefaults(main.Program, false, false, u"IPAGothic", -13);
    Main = &main;
    TEditorFormList forms, byActivation;
    EditorForms = &forms;
    EditorFormsByActivation = &byActivation;
    FakeWindow window(&root);
    DocumentUi().MessageBox = [](const String&, unsigned) { return IDOK; };

    // The engine alone: load into an editor control and paint it; save from its store.
    double engineLoad = 0, engineSave = 0;
    const auto engine = [&] {
        ::TForm* host = CreateForm<::TForm>(&root);
        host->SetBounds(0, 0, 800, 600);
        TNotePadEx* pane = host->Make<TNotePadEx>();
        pane->SetParent(host);
        pane->SetAlign(TAlign::alClient);
        host->Show();
        const auto start = std::chrono::steady_clock::now();
        TFileEncoding encoding = feNone;
        bool failed = false, nulls = false;
        pane->LoadText(LoadTextFileBlock(name, encoding, true, failed, nulls, feUTF8NoBOM));
        Paint(*pane);
        engineLoad = Seconds(start);
        const auto saveStart = std::chrono::steady_clock::now();
        if (!SaveTextFile((folder / "engine-copy.txt").u16string(), pane->Strings().TextBuffer(), leCRLF, encoding))
            std::printf("engine save failed\n");
        engineSave = Seconds(saveStart);
        root.FreeComponent(host);
    };

    // The document form: opened by the dispatcher in a window's tab, first paint; then saved.
    double formLoad = 0, formSave = 0;
    const auto form = [&] {
        const auto start = std::chrono::steady_clock::now();
        TEditorForm* doc = main.OpenFile(&window, name, feNone, -1, -1, false, {}, 0, {}, {}, true);
        Paint(*doc->NotePad);
        formLoad = Seconds(start);
        doc->NotePad->InsertText(u"x");
        doc->NotePad->Strings().ClearUndo();
        const auto saveStart = std::chrono::steady_clock::now();
        if (!doc->Save(false))
            std::printf("form save failed\n");
        formSave = Seconds(saveStart);
        doc->BeforeDestruction();
        root.FreeComponent(doc);
    };
    // Each twice, alternating, so neither gains from coming second; the better of the two counts.
    double bestEngineLoad = 1e9, bestEngineSave = 1e9, bestFormLoad = 1e9, bestFormSave = 1e9;
    for (int round = 0; round < 2; ++round) {
        engine();
        form();
        std::printf("round %d: open %.2f s / %.2f s, save %.2f s / %.2f s (form / engine)\n", round + 1, formLoad,
                    engineLoad, formSave, engineSave);
        bestEngineLoad = std::min(bestEngineLoad, engineLoad);
        bestEngineSave = std::min(bestEngineSave, engineSave);
        bestFormLoad = std::min(bestFormLoad, formLoad);
        bestFormSave = std::min(bestFormSave, formSave);
    }
    engineLoad = bestEngineLoad, engineSave = bestEngineSave, formLoad = bestFormLoad, formSave = bestFormSave;

    std::printf("open until first paint: form %.2f s, engine %.2f s (%+.0f%%)\n", formLoad, engineLoad,
                (formLoad / engineLoad - 1) * 100);
    std::printf("save:                   form %.2f s, engine %.2f s (%+.0f%%)\n", formSave, engineSave,
                (formSave / engineSave - 1) * 100);
    EditorForms = nullptr;
    EditorFormsByActivation = nullptr;
    Main = nullptr;
    std::filesystem::remove_all(folder);
    return 0;
}
