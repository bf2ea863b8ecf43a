// The input method's composition state of one editor control (TTextService), the control's side of
// it (ITextInput), what the service reads of the input method (IImeCompositionReader), and the
// window-free work of true-inline composition: the composed line rewritten into the store without
// undo, the composition's cells on a row, and the reconversion and document-feed blocks.
#pragma once

#include "base/String.h"
#include "engine/text/TextPosition.h"

#include <cstdint>
#include <vector>

class TNotePadStrings;
class TTextService;

// Implemented by the control; the service calls back through it.
class ITextInput {
public:
    virtual TTextService& GetTextService() = 0;
    // The client point just below the caret, where the candidate window goes.
    virtual TPoint GetCandidatePos() = 0;
    virtual void StartComposition() = 0;
    virtual void EndComposition() = 0;
    virtual void UpdateComposition() = 0;

protected:
    ~ITextInput() = default;
};

// The composition of the input context as the input method reports it. Each read answers False when
// the input method reports an error; the service then keeps its previous value.
class IImeCompositionReader {
public:
    virtual bool CursorPos(int32_t& pos) = 0;
    virtual bool CompositionString(String& text) = 0;
    virtual bool Attributes(std::vector<uint8_t>& attributes) = 0;
    virtual bool Clauses(std::vector<uint32_t>& clauses) = 0;

protected:
    ~IImeCompositionReader() = default;
};

// The composition flags of WM_IME_COMPOSITION that the service reads.
constexpr uint32_t ImeCompStr = 0x08, ImeCompAttr = 0x10, ImeCompClause = 0x20, ImeCursorPos = 0x80,
                   ImeResultStr = 0x800;

class TTextService {
public:
    explicit TTextService(ITextInput* owner) noexcept : Owner(owner) {}

    void BeginComposition();
    void SetCompositionString(const String& text);
    // The document line gets back its text of before the composition.
    void CancelComposition();
    // Ends the composition, leaving the document as it is.
    void FinishComposition();
    // The line as it shows while composing: LineText with the composition at the start column.
    String GetDisplayString(const TNotePadStrings& store) const;
    TPoint GetCaretPos() const noexcept { return {StartPos.X + CursorPos, StartPos.Y}; }
    bool IsComposing() const noexcept { return !CompositionString.empty(); }
    const String& GetCompositionString() const noexcept { return CompositionString; }
    // Reads the input method's state for the flags of a WM_IME_COMPOSITION. korean: the keyboard
    // layout's language is Korean; followClause: the candidate window follows the clause being
    // converted (the ImeCandidatePos option).
    void Update(IImeCompositionReader& ime, uint32_t flags, bool korean, bool followClause);

    ITextInput* Owner; // not owned
    TPoint StartPos;           // (column, display row) where the composition starts
    int32_t RowStart = 0;      // offset of StartPos's row start when the composition started
    int32_t RowShift = 0;      // how far that row's start has moved since
    String LineText;           // the logical line of the caret before the composition, without break
    String CompositionString;
    bool Composing = false;
    std::vector<uint8_t> Attributes; // per composition character: 0 input .. 4 input error
    int32_t CursorPos = 0;           // characters from the composition's start
    std::vector<uint32_t> Clauses;
};

// ITextInput.StartComposition after the selection was deleted: the caret's logical line is saved
// and the start recorded.
void StartCompositionAtCaret(TNotePadStrings& store, TTextService& service);
// ITextInput.UpdateComposition: the logical line at the composition's caret is replaced by the display
// string without an undo record, the row shift noted and the caret put after the composition's
// cursor.
void RewriteCompositionLine(TNotePadStrings& store, TTextService& service);
// The composition's characters on display row `row`: (column, attribute) for each.
struct TCompositionCell {
    int32_t Column = 0;
    uint8_t Attribute = 0;
    friend bool operator==(const TCompositionCell&, const TCompositionCell&) = default;
};
std::vector<TCompositionCell> CompositionCells(const TNotePadStrings& store, const TTextService& service, int32_t row);

// A RECONVERTSTRING block: its 32-byte header (size, version 0, string length, string offset 32,
// composition length and byte offset, target length and byte offset, the target the same as the
// composition) followed by text and a NUL. compStart and compLength count characters.
std::vector<uint8_t> MakeReconvertBlock(StringView text, int32_t compStart, int32_t compLength);
// The text an IME_DOCUMENTFEED request offers: up to 50 characters either side of the caret from the
// start of its logical line on, with composition at the caret. inlineLength: the composition's
// characters already standing just before the caret (true inline), cut out of the window.
struct TDocumentFeed {
    String Text;
    int32_t CompositionStart = 0;
};
TDocumentFeed MakeDocumentFeed(const TNotePadStrings& store, int32_t caretOffset, int32_t lineStart,
                               StringView composition, int32_t inlineLength);
