// PluginPeer.exe: another process that sends the editor window plug-in messages naming addresses: its
// own, and one that is valid inside the editor's process (given on the command line), where a careless
// window would write. The window must answer them with 0 and write nothing; a message without an
// address is still answered. Exit code 0 when the answers were so; what it saw goes to standard output
// (the editor's side checks its own memory).
#include "app/extensions/PluginInterface.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

using namespace PluginApi;

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(_wcstoui64(argv[1], nullptr, 10)));
    const auto editorAddress = static_cast<LPARAM>(_wcstoui64(argv[2], nullptr, 10));
    int failures = 0;

    const LRESULT foreign = ::SendMessageW(window, HM_GETTEXT, 32, editorAddress);
    const LRESULT foreignPoint = ::SendMessageW(window, HM_GETCARETPOS, 0, editorAddress);
    printf("HM_GETTEXT into the editor's memory=%lld, HM_GETCARETPOS=%lld\n", static_cast<long long>(foreign),
           static_cast<long long>(foreignPoint));
    failures += foreign != 0 || foreignPoint != 0;

    wchar_t buffer[64];
    wmemset(buffer, L'X', 64);
    const LRESULT text = ::SendMessageW(window, HM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer));
    bool untouched = true;
    for (wchar_t c : buffer)
        untouched = untouched && c == L'X';
    printf("HM_GETTEXT=%lld untouched=%d\n", static_cast<long long>(text), untouched ? 1 : 0);
    failures += text != 0 || !untouched;

    Point caret{-5, -5};
    const LRESULT pos = ::SendMessageW(window, HM_GETCARETPOS, 0, reinterpret_cast<LPARAM>(&caret));
    printf("HM_GETCARETPOS=%lld point=(%d,%d)\n", static_cast<long long>(pos), caret.x, caret.y);
    failures += pos != 0 || caret.x != -5 || caret.y != -5;

    wchar_t name[FixedBufferChars];
    wmemset(name, L'X', FixedBufferChars);
    const LRESULT file = ::SendMessageW(window, HM_PROPERTY, HMP_GETFILENAME, reinterpret_cast<LPARAM>(name));
    printf("HMP_GETFILENAME=%lld first=%d\n", static_cast<long long>(file), static_cast<int>(name[0]));
    failures += file != 0 || name[0] != L'X';

    // The size query names no address: it is answered.
    const LRESULT size = ::SendMessageW(window, HM_GETTEXT, 0, 0);
    printf("HM_GETTEXT size=%lld\n", static_cast<long long>(size));
    failures += size <= 1;
    return failures == 0 ? 0 : 1;
}
