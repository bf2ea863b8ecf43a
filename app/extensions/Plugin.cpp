// TPlugin and TPluginItems: loading, export lookup, and the gated calls into the DLLs.
#include "app/extensions/Plugin.h"
#include "app/extensions/PluginSenders.h"

#include "app/common/TextHelpers.h"
#include "base/Path.h"
#include "base/TextServices.h"

// Loads plug-in DLLs, finds their exports by position in PluginApi::ExportNames and forwards the
// program's calls to them. Load fills the module handle, the entry points and the error text
// together, and Unload takes handle and entry points away again. Commands and id queries depend on
// Usable, while events and PluginProc depend on the active flag that HE_CREATE sets. A failed load
// raises but leaves the path and error text in the object, so its list item can stay.
TPluginItems* PluginItems = nullptr;

String PluginLookupErrorText(const char* exportName)
{
    String text = u"Failed to lookup ";
    for (const char* p = exportName; *p; ++p)
        text += static_cast<char16_t>(*p);
    return text + u".";
}

void TPlugin::SetFileName(const String& fileName)
{
    // Setting the same path again does nothing, even after a failed load; a retry needs Load
    // itself. The comparison minds case, unlike TPluginItems::Find.
    if (fileName == FFileName)
        return;
    FFileName = fileName;
    Load();
}

void TPlugin::Load()
{
    // The old DLL goes first, so a failed load leaves no entry point of it behind.
    Unload();
    FLoadError.clear();
    // Always by full path: the program has taken the current folder out of the DLL search.
    HMODULE module = ::LoadLibraryW(reinterpret_cast<const wchar_t*>(FFileName.c_str()));
    // Null falls under this test too, as do the small error values below 32.
    if (reinterpret_cast<uintptr_t>(module) < 32) {
        FLoadError = PluginNotInstalledText;
        throw EDLLLoadError(FLoadError);
    }
    FLibHandle.Reset(module);
    TrackPluginSends(module);
    void* found[8] = {};
    for (int i = 0; i < 8; ++i) {
        found[i] = reinterpret_cast<void*>(::GetProcAddress(module, PluginApi::ExportNames[i]));
        // The first missing required export ends the search and names the error.
        if (!found[i] && i != 5) { // GetIconDarkID (5) may be missing
            FLoadError = PluginLookupErrorText(PluginApi::ExportNames[i]);
            break;
        }
    }
    // Each entry point as found; those after a missing one stay nil.
    FOnCommand = reinterpret_cast<PluginApi::TOnCommand>(found[0]);
    FQueryStatus = reinterpret_cast<PluginApi::TQueryStatus>(found[1]);
    FGetMenuTextID = reinterpret_cast<PluginApi::TGetId>(found[2]);
    FGetStatusMessageID = reinterpret_cast<PluginApi::TGetId>(found[3]);
    FGetIconID = reinterpret_cast<PluginApi::TGetId>(found[4]);
    FGetIconDarkID = reinterpret_cast<PluginApi::TGetId>(found[5]);
    FOnEvents = reinterpret_cast<PluginApi::TOnEvents>(found[6]);
    FPluginProc = reinterpret_cast<PluginApi::TPluginProc>(found[7]);
    // Raised only after the pointers are stored. The module stays loaded, but the error text makes
    // Usable answer false.
    if (!FLoadError.empty())
        throw EDLLLoadError(FLoadError);
}

// The entry points are cleared before the module is released, so none is left pointing into
// unloaded code. The path and the error text stay, and no HE_CLOSE is sent from here.
void TPlugin::Unload() noexcept
{
    FOnCommand = nullptr;
    FQueryStatus = nullptr;
    FGetMenuTextID = nullptr;
    FGetStatusMessageID = nullptr;
    FGetIconID = nullptr;
    FGetIconDarkID = nullptr;
    FOnEvents = nullptr;
    FPluginProc = nullptr;
    FLibHandle.Reset();
    FActive = false;
}

String TPlugin::IDString() const
{
    // The folder does not count: "C:\A\Foo.dll" and "D:\foo.dll" both digest "FOO.DLL" and so
    // share one ID.
    return u"Plugins" + GetMD5IdString(UpperCase(ExtractFileName(FFileName)));
}

String TPlugin::StringResource(UINT id) const
{
    if (!Usable())
        return {};
    wchar_t buffer[256]{};
    const int length = ::LoadStringW(FLibHandle.Get(), id, buffer, 256);
    return length > 0 ? String(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length)) : String();
}

