// TestPlugin.dll: a plug-in for the host's tests, built from this one source in three forms (the
// full one, one without GetIconDarkID that has a properties dialog, one without PluginProc). It logs
// every call it receives to the file named by VESK_TESTPLUGIN_LOG, and from OnCommand runs the
// messages of the case file named by VESK_TESTPLUGIN_CASES against the window, writing each result
// and what came back in buffers and records to VESK_TESTPLUGIN_RESULTS (from a thread of its own
// when VESK_TESTPLUGIN_WORKER is 1).
//
// A case line: name|message|wParam|lParam, the message in hex. wParam and lParam each one of:
//   123, -1, 0x10001          a number
//   buf:N                     a buffer of N characters (shown with two guard characters after it)
//   text:abc\n\0def           a text (\n \r \t \0 \\ escapes)
//   pt:x,y                    a point record, in and out
//   bool                      a BOOL that starts at 7
//   line:cch,flags,y          a TGetLineInfo (wParam); the case's lParam is its buffer
//   sel:ax,ay,cx,cy           a TSelRangeInfo
//   syntax:flags,x,y          a TSyntaxInfo
//   match:flags,pattern,subject            a TRegexMatchInfo
//   replace:flags,pattern,subject,template,cch   a TRegexReplaceInfo (output starts as the subject)
//   macro:flags,lang,file,text             a TRunMacroInfo
//   module                    the plug-in's own module handle
//   bar:pos,title             a TCustomBarInfo with a new window of the plug-in's (shown: its handle and hwndBar)
//   band:vis,index,brk,width,title   a TToolBarInfo with a new window (shown the same way)
// Bands to add while the window first shows: VESK_TESTPLUGIN_BANDS_<variant> = "index,visible;...".
// A result line: name=result followed by " out" texts for what the case's records and buffers hold.
#include "app/extensions/PluginInterface.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace PluginApi;

