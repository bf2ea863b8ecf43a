// TNotePad: the editor control - the view (TNotePadView) with what the user and the program do to
// it: the per-selection runner, caret movement and the word, line, conversion and typing commands,
// the clipboard, keys, the mouse, scroll messages and focus. WndProc serves the input messages and
// passes the rest to the view's.
#pragma once

#include "editor/input/TextService.h"
#include "editor/view/NotePadView.h"

#include <ole2.h>

#include <vector>

class TLineTokens;
class TNotePadPanningWindow;
class TDropString;
class TDropSource;

// Which of the selections that a multi-selection command merges keeps the caret: the newest, the
// first or the last.
enum class TMergeMode : uint8_t { Newest = 0, First = 1, Last = 2 };

class TNotePad : public TNotePadView, public ITextInput {
public:
    explicit TNotePad(TComponent* owner);
    ~TNotePad() override;

    void WndProc(TMessage& message) override;

    // The per-selection runner, caret movement, multi-cursor, word and line commands
    // (NotePad.Commands*.cpp).
    using TMovingEvent = std::function<void(TNotePad& sender, int32_t aPos, int32_t aLen)>;
    using TInputEvent = std::function<void(TNotePad& sender)>;
    TInputEvent OnBeginMove; // a long multi-selection command starts; AbortMove cancels it
    TMovingEvent OnMoving;   // at most once per 500 ms: about to process selection APos of ALen
    TInputEvent OnEndMove;   // follows every OnBeginMove, also when the command failed
    void AbortMove() noexcept { FMoveAborted = true; }
    bool MoveAborted() const noexcept { return FMoveAborted; }
    // Runs body once on the store's anchor and caret, or, with several selections, once per selection
    // (the store's anchor, caret and KeepX loaded from the entry and written back), then merges with
    // mergeMode. Bodies only move positions. progress:
    // OnBeginMove/OnMoving/OnEndMove and cancelling through AbortMove, which restores the selections
    // and gives False. keepHistory false empties the selection history afterwards.
    bool DoSelectionCommand(const std::function<void()>& body, bool progress, TMergeMode mergeMode,
                            bool keepHistory);
    // The selection history of the multi-cursor commands.
    void UndoSelection();
    void RedoSelection();
    // Hand a copy of a WM_CHAR / WM_KEYDOWN message to the control as if it had arrived.
    void DoChar(const TMessage& message);
    void DoKeyDown(const TMessage& message);
    // Caret movement at every selection (NotePad.Commands.Move.cpp); the keyboard selection mode is
    // ORed into the flags.
    void CursorLeft(TMoveFlags flags);
    void CursorRight(TMoveFlags flags);
    void CursorUp(TMoveFlags flags);
    void CursorDown(TMoveFlags flags);
    void CursorPageUp(TMoveFlags flags);
    void CursorPageDown(TMoveFlags flags);
    // logical: the start of the logical line rather than of the row; homeText: the first non-blank
    // character, a second press the line start.
    void CursorHome(TMoveFlags flags, bool logical, bool homeText);
    void CursorEnd(TMoveFlags flags, bool logical);
    void AddCursorToNextLine();
    void AddCursorToPrevLine();
    // Word and line commands at every selection (NotePad.Commands.Lines.cpp); each deletion is one
    // undo step, a cancelled word deletion deletes nothing.
    void DeleteLeftLine();
    void DeleteRightLine();
    void DeleteLine();
    void DeleteLeftWord();
    void DeleteRightWord();
    void DeleteWord();
    void SelectLine();
    void DuplicateLine();

