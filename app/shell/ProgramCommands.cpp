// The clipboard history, the arrangement of windows and the save-all and close-all rules.
#include "ProgramCommands.h"

#include <algorithm>
#include <set>

bool AddToClipboardHistory(TStringList& history, const String& text, TClipboardKind kind, int maxLength)
{
    if (text.empty() || (maxLength > 0 && static_cast<int64_t>(text.size()) > maxLength))
        return false;
    if (history.Count() > 0 && history[0] == text && history.Objects(0) == kind)
        return false;
    history.InsertObject(0, text, kind);
    while (history.Count() > ClipboardHistorySize)
        history.Delete(history.Count() - 1);
    return true;
}

namespace {

int Scale(int value, int dpi) { return (value * dpi + 48) / 96; }

} // namespace

TRect ArrangedBounds(TArrangement arrangement, int index, int count, const TRect& area, int dpi)
{
    TRect r;
    switch (arrangement) {
    case TArrangement::Cascade: {
        const int step = Scale(26, dpi);
        r.Left = area.Left + index * step + (index / 10) * 40;
        r.Top = area.Top + (index % 10) * step;
        r.Right = std::min(r.Left + area.Width() / 3 * 2, area.Right);
        r.Bottom = std::min(r.Top + area.Height() / 3 * 2, area.Bottom);
        break;
    }
    case TArrangement::TileHorz: {
        const int h = area.Height() / std::max(count, 1);
        r = {area.Left, area.Top + index * h, area.Right, area.Top + index * h + h};
        break;
    }
    case TArrangement::TileVert: {
        const int w = area.Width() / std::max(count, 1);
        r = {area.Left + index * w, area.Top, area.Left + index * w + w, area.Bottom};
        break;
    }
    }
    return r;
}

TRect WidenByFrame(const TRect& bounds, const TRect& frameMargins)
{
    return {bounds.Left - frameMargins.Left, bounds.Top - frameMargins.Top, bounds.Right + frameMargins.Right,
            bounds.Bottom + frameMargins.Bottom};
}

bool RunCloseAll(ICloseAllHost& host, const TCloseAllOptions& options, TCloseAllFlags& flags)
{
    // 1. The windows to close.
    const std::vector<TWindowId> windows = host.Windows();
    std::vector<TWindowId> collected;
    for (TWindowId window : windows)
        if (!options.DesktopOnly || host.OnCurrentDesktop(window))
            collected.push_back(window);
    const bool all = collected.size() == windows.size();
    const std::set<TWindowId> chosen(collected.begin(), collected.end());

    // 2. Most recently activated first; a modal dialog anywhere among them stops everything.
    std::vector<TWindowId> order = host.WindowsByActivation();
    std::reverse(order.begin(), order.end());
    std::erase_if(order, [&](TWindowId w) { return chosen.count(w) == 0; });
    for (TWindowId window : order)
        if (!host.Enabled(window))
            return false;
    for (TWindowId window : order)
        host.RememberActiveTab(window);

    // 3. The save variants save every modified document that can be written; a failure stops them.
    if (options.Save)
        for (TWindowId window : order)
            for (TDocumentId document : host.Documents(window))
                if (host.Modified(document) && !host.ReadOnly(document) && !host.Save(document))
                    return false;
    // Whatever is still modified (in the save variants: what could not be written) is asked about
    // unless the workspace keeps its text. It keeps it only when it could store it: it is saved
    // before the questions, and a document whose text it did not store is asked as usual.
    const bool keepText =
        all && options.WorkspaceEnabled && options.WorkspaceKeepUndo && options.WorkspaceNoPromptExit;
    if (keepText)
        host.SaveWorkspace();
    for (TWindowId window : order)
        for (TDocumentId document : host.Documents(window))
            if (host.Modified(document) && host.Worth(document) && !(keepText && host.StoredText(document)) &&
                !host.AskToClose(document)) {
                if (options.CloseAllCommand)
                    flags.SettingsReplacePending = false;
                return false;
            }

    // 4. Later hand-offs are dropped while everything closes.
    if ((all && !options.TrayIcon) || (options.CloseAllCommand && flags.SettingsReplacePending))
        flags.ClosingAll = true;
    // 5. Hidden, each with its remembered tab.
    for (TWindowId window : collected)
        host.Hide(window);
    // 6. The workspace of everything.
    if (all && options.WorkspaceEnabled && !keepText)
        host.SaveWorkspace();
    // 7. Closed without further questions.
    for (TWindowId window : collected)
        host.Close(window);
    return true;
}

bool RunSaveAll(ICloseAllHost& host)
{
    std::vector<TWindowId> order = host.WindowsByActivation();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!host.Enabled(*it))
            continue;
        for (TDocumentId document : host.Documents(*it))
            if (host.Modified(document) && !host.ReadOnly(document) && !host.Save(document))
                return false;
    }
    return true;
}