String TPlugin::Caption() const { return StringResource(FGetMenuTextID ? FGetMenuTextID() : 0); }

String TPlugin::Hint() const { return StringResource(FGetStatusMessageID ? FGetStatusMessageID() : 0); }

void TPlugin::Assign(const TPlugin& source)
{
    // The copy loads the DLL for itself instead of sharing the handle. When that raises,
    // ImageIndex keeps its old value.
    SetFileName(source.FFileName);
    ImageIndex = source.ImageIndex;
}

// A plug-in whose load failed gets no call at all: a DLL lacking an export is not used.
void TPlugin::OnCommand(HWND window)
{
    if (Usable() && FOnCommand)
        FOnCommand(window);
}

int TPlugin::QueryStatus(HWND window, BOOL& checked)
{
    return Usable() && FQueryStatus ? FQueryStatus(window, &checked) : 0;
}

UINT TPlugin::GetMenuTextID() { return Usable() && FGetMenuTextID ? FGetMenuTextID() : 0; }
UINT TPlugin::GetStatusMessageID() { return Usable() && FGetStatusMessageID ? FGetStatusMessageID() : 0; }
UINT TPlugin::GetIconID() { return Usable() && FGetIconID ? FGetIconID() : 0; }
UINT TPlugin::GetIconDarkID() { return Usable() && FGetIconDarkID ? FGetIconDarkID() : 0; }

void TPlugin::OnEvents(HWND window, uint32_t event, LPARAM param)
{
    if (event == PluginApi::HE_CREATE && Usable())
        FActive = true;
    // Unload clears this flag, so a plug-in loaded anew hears nothing until it gets HE_CREATE
    // again.
    if (!FActive)
        return;
    if (FOnEvents)
        FOnEvents(window, event, param);
    if (event == PluginApi::HE_CLOSE)
        FActive = false;
}

LRESULT TPlugin::PluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FActive && FPluginProc ? FPluginProc(window, message, wParam, lParam) : 0;
}

TPluginItems::~TPluginItems() { Clear(); }

TPlugin& TPluginItems::AddPlugin(const String& fileName)
{
    FItems.push_back(std::make_unique<TPlugin>());
    // The reference stays good when the vector grows, since the vector holds only pointers to the
    // items.
    TPlugin& plugin = *FItems.back();
    plugin.SetFileName(fileName);
    return plugin;
}

TPlugin* TPluginItems::Find(const String& fileName) const
{
    if (fileName.empty())
        return nullptr;
    for (const auto& item : FItems)
        if (!item->FileName().empty() && SameText(item->FileName(), fileName))
            return item.get();
    return nullptr;
}

TPlugin* TPluginItems::FindByModule(HMODULE module) const
{
    // An item without a loaded DLL has a null handle and would otherwise match.
    if (!module)
        return nullptr;
    for (const auto& item : FItems)
        if (item->LibHandle() == module)
            return item.get();
    return nullptr;
}

int TPluginItems::IndexOf(const TPlugin* plugin) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == plugin)
            return static_cast<int>(i);
    return -1;
}

void TPluginItems::Move(int from, int to)
{
    const int count = Count();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    auto item = std::move(FItems[static_cast<size_t>(from)]);
    // The target index counts in the list after removal: with A B C D, Move(0, 2) leaves B C D and
    // inserts at 2, giving B C A D.
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
}

void TPluginItems::OnEvents(HWND window, uint32_t event, LPARAM param)
{
    // By index, over the items present at each step: a plug-in may change the list from its event.
    for (size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->OnEvents(window, event, param);
}

void TPluginItems::CreateAll(HWND applicationWindow)
{
    // The id comes from the list position at this moment: the third plug-in gets CMDID_PLUGINS +
    // 2.
    for (size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->OnEvents(applicationWindow, PluginApi::HE_CREATE,
                            static_cast<uint16_t>(PluginApi::CMDID_PLUGINS + static_cast<int>(i)));
}

bool TPluginItems::PreTranslate(HWND window, MSG& msg)
{
    bool handled = false;
    // No early exit: later plug-ins see the message even when an earlier one handled it, with
    // whatever changes that one made to it. Inactive ones answer 0.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->PluginProc(window, PluginApi::PP_PRETRANSLATEMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)) == 1)
            handled = true;
    return handled;
}

void TPluginItems::Clear() { FItems.clear(); }

void TPluginItems::Delete(int index)
{
    // An index out of range is ignored. Erasing destroys the TPlugin, which unloads its DLL, and
    // moves later items down by one.
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}
