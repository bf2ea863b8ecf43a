// The user's markdown-it plug-in scripts.
#include "plugins/preview/UserScripts.h"

#include "app/common/TextHelpers.h"
#include "base/Path.h"
#include "base/TextHelpers.h"
#include "engine/text/LoadTextFile.h"
#include "plugins/preview/PreviewEnvironment.h"

namespace vistel {

// Derives what the page needs from a chosen script file: SetFileName works out the path relative
// to the host program and scans the text for its markdownit name, and ScriptFileName hashes that
// relative path into the name the page requests. The list owns its items and keeps their order,
// and Assign copies them one by one, so a copy can be edited without touching its source.
TPluginItems UserScripts;

namespace {

// A word character of the pattern: ASCII letters, digits and "_".
bool IsWordChar(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

String FindMarkdownItName(StringView script)
{
    static constexpr StringView word = u"markdownit";
    // The strict bound keeps one character after the word, so script[end] below is always inside
    // the text; a shorter script never enters the loop.
    for (size_t i = 0; i + word.size() < script.size(); ++i) {
        if (i > 0 && IsWordChar(script[i - 1]))
            continue;
        if (!SameAsciiText(script.substr(i, word.size()), word))
            continue;
        // At least one word character must follow the prefix.
        size_t end = i + word.size();
        if (!IsWordChar(script[end]))
            continue;
        while (end < script.size() && IsWordChar(script[end]))
            ++end;
        // The script's own spelling is returned: "window.markdownitEmoji = f" gives
        // "markdownitEmoji", the "." before it being a word boundary.
        return String(script.substr(i, end - i));
    }
    return {};
}

void TPlugin::SetFileName(const String& value)
{
    if (value == FFileName)
        return;
    FFileName = value;
    FRelativePath = ExtractRelativePath(PreviewEnvironment().HostProgramFile(), value);
    TFileEncoding encoding = feNone;
    bool failed = false;
    bool nulFound = false;
    const String text = LoadTextFile(value, encoding, true, failed, nulFound, feNone);
    FUse = FindMarkdownItName(text);
}

String TPlugin::ScriptFileName() const
{
    // Upper-casing first gives paths that differ only in ASCII case the same name.
    String upper = FRelativePath;
    for (char16_t& c : upper)
        c = UpperAsciiChar(c);
    return u"plugin" + GetMD5IdString(upper) + u".js";
}

void TPlugin::Assign(const TPlugin& source)
{
    FFileName = source.FFileName;
    FRelativePath = source.FRelativePath;
    FUse = source.FUse;
}

TPlugin& TPluginItems::Add()
{
    FItems.push_back(std::make_unique<TPlugin>());
    // The reference survives later additions, because the vector moves only the pointers.
    return *FItems.back();
}

void TPluginItems::Delete(int index) { FItems.erase(FItems.begin() + index); }

void TPluginItems::Assign(const TPluginItems& source)
{
    // Without this test the clear below would empty the source before it is copied.
    if (&source == this)
        return;
    FItems.clear();
    for (const auto& item : source.FItems)
        Add().Assign(*item);
}

const TPlugin* TPluginItems::FindByFileName(StringView path) const
{
    for (const auto& item : FItems) {
        if (!item->FileName().empty() && SameAsciiText(item->FileName(), path))
            return item.get();
    }
    return nullptr;
}

const TPlugin* TPluginItems::FindByScriptFileName(StringView name) const
{
    for (const auto& item : FItems) {
        if (item->ScriptFileName() == name)
            return item.get();
    }
    return nullptr;
}

} // namespace vistel
