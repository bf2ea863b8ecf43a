// Common dialogs over comdlg32 and the shell's folder browser.
#include "Dialogs.h"

#include "Application.h"
#include "Graphics.h"
#include "SystemMemory.h"

#include <shlobj.h>

#include <cstdio>

namespace {

// An owner passed by the caller wins; a null one falls back to the active form, so that the dialog
// still disables and stays above a window of the program.
HWND OwnerFor(HWND owner) { return owner ? owner : Application().ActiveFormHandle(); }

// Runs a system dialog as a modal level of the application.
template <class F> auto Modal(F run)
{
    // ModalStarted comes before the guard exists, so ModalFinished runs only for a level that was
    // really opened. The guard's destructor then closes it after run has delivered its result, and
    // also when run throws.
    Application().ModalStarted();
    struct End {
        ~End() { Application().ModalFinished(); }
    } end;
    return run();
}

} // namespace

// Every bar becomes a zero and two more zeros follow: "Text|*.txt" turns into "Text", zero,
// "*.txt", zero, zero. The first of the two ends the last part, the second ends the whole list.
std::u16string FilterForDialog(const String& filter)
{
    std::u16string result;
    for (char16_t c : filter)
        result += c == u'|' ? u'\0' : c;
    result += u'\0';
    result += u'\0';
    return result;
}

bool TOpenDialog::Execute(HWND owner) { return Run(owner, false); }

// Shared by the open and the save dialog, which differ only in the system call made. A cancelled
// or failed dialog returns false before anything is read back, so FileName, Files, FilterIndex and
// Options are not updated from it.
bool TOpenDialog::Run(HWND owner, bool save)
{
    using namespace OpenOption;
    // Room for many selected names (the list comes back in this buffer).
    std::vector<wchar_t> buffer(65536, L'\0');
    // The name preselects a file. At most 65535 characters are copied, which leaves the last
    // element of the zeroed buffer as terminator.
    FileName.copy(reinterpret_cast<char16_t*>(buffer.data()), std::min<size_t>(FileName.size(), buffer.size() - 1));
    const std::u16string filter = FilterForDialog(Filter);
    // Windows expects the default extension without its dot, so ".txt" is passed as "txt". The
    // copy leaves DefaultExt itself as the caller set it.
    String extension = DefaultExt;
    if (!extension.empty() && extension[0] == u'.')
        extension.erase(0, 1);

    // The structure only points at the buffer, the filter and the extension, so these locals have
    // to stay alive and unchanged until the dialog has returned.
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = OwnerFor(owner);
    ofn.lpstrFilter = Filter.empty() ? nullptr : reinterpret_cast<const wchar_t*>(filter.c_str());
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : WStr(InitialDir);
    ofn.lpstrTitle = Title.empty() ? nullptr : WStr(Title);
    ofn.lpstrDefExt = extension.empty() ? nullptr : WStr(extension);
    ofn.Flags = OFN_EXPLORER;
    const std::pair<TOpenOptions, DWORD> flags[] = {
        {ofReadOnly, OFN_READONLY},           {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
        {ofHideReadOnly, OFN_HIDEREADONLY},   {ofNoChangeDir, OFN_NOCHANGEDIR},
        {ofAllowMultiSelect, OFN_ALLOWMULTISELECT}, {ofPathMustExist, OFN_PATHMUSTEXIST},
        {ofFileMustExist, OFN_FILEMUSTEXIST}, {ofCreatePrompt, OFN_CREATEPROMPT},
        {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN}, {ofEnableSizing, OFN_ENABLESIZING},
        {ofNoValidate, OFN_NOVALIDATE}};
    for (auto [option, flag] : flags)
        if (Options & option)
            ofn.Flags |= flag;
    // Called once the fields and flags are filled in, so that an override sees the final values
    // and can still replace them.
    Prepare(ofn);

    const bool chosen = Modal([&] { return save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn); }) != FALSE;
    if (!chosen)
        return false;
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    // Only the read-only bit is taken from the dialog, as the user's state of that check box; the
    // other options stay as they were.
    Options = (Options & ~ofReadOnly) | ((ofn.Flags & OFN_READONLY) ? ofReadOnly : 0);
    Files.clear();
    // Several names: the folder, then each name, each ended by a zero; one name: the full path.
    const String first = FromWStr(buffer.data());
    // With the folder "C:\Docs" (7 characters) next points at element 8, the start of the first
    // name. After a single full path it points at the closing zero instead, and the else branch
    // applies.
    const wchar_t* next = buffer.data() + first.size() + 1;
    if ((ofn.Flags & OFN_ALLOWMULTISELECT) && *next) {
        String folder = first;
        // A drive root such as "C:\" already ends in a backslash and must not get a second one.
        if (!folder.empty() && folder.back() != u'\\')
            folder += u'\\';
        for (; *next; next += wcslen(next) + 1)
            Files.push_back(folder + FromWStr(next));
    } else {
        Files.push_back(first);
    }
    FileName = Files.front();
    return true;
}

