// The Tools > clipboard-history submenu of an editor window: its 16 slots show the newest texts of the
// program's clipboard history, and a slot pastes its text into the active document (Ctrl-click: and
// takes it out of the history).
#pragma once

class TAction;
struct TWindowParts;

class TClipboardHistoryCommands {
public:
    explicit TClipboardHistoryCommands(const TWindowParts& parts) : FParts(parts) {}
    TClipboardHistoryCommands(const TClipboardHistoryCommands&) = delete;
    TClipboardHistoryCommands& operator=(const TClipboardHistoryCommands&) = delete;

    void Bind();
    void ToolsClipbrdActionExecute();
    // Shared by the 16 slots: the sender's tag is its entry; ctrlDown removes the entry after pasting.
    void ToolsClipbrd1ActionExecute(TAction& sender, bool ctrlDown);

    static constexpr int SlotCount = 16;

private:
    const TWindowParts& FParts;
};