    // Character conversions of every selection, each command one undo step (NotePad.Editing.cpp).
    void UpperCase();
    void LowerCase();
    void Capitalize();
    void FullWidth();
    void HalfWidth();
    // Between the character before the end of each selection and its "U+" code, both ways.
    void ToggleCharacterCode();
    // Every non-empty selection between openChar and closeChar, still selected inside them.
    void SurroundChar(char16_t openChar, char16_t closeChar);
    // Entry points (NotePad.Editing.Entry.cpp).
    // The store takes the text over (TNotePadStrings::ReplaceTaking).
    void ReplaceText(String text, int32_t start, int32_t length);
    // kind goes into the undo record (how the change counters are replayed).
    // A text passed as an rvalue moves into the store's undo record without a copy.
    void ReplaceAllText(String text, int32_t start, int32_t length, const std::vector<int32_t>& lines,
                        const std::vector<TPoint>& ranges, uint8_t kind);
    // The same for a literal replacement of hits, applied where the text stands.
    void ReplaceAllHits(TReplaceHits hits, const std::vector<int32_t>& lines, uint8_t kind);
    // The whole text as a freshly loaded file: no undo step, not modified. Pass the loaded text as an
    // rvalue and it moves into the store without a copy.
    void LoadText(String text);
    void LoadText(TTextBlock text); // a loader's block, taken over without a copy
    String GetCaretToken();
    // x: pixels from the start of view row `row`.
    bool IsLinkAt(int32_t x, int32_t row);
    bool IsCtrlClickLinks() const noexcept;
    bool CanAutoSurround() const;
    // Brackets, line reshaping and indentation of every selection (NotePad.Editing*.cpp).
    void GoToBracket(bool extend);
    void JoinLines();
    void RemoveNewLines();
    void InsertNewLines();
    void SplitLines();
    void Indent();
    void Unindent();
    void Tabify();
    void Untabify();
    // Typing (NotePad.Editing.Typing.cpp). The message's low word of wParam is the character; a
    // handler may change it (0 types nothing).
    using TCharEvent = std::function<void(TNotePad& sender, TMessage& message)>;
    TCharEvent OnChar;
    TCharEvent OnImeChar;
    void WMChar(TMessage& message);
    void WMImeChar(TMessage& message);
    // True while a typed character is handled: a long run of the text store begun now was started by
    // the user's typing.
    bool Typing() const noexcept { return FTyping; }

    // Clipboard commands (NotePad.Input.Clipboard.cpp). PasteText's kind: 0 plain, 1 whole lines,
    // 2 box; with bit $8000 (-1 too) the clipboard's marks decide.
    void CopyToClipboard();
    void CutToClipboard();
    void CopyQuotes();
    // The link at the pop-up point (menu opened by the mouse) or at the caret (NotePad.Input.CopyLink.cpp).
    void CopyLink();
    // The paste commands: a paste the store cannot hold changes nothing and says so in a warning.
    void PasteFromClipboard();
    void PasteQuotes();
    // Raises EOutOfMemory, before anything changes, for a text the store cannot hold.
    void PasteText(const String& text, int32_t kind);

    // Scroll messages, the wheel and focus (NotePad.Input.Scroll.cpp, NotePad.Input.Focus.cpp).
    // The active view of a split takes the store's live selection set; the other keeps it saved.
    void TakeOverSelections();
    using TMouseWheelEvent =
        std::function<void(TNotePad& sender, uint16_t keys, int16_t delta, TPoint pos, bool& handled)>;
    TInputEvent OnScroll;          // the view scrolled by a scroll message
    TMouseWheelEvent OnMouseWheel; // Ctrl+wheel, or a wheel turned with the pointer outside
    // The panning window of the last middle-button press (owned through the component tree).
    TNotePadPanningWindow* PanningWindow() const noexcept { return FPanningWindow; }

    // Keys (NotePad.Input.Keys.cpp) and the mouse (NotePad.Input.Mouse.cpp).
    using TKeyDownEvent = std::function<void(TNotePad& sender, TMessage& message)>;
    using TRulerEvent = std::function<void(TNotePad& sender, int32_t column)>;
    TKeyDownEvent OnKeyDown; // before the control's own keys; may change or clear the key (WParam)
    TRulerEvent OnRulerMouseDown, OnRulerMouseMove, OnRulerMouseUp;
    void WMKeyDown(TMessage& message);
    // Arms one WM_MOUSEHOVER after the keyboard repeat-speed setting (taken as milliseconds).
    void TrackHover();
    // After the mouse placed the caret: the row typewriter scrolling keeps it on (fixed variant).
    void UpdateTypewriterRow();
    // Where a gesture of the mouse, the wheel or Ctrl stands between its messages.
    struct TGestureState {
        uint32_t DblClickTick = 0;       // GetTickCount of the last double click; 0 none
        bool DblClickPending = false;    // a double click selected a word; its drag and release follow
        bool TripleClickPending = false; // a triple click selected a line; its release follows
        TPoint LastPressPos{-1, -1};     // (column, row) of the last press in the text
        int32_t WordAnchorOffset = 0;    // the double-clicked word, which dragging extends by words
        int32_t WordLength = 0;
        bool DragPending = false;        // pressed on the selection: a move past the threshold drags it
        TPoint PressScreenPos;           // screen pixels of that press
        int32_t DragThreshold = 5;       // pixels the pointer must move (more than) to start a drag
        int32_t MarginAnchorRow = -1;    // row where a line selection in the margin began; -1 none
        bool AddingCursor = false;       // this click adds a cursor (Ctrl with multi-cursor editing)
        bool RulerPressed = false;
        bool LinkClickPending = false;   // a Ctrl+click on a link in Ctrl+click mode, opened on release
        bool CtrlHover = false;          // Ctrl is down and the pointer shape was refreshed for it
        int16_t WheelDelta = 0;          // wheel rotation not yet scrolled (120 per notch)
    };
    const TGestureState& Gesture() const noexcept { return FGesture; }