bool TColorDialog::Execute(HWND owner)
{
    // Slots that no readable entry fills stay white. When two entries name the same slot, the
    // later readable one wins.
    COLORREF custom[16];
    for (COLORREF& c : custom)
        c = 0xFFFFFF;
    for (const String& entry : CustomColors) {
        // "ColorA=FFFFFF": the letter names the slot.
        if (entry.size() < 7 || entry.compare(0, 5, u"Color") != 0 || entry[6] != u'=')
            continue;
        // "ColorC=0000FF" gives slot 2 and the value 0xFF, which is red because a COLORREF keeps
        // red in its lowest byte. Letters outside A to P, lower case included, fall out of the
        // range and are skipped.
        const int slot = entry[5] - u'A';
        if (slot < 0 || slot >= 16)
            continue;
        const std::string hex = StringToUtf8(entry.substr(7));
        char* end = nullptr;
        const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
        // The text after the equals sign must be hexadecimal to its end, otherwise the slot keeps
        // white. The mask drops anything above the 24 colour bits.
        if (!hex.empty() && end && *end == '\0')
            custom[slot] = static_cast<COLORREF>(value & 0xFFFFFF);
    }
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = OwnerFor(owner);
    cc.rgbResult = ColorToRGB(Color);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR | (FullOpen ? CC_FULLOPEN : 0);
    const bool chosen = Modal([&] { return ::ChooseColorW(&cc); }) != FALSE;
    // The slots are written back even after a cancel, since the user may have defined custom
    // colours before closing the dialog; only Color depends on the choice.
    CustomColors.clear();
    for (int i = 0; i < 16; ++i) {
        char text[16];
        std::snprintf(text, sizeof(text), "Color%c=%.6lX", 'A' + i, static_cast<unsigned long>(custom[i] & 0xFFFFFF));
        CustomColors.push_back(Utf8ToString(text));
    }
    if (chosen)
        Color = static_cast<TColor>(cc.rgbResult);
    return chosen;
}

namespace {

// The start folder can be selected only once the dialog's window exists, hence on
// BFFM_INITIALIZED. TRUE tells the dialog that data is a path text and not an item list.
int CALLBACK BrowseCallback(HWND wnd, UINT msg, LPARAM, LPARAM data)
{
    if (msg == BFFM_INITIALIZED && data)
        ::SendMessageW(wnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

} // namespace

bool SelectDirectory(const String& caption, const String& root, String& directory, HWND owner)
{
    TCoTaskMem<PIDLIST_ABSOLUTE> rootList;
    if (!root.empty())
        ::SHParseDisplayName(WStr(root), nullptr, rootList.Put(), 0, nullptr);
    // The new dialog style needs COM on this thread. S_FALSE (already initialised) counts as
    // success and also needs its CoUninitialize; a thread in another apartment mode makes the call
    // fail, and then nothing may be undone.
    const bool uninit = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    BROWSEINFOW info{};
    info.hwndOwner = OwnerFor(owner);
    info.pidlRoot = rootList.Get();
    info.lpszTitle = WStr(caption);
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    // Arrives in BrowseCallback as data; zero for an empty directory makes the callback leave the
    // selection alone.
    info.lParam = directory.empty() ? 0 : reinterpret_cast<LPARAM>(WStr(directory));
    const TCoTaskMem<PIDLIST_ABSOLUTE> chosen(Modal([&] { return ::SHBrowseForFolderW(&info); }));
    bool ok = false;
    if (chosen) {
        wchar_t path[MAX_PATH] = {};
        // An item without a file system path fails here; directory then keeps its old value and
        // the result is false.
        if (::SHGetPathFromIDListW(chosen.Get(), path)) {
            directory = FromWStr(path);
            ok = true;
        }
    }
    if (uninit)
        ::CoUninitialize();
    return ok;
}
