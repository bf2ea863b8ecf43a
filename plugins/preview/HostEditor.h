// The preview's side of the host's messages: one sender per editor window (SendMessageW in the
// plug-in, a fake document in tests), the thin wrappers over it, and TEditor, which reads lines of the
// host's document and replaces a range while keeping the user's caret, selection and scroll position.
#pragma once

#include "app/extensions/PluginInterface.h"
#include "base/String.h"

#include <functional>
#include <vector>

namespace vistel {

using PluginApi::Param;
using PluginApi::Point;
using PluginApi::UParam;

// Sends one message to the host's editor window and returns its result.
using THostSender = std::function<Param(uint32_t message, UParam wParam, Param lParam)>;

// The host's command ids the preview runs.
inline constexpr int32_t CommandReadOnly = 2109;
inline constexpr int32_t CommandNextPane = 2187;
inline constexpr int32_t CommandPrevPane = 2188;
inline constexpr int32_t CommandActivePane = 2189;

class THost {
public:
    explicit THost(THostSender sender) : FSend(std::move(sender)) {}

    Param Send(uint32_t message, UParam wParam, Param lParam) const { return FSend(message, wParam, lParam); }
    Param GetScrollPos(Point& pos) const;
    Param SetScrollPos(const Point& pos) const;
    Param GetAnchorPos(bool logical, Point& pos) const;
    Param GetActivePos(bool logical, Point& pos) const;
    // flags: low word; extend: the extend flag in bits 16 to 23.
    Param SetCaretPos(uint32_t flags, const Point& pos) const;
    Param SetCaretPosEx(uint32_t flags, bool extend, const Point& pos) const;
    Param SetSelText(const String& text) const;
    Param ExecCommand(int32_t command) const;
    Param QueryStatus(int32_t command, PluginApi::Bool32& checked) const;
    Param Property(uint32_t code, Param argument) const;
    Param LogicalToView(const Point& logical, Point& view) const;
    Param ViewToLogical(const Point& view, Point& logical) const;
    Param OpenFile(bool newDocument, const String& path) const;
    // The texts the host fills in a buffer of 261 characters: the mode, the file name, the version.
    String GetMode() const;
    String GetFileName() const;
    String GetVersionString() const;
    // The document's whole text: HM_GETTEXT on hosts from 2.6.10, else every logical line with a line feed.
    String GetText() const;
    // The host's mode names (HM_GETMODES split at its zeros).
    std::vector<String> GetModes() const;

private:
    THostSender FSend;
};

// A range of two logical positions (x column, y line).
struct TReplaceRange {
    Point Start;
    Point End;
};

class TEditor {
public:
    explicit TEditor(THost host) : FHost(std::move(host)) {}

    bool IsReadOnly() const;
    // The logical line's length + 1 (no line end).
    int32_t GetLineLength(int32_t line) const;
    String GetLine(int32_t line) const;
    // Replaces the range by text unless the document is read-only; anchor and caret keep their places
    // in the text around the change, and the scroll position is put back.
    void ReplaceRange(const TReplaceRange& range, const String& text) const;

private:
    THost FHost;
};

// The caret rule of ReplaceRange for one point q on its line, given the range s..e, the lengths + 1 of
// s's and e's lines before the change (lenS, lenE) and of q's line after it (newLen).
int32_t AdjustColumn(Point q, Point s, Point e, int32_t lenS, int32_t lenE, int32_t newLen);

} // namespace vistel
