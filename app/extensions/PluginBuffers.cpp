// The buffer rules of the plug-in messages.
#include "app/extensions/PluginBuffers.h"

#include <algorithm>

// Turns texts, lines, name lists and version strings into the results and buffer contents that
// plug-ins receive. CopyCut does the bounded copy for AnswerText and AnswerLine, while
// AnswerModeList copies for itself, because its text holds inner zeros and may be cut only between
// names. In these three answers a size of 0 is a query that returns the room needed, closing zero
// included, and leaves the buffer alone. Nothing is kept between calls.
void CopyCut(StringView text, PluginApi::WideChar* buffer, int64_t size)
{
    if (!buffer || size < 1)
        return;
    const auto count = static_cast<size_t>(std::min<int64_t>(size - 1, static_cast<int64_t>(text.size())));
    for (size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<PluginApi::WideChar>(text[i]);
    buffer[count] = 0;
}

intptr_t AnswerText(StringView text, int64_t size, PluginApi::WideChar* buffer)
{
    if (size == 0)
        return static_cast<intptr_t>(text.size()) + 1;
    CopyCut(text, buffer, size);
    return 0;
}

// With three tabs, a wParam of 0x00020000 holds selector 2 and gives tab 1, while selectors 0 and
// 4 give -1.
int TabOfSelector(uintptr_t wParam, int tabCount) noexcept
{
    const int selector = static_cast<int>((wParam >> 16) & 0xFFFF);
    return selector >= 1 && selector <= tabCount ? selector - 1 : -1;
}

intptr_t AnswerLine(StringView text, bool hardEnd, TLineEnding ending, PluginApi::TGetLineInfo& info,
                    PluginApi::WideChar* buffer)
{
    const bool appendEnd = (info.flags & 2) != 0 && hardEnd;
    StringView lineEnd;
    if (appendEnd)
        lineEnd = ending == leCR ? StringView(u"\r") : ending == leLF ? StringView(u"\n") : StringView(u"\r\n");
    // Set ahead of the size checks, so a pure size query learns the kind of line end too. The
    // value 0 covers both CR LF and a line without a hard end.
    if ((info.flags & 1) && (info.flags & 4))
        info.byCrLf = static_cast<uint8_t>(!hardEnd ? 0 : ending == leCR ? 1 : ending == leLF ? 2 : 0);
    if (info.cch == 0)
        return static_cast<intptr_t>(text.size() + lineEnd.size()) + 1;
    if (info.cch < 0)
        return 0;
    String whole(text);
    whole += lineEnd;
    CopyCut(whole, buffer, info.cch);
    return 0;
}

intptr_t AnswerModeList(const std::vector<String>& names, int64_t size, PluginApi::WideChar* buffer)
{
    String list;
    for (const String& name : names) {
        list += name;
        list += u'\0';
    }
    if (size == 0)
        return static_cast<intptr_t>(list.size()) + 1;
    if (size < 0 || !buffer)
        return 0;
    // A buffer too small for the list takes the whole names that fit with the closing zero: a reader
    // walking the names stops at an empty one inside its buffer, and never meets half a name.
    size_t length = list.size();
    if (static_cast<int64_t>(length) + 1 > size) {
        length = 0;
        for (const String& name : names) {
            // Counts the name, its zero and the closing zero. For "AB" and "C" with size 5, the
            // first needs 4 and fits; the second would need 6, so length stays 3.
            if (static_cast<int64_t>(length + name.size() + 1) + 1 > size)
                break;
            length += name.size() + 1;
        }
    }
    for (size_t i = 0; i < length; ++i)
        buffer[i] = static_cast<PluginApi::WideChar>(list[i]);
    buffer[length] = 0;
    return 0;
}

int32_t VersionNumber(StringView version)
{
    String digits;
    size_t start = 0;
    for (int part = 0; part < 3 && start <= version.size(); ++part) {
        const size_t dot = version.find(u'.', start);
        StringView piece = version.substr(start, dot == StringView::npos ? StringView::npos : dot - start);
        String number;
        for (char16_t c : piece)
            if (c >= u'0' && c <= u'9')
                number += c;
        // A part without digits becomes 00, so the later parts keep their places.
        while (number.size() < 2)
            number.insert(number.begin(), u'0');
        digits += number;
        if (dot == StringView::npos)
            break;
        start = dot + 1;
    }
    int64_t value = 0;
    for (char16_t c : digits) {
        // Tested after each digit, while 64 bits still have room, so a number beyond INT32_MAX
        // gives 0 instead of wrapping.
        value = value * 10 + (c - u'0');
        if (value > INT32_MAX)
            return 0;
    }
    return static_cast<int32_t>(value);
}