    // UI Automation (NotePad.Input.Uia.cpp): the focus-changed and text-selection-changed events,
    // raised only while the view asks for them (IsUiaActive).
    void UiaNotifyFocusChanged();
    void UiaNotifySelectionChanged() override;

    // OLE drag and drop (NotePad.Input.DragDrop.cpp): the control is the drop target of its window
    // (registered while the window exists) for text, links and files. Files are not opened here: they
    // reach OnDragDrop, also on a read-only control.
    using TDragDropEvent = std::function<void(TNotePad& sender, const std::vector<String>& files)>;
    TDragDropEvent OnDragDrop;
    // The drop target's four calls; point is in screen pixels. Each answers S_OK.
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect);
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect);
    HRESULT DragLeave();
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect);
    // The effect decided for the drag over the control (DROPEFFECT_*), and the clipboard format the
    // drop reads.
    DWORD DropEffect() const noexcept { return FDrop.Effect; }
    CLIPFORMAT DropFormat() const noexcept { return FDrop.Format; }
    // The data object and drop source of a drag started from this control; null otherwise.
    TDropString* OwnDropString = nullptr;
    TDropSource* OwnDropSource = nullptr;

    // The input method (NotePad.Input.Ime.cpp). While true inline is in effect the composed text
    // stands in the document (without undo) and the input method shows only its candidate window.
    // The input method is reached through Imm() (engine/input/Imm.h).
    bool ImeComposing() const noexcept { return FComposing; }
    bool ImeOpen = false;     // the input method is open (read at its open-status notification)
    bool ImeSurround = false; // the composition's start decided to surround the selection
    // The program-wide option "ImeCandidatePos" ([General]): the candidate window follows the clause
    // being converted instead of staying below the composition's cursor.
    bool ImeCandidatePos = false;
    // Places the candidate window just below the caret; the placement call's result.
    BOOL SetCandidateWindowPos();
    // Hands the selection (within one line) to the input method to convert again.
    void Reconvert();
    void PaintComposition(int32_t row) override;
    // ITextInput, through which the text service edits the document.
    TTextService& GetTextService() override;
    TPoint GetCandidatePos() override;
    void StartComposition() override;
    void EndComposition() override;
    void UpdateComposition() override;

    // OLE drop targets. The first registration in a process starts OLE's RPC server, which costs
    // milliseconds (under Wine about ten) before a window can paint: the program defers the
    // registration of the editors made during its start, and registers them at its first idle.
    // While deferred, a new window is noted and registers at RegisterDeferredDropTargets; after
    // that, every window registers when it is made, as without deferral.
    static void DeferDropTargets() noexcept;
    static void RegisterDeferredDropTargets();

protected:
    // A window of the control's own that lies among its siblings (own-drawn scroll bars).
    virtual bool IsOwnSiblingWindow(HWND) { return false; }

