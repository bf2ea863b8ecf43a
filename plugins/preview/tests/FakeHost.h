// A host editor window in memory for the preview's tests: a document of logical lines, anchor, caret
// and scroll position, the read-only state, and every message recorded by its code.
#pragma once

#include "plugins/preview/HostEditor.h"

#include <algorithm>
#include <vector>

namespace vistel::test {

// Answers host messages from plain public fields, so a test can set up a document, run the
// preview's code against it and read back what changed. Sender() hands out a function that passes
// each message to Handle(), which records the code before acting on it. Text and selection live in
// Lines, Anchor and Caret, and replacing the selection updates all three together. Positions are
// zero-based, with x the column and y the line. They are not checked against the text when it is
// replaced, so a test has to keep them inside the document.
class FakeHost {
public:
    // An empty document is one empty line, not an empty list: replacing the selection indexes
    // Lines at the caret's line.
    std::vector<String> Lines{u""};
    PluginApi::Point Anchor{0, 0};
    PluginApi::Point Caret{0, 0};
    PluginApi::Point Scroll{0, 0};
    bool ReadOnly = false;
    int32_t EditorId = 1;
    String FileName;
    std::vector<uint32_t> Messages;
    std::vector<int32_t> Commands;
    std::vector<String> Opened;

    // The function returned holds a pointer to this object, so the object must outlive it and stay
    // where it is.
    THostSender Sender()
    {
        return [this](uint32_t message, UParam wParam, Param lParam) { return Handle(message, wParam, lParam); };
    }

    String Text() const
    {
        String text;
        // Line ends go between lines only, so the last line gets none: "a" and "b" give "a\nb".
        for (size_t i = 0; i < Lines.size(); ++i)
            text += (i ? u"\n" : u"") + Lines[i];
        return text;
    }

private:
    static bool Before(const PluginApi::Point& a, const PluginApi::Point& b)
    {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    }

    Param Handle(uint32_t message, UParam wParam, Param lParam)
    {
        using namespace PluginApi;
        Messages.push_back(message);
        // Cast for every message but read or written only in the cases where lParam does carry a
        // point.
        auto* point = reinterpret_cast<Point*>(lParam);
        switch (message) {
        case HM_GETSCROLLPOS: *point = Scroll; return 1;
        case HM_SETSCROLLPOS: Scroll = *point; return 1;
        case HM_GETANCHORPOS: *point = Anchor; return 1;
        case HM_GETACTIVEPOS: *point = Caret; return 1;
        case HM_SETCARETPOS:
            Caret = *point;
            // Bits 16 to 23 of wParam tell whether to select: zero takes the anchor along and
            // drops the selection, anything else leaves the anchor and extends it.
            if (((wParam >> 16) & 0xFF) == 0)
                Anchor = Caret;
            return 1;
        case HM_PROPERTY:
            if ((wParam & 0xFFFF) == HMP_GETREADONLY)
                return ReadOnly ? 1 : 0;
            if ((wParam & 0xFFFF) == HMP_GETACTIVEEDITORID)
                return EditorId;
            if ((wParam & 0xFFFF) == HMP_GETFILENAME) {
                auto* buffer = reinterpret_cast<char16_t*>(lParam);
                // At most 259 characters and the terminator, so the caller's buffer needs room for
                // 260.
                const size_t n = std::min(FileName.size(), size_t{259});
                std::copy_n(FileName.begin(), n, buffer);
                buffer[n] = 0;
                return 1;
            }
            return 0;
        // Views and logical lines are the same in this document (no wrapping).
        case HM_VIEWTOLOGICAL:
        // The source point comes in through wParam and the result goes out through lParam.
        case HM_LOGICALTOVIEW: *point = *reinterpret_cast<const Point*>(wParam); return 1;
        case HM_EXECCOMMAND: Commands.push_back(static_cast<int32_t>(wParam)); return 1;
        case HM_OPENFILE: Opened.emplace_back(reinterpret_cast<const char16_t*>(lParam)); return 1;
        case HM_QUERYSTATUS:
            // For any other command the caller's status value is left untouched, though the answer
            // is still 1.
            if (wParam == static_cast<UParam>(CommandReadOnly))
                *reinterpret_cast<Bool32*>(lParam) = ReadOnly ? 1 : 0;
            return 1;
        case HM_GETLINES: return static_cast<Param>(Lines.size());
        case HM_GETLINE: {
            auto* info = reinterpret_cast<TGetLineInfo*>(wParam);
            if (info->yLine < 0 || static_cast<size_t>(info->yLine) >= Lines.size())
                return 0;
            const String& line = Lines[static_cast<size_t>(info->yLine)];
            // A size of zero asks for the room needed, terminator included: "first" answers 6.
            // With a size given, cch counts the terminator too, so one character fewer is copied.
            if (info->cch == 0)
                return static_cast<Param>(line.size() + 1);
            auto* buffer = reinterpret_cast<char16_t*>(lParam);
            const size_t n = std::min(line.size(), static_cast<size_t>(info->cch - 1));
            std::copy_n(line.begin(), n, buffer);
            buffer[n] = 0;
            return 0;
        }
        case HM_GETTEXT: {
            const String text = Text();
            // Same convention as for a line: zero asks for the size with terminator, otherwise
            // wParam is the size of the buffer.
            if (wParam == 0)
                return static_cast<Param>(text.size() + 1);
            auto* buffer = reinterpret_cast<char16_t*>(lParam);
            const size_t n = std::min(text.size(), static_cast<size_t>(wParam - 1));
            std::copy_n(text.begin(), n, buffer);
            buffer[n] = 0;
            return 0;
        }
        case HM_SETSELTEXT: {
            // The caret may lie before or after the anchor, so the two are put in order first.
            const PluginApi::Point lo = Before(Caret, Anchor) ? Caret : Anchor;
            const PluginApi::Point hi = Before(Caret, Anchor) ? Anchor : Caret;
            const String inserted(reinterpret_cast<const char16_t*>(lParam));
            // Head and tail are copied out before the erase below, which removes every line the
            // selection touches.
            const String head = Lines[static_cast<size_t>(lo.y)].substr(0, static_cast<size_t>(lo.x));
            const String tail = Lines[static_cast<size_t>(hi.y)].substr(static_cast<size_t>(hi.x));
            Lines.erase(Lines.begin() + lo.y, Lines.begin() + hi.y + 1);
            // Starting with one empty piece means that even an empty replacement leaves a line
            // behind.
            std::vector<String> pieces{u""};
            for (const char16_t c : head + inserted) {
                if (c == u'\n')
                    pieces.emplace_back();
                else
                    pieces.back() += c;
            }
            // Taken before the tail is added, so the caret lands right after the inserted text.
            // Replacing the "c" of "abcdef" with "XY" makes the piece "abXY" and the caret column
            // 4; the tail "def" then completes the line.
            Caret = {static_cast<int32_t>(pieces.back().size()), lo.y + static_cast<int32_t>(pieces.size()) - 1};
            pieces.back() += tail;
            Lines.insert(Lines.begin() + lo.y, pieces.begin(), pieces.end());
            Anchor = Caret;
            return 1;
        }
        default: return 0;
        }
    }
};

} // namespace vistel::test
