// The preview's open and save dialogs over GetOpenFileNameW and GetSaveFileNameW.
#include "plugins/preview/FileDialog.h"

#include "base/Path.h"

#include <commdlg.h>

namespace vistel {

namespace {

// While this holds a function, RunFileDialog calls it and shows no window; an empty one brings the
// real dialog back.
TFileDialogRunner TestRunner;

struct THookData {
    const TFileDialogRequest* Request;
};

// Turns the 1-based filter index into a list position: with three extensions, 3 gives the last
// one, while 0 or 4 gives null, meaning no default extension.
const String* DefaultExtOf(const TFileDialogRequest& request, int index)
{
    if (index < 1 || static_cast<size_t>(index) > request.DefaultExts.size())
        return nullptr;
    return &request.DefaultExts[static_cast<size_t>(index) - 1];
}

// Keeps the default extension in step with the chosen type, so "name" saved as PDF becomes "name.pdf".
UINT_PTR CALLBACK Hook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    // Here lParam is the OPENFILENAMEW itself; its lCustData is kept with the window so that later
    // notifications can find the request.
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, GWLP_USERDATA, static_cast<LONG_PTR>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData));
        return 0;
    }
    if (message != WM_NOTIFY)
        return 0;
    const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
    if (notify->hdr.code != CDN_TYPECHANGE)
        return 0;
    const auto* data = reinterpret_cast<const THookData*>(::GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (!data)
        return 0;
    // With OFN_EXPLORER the hook receives a child window, so the message has to go to its parent,
    // the dialog proper.
    const String* ext = DefaultExtOf(*data->Request, static_cast<int>(notify->lpOFN->nFilterIndex));
    ::SendMessageW(::GetParent(dialog), CDM_SETDEFEXT, 0,
                   reinterpret_cast<LPARAM>(ext && !ext->empty() ? WStr(*ext) : L""));
    return 0;
}

} // namespace

void SetFileDialogForTest(TFileDialogRunner runner) { TestRunner = std::move(runner); }

bool RunFileDialog(HWND owner, TFileDialogRequest& request)
{
    request.Files.clear();
    if (TestRunner) {
        if (!TestRunner(owner, request))
            return false;
        // A runner may fill in FileName alone; Files is then completed as after a real dialog.
        if (request.Files.empty() && !request.FileName.empty())
            request.Files.push_back(request.FileName);
        return true;
    }
    // Windows wants zero-separated strings closed by an empty one: "PNG|*.png" becomes PNG, zero,
    // *.png, zero, zero.
    std::u16string filter = request.Filter;
    for (char16_t& c : filter)
        if (c == u'|')
            c = 0;
    filter.push_back(0);
    filter.push_back(0);
    // Carries the proposal in and the choice out; a longer proposal is cut to 32767 characters so
    // that the closing zero stays.
    std::vector<wchar_t> name(32768, 0);
    request.FileName.copy(reinterpret_cast<char16_t*>(name.data()), std::min<size_t>(request.FileName.size(), name.size() - 1));
    // May live on the stack, since the dialog call returns only once the dialog has closed.
    THookData data{&request};
    const String* ext = DefaultExtOf(request, request.FilterIndex);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = reinterpret_cast<const wchar_t*>(filter.c_str());
    ofn.nFilterIndex = static_cast<DWORD>(request.FilterIndex);
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrDefExt = ext && !ext->empty() ? WStr(*ext) : nullptr;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    ofn.lpfnHook = &Hook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&data);
    if (request.Save)
        ofn.Flags |= OFN_OVERWRITEPROMPT;
    else
        ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | (request.MultiSelect ? OFN_ALLOWMULTISELECT : 0);
    const BOOL chosen = request.Save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    // After a cancel or an error Files is empty, and FileName and FilterIndex keep the caller's
    // values.
    if (!chosen)
        return false;
    request.FilterIndex = static_cast<int>(ofn.nFilterIndex);
    // Several files: the folder, then each name, each ended by a zero.
    const wchar_t* at = name.data();
    const String first = FromWStr(at);
    at += first.size() + 1;
    // The strings "C:\docs", "a.md" and "b.md" give "C:\docs\a.md" and "C:\docs\b.md"; an empty
    // string ends the list.
    if (!request.Save && *at) {
        const String folder = IncludeTrailingPathDelimiter(first);
        while (*at) {
            const String file = FromWStr(at);
            request.Files.push_back(folder + file);
            at += file.size() + 1;
        }
    } else {
        request.Files.push_back(first);
    }
    request.FileName = request.Files.front();
    return true;
}

} // namespace vistel
