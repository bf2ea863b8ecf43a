// What the drop target reads from dropped data.
#include "DropData.h"

#include "base/StringList.h"

#include <cstring>

// Turns the raw bytes and lines of a drop into text, a URL, a drag effect and a list of formats to
// try, as free functions that share no state.
String ReadDroppedUnicodeText(std::string_view block)
{
    String text;
    for (size_t pos = 0; pos + 2 <= block.size(); pos += 2) {
        char16_t unit = 0;
        // Copied bytewise since the block need not be aligned; with 5 bytes, pos 4 fails the bound
        // and the loop ends after two units.
        std::memcpy(&unit, block.data() + pos, 2);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

std::string_view ReadDroppedAnsiText(std::string_view block) noexcept
{
    const size_t end = block.find('\0');
    return end == std::string_view::npos ? block : block.substr(0, end);
}

bool InternetShortcutUrl(const TStringList& lines, String& url)
{
    static const String header = u"[InternetShortcut]";
    String line = lines.Count() > 0 ? lines[0] : String();
    if (line.compare(0, header.size(), header) != 0)
        return false;
    // A header with more text behind it is searched itself, so the second line counts only after
    // an exact header.
    if (line.size() == header.size() && lines.Count() > 1)
        line = lines[1];
    const size_t equals = line.find(u'=');
    if (equals == String::npos)
        return false;
    // With nothing after the equals sign url becomes empty and the result is still true.
    url = line.substr(equals + 1, 250);
    return true;
}

uint32_t ChooseDropEffect(bool files, bool unicodeText, bool ansiText) noexcept
{
    if (files)
        return DropEffectCopy;
    if (unicodeText || ansiText)
        return DropEffectCopy | DropEffectLink;
    return DropEffectLink;
}

std::vector<TDropFormat> DropFormatOrder(bool fileContentsWanted)
{
    std::vector<TDropFormat> order;
    if (fileContentsWanted)
        order.push_back(TDropFormat::FileContents);
    for (TDropFormat f : {TDropFormat::Files, TDropFormat::UnicodeText, TDropFormat::AnsiText, TDropFormat::UnicodeUrl,
                          TDropFormat::AnsiUrl})
        order.push_back(f);
    return order;
}
