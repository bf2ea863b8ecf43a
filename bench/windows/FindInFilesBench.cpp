// Find in files of one word over a folder tree through a document form, timed from the start of the run
// until the results are the document's text (the run's end event), with the counts it reports.
//   usage: FindInFilesBench <folder> [word=the] [mask=*.txt] [most workers=the setting's default]
//   (bench/windows/find-in-files-bench.sh makes the tree and runs grep -rn on it in the same run;
//   find-in-files-threads.sh runs it on several numbers of workers.)
#include "app/document/tests/DocumentStandIns.h"

#include "app/common/FormLists.h"
#include "app/document/EditorFormSearch.h"
#include "app/document/GrepRules.h"
#include "app/shell/MainState.h"
#include "base/SystemHandles_win.h"
#include "editor/input/NotePadEx.h"
#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/Thread.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// The processor time of the whole program so far, user and system, in seconds: on a machine others
// share, the wall-clock time says as much about them as about the search.
double ProcessSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

} // namespace

#undef FindText

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::printf("usage: FindInFilesBench <folder> [word=the] [mask=*.txt] [most workers]\n");
        return 2;
    }
    TComponent root(nullptr);
    FakeMain main(&root);
    SetProgramDefaults(main.Program, false, false, u"IPAGothic", -13);
    Main = &main;
    TEditorFormList forms, byActivation;
    EditorForms = &forms;
    EditorFormsByActivation = &byActivation;
    FakeWindow window(&root);
    DocumentUi().MessageBox = [](const String&, unsigned) { return IDOK; };
    TMainState state;
    MainState = &state;
    TSearchSettings& o = state.Settings.Search;
    o.FindText = argc > 2 ? FromWStr(argv[2]) : u"the";
    o.FindMaskText = argc > 3 ? FromWStr(argv[3]) : u"*.txt";
    o.FindDirText = FromWStr(argv[1]);
    o.FindRecursive = true;
    o.FindMatchCase = true;
    if (argc > 4)
        state.Settings.MaxThreads = std::max(_wtoi(argv[4]), 1);
    window.Window->SetBounds(0, 0, 1000, 700);
    window.Window->Show();

    // The application's window exists from the program's start: the workers' synchronised calls wake
    // the UI thread through it.
    (void)Application().Handle();
    TEditorForm* doc = main.OpenFile(&window, String(), feNone, -1, -1, false, {}, 0, {}, {}, true);
    if (!doc)
        return 1;
    const double startProcessor = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    const TKernelHandle finished(doc->FindInFiles());
    if (!finished)
        return 1;
    // FindInFiles returns once the files are listed and the workers started.
    const double listed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    HANDLE done = finished.Get();
    MSG msg;
    while (::WaitForSingleObject(done, 0) != WAIT_OBJECT_0) {
        CheckSynchronize();
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(1, &done, FALSE, 5, QS_ALLINPUT);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = ProcessSeconds() - startProcessor;
    std::printf("Vesk find in files (document form, %d files, %d result lines in the document): %.2f s\n",
                doc->TotalCount, doc->NotePad->Strings().GetCount() - 1, seconds);
    std::printf("of which listing and starting the workers: %.2f s\n", listed);
    std::printf("status: %s\n", StringToUtf8(doc->StatusMessage()).c_str());
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    std::printf("workers: %d (processors %lu, most %d)\n",
                GrepWorkerCount(static_cast<int>(info.dwNumberOfProcessors), state.Settings.MaxThreads, doc->TotalCount),
                info.dwNumberOfProcessors, state.Settings.MaxThreads);
    std::printf("processor time of the program meanwhile: %.2f s\n", processor);
    doc->BeforeDestruction();
    root.FreeComponent(doc);
    MainState = nullptr;
    Main = nullptr;
    return 0;
}
