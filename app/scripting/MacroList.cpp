// The macro list, its entries' header reading, the default list and the settings adapter.
#include "MacroList.h"

#include "app/common/TextHelpers.h"
#include "app/scripting/MacroFiles.h"
#include "app/scripting/MacroHeader.h"
#include "app/scripting/MacroTexts.h"
#include "app/scripting/ScriptItems.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "base/TextServices.h"
#include "engine/text/LoadTextFile.h"

namespace {

// "path" or "path, index": the path dequoted and trimmed, the index 0 when missing or not a number.
void ReadIconValue(const String& value, String& path, int& index)
{
    const size_t comma = value.find(u',');
    if (comma == String::npos) {
        path = DequoteHeaderValue(value);
        index = 0;
        return;
    }
    // The outer blanks go first so that the quotes stand at both ends when they are removed, then
    // the blanks inside them: `" x.ico " , 2` gives the path x.ico and the index 2.
    path = TrimBlanks(DequoteHeaderValue(TrimBlanks(StringView(value).substr(0, comma))));
    index = StrToIntDef(TrimBlanks(StringView(value).substr(comma + 1)), 0);
}

} // namespace

TMacroPlace& MacroPlace()
{
    // Built on first use and shared by reference, so what a caller sets here is seen by every
    // later reader.
    static TMacroPlace place;
    return place;
}

IMacroFileSource& MacroFileSource()
{
    static TDiskMacroFiles disk;
    // The choice is made on each call, so a source set or removed later takes effect at once.
    return MacroPlace().Files ? *MacroPlace().Files : disk;
}

String TMacro::IDString() const { return u"Macros" + GetMD5IdString(UpperCase(RelativePath)); }

void ReadMacroHeader(const std::vector<String>& lines, TMacro& macro)
{
    for (const String& line : lines) {
        if (line.empty() || line[0] != u'#')
            break;
        const size_t equal = line.find(u'=');
        // A "#" line without "=", such as an include, is passed over but does not end the header.
        if (equal == String::npos)
            continue;
        const String key = LowerCase(TrimBlanks(StringView(line).substr(0, equal)));
        const String value = TrimBlanks(StringView(line).substr(equal + 1));
        if (key == u"#title") {
            macro.Caption = DequoteHeaderValue(value);
        } else if (key == u"#tooltip") {
            macro.Hint = DequoteHeaderValue(value);
        } else if (key == u"#begingroup") {
            const String text = DequoteHeaderValue(value);
            // A number is taken first, then the Boolean reading: "2" stays 2, "true" fails as a
            // number, becomes -1 and then 1, and "false" stays at -1. A negative number counts as
            // true and also becomes 1.
            macro.BeginGroup = StrToIntDef(text, -1);
            if (macro.BeginGroup < 0 && HeaderBool(text))
                macro.BeginGroup = 1;
        } else if (key == u"#icon") {
            ReadIconValue(value, macro.IconPath, macro.IconIndex);
        } else if (key == u"#icondark") {
            ReadIconValue(value, macro.IconDarkPath, macro.IconDarkIndex);
        }
    }
}

void TMacro::SetFileName(const String& fileName)
{
    // The comparison is exact, so a path that differs only in case counts as a new file and resets
    // everything below.
    if (fileName == FFileName)
        return;
    FFileName = fileName;
    const String& program = MacroPlace().ProgramFileName;
    // IDString hashes this value, so the macro's identifier changes with it. Without a program
    // path the full name is kept.
    RelativePath = program.empty() ? fileName : ExtractRelativePath(program, fileName);
    // Defaults come before the header is read, so they remain when the file is missing, unreadable
    // or has no "#title" or "#tooltip".
    Caption = ExtractFileName(fileName);
    Hint = Caption;
    IconPath.clear();
    IconDarkPath.clear();
    // The old image index is lost here; a picture of the macro's own has to be freed before its
    // file changes, because FreeMacroIcons finds pictures only through ImageIndex.
    IconIndex = IconDarkIndex = ImageIndex = BeginGroup = -1;
    Visible = true;
    Events = 0;
    FLoadError.clear();
    if (fileName.empty())
        return;
    // A file that cannot be read keeps the entry, captioned with its file name, and says why.
    IMacroFileSource& files = MacroFileSource();
    if (!files.FileExists(fileName)) {
        FLoadError = Format(SMacroPathNotFound, {fileName});
        return;
    }
    bool failed = false, nulFound = false;
    String text;
    // A source that was set reports no NUL characters, so the text is searched here; for the disk,
    // LoadTextFile reports them itself.
    if (MacroPlace().Files) {
        text = files.ReadMacroFile(fileName, failed);
        nulFound = text.find(u'\0') != String::npos;
    } else {
        TFileEncoding encoding = feNone;
        text = LoadTextFile(fileName, encoding, false, failed, nulFound, feUTF8NoBOM);
    }
    if (failed) {
        FLoadError = Format(SMacroUnreadable, {fileName});
        return;
    }
    if (nulFound) {
        FLoadError = Format(SMacroNotText, {fileName});
        return;
    }
    ReadMacroHeader(SplitScriptLines(text), *this);
}

void TMacro::Assign(const TMacro& source)
{
    if (&source == this)
        return;
    *this = source;
}

