// TTool, TToolItems and the built-in tools.
#include "app/extensions/ToolItems.h"

#include "app/common/TextHelpers.h"

// Keeps external tools as separately allocated items and fills such a list with the built-in ones.
// New items enter a list through AddItem, which numbers them; Assign, Add and AddDefaultTools
// build on it. InitToolItems fills the working list first and then copies it into the defaults, so
// the two lists share no items and edits to one leave the other alone.
String TTool::IDString() const { return u"Tools" + GetMD5IdString(Caption); }

String TTool::Hint() const { return Caption + u"|" + FileName + u" " + Parameters; }

TToolItems& TToolItems::operator=(const TToolItems& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

// The copies get new identifiers from this list's own counter, which clearing does not reset: a
// new list that held 0 to 4 and is assigned two tools then holds 5 and 6. Pointers to the former
// items become invalid.
void TToolItems::Assign(const TToolItems& source)
{
    // Without this test FItems.clear() would empty the source as well.
    if (this == &source)
        return;
    FItems.clear();
    for (const auto& item : source.FItems)
        AddItem().Tool = item->Tool;
}

// The reference outlives later growth of the vector, because only the owning pointers move; it
// ends when the item is deleted or the list cleared.
TToolItem& TToolItems::AddItem()
{
    auto item = std::make_unique<TToolItem>();
    item->ID = FNextID++;
    FItems.push_back(std::move(item));
    return *FItems.back();
}

void TToolItems::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void TToolItems::Move(int index, int newIndex)
{
    if (index < 0 || index >= Count() || newIndex < 0 || newIndex >= Count() || index == newIndex)
        return;
    auto item = std::move(FItems[static_cast<size_t>(index)]);
    // After the erase newIndex already means the final place: moving 0 to 2 in a, b, c, d leaves
    // b, c, d and then gives b, c, a, d.
    FItems.erase(FItems.begin() + index);
    FItems.insert(FItems.begin() + newIndex, std::move(item));
}

TToolItem* TToolItems::Find(const String& title)
{
    for (const auto& item : FItems)
        if (!item->Tool.Caption.empty() && item->Tool.Caption == title)
            return item.get();
    return nullptr;
}

TToolItem* TToolItems::FindID(int32_t id)
{
    for (const auto& item : FItems)
        if (item->ID == id)
            return item.get();
    return nullptr;
}

int TToolItems::IndexOf(const TToolItem* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

bool TToolItems::Contains(const String& caption) const
{
    // The cast is harmless because Find changes nothing; it only hands out a non-const pointer,
    // which is not passed on here.
    return const_cast<TToolItems*>(this)->Find(caption) != nullptr;
}

void TToolItems::Add(const TToolEntry& entry)
{
    // Only the stored part is assigned, so ImageIndex stays -1 until icons are loaded.
    static_cast<TToolEntry&>(AddItem().Tool) = entry;
}

void AddDefaultTools(TToolItems& items, const TToolEnvironment& env)
{
    // Without a FileExists function each command counts as absent; without Expand the path is
    // tested as written.
    const auto exists = [&env](const String& command) {
        return env.FileExists && env.FileExists(env.Expand ? env.Expand(command) : command);
    };
    const auto add = [&items](const String& caption, const String& fileName, const String& parameters,
                              const String& workingDir, const String& iconPath, int32_t iconIndex, bool saveFile) {
        TTool& tool = items.AddItem().Tool;
        tool.Caption = caption;
        tool.FileName = fileName;
        tool.Parameters = parameters;
        tool.WorkingDir = workingDir;
        tool.IconPath = iconPath;
        tool.IconIndex = iconIndex;
        tool.SaveFile = saveFile;
    };

    String browser = u"%ProgramFiles(x86)%\\Microsoft\\Edge\\Application\\msedge.exe";
    String browserCaption = u"Microsoft Edge";
    if (!exists(browser)) {
        browser = u"%ProgramFiles%\\Microsoft\\Edge\\Application\\msedge.exe";
        if (!exists(browser)) {
            // The last choice is not tested, so the list gets a browser entry in any case.
            browser = u"%ProgramFiles%\\Internet Explorer\\iexplore.exe";
            browserCaption = u"Internet Explorer";
        }
    }
    add(browserCaption, browser, u"\"$(Path)\"", u"$(Dir)", browser, 0, true);
    add(u"エクスプローラー", u"%WinDir%\\explorer.exe", u"/select,\"$(Path)\"", u"$(Dir)", u"%WinDir%\\explorer.exe", 1, true);
    add(u"コマンド プロンプト", u"%WinDir%\\system32\\cmd.exe", u"/k \"cd /d $(Dir)\"", u"C:\\Windows\\system32",
        u"%WinDir%\\system32\\cmd.exe", 0, false);
    const String powerShell = u"%WinDir%\\system32\\WindowsPowerShell\\v1.0\\powershell.exe";
    if (exists(powerShell))
        add(u"PowerShell", powerShell, String(), u"$(Dir)", powerShell, 0, false);
    // The document's own path is the command here, so there is no program file to take an icon
    // from.
    add(u"既定のプログラム", u"$(Path)", String(), String(), String(), -1, true);
}

TToolItems& ToolItems()
{
    static TToolItems items;
    return items;
}

TToolItems& DefaultToolItems()
{
    static TToolItems items;
    return items;
}

void InitToolItems(const TToolEnvironment& env)
{
    // AddDefaultTools appends, so a second call would double the tools without this.
    ToolItems().Clear();
    AddDefaultTools(ToolItems(), env);
    DefaultToolItems().Assign(ToolItems());
}