private:
    // Window messages of the input side (NotePad.Input.cpp): answers True for a message it handled
    // (or dropped while a script runs).
    bool InputWndProc(TMessage& message);
    // Typing and the pop-up menu's closing (NotePad.Editing.Typing.cpp).
    bool EditingWndProc(TMessage& message);
    // PasteText with the clipboard's marks; a refused paste becomes the warning.
    void PasteRefusable(const String& text);

    // The multi-cursor part of DoSelectionCommand, inside its store update.
    bool RunOverSelections(const std::function<void()>& body, bool progress, TMergeMode mergeMode);
    // Turns every selection into its range with body, then deletes all ranges together.
    void DeleteRange(const std::function<void()>& body, bool progress);
    void SelectRange(TPoint anchor, TPoint caret);
    void SelectWholeLines();
    // The units of the lines the selection reaches, from the first one's start to the last one's end.
    int64_t SelectedLinesUnits() const;
    // The end of a move: caret (and anchor unless extending) at p in one store update, rows repainted.
    void FinishMove(TPoint p, TMoveFlags flags);
    void CollapseAt(TPoint p);
    void SetBoxMode(bool box);
    // The view scrolls one line or page through its own scroll message.
    void SendScroll(bool down, bool page);
    // Where a vertical move starts: the caret, or the far end of the selection, and the caret's pixel
    // x; False when the selection only collapsed onto its anchor.
    bool VerticalStart(TMoveFlags flags, bool down, TPoint& p, int32_t& x);
    void WordStep(TMoveFlags flags, bool right);
    void VerticalStep(TMoveFlags flags, bool down);
    void MultiPageStep(TMoveFlags flags, bool down);
    void SinglePageMove(TMoveFlags flags, bool down);
    void AddCursorToLine(bool next);
    void AddCursorStep(bool next);
    // The token cache of the word commands; created at first use.
    TLineTokens& LineTokens();

    // Runs a text-changing body once per selection as one undo step, KeepX reset; box mode ends.
    void EditSelections(const std::function<void()>& body);
    // Enter in overwrite mode on one selection: down one row, or a line break on the last row.
    void OverwriteEnter();

    // The text a copy takes (with the document's line ending) and whether it is a whole-line copy.
    String CollectCopyText(bool& wholeLine);
    // The cut of a multi-selection: its text taken out, then put on the clipboard.
    void CutSelections();
    // The whole logical line holding row: column 0 of its first row to column 0 of the row after its
    // last row, or the end of the text on the last row.
    void LogicalLineRange(int32_t row, TTextPosition& start, TTextPosition& end) const;

    void WMMButtonDown(TMessage& message);
    void WMScroll(TMessage& message, bool verticalBar);
    // True when the code is one of the scroll requests (the message then answers 0).
    bool ScrollRows(int code, int n);
    bool ScrollColumns(int code, int n, int thumb);
    bool PointerInside() const;
    void WMMouseWheel(TMessage& message, bool tilt);
    void WMSetFocus(TMessage& message);
    // A sibling window other than the control's own lies above it in the z-order.
    bool SiblingAbove();
    void WMGetObject(TMessage& message);
    void WMKillFocus(TMessage& message);

    enum class TMouseArea { Ruler, Margin, Text };
    TMouseArea MouseArea(int32_t x, int32_t y) const;
    void WMKeyUp(TMessage& message);
    void WMLButtonDown(TMessage& message);
    void WMLButtonDblClk(TMessage& message);
    void WMLButtonUp(TMessage& message);
    void WMMouseMove(TMessage& message);
    void WMMouseHover(TMessage& message);
    void WMContextMenu(TMessage& message);
    // Ctrl with multi-cursor editing: this click adds a cursor; otherwise multi-cursor mode ends.
    void SetMouseAddingRule(bool ctrl);
    // Whole rows from anchorRow to row, as a margin click or drag selects them.
    void SelectRows(int32_t anchorRow, int32_t row);
    void SetPointerShape(TCursor cursor);
    void StartSelectionDrag();
    void PostPointerMove();

    // The input method's messages (NotePad.Input.Ime.cpp).
    bool ImeWndProc(TMessage& message);
    bool TrueInline() const noexcept;
    void WMImeStartComposition(TMessage& message);
    void WMImeComposition(TMessage& message);
    void WMImeEndComposition(TMessage& message);
    void WMImeNotify(TMessage& message);
    void WMImeRequest(TMessage& message);
    void InlineComposition(TMessage& message);
    // The result string of a platform composition typed as one step.
    void TypeResult(TMessage& message);
    void FireImeChars(const String& text);
    // Anchor at the end and caret at the start of the selection, when the caret lies after the anchor.
    void ReverseSelection();
    TTextService FTextService{this};
    String FFeedText; // the composition a document-feed request answers with, until it is filled

    // The drop target's registration with the window, and the state of a drag over the control.
    // False when OLE refuses the registration (not started, or the window has a target already);
    // true once registered, or noted for the deferred registration.
    [[nodiscard]] bool RegisterDropTarget();
    void RevokeDropTarget();
    // The drop of text: moved, copied or only the caret placed.
    void DropText(const String& text);
    // Own drag: the data object is this control's, or the drag comes from the other view of its split.
    bool IsOwnDrag(IDataObject* data) const noexcept;
    bool IsSplitPartner(const TNotePad* view) const noexcept;
    // Scrolls one row or column when the client point lies near an edge of the text area.
    void DragEdgeScroll(TPoint client);
    struct TDropState {
        IDataObject* Data = nullptr; // held from DragEnter to DragLeave or the drop
        DWORD Effect = 0;
        CLIPFORMAT Format = 0;
    };
    TDropState FDrop;
    IDropTarget* FDropTarget = nullptr; // registered with the window; one reference held

    TGestureState FGesture;
    std::shared_ptr<TLineTokens> FLineTokens;
    TNotePadPanningWindow* FPanningWindow = nullptr; // owned through the component tree
    bool FMoveAborted = false;
    bool FTyping = false;
};
