// The start's spell dictionary read beside the running program, and handed over when read.
#include "DictionaryRead.h"

#include "engine/language/HunSpell.h"

TDictionaryRead::TDictionaryRead(const String& name, const THunSpell& like, HWND window, UINT message)
    : FChecker(std::make_unique<THunSpell>())
{
    FChecker->IgnoreUpperCase = like.IgnoreUpperCase;
    FChecker->UserWordFile = like.UserWordFile;
    // The library is loaded here, on the UI thread that keeps its loading state; the thread then only
    // reads the files into its own checker, which nobody else touches until the join.
    if (!THunSpell::LibraryLoaded()) {
        ::PostMessageW(window, message, 0, 0);
        return;
    }
    FThread = std::thread([checker = FChecker.get(), name, window, message] {
        try {
            checker->LoadDictionary(name);
        } catch (...) {
            // A dictionary that cannot be read leaves the checker closed, as at a read on the UI thread.
        }
        ::PostMessageW(window, message, 0, 0);
    });
}

TDictionaryRead::~TDictionaryRead()
{
    if (FThread.joinable())
        FThread.join();
}

std::unique_ptr<THunSpell> TDictionaryRead::Take()
{
    if (FThread.joinable())
        FThread.join();
    return std::move(FChecker);
}

namespace {

BOOL CALLBACK RepaintEditorProc(HWND window, LPARAM)
{
    wchar_t name[32]{};
    if (::GetClassNameW(window, name, 32) && wcscmp(name, L"TNotePadView") == 0)
        ::InvalidateRect(window, nullptr, FALSE);
    return TRUE;
}

BOOL CALLBACK RepaintTopProc(HWND window, LPARAM)
{
    ::EnumChildWindows(window, RepaintEditorProc, 0);
    return TRUE;
}

} // namespace

void RepaintEditors() { ::EnumThreadWindows(::GetCurrentThreadId(), RepaintTopProc, 0); }