String TMacro::IconFile(bool dark) const
{
    // There is no fallback from dark to light here: with dark set and no "#icondark" the result is
    // empty, and the caller has to choose.
    const String& path = dark ? IconDarkPath : IconPath;
    if (path.empty())
        return String();
    IMacroFileSource& files = MacroFileSource();
    // A path with a drive or a leading delimiter is tested as it stands, and the two folders are
    // not tried for it.
    if (!ExtractFileDrive(path).empty() || (!path.empty() && IsPathDelimiter(path, 0)))
        return files.FileExists(path) ? path : String();
    // Relative: the macro's own folder first, then the macros folder; never the current folder.
    for (const String& folder : {ExtractFilePath(FFileName), GetMacrosFolder()}) {
        if (folder.empty())
            continue;
        const String candidate = IncludeTrailingPathDelimiter(folder) + path;
        if (files.FileExists(candidate))
            return candidate;
    }
    return String();
}

TMacro& TMacroItems::Add()
{
    // Each entry is allocated on its own, so references to other macros stay valid while the list
    // grows.
    FItems.push_back(std::make_unique<TMacro>());
    return *FItems.back();
}

TMacro& TMacroItems::Insert(int index)
{
    // An index equal to Count() appends; unlike Item, nothing checks the range, so the caller must
    // keep it within 0 to Count().
    const auto it = FItems.insert(FItems.begin() + index, std::make_unique<TMacro>());
    return **it;
}

// Destroys the macro, so pointers and references to it end here.
void TMacroItems::Delete(int index) { FItems.erase(FItems.begin() + index); }

void TMacroItems::Move(int from, int to)
{
    if (from == to)
        return;
    // A bad from throws before the list changes. The place to counts after the removal: moving 0
    // to 2 in A, B, C, D gives B, C, A, D.
    std::unique_ptr<TMacro> moved = std::move(FItems.at(static_cast<size_t>(from)));
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(moved));
}

TMacro* TMacroItems::Find(const String& fileName)
{
    for (const auto& macro : FItems)
        if (SameAsciiText(macro->FileName(), fileName))
            return macro.get();
    return nullptr;
}

int TMacroItems::IndexOf(const TMacro* macro) const noexcept
{
    // Compares addresses, not contents: a copy of an entry from another list gives -1.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == macro)
            return static_cast<int>(i);
    return -1;
}

void TMacroItems::Assign(const TMacroItems& source)
{
    // Without this check, clearing the list would also empty the source.
    if (&source == this)
        return;
    FItems.clear();
    // The copies are separate macros, but they carry the same ImageIndex, so both lists then refer
    // to one picture.
    for (const auto& macro : source.FItems)
        FItems.push_back(std::make_unique<TMacro>(*macro));
}

const std::vector<String>& DefaultMacroNames()
{
    static const std::vector<String> names = {u"RemoveEmptyLines.js", u"RemoveDuplicates.js", u"Numbering.js",
                                              u"SortAscending.js",    u"SortDescending.js",   u"Filter.js",
                                              u"FilterOut.js"};
    return names;
}

void LoadDefaultMacros(TMacroItems& items, const String& macrosFolder)
{
    items.Clear();
    IMacroFileSource& files = MacroFileSource();
    for (const String& name : DefaultMacroNames()) {
        const String path = IncludeTrailingPathDelimiter(macrosFolder) + name;
        // Missing files are skipped, so the list can be shorter than the names, with their order
        // kept.
        if (files.FileExists(path))
            items.Add().SetFileName(path);
    }
}

TMacroItems& MacroItems()
{
    static TMacroItems items;
    return items;
}

TMacroItems& DefaultMacroItems()
{
    static TMacroItems items;
    return items;
}

int32_t MacroEventsOf(const TMacroItems& items) noexcept
{
    int32_t events = 0;
    // Bits of macros whose MacroEventsEnabled bit is off are included too, so a set event bit does
    // not prove that a macro will run on it; each macro's own mask has to be checked.
    for (int i = 0; i < items.Count(); ++i)
        events |= items.Item(i).Events;
    return events;
}

TMacroEntry TMacroListSettings::Item(int index) const
{
    const TMacro& macro = FItems.Item(index);
    TMacroEntry entry;
    entry.FileName = macro.FileName();
    entry.RelativePath = macro.RelativePath;
    entry.Visible = macro.Visible;
    entry.Events = macro.Events;
    return entry;
}

bool TMacroListSettings::Contains(const String& fileName) const
{
    // Find has no const form because it hands out a changeable macro; here its result is only
    // compared with null.
    return const_cast<TMacroItems&>(FItems).Find(fileName) != nullptr;
}

void TMacroListSettings::Add(const TMacroEntry& entry)
{
    TMacro& macro = FItems.Add();
    // SetFileName must come first: it resets the relative path, visibility and events, which would
    // wipe the stored values. A stored relative path then replaces the computed one, and with it
    // the basis of IDString.
    macro.SetFileName(entry.FileName);
    if (!entry.RelativePath.empty())
        macro.RelativePath = entry.RelativePath;
    macro.Visible = entry.Visible;
    macro.Events = entry.Events;
}