namespace {

// Set by DllMain when the process loads the DLL; the windows created below use it as their
// instance, and a "module" argument passes it on.
HMODULE ThisModule = nullptr;

#if defined(TESTPLUGIN_NODARK)
// Variant starts each log line, ends the name of the start-band variable and titles the start
// bands, so several forms can write to one log and still be told apart.
const wchar_t* const Variant = L"NoDark";
#elif defined(TESTPLUGIN_NOPROC)
const wchar_t* const Variant = L"NoProc";
#else
const wchar_t* const Variant = L"Full";
#endif

// Returns an empty string for an unset variable and for one that does not fit. For a value of 1024
// or more characters the call returns the size it needs, not the length copied, so the upper bound
// keeps a cut value from being used; 1023 characters is the longest accepted.
std::wstring Env(const wchar_t* name)
{
    wchar_t value[1024]{};
    const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::string Utf8(const std::wstring& text)
{
    // The conversion call fails on a length of zero, so empty text is answered before it.
    if (text.empty())
        return {};
    // The first call measures, the second fills. The length is passed explicitly, so zeros inside
    // the text survive and no terminator is added to the result.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    // Measured first and filled second, as in Utf8, with zeros inside the text kept.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// Adds one line to the file that the environment variable names, and does nothing when the
// variable is unset or the file cannot be opened. The file is opened and closed for each line, so
// a line can be read back as soon as this returns.
void Append(const wchar_t* variable, const std::wstring& line)
{
    const std::wstring path = Env(variable);
    if (path.empty())
        return;
    // Binary mode keeps the line end a bare \n and the UTF-8 bytes as they are.
    if (FILE* file = _wfopen(path.c_str(), L"ab")) {
        const std::string bytes = Utf8(line + L"\n");
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
}

void Log(const std::wstring& line) { Append(L"VESK_TESTPLUGIN_LOG", std::wstring(Variant) + L" " + line); }

std::wstring Hex(uint64_t value)
{
    wchar_t text[32];
    swprintf(text, 32, L"%llX", static_cast<unsigned long long>(value));
    return text;
}

std::wstring Unescape(const std::wstring& text)
{
    std::wstring result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\\' || i + 1 >= text.size()) {
            result += text[i];
            continue;
        }
        switch (text[++i]) {
        case L'n': result += L'\n'; break;
        case L'r': result += L'\r'; break;
        case L't': result += L'\t'; break;
        // This is a real zero inside the string, so callers must go by size() and not by the first
        // terminator.
        case L'0': result += L'\0'; break;
        default: result += text[i]; break;
        }
    }
    return result;
}

// Shows characters as the result file keeps them: zeros, breaks and tabs escaped.
std::wstring Show(const wchar_t* text, size_t count)
{
    std::wstring result;
    for (size_t i = 0; i < count; ++i) {
        switch (text[i]) {
        case L'\0': result += L"\\0"; break;
        case L'\n': result += L"\\n"; break;
        case L'\r': result += L"\\r"; break;
        case L'\t': result += L"\\t"; break;
        case L'\\': result += L"\\\\"; break;
        case 0xFFFF: result += L"~"; break; // never written
        default: result += text[i]; break;
        }
    }
    return result;
}

// Cuts text into at most the given number of parts; the last part takes the rest, separators
// included. "a,b,c,d" in three parts gives "a", "b" and "c,d". The result has at least one
// element, so callers may index parts[0] freely, while parts.at(n) throws when a field is missing.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator, size_t parts)
{
    std::vector<std::wstring> result;
    size_t start = 0;
    while (result.size() + 1 < parts) {
        const size_t at = text.find(separator, start);
        if (at == std::wstring::npos)
            break;
        result.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    result.push_back(text.substr(start));
    return result;
}

// Base 0 reads the prefix: "0x10" is 16, "010" is octal 8 and "-1" is negative. Text that is no
// number gives 0.
long long Number(const std::wstring& text) { return wcstoll(text.c_str(), nullptr, 0); }

// The storage of one case's argument, kept alive through the call and shown afterwards.
struct Argument {
    // Set by Prepare and read by Shown to pick the member that was used.
    std::wstring Kind;
    long long Value = 0;
    std::vector<wchar_t> Buffer;   // buf, text, the line buffer
    size_t BufferChars = 0;
    Point Pt{};
    // 7 is neither TRUE nor FALSE, so a window that writes either one can be told from one that
    // writes nothing.
    Bool32 Flag = 7;
    TGetLineInfo Line{};
    TSelRangeInfo Sel{};
    TSyntaxInfo Syntax{};
    TRegexMatchInfo Match{};
    TRegexReplaceInfo Replace{};
    // These strings own the text that the records point to. They must not be changed after
    // Prepare, and the Argument must not be copied or moved, or the pointers would no longer
    // match.
    std::wstring Pattern, Subject, Template;
    // Address 1 is neither null nor inside the subject, so Shown can tell a pointer left alone
    // ("unset") from one set to null ("nil").
    const wchar_t* Start = reinterpret_cast<const wchar_t*>(1);
    const wchar_t* End = reinterpret_cast<const wchar_t*>(1);
    const wchar_t* Next = reinterpret_cast<const wchar_t*>(1);
    TRunMacroInfo Macro{};
    std::wstring MacroFile, MacroText;
    TCustomBarInfo Bar{};
    TToolBarInfo Band{};
    std::wstring Title;
    HWND Client = nullptr;
    HWND Owner = nullptr; // the editor window: the new window's first parent

    // Parses one argument and returns what goes into the message: a number, a module handle, or
    // the address of a member of this object. In the last case the object has to outlive the call.
    // Out fields start at odd values so that Shown reveals whether the window wrote them.
    intptr_t Prepare(const std::wstring& spec)
    {
        // Only the first colon separates, so "text:a:b" has the kind "text" and the text "a:b".
        const size_t colon = spec.find(L':');
        Kind = colon == std::wstring::npos ? spec : spec.substr(0, colon);
        const std::wstring rest = colon == std::wstring::npos ? std::wstring() : spec.substr(colon + 1);
        if (Kind == L"buf") {
            BufferChars = static_cast<size_t>(Number(rest));
            // The two extra characters are guards beyond the size the case names. With buf:4, a
            // window that writes "abc" and its terminator is shown as [abc\0~~]; a changed guard
            // means it wrote too far.
            Buffer.assign(BufferChars + 2, static_cast<wchar_t>(0xFFFF));
            return reinterpret_cast<intptr_t>(Buffer.data());
        }
        if (Kind == L"text") {
            const std::wstring text = Unescape(rest);
            // Copied by range, so zeros inside the text stay. The terminator added next is part of
            // what Shown prints: text:a gives [a\0].
            Buffer.assign(text.begin(), text.end());
            Buffer.push_back(L'\0');
            return reinterpret_cast<intptr_t>(Buffer.data());
        }
        if (Kind == L"pt") {
            const auto parts = Split(rest, L',', 2);
            Pt = {static_cast<int32_t>(Number(parts[0])), static_cast<int32_t>(Number(parts.at(1)))};
            return reinterpret_cast<intptr_t>(&Pt);
        }
        if (Kind == L"bool")
            return reinterpret_cast<intptr_t>(&Flag);
        if (Kind == L"line") {
            const auto parts = Split(rest, L',', 3);
            Line.cch = static_cast<int32_t>(Number(parts[0]));
            Line.flags = static_cast<uint32_t>(Number(parts.at(1)));
            Line.yLine = static_cast<int32_t>(Number(parts.at(2)));
            // A start value that is neither 0 nor 1, so the crlf= output shows whether the field
            // was written.
            Line.byCrLf = 9;
            return reinterpret_cast<intptr_t>(&Line);
        }
        if (Kind == L"sel") {
            const auto parts = Split(rest, L',', 4);
            Sel.ptAnchor = {static_cast<int32_t>(Number(parts[0])), static_cast<int32_t>(Number(parts.at(1)))};
            Sel.ptCaret = {static_cast<int32_t>(Number(parts.at(2))), static_cast<int32_t>(Number(parts.at(3)))};
            return reinterpret_cast<intptr_t>(&Sel);
        }
        if (Kind == L"syntax") {
            const auto parts = Split(rest, L',', 3);
            Syntax.flags = static_cast<uint32_t>(Number(parts[0]));
            Syntax.x = static_cast<int32_t>(Number(parts.at(1)));
            Syntax.y = static_cast<int32_t>(Number(parts.at(2)));
            // A start value to recognise in the output when the window leaves the class alone.
            Syntax.nClass = -7;
            return reinterpret_cast<intptr_t>(&Syntax);
        }
        if (Kind == L"match") {
            // Split runs before Unescape and cuts at the first two commas, so the subject may
            // contain commas but the pattern may not: "0,a+,x,y" gives the pattern "a+" and the
            // subject "x,y".
            const auto parts = Split(rest, L',', 3);
            Pattern = Unescape(parts.at(1));
            Subject = Unescape(parts.at(2));
            // The record takes c_str() pointers, so both strings must have their final value by
            // now. Start, End and Next are passed by address for the window to fill.
            Match = {48, static_cast<int32_t>(Number(parts[0])), Pattern.c_str(), Subject.c_str(), &Start, &End, &Next};
            return reinterpret_cast<intptr_t>(&Match);
        }
        if (Kind == L"replace") {
            // The size comes last here, so none of the pattern, subject and template can contain a
            // comma.
            const auto parts = Split(rest, L',', 5);
            Pattern = Unescape(parts.at(1));
            Subject = Unescape(parts.at(2));
            Template = Unescape(parts.at(3));
            BufferChars = static_cast<size_t>(Number(parts.at(4)));
            Buffer.assign(BufferChars + 2, static_cast<wchar_t>(0xFFFF));
            // The subject is cut at the stated size and gets a terminator only if there is room.
            // For "abc", a size of 5 gives abc\0~ and a size of 3 gives abc, each followed by the
            // two guards.
            for (size_t i = 0; i < Subject.size() && i < BufferChars; ++i)
                Buffer[i] = Subject[i];
            if (Subject.size() < BufferChars)
                Buffer[Subject.size()] = L'\0';
            // An empty template field is sent as a null pointer, not as an empty string.
            Replace = {48, static_cast<int32_t>(Number(parts[0])), Pattern.c_str(), Subject.c_str(),
                       Template.empty() ? nullptr : Template.c_str(), Buffer.data(), static_cast<int32_t>(BufferChars)};
            return reinterpret_cast<intptr_t>(&Replace);
        }
        if (Kind == L"macro") {
            // The macro text is the last of the four fields, so it may contain commas; the file
            // name may not.
            const auto parts = Split(rest, L',', 4);
            MacroFile = Unescape(parts.at(2));
            MacroText = Unescape(parts.at(3));
            // The error point starts at (7,7), so an untouched one is recognisable in the output.
            Macro = {40, MacroFile.c_str(), MacroText.c_str(), static_cast<int32_t>(Number(parts[0])),
                     static_cast<int32_t>(Number(parts.at(1))), {7, 7}};
            return reinterpret_cast<intptr_t>(&Macro);
        }
        if (Kind == L"module")
            return reinterpret_cast<intptr_t>(ThisModule);
        if (Kind == L"bar") {
            const auto parts = Split(rest, L',', 2);
            // The title may be left out. It is kept in a member because the record points to its
            // characters.
            Title = parts.size() > 1 ? Unescape(parts[1]) : std::wstring();
            // The window is created as a child of Owner, so Owner has to be set before Prepare is
            // called.
            Client = ::CreateWindowExW(0, L"STATIC", Title.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Owner, nullptr,
                                       ThisModule, nullptr);
            Bar = {sizeof(TCustomBarInfo), nullptr, Client, Title.c_str(), static_cast<int32_t>(Number(parts[0]))};
            return reinterpret_cast<intptr_t>(&Bar);
        }
        if (Kind == L"band") {
            const auto parts = Split(rest, L',', 5);
            Title = parts.size() > 4 ? Unescape(parts[4]) : std::wstring();
            Client = ::CreateWindowExW(0, L"STATIC", Title.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Owner, nullptr,
                                       ThisModule, nullptr);
            // The record is cleared first, so the fields not set below, hwndBar among them, are
            // zero when the message goes out.
            Band = {};
            Band.cbSize = sizeof(TToolBarInfo);
            Band.hwndClient = Client;
            Band.pszTitle = Title.c_str();
            Band.nBarID = -5; // never read
            Band.bVisible = static_cast<uint8_t>(Number(parts[0]));
            Band.nIndex = static_cast<int32_t>(Number(parts.at(1)));
            Band.bBreak = static_cast<uint8_t>(Number(parts.at(2)));
            Band.nWidth = static_cast<int32_t>(Number(parts.at(3)));
            return reinterpret_cast<intptr_t>(&Band);
        }
        // Everything without a known kind ends here and is read as a number from the whole text. A
        // misspelt kind therefore sends 0, and Shown adds nothing for it.
        Kind = L"num";
        return static_cast<intptr_t>(Number(spec));
    }

    // Describes what the argument holds after the call. Each text begins with a space so that the
    // two arguments' texts can follow the result directly; numbers and the module handle give an
    // empty string.
    std::wstring Shown() const
    {
        wchar_t text[128];
        // The whole buffer with both guards is printed, without stopping at a zero, so leftovers
        // behind the terminator are visible too.
        if (Kind == L"buf" || (Kind == L"replace"))
            return L" [" + Show(Buffer.data(), BufferChars + 2) + L"]";
        if (Kind == L"text")
            return L" [" + Show(Buffer.data(), Buffer.size()) + L"]";
        if (Kind == L"pt") {
            swprintf(text, 128, L" (%d,%d)", Pt.x, Pt.y);
            return text;
        }
        if (Kind == L"bool") {
            swprintf(text, 128, L" bool=%d", Flag);
            return text;
        }
        if (Kind == L"line") {
            swprintf(text, 128, L" crlf=%d", Line.byCrLf);
            return text;
        }
        if (Kind == L"sel") {
            swprintf(text, 128, L" (%d,%d)-(%d,%d)", Sel.ptAnchor.x, Sel.ptAnchor.y, Sel.ptCaret.x, Sel.ptCaret.y);
            return text;
        }
        if (Kind == L"syntax") {
            swprintf(text, 128, L" class=%d", Syntax.nClass);
            // The two names are joined as strings, so their length does not count against the 128
            // characters of text.
            return text + std::wstring(L" lang=") + Syntax.szLanguage + L" mode=" + Syntax.szMode;
        }
        if (Kind == L"match") {
            // Pointers are printed as character offsets into Subject, which stay the same from run
            // to run, unlike addresses: one to its third character gives 2.
            auto at = [this](const wchar_t* p) {
                if (p == reinterpret_cast<const wchar_t*>(1))
                    return std::wstring(L"unset");
                return p ? std::to_wstring(p - Subject.c_str()) : std::wstring(L"nil");
            };
            return L" start=" + at(Start) + L" end=" + at(End) + L" next=" + at(Next);
        }
        if (Kind == L"macro") {
            swprintf(text, 128, L" error=(%d,%d)", Macro.ptError.x, Macro.ptError.y);
            return text;
        }
        if (Kind == L"bar" || Kind == L"band")
            return L" client=" + Hex(reinterpret_cast<uintptr_t>(Client)) + L" bar=" +
                   Hex(reinterpret_cast<uintptr_t>(Kind == L"bar" ? Bar.hwndBar : Band.hwndBar));
        return {};
    }
};

// Collects all the bytes before converting, since a chunk may end in the middle of a UTF-8
// character. A file that cannot be opened gives empty text, and RunCases then sends nothing.
std::wstring ReadFileText(const std::wstring& path)
{
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char chunk[4096];
        size_t read = 0;
        while ((read = fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.append(chunk, read);
        fclose(file);
    }
    return Wide(bytes);
}

// Sends the cases in file order and writes one result line for each before going on to the next,
// so a later case sees the window as the earlier ones left it.
void RunCases(HWND window)
{
    const std::wstring cases = ReadFileText(Env(L"VESK_TESTPLUGIN_CASES"));
    size_t start = 0;
    while (start < cases.size()) {
        size_t end = cases.find(L'\n', start);
        // A last line without a line break still counts; start then moves past the end and the
        // loop stops.
        if (end == std::wstring::npos)
            end = cases.size();
        std::wstring line = cases.substr(start, end - start);
        start = end + 1;
        // The file is read in binary mode, so a Windows line end leaves its \r here, where it
        // would become part of lParam.
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.empty() || line[0] == L'#')
            continue;
        // With four parts, the lParam field may itself contain "|", as in a regular expression. A
        // line with fewer fields is skipped and leaves no result line.
        const auto parts = Split(line, L'|', 4);
        if (parts.size() < 4)
            continue;
        // Both arguments are new for every case and live to the end of this pass, so the addresses
        // stay valid during the send and no values carry over.
        Argument w, l;
        w.Owner = l.Owner = window;
        const auto message = static_cast<UINT>(wcstoul(parts[1].c_str(), nullptr, 16));
        const intptr_t wParam = w.Prepare(parts[2]);
        // A line query's buffer is the case's lParam; its size is the record's cch.
        const intptr_t lParam = l.Prepare(parts[3]);
        // SendMessageW returns after the window has handled the message, also when sent from
        // another thread, so the records can be read right after it.
        const LRESULT result = ::SendMessageW(window, message, static_cast<WPARAM>(wParam), lParam);
        Append(L"VESK_TESTPLUGIN_RESULTS", parts[0] + L"=" + std::to_wstring(static_cast<long long>(result)) +
                                               w.Shown() + l.Shown());
    }
}

// The bands this variant adds while the window first shows.
void AddStartBands(HWND window)
{
    // For example, "0,1;2,0" adds a visible band at index 0 and a hidden one at index 2. An unset
    // variable adds none.
    const std::wstring spec = Env((std::wstring(L"VESK_TESTPLUGIN_BANDS_") + Variant).c_str());
    size_t start = 0;
    while (start < spec.size()) {
        size_t end = spec.find(L';', start);
        if (end == std::wstring::npos)
            end = spec.size();
        const auto parts = Split(spec.substr(start, end - start), L',', 2);
        start = end + 1;
        TToolBarInfo info{};
        info.cbSize = sizeof info;
        // Each band gets a new window of its own, which starts as a child of the editor window.
        info.hwndClient = ::CreateWindowExW(0, L"STATIC", Variant, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window, nullptr,
                                            ThisModule, nullptr);
        info.pszTitle = Variant;
        info.nIndex = static_cast<int32_t>(Number(parts[0]));
        // An entry with just an index is visible.
        info.bVisible = static_cast<uint8_t>(parts.size() > 1 ? Number(parts[1]) : 1);
        const LRESULT id = ::SendMessageW(window, HM_ADDBAND, 0, reinterpret_cast<LPARAM>(&info));
        // Records the message's answer together with the requested index, so the log ties each
        // returned value to its entry.
        Log(L"B " + std::to_wstring(static_cast<long long>(id)) + L" " + parts[0]);
    }
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // Thread starts and ends are reported here as well, so the reason is checked. Returning FALSE
    // on process attach would make the load fail.
    if (reason == DLL_PROCESS_ATTACH)
        ThisModule = instance;
    return TRUE;
}

// Runs the case file between two log lines. With the worker, "C end" says merely that this call is
// returning; cases may still be running then.
__declspec(dllexport) void OnCommand(HWND window)
{
    Log(L"C begin");
    if (Env(L"VESK_TESTPLUGIN_WORKER") == L"1") {
        // The cases from a thread of the plug-in's own, as a plug-in's background work sends them; the
        // line "worker=done" follows the last result.
        const HANDLE worker = ::CreateThread(
            nullptr, 0,
            [](LPVOID parameter) -> DWORD {
                // The window comes in through the thread's parameter because a lambda with
                // captures cannot be passed as a thread function.
                RunCases(static_cast<HWND>(parameter));
                Append(L"VESK_TESTPLUGIN_RESULTS", L"worker=done");
                return 0;
            },
            window, 0, nullptr);
        // Closing the handle does not stop the thread. Waiting for it here would hang if the
        // caller's thread owns the window, since the worker's SendMessageW needs that thread to
        // answer.
        if (worker)
            ::CloseHandle(worker);
    } else {
        RunCases(window);
    }
    Log(L"C end");
}

__declspec(dllexport) BOOL QueryStatus(HWND, BOOL* checked)
{
    Log(L"Q");
    *checked = TRUE;
    return TRUE;
}

__declspec(dllexport) UINT GetMenuTextID() { return 101; }
__declspec(dllexport) UINT GetStatusMessageID() { return 102; }
__declspec(dllexport) UINT GetIconID() { return 0; }

#if !defined(TESTPLUGIN_NODARK)
__declspec(dllexport) UINT GetIconDarkID() { return 0; }
#endif

// Logs the event number in hex, the raw parameter and, for some events, details. The parameter is
// read as a record just for the bar and toolbar close and show events; for the others it is logged
// as a plain number.
__declspec(dllexport) void OnEvents(HWND window, UINT event, LPARAM param)
{
    std::wstring detail;
    wchar_t text[160];
    if (event == HE_CUSTOMBARCLOSING || event == HE_CUSTOMBARCLOSED) {
        const auto* info = reinterpret_cast<const TCustomBarCloseInfo*>(param);
        swprintf(text, 160, L" bar=%d pos=%d reason=%d", info->nBarID, info->iPos, info->nReason);
        detail = text;
    } else if (event == HE_TOOLBARSHOW || event == HE_TOOLBARCLOSED) {
        const auto* info = reinterpret_cast<const TToolBarInfo*>(param);
        swprintf(text, 160, L" bar=%d visible=%d index=%d break=%d width=%d reason=%d", info->nBarID, info->bVisible,
                 info->nIndex, info->bBreak, info->nWidth, info->nReason);
        detail = text;
    } else if (event == HE_CUSTOMBARDROPTEXT || event == HE_TOOLBARDROPTEXT) {
        // Zeroed first, so the log shows an empty text when the window writes nothing.
        wchar_t drop[64]{};
        ::SendMessageW(window, HM_GETDROPTEXT, 64, reinterpret_cast<LPARAM>(drop));
        detail = L" text=" + std::wstring(drop);
    }
    // Written before the follow-up messages below, so the B and D lines they cause come after the
    // line of their event.
    Log(L"E " + Hex(event) + L" " + std::to_wstring(static_cast<long long>(param)) + detail);
    if (event == HE_CREATEFRAME)
        AddStartBands(window);
    // While a document closes, the property message without a tab selector answers for it.
    if (event == HE_DOCCLOSE) {
        // An empty name in the D line means that the window wrote nothing into the buffer.
        wchar_t name[FixedBufferChars]{};
        ::SendMessageW(window, HM_PROPERTY, HMP_GETFILENAME, reinterpret_cast<LPARAM>(name));
        Log(L"D " + std::wstring(name));
    }
}

#if !defined(TESTPLUGIN_NOPROC)
__declspec(dllexport) LRESULT PluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PP_GETNAME:
    case PP_GETVERSION: {
        const wchar_t* text = message == PP_GETNAME ? L"Test plug-in" : L"1.2";
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        // The full length is returned even if the text was cut or there is no buffer, so a caller
        // can ask for the size first.
        const size_t length = wcslen(text);
        // wParam is the buffer size in characters, terminator included. It is unsigned, so without
        // the test for zero, wParam - 1 would wrap to a huge count.
        if (buffer && wParam > 0) {
            // With room for 5, "Test plug-in" is copied as "Test" plus the terminator, while the
            // returned length is still 12.
            const size_t count = length < wParam - 1 ? length : wParam - 1;
            wmemcpy(buffer, text, count);
            buffer[count] = L'\0';
        }
        return static_cast<LRESULT>(length);
    }
    case PP_HASPROPERTIES:
#if defined(TESTPLUGIN_NODARK)
        return 1; // this form has a properties dialog
#else
        return 2; // only exactly 1 means an options dialog
#endif
    case PP_SHOWPROPERTIES:
        Log(L"S " + Hex(reinterpret_cast<uintptr_t>(window)));
        // As a modal dialog owned by the window leaves it: ending one enables its owner.
        ::EnableWindow(window, TRUE);
        return 1;
    case PP_PRETRANSLATEMESSAGE: {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // Other messages pass without a log line, since the log would otherwise fill with ordinary
        // window traffic. The NoDark form claims the test's message with 1; the other form logs it
        // too but returns 0.
        if (msg && msg->message == WM_APP + 0x51) {
            Log(L"P " + Hex(msg->wParam));
#if defined(TESTPLUGIN_NODARK)
            return 1; // this form handles the test's message
#endif
        }
        return 0;
    }
    default:
        return 0;
    }
}
#endif

} // extern "C"
