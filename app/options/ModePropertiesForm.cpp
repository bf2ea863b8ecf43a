// TModePropertiesForm: one mode's keywords with their groups and flags, its delimiters and embedded
// syntax, its extensions, the keyword-file and CSV import and export, and the clipboard lines - all on
// a copy that only OK writes back.
#include "ModeDialogSupport.h"
#include "ModeFiles.h"
#include "ModeListRules.h"
#include "ModeTexts.h"

#include "OptionsTexts.h"
#include "app/settings/ModeItems.h"
#include "app/shell/MainState.h"
#include "base/FileAccess.h"
#include "base/Stream.h"
#include "base/Format.h"
#include "editor/input/Clipboard.h"
#include "editor/view/NotePadOptions.h"
#include "framework/Canvas.h"
#include "framework/GdiHandle.h"
#include "framework/GroupBox.h"
#include "framework/ImageList.h"
#include "framework/PageControl.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/ThemeStyle.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

using Check = DarkModeClasses::TCheckBox;
using Combo = DarkModeClasses::TComboBox;

// The flag that each check box sets. Box i, its caption in FlagCaptions[i] and its entry in
// FlagBoxes[i] share one index, so a change of order has to be made in both tables.
const TWordFlags FlagOfBox[6] = {WordFlag::WholeWord, WordFlag::RightSide, WordFlag::RightAll,
                                 WordFlag::MatchCase, WordFlag::InsideTag, WordFlag::RegEx};
const char16_t* const FlagCaptions[6] = {u"単語のみ(&W)", u"行の右を強調(&S)", u"行の右をすべて強調(&G)",
                                         u"大文字小文字を区別(&C)", u"タグの内側のみ(&I)", u"正規表現(&L)"};

// Edits one mode through two stores. Words and extensions change in Copy at once, while
// delimiters, quote settings, script marks and the default extension stay in the controls until
// StoreInto gathers them with Fields. Both lists hold only a row count and ask for their text
// through OnData, so code that adds or removes entries in Copy must also set the count. The caller
// fills Copy, creates the window, runs FillFromCopy and RefreshLists, shows the dialog, and calls
// StoreInto only after OK.
class TModePropertiesForm : public TModeDialog {
public:
    // Builds the controls and connects the handlers, but loads no data: Copy is still empty here
    // and is filled by ExecuteModePropertiesDialog.
    TModePropertiesForm(::TForm* owner) : TModeDialog(owner, String(), 480, 384)
    {
        Name = u"ModePropertiesForm";
        Pages = Place<DarkModeClasses::TPageControl>(8, 8, 464, 330);
        TTabSheet* keywords = Page(ModeTexts::KeywordsPage);
        TTabSheet* syntax = Page(ModeTexts::SyntaxPage);
        TTabSheet* files = Page(ModeTexts::FileTypesPage);
        Pages->SetActivePage(keywords);

        // The keywords page.
        WordListView = List(ModeTexts::KeywordColumn, 240, 8, 8, 260, 250, keywords);
        WordListView->SetMultiSelect(true);
        StateImages = Make<TImageList>();
        WordListView->SetStateImages(StateImages);
        // The boxes stand 22 apart from 8 down, so the sixth starts at 118 and ends at 137, just
        // above the Add button at 150. Each handler captures its own i by value, as the loop
        // variable is gone when the click comes.
        for (int i = 0; i < 6; ++i) {
            FlagBoxes[static_cast<size_t>(i)] = Place<Check>(276, 8 + 22 * i, 176, 19, keywords);
            FlagBoxes[static_cast<size_t>(i)]->SetCaption(FlagCaptions[i]);
            FlagBoxes[static_cast<size_t>(i)]->OnClick = [this, i](TButtonControl&) { FlagBoxClick(i); };
        }
        WordAddButton = Button(ModeTexts::Add, 276, 150, 75, keywords);
        WordAddButton->OnClick = [this](TButton&) { WordAddButtonClick(); };
        WordDeleteButton = Button(ModeTexts::Delete, 276, 180, 75, keywords);
        WordDeleteButton->OnClick = [this](TButton&) { WordDeleteButtonClick(); };
        // Tag marks are limited to one character by the last argument; the comment marks below
        // pass none and get no limit.
        TagBeginEdit = LabelledEdit(u"タグ開始(&B):", 8, 266, keywords, 1);
        TagEndEdit = LabelledEdit(u"タグ終了(&E):", 200, 266, keywords, 1);

        // The syntax page.
        auto group = [&](const char16_t* caption, int top, int height) {
            auto* box = Place<DarkModeClasses::TGroupBox>(8, top, 440, height, syntax);
            box->SetCaption(caption);
            return box;
        };
        auto* comment1 = group(u"コメント 1", 4, 52);
        CommentBeginEdit1 = LabelledEdit(u"開始(&B):", 8, 20, comment1);
        CommentEndEdit1 = LabelledEdit(u"終了(&E):", 150, 20, comment1);
        LineCommentEdit1 = LabelledEdit(u"行コメント(&L):", 292, 20, comment1);
        auto* comment2 = group(u"コメント 2", 60, 52);
        CommentBeginEdit2 = LabelledEdit(u"開始(&G):", 8, 20, comment2);
        CommentEndEdit2 = LabelledEdit(u"終了(&N):", 150, 20, comment2);
        LineCommentEdit2 = LabelledEdit(u"行コメント(&C):", 292, 20, comment2);
        auto* script = group(u"スクリプト", 116, 80);
        Label(u"特別な構文(&S):", 8, 23, 100, script);
        SpecialSyntaxComboBox = Place<Combo>(110, 20, 160, 23, script);
        SpecialSyntaxComboBox->SetStyle(TComboBoxStyle::csDropDownList);
        // The order of the items is the meaning of the index: StoreInto casts it to TSpecialSyntax
        // and UpdateScriptControls tests for 2.
        for (const char16_t* item : {u"無し", u"HTML", u"HTML埋め込み"})
            SpecialSyntaxComboBox->Items().Add(item);
        SpecialSyntaxComboBox->OnChange = [this](TComboBox&) { UpdateScriptControls(); };
        ScriptBeginLabel = Label(u"開始(&I):", 8, 53, 60, script);
        ScriptBeginEdit = Place<ModeEdit>(70, 50, 80, 23, script);
        ScriptEndLabel = Label(u"終了(&D):", 160, 53, 60, script);
        ScriptEndEdit = Place<ModeEdit>(222, 50, 80, 23, script);
        auto* quotes = group(u"引用符に囲まれた文字列", 200, 100);
        QuoteSingleCheckBox = Place<Check>(8, 20, 200, 19, quotes);
        QuoteSingleCheckBox->SetCaption(u"1 重引用符(&Q)");
        QuoteDoubleCheckBox = Place<Check>(8, 42, 200, 19, quotes);
        QuoteDoubleCheckBox->SetCaption(u"2 重引用符(&O)");
        QuoteContinueCheckBox = Place<Check>(8, 64, 200, 19, quotes);
        QuoteContinueCheckBox->SetCaption(u"次の行へ続く(&T)");
        Label(u"エスケープ文字(&A):", 220, 23, 110, quotes);
        EscapeCharacterEdit = Place<ModeEdit>(332, 20, 40, 23, quotes);
        EscapeCharacterEdit->SetMaxLength(1);

        // The file types page.
        AssociationListView = List(ModeTexts::ExtensionColumn, 240, 8, 8, 260, 230, files);
        AssociationListView->SetMultiSelect(true);
        AssociationAddButton = Button(ModeTexts::Add, 276, 8, 75, files);
        AssociationAddButton->OnClick = [this](TButton&) { AssociationAddButtonClick(); };
        AssociationDeleteButton = Button(ModeTexts::Delete, 276, 38, 75, files);
        AssociationDeleteButton->OnClick = [this](TButton&) { AssociationDeleteButtonClick(); };
        DefaultExtEdit = LabelledEdit(u"既定の拡張子(&E):", 8, 250, files, 0, 110);
        // Setting the key to 0 drops the character. This covers typing only; StoreInto runs
        // CleanDefaultExt over the whole text, which also covers text that came in another way.
        DefaultExtEdit->OnKeyPress = [](TWinControl&, char16_t& key) {
            if (!IsDefaultExtKeyAllowed(key))
                key = 0;
        };

        ImportButton = Button(ModeTexts::Import, 8, 350, 102);
        ImportButton->OnClick = [this](TButton&) { ImportButtonClick(); };
        ExportButton = Button(ModeTexts::Export, 114, 350, 102);
        ExportButton->OnClick = [this](TButton&) { ExportButtonClick(); };
        ResetButton = Button(ModeTexts::ResetButton, 220, 350, 80);
        ResetButton->OnClick = [this](TButton&) { ResetButtonClick(); };
        OKButton = Button(OptionsTexts::Ok, 316, 350);
        OKButton->SetDefault(true);
        // The modal result is what Run returns, and only mrOk leads to StoreInto.
        OKButton->ModalResult = mrOk;
        CancelButton = Button(OptionsTexts::Cancel, 397, 350);
        CancelButton->SetCancel(true);
        CancelButton->ModalResult = mrCancel;

        WireWordList();
        WireAssociationList();
        // The group images are drawn for the window's DPI.
        OnAfterMonitorDpiChanged = [this](::TForm&, int, int) { BuildStateImages(); };
        // The images need the window's DPI and font, so they are drawn when the window is shown,
        // and again by the handler above after a move to a monitor with another DPI. The first row
        // of each list is selected so that the buttons and flag boxes start with something to act
        // on.
        OnShown = [this] {
            BuildStateImages();
            if (WordListView->Items().Count() > 0)
                SelectRows(*WordListView, {0});
            if (AssociationListView->Items().Count() > 0)
                SelectRows(*AssociationListView, {0});
            UpdateWordControls();
            UpdateAssociationControls();
        };
    }

    TMode Copy; // the working copy

    // Copies from Copy to the controls, overwriting whatever was typed there. The two lists and
    // the enabled state of the script boxes are left to RefreshLists, which the callers run
    // afterwards.
    void FillFromCopy()
    {
        const TConfig& d = Copy.Delimiters();
        TagBeginEdit->SetText(d.TagBegin);
        TagEndEdit->SetText(d.TagEnd);
        CommentBeginEdit1->SetText(d.CommentBegin1);
        CommentEndEdit1->SetText(d.CommentEnd1);
        LineCommentEdit1->SetText(d.LineComment1);
        CommentBeginEdit2->SetText(d.CommentBegin2);
        CommentEndEdit2->SetText(d.CommentEnd2);
        LineCommentEdit2->SetText(d.LineComment2);
        // A value above ssEmbed has no entry in the box, so nothing is selected (-1). StoreInto
        // later turns an empty selection into 0.
        SpecialSyntaxComboBox->SetItemIndex(Copy.SpecialSyntax() <= ssEmbed ? Copy.SpecialSyntax() : -1);
        ScriptBeginEdit->SetText(Copy.ScriptBegin());
        ScriptEndEdit->SetText(Copy.ScriptEnd());
        SetStateSilently(*QuoteSingleCheckBox, d.QuoteSingle ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
        SetStateSilently(*QuoteDoubleCheckBox, d.QuoteDouble ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
        SetStateSilently(*QuoteContinueCheckBox,
                         d.QuoteContinue ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
        EscapeCharacterEdit->SetText(d.EscapeCharacter);
        DefaultExtEdit->SetText(Copy.DefaultExt());
    }

    // The delimiter fields as the keyword file reads and writes them.
    TModeSyntaxFields Fields() const
    {
        // Read from the controls and not from Copy, so export and OK see what is typed at this
        // moment.
        TModeSyntaxFields f;
        f.Delimiters.TagBegin = TagBeginEdit->Text();
        f.Delimiters.TagEnd = TagEndEdit->Text();
        f.Delimiters.CommentBegin1 = CommentBeginEdit1->Text();
        f.Delimiters.CommentEnd1 = CommentEndEdit1->Text();
        f.Delimiters.LineComment1 = LineCommentEdit1->Text();
        f.Delimiters.CommentBegin2 = CommentBeginEdit2->Text();
        f.Delimiters.CommentEnd2 = CommentEndEdit2->Text();
        f.Delimiters.LineComment2 = LineCommentEdit2->Text();
        f.Delimiters.QuoteSingle = QuoteSingleCheckBox->Checked();
        f.Delimiters.QuoteDouble = QuoteDoubleCheckBox->Checked();
        f.Delimiters.QuoteContinue = QuoteContinueCheckBox->Checked();
        f.Delimiters.EscapeCharacter = EscapeCharacterEdit->Text();
        f.ScriptBegin = ScriptBeginEdit->Text();
        f.ScriptEnd = ScriptEndEdit->Text();
        // Is -1 when nothing is selected; StoreInto maps that to 0 before the cast.
        f.SpecialSyntax = SpecialSyntaxComboBox->ItemIndex();
        return f;
    }

    // The reverse of Fields: changes the controls and leaves Copy alone, so imported delimiters
    // reach the mode only through OK.
    void SetFields(const TModeSyntaxFields& f)
    {
        TagBeginEdit->SetText(f.Delimiters.TagBegin);
        TagEndEdit->SetText(f.Delimiters.TagEnd);
        CommentBeginEdit1->SetText(f.Delimiters.CommentBegin1);
        CommentEndEdit1->SetText(f.Delimiters.CommentEnd1);
        LineCommentEdit1->SetText(f.Delimiters.LineComment1);
        CommentBeginEdit2->SetText(f.Delimiters.CommentBegin2);
        CommentEndEdit2->SetText(f.Delimiters.CommentEnd2);
        LineCommentEdit2->SetText(f.Delimiters.LineComment2);
        SetStateSilently(*QuoteSingleCheckBox, f.Delimiters.QuoteSingle ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
        SetStateSilently(*QuoteDoubleCheckBox, f.Delimiters.QuoteDouble ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
        SetStateSilently(*QuoteContinueCheckBox,
                         f.Delimiters.QuoteContinue ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
        EscapeCharacterEdit->SetText(f.Delimiters.EscapeCharacter);
        ScriptBeginEdit->SetText(f.ScriptBegin);
        ScriptEndEdit->SetText(f.ScriptEnd);
        // The script boxes may have to be enabled or disabled after this; ImportFile gets that
        // done by calling RefreshLists at its end.
        SpecialSyntaxComboBox->SetItemIndex(f.SpecialSyntax);
    }

    // OK: the copy and the fields into the mode, and the mode into the settings file.
    void StoreInto(TMode& mode)
    {
        // Assign comes first because it brings over the words and extensions along with the
        // delimiters Copy was opened with. The lines below then replace those with the values from
        // the controls; the other way round the edits would be lost.
        mode.Assign(&Copy);
        const TModeSyntaxFields f = Fields();
        mode.Delimiters() = f.Delimiters;
        mode.SetSpecialSyntax(static_cast<TSpecialSyntax>(f.SpecialSyntax < 0 ? 0 : f.SpecialSyntax));
        mode.SetScriptBegin(f.ScriptBegin);
        mode.SetScriptEnd(f.ScriptEnd);
        mode.SetDefaultExt(CleanDefaultExt(DefaultExtEdit->Text()));
        // Saved last, so that the section is written with all the values set above.
        mode.SaveToIni();
    }

    // Brings both lists and all dependent controls in line with Copy after its contents were
    // replaced as a whole, as on opening, import and reset. The selection moves to the first row,
    // since earlier row numbers may mean other entries now.
    void RefreshLists()
    {
        // Cleared before the count changes, so no selected row lies beyond the new end.
        WordListView->ClearSelection();
        WordListView->Items().SetCount(Copy.WordList().Count());
        if (Copy.WordList().Count() > 0)
            SelectRows(*WordListView, {0});
        ::InvalidateRect(WordListView->Handle(), nullptr, TRUE);
        AssociationListView->ClearSelection();
        AssociationListView->Items().SetCount(Copy.Extensions().Count());
        if (Copy.Extensions().Count() > 0)
            SelectRows(*AssociationListView, {0});
        ::InvalidateRect(AssociationListView->Handle(), nullptr, TRUE);
        UpdateWordControls();
        UpdateScriptControls();
        UpdateAssociationControls();
    }

    void ImportFile(const String& fileName, int filterIndex)
    {
        // The file is read before anything of the list changes: a failed read leaves it as it was.
        std::string bytes;
        try {
            bytes = ReadFileBytes(fileName);
        } catch (const std::exception&) {
            (void)Ask(Format(ModeTexts::ReadFailedFormat, {fileName}), MB_OK | MB_ICONWARNING);
            return;
        }
        // The question comes only when there are words to lose. Cancel stops the import with
        // nothing changed, Yes empties the list first, and No keeps the words and puts the
        // imported ones after them.
        if (Copy.WordList().Count() > 0) {
            const int answer = Ask(ModeTexts::OverwriteQuestion, MB_YESNOCANCEL | MB_ICONWARNING);
            if (answer == IDCANCEL)
                return;
            if (answer == IDYES)
                Copy.WordList().Clear();
        }
        std::vector<std::unique_ptr<TWord>> words;
        // Index 1 is the keyword file, in the open filter as in the save filter; any other index
        // is read as CSV, which carries words but no delimiters.
        if (filterIndex == 1) {
            // Starts from the current controls because the reader sets only the fields its header
            // lines name; the others go back into the controls as they were.
            TModeSyntaxFields fields = Fields();
            ReadKeywordFile(bytes, fields, words);
            SetFields(fields);
        } else {
            ReadCsvWordFile(bytes, words);
        }
        // Ownership of each word passes to the list; the vector is left with empty pointers.
        for (auto& word : words)
            Copy.WordList().Add(std::move(word));
        // Needed for both formats: it sets the new row count and, after a keyword file, the state
        // of the script boxes.
        RefreshLists();
    }

    void ImportButtonClick()
    {
        // Preselects the keyword file; the index that comes back decides how ImportFile reads the
        // bytes.
        int filterIndex = 1;
        String fileName;
        if (ChooseFile(false, ModeTexts::OpenFilter, String(), filterIndex, fileName))
            ImportFile(fileName, filterIndex);
    }

    void ExportButtonClick()
    {
        int filterIndex = 1;
        String fileName;
        if (!ChooseFile(true, ModeTexts::SaveFilter, u"vsy", filterIndex, fileName))
            return;
        // The delimiters come from the controls and the words from Copy, so a file can be exported
        // with changes that OK has not stored yet.
        const std::string bytes =
            filterIndex == 1 ? WriteKeywordFile(Fields(), Copy.WordList()) : WriteCsvWordFile(Copy.WordList());
        // A failed write is only reported; the dialog stays open with its data, and the export can
        // be tried again.
        if (!ReplaceFileContents(fileName, bytes))
            (void)Ask(Format(ModeTexts::WriteFailedFormat, {fileName}), MB_OK | MB_ICONWARNING);
    }

    void ResetButtonClick()
    {
        // The reset dialog works on Copy, not on the mode itself, so Cancel in this dialog still
        // undoes a reset.
        if (!ExecuteModeResetDialog(this, &Copy))
            return;
        // Replaces typed delimiters too: without it the controls would keep the old values, and
        // StoreInto would write them over the reset ones.
        FillFromCopy();
        RefreshLists();
    }

    // Keywords.
    void UpdateWordControls()
    {
        // Runs after every change of the selection or of the words, and derives everything from
        // Copy and the selected rows, so calling it more often than needed does no harm.
        const bool editing = WordListView->IsEditing();
        WordAddButton->SetEnabled(!editing);
        const std::vector<int> rows = WordListView->SelectedRows();
        WordDeleteButton->SetEnabled(!rows.empty());
        // Each box shows one flag for the whole selection. Without a selection it is off and
        // disabled, because a click would have no word to change.
        for (size_t b = 0; b < 6; ++b) {
            Check& box = *FlagBoxes[b];
            if (rows.empty()) {
                box.SetEnabled(false);
                box.AllowGrayed = false;
                SetStateSilently(box, TCheckBoxState::cbUnchecked);
                continue;
            }
            box.SetEnabled(true);
            int set = 0;
            for (const int row : rows)
                set += (Copy.WordList().Items(row)->Flags() & FlagOfBox[b]) != 0;
            // With three rows selected, set = 2 is mixed and shows gray, set = 3 shows checked and
            // set = 0 unchecked.
            const bool mixed = set != 0 && set != static_cast<int>(rows.size());
            box.AllowGrayed = mixed;
            // Set through SetStateSilently because a change that ran OnClick would reach
            // FlagBoxClick, which writes the box's state into every selected word.
            SetStateSilently(box, mixed ? TCheckBoxState::cbGrayed
                                        : set ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
        }
    }

    void FlagBoxClick(int b)
    {
        Check& box = *FlagBoxes[static_cast<size_t>(b)];
        // A click gives the selection one common value. If it lands on gray, that is taken as
        // checked, so no click leaves a mixed state.
        if (box.State() == TCheckBoxState::cbGrayed)
            SetStateSilently(box, TCheckBoxState::cbChecked);
        // All selected words agree on this flag from here on, so gray is not offered until
        // UpdateWordControls finds a mixed selection again.
        box.AllowGrayed = false;
        for (const int row : WordListView->SelectedRows()) {
            TWord& word = *Copy.WordList().Items(row);
            // Changes only this box's bit and keeps the other flags of the word.
            word.SetFlags(box.Checked() ? word.Flags() | FlagOfBox[b] : word.Flags() & ~FlagOfBox[b]);
        }
        ::InvalidateRect(WordListView->Handle(), nullptr, TRUE);
    }

    void WordAddButtonClick()
    {
        // A new word takes the group and flags of the first selected one, which saves setting them
        // again for a run of similar words. With nothing selected it starts in group 0 without
        // flags.
        const std::vector<int> rows = WordListView->SelectedRows();
        int kind = 0;
        TWordFlags flags = 0;
        if (!rows.empty()) {
            kind = Copy.WordList().Items(rows.front())->Kind();
            flags = Copy.WordList().Items(rows.front())->Flags();
        }
        // The word is in Copy with its placeholder text before the editing starts; OnEdited then
        // replaces the text in place. The row count has to be raised before the new last row can
        // be selected and edited.
        Copy.WordList().Add(std::make_unique<TWord>(ModeTexts::NewKeyword, kind, flags));
        WordListView->ClearSelection();
        WordListView->Items().SetCount(Copy.WordList().Count());
        SelectRows(*WordListView, {Copy.WordList().Count() - 1});
        (void)WordListView->Items().Item(Copy.WordList().Count() - 1)->EditCaption();
        UpdateWordControls();
    }

    void WordDeleteButtonClick()
    {
        const std::vector<int> rows = WordListView->SelectedRows();
        if (rows.empty())
            return;
        // From the last row to the first, so that the remaining row numbers stay valid: with rows
        // 2 and 5, deleting 2 first would move the other word to row 4. This relies on
        // SelectedRows being in ascending order.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            Copy.WordList().DeleteWord(*it);
        WordListView->ClearSelection();
        WordListView->Items().SetCount(Copy.WordList().Count());
        const int count = Copy.WordList().Count();
        // Selects the word that moved up into the first deleted place, or the last one when the
        // end was deleted. Of five words, deleting rows 1 and 2 selects row 1; deleting rows 3 and
        // 4 leaves three and selects row 2.
        if (count > 0)
            SelectRows(*WordListView, {rows.front() < count ? rows.front() : count - 1});
        UpdateWordControls();
    }

    void MoveWords(bool up, bool toEnd)
    {
        // Moves the selection as a block, one place or as far as it goes, keeping the gaps between
        // the selected words. The rows must be ascending, as the first and last stand for the
        // lowest and highest.
        const std::vector<int> rows = WordListView->SelectedRows();
        const int count = Copy.WordList().Count();
        // Does nothing when the selection already touches the edge it would move towards, so every
        // target below lies inside the list.
        if (rows.empty() || (up && rows.front() == 0) || (!up && rows.back() >= count - 1))
            return;
        // For rows 2 and 4 of six words, to the top is a distance of 2 and gives rows 0 and 2; to
        // the bottom it is 6 - 1 - 4 = 1 and gives rows 3 and 5.
        const int distance = !toEnd ? 1 : up ? rows.front() : count - 1 - rows.back();
        std::vector<int> moved;
        // Each selected word moves by distance; the others keep their order in the places left.
        std::vector<TWord*> order(static_cast<size_t>(count), nullptr);
        std::vector<bool> taken(static_cast<size_t>(count), false);
        for (const int row : rows) {
            const int to = up ? row - distance : row + distance;
            order[static_cast<size_t>(to)] = Copy.WordList().Items(row);
            taken[static_cast<size_t>(to)] = true;
            moved.push_back(to);
        }
        // The unselected words fill the free places in their old order. Moving rows 2 and 4 of A B
        // C D E F to the top puts C at 0 and E at 2, then A, B, D and F into 1, 3, 4 and 5, giving
        // C A E B D F.
        size_t next = 0;
        for (int i = 0; i < count; ++i) {
            if (std::find(rows.begin(), rows.end(), i) != rows.end())
                continue;
            // Cannot run past the end: there are as many free places as unselected words, since
            // all selected rows move by the same distance and never share a target.
            while (taken[next])
                ++next;
            order[next++] = Copy.WordList().Items(i);
        }
        ReorderWords(order);
        SelectRows(*WordListView, moved);
        ::InvalidateRect(WordListView->Handle(), nullptr, TRUE);
        UpdateWordControls();
    }

    void CopyWords(bool cut)
    {
        if (WordListView->IsEditing())
            return;
        const std::vector<int> rows = WordListView->SelectedRows();
        const String text = KeywordsToClipboardText(Copy.WordList(), rows);
        // Stops before the clipboard is touched, so with nothing to copy its old contents stay and
        // a cut deletes nothing.
        if (text.empty())
            return;
        (void)SetClipboardText(text, false, false);
        // Deletes the same selection that was copied; the row count and the next selection are
        // handled there as for the Delete button.
        if (cut)
            WordDeleteButtonClick();
    }

    void PasteWords()
    {
        if (WordListView->IsEditing())
            return;
        const String text = GetClipboardText();
        if (text.empty())
            return;
        // Parsed before anything changes: clipboard text without a single usable line leaves the
        // list and the selection alone.
        auto words = KeywordsFromClipboardText(text);
        if (words.empty())
            return;
        const std::vector<int> rows = WordListView->SelectedRows();
        // The words go in ahead of the first selected one, or at the end when nothing is selected.
        int at = rows.empty() ? Copy.WordList().Count() : rows.front();
        std::vector<TWord*> order;
        for (int i = 0; i < Copy.WordList().Count(); ++i)
            order.push_back(Copy.WordList().Items(i));
        std::vector<int> pasted;
        // Owns the pasted words while order refers to them by plain pointer, until ReorderWords
        // takes them over.
        std::vector<std::unique_ptr<TWord>> keep;
        for (auto& word : words) {
            if (at > static_cast<int>(order.size()))
                at = static_cast<int>(order.size());
            order.insert(order.begin() + at, word.get());
            pasted.push_back(at);
            keep.push_back(std::move(word));
            // Stepping on keeps the pasted words in their own order. X and Y pasted at row 1 of A
            // B C give A X Y B C, and rows 1 and 2 are selected afterwards.
            ++at;
        }
        ReorderWords(order, &keep);
        WordListView->ClearSelection();
        WordListView->Items().SetCount(Copy.WordList().Count());
        SelectRows(*WordListView, pasted);
        UpdateWordControls();
    }

    // Group of the selected words (or one row's) one up, or one down with Ctrl; 7 and 0 wrap.
    void CycleGroups(const std::vector<int>& rows, bool back)
    {
        // The rows must be valid indexes of the word list. The callers pass either the selected
        // rows or the one row whose image was clicked.
        for (const int row : rows) {
            TWord& word = *Copy.WordList().Items(row);
            // Adding 7 steps back by one without going below zero: group 3 gives 10 % 8 = 2 and
            // group 0 gives 7.
            word.SetKind((word.Kind() + (back ? 7 : 1)) % 8);
        }
        ::InvalidateRect(WordListView->Handle(), nullptr, TRUE);
    }

    void BuildStateImages()
    {
        // Draws the digits 1 to 8, each in the colours and style its keyword group has in the
        // editor options. The order of the images matters, because OnData picks them by group
        // number.
        const int dpi = HandleAllocated() ? GetWindowDpi(Handle()) : 96;
        // The size follows the DPI: 16 at 96 and 24 at 144.
        const int size = MulDiv(16, dpi, 96);
        // Emptied first, as a rebuild after a DPI change would otherwise add eight more images
        // behind the old ones.
        StateImages->Clear();
        StateImages->SetSize(size, size);
        // Declared outside the choice below because options may refer to it until the end of the
        // method, when there is no MainState.
        TNotePadOptions defaults;
        const TNotePadOptions& options = MainState ? MainState->Settings.NotePadOptions : defaults;
        const TColorItem* groups[8] = {&options.Keyword1, &options.Keyword2, &options.Keyword3, &options.Keyword4,
                                       &options.Keyword5, &options.Keyword6, &options.Keyword7, &options.Keyword8};
        const ScopedWindowDC screen(nullptr);
        const ScopedMemoryDC memory(screen.Get());
        HDC dc = memory.Get();
        LOGFONTW lf{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0)), sizeof(lf), &lf);
        for (int i = 0; i < 8; ++i) {
            // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and one
            // compatible with it would have no colours.
            const TBitmapHandle bitmap(::CreateCompatibleBitmap(screen.Get(), size, size));
            {
                const ScopedSelectObject selectBitmap(dc, bitmap.Get());
                // The background falls back from the group to the editor's general colour and then
                // to the system window colour; clNone means not set at each step. The text colour
                // below does the same.
                TColor back = groups[i]->BackColor;
                if (back == clNone)
                    back = options.General.BackColor;
                if (back == clNone)
                    back = clWindow;
                const RECT cell{0, 0, size, size};
                ::FillRect(dc, &cell, TBrushHandle(::CreateSolidBrush(ColorToRGB(back))).Get());
                // Starts again from the dialog's font in each round, so one group's bold or italic
                // does not carry over to the next.
                LOGFONTW digit = lf;
                digit.lfWeight = (groups[i]->Style & FontStyle::Bold) ? FW_BOLD : FW_NORMAL;
                digit.lfItalic = (groups[i]->Style & FontStyle::Italic) ? TRUE : FALSE;
                digit.lfUnderline = (groups[i]->Style & FontStyle::Underline) ? TRUE : FALSE;
                const TFontHandle font(::CreateFontIndirectW(&digit));
                // Declared after the font, so it is destroyed first and the font is out of the DC
                // when it is deleted.
                const ScopedSelectObject selectFont(dc, font.Get());
                ::SetBkMode(dc, TRANSPARENT);
                const TColor fore = groups[i]->ForeColor == clNone ? options.General.ForeColor : groups[i]->ForeColor;
                ::SetTextColor(dc, ColorToRGB(fore == clNone ? clWindowText : fore));
                RECT text = cell;
                // Group 0 shows as "1" and group 7 as "8", the same 1 to 8 that the clipboard
                // lines use.
                const wchar_t number[2] = {static_cast<wchar_t>(L'1' + i), 0};
                ::DrawTextW(dc, number, 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            } // the font and the bitmap out of the DC before the image list copies the bitmap
            StateImages->Add(bitmap.Get(), nullptr);
        }
    }

    // Extensions.
    void UpdateAssociationControls()
    {
        // The counterpart of UpdateWordControls for the extensions: no Add while a row is being
        // edited, no Delete without a selection.
        AssociationAddButton->SetEnabled(!AssociationListView->IsEditing());
        AssociationDeleteButton->SetEnabled(!AssociationListView->SelectedRows().empty());
    }
    void UpdateScriptControls()
    {
        // The script marks apply only to the third choice, syntax embedded in HTML. Disabled boxes
        // keep their text, and Fields still reads it, so switching the choice back and forth loses
        // nothing.
        const bool embedded = SpecialSyntaxComboBox->ItemIndex() == 2;
        for (TControl* c : std::initializer_list<TControl*>{ScriptBeginEdit, ScriptEndEdit, ScriptBeginLabel, ScriptEndLabel})
            c->SetEnabled(embedded);
    }
    void AssociationAddButtonClick()
    {
        // The placeholder enters Copy at once and is then edited in place. The lines below treat
        // the last row as the new one, so they rely on Add appending.
        Copy.Extensions().Add(ModeTexts::NewExtension);
        AssociationListView->ClearSelection();
        AssociationListView->Items().SetCount(Copy.Extensions().Count());
        SelectRows(*AssociationListView, {Copy.Extensions().Count() - 1});
        (void)AssociationListView->Items().Item(Copy.Extensions().Count() - 1)->EditCaption();
        UpdateAssociationControls();
    }
    void AssociationDeleteButtonClick()
    {
        const std::vector<int> rows = AssociationListView->SelectedRows();
        if (rows.empty())
            return;
        // Last row first, so that the earlier row numbers still fit the entries while deleting.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            Copy.Extensions().Delete(*it);
        AssociationListView->ClearSelection();
        AssociationListView->Items().SetCount(Copy.Extensions().Count());
        // Goes to the last remaining row, unlike the keywords page, which stays near the deleted
        // place.
        if (Copy.Extensions().Count() > 0)
            SelectRows(*AssociationListView, {Copy.Extensions().Count() - 1});
        UpdateAssociationControls();
    }

    // The controls are created through Make, Place and the helpers built on them; the form keeps
    // plain pointers and never deletes them itself.
    DarkModeClasses::TPageControl* Pages = nullptr;
    TListViewEx* WordListView = nullptr;
    TImageList* StateImages = nullptr;
    // Indexed like FlagOfBox and FlagCaptions.
    std::array<Check*, 6> FlagBoxes{};
    ModeButton *WordAddButton = nullptr, *WordDeleteButton = nullptr;
    ModeEdit *TagBeginEdit = nullptr, *TagEndEdit = nullptr;
    ModeEdit *CommentBeginEdit1 = nullptr, *CommentEndEdit1 = nullptr, *LineCommentEdit1 = nullptr;
    ModeEdit *CommentBeginEdit2 = nullptr, *CommentEndEdit2 = nullptr, *LineCommentEdit2 = nullptr;
    Combo* SpecialSyntaxComboBox = nullptr;
    ModeLabel *ScriptBeginLabel = nullptr, *ScriptEndLabel = nullptr;
    ModeEdit *ScriptBeginEdit = nullptr, *ScriptEndEdit = nullptr;
    Check *QuoteSingleCheckBox = nullptr, *QuoteDoubleCheckBox = nullptr, *QuoteContinueCheckBox = nullptr;
    ModeEdit* EscapeCharacterEdit = nullptr;
    TListViewEx* AssociationListView = nullptr;
    ModeButton *AssociationAddButton = nullptr, *AssociationDeleteButton = nullptr;
    ModeEdit* DefaultExtEdit = nullptr;
    ModeButton *ImportButton = nullptr, *ExportButton = nullptr, *ResetButton = nullptr;
    ModeButton *OKButton = nullptr, *CancelButton = nullptr;

private:
    TTabSheet* Page(const char16_t* caption)
    {
        TTabSheet* page = Make<DarkModeClasses::TTabSheet>();
        page->SetCaption(caption);
        page->SetPageControl(Pages);
        return page;
    }
    // The label sits 3 lower than the edit so that their texts line up. The edit follows it after
    // a gap of 2: at left 8 with the default width of 80 it starts at 90. A maxLength of 0 sets no
    // limit.
    ModeEdit* LabelledEdit(const char16_t* caption, int left, int top, TWinControl* parent, int maxLength = 0,
                           int labelWidth = 80)
    {
        ModeLabel* label = Label(caption, left, top + 3, labelWidth, parent);
        ModeEdit* edit = Place<ModeEdit>(left + labelWidth + 2, top, 50, 23, parent);
        if (maxLength > 0)
            edit->SetMaxLength(maxLength);
        // Lets the label's access key move the focus to its edit.
        label->FocusControl = edit;
        return edit;
    }

    // Puts the copy's words into this order; pasted words are handed over in added.
    void ReorderWords(const std::vector<TWord*>& order, std::vector<std::unique_ptr<TWord>>* added = nullptr)
    {
        // The caller must name each word it wants to keep exactly once. A word missing from order
        // is freed together with the map at the end, and a second mention would hand Add an empty
        // pointer. The number of rows in the list view is not touched, so a caller that adds words
        // sets it afterwards.
        TWordList& list = Copy.WordList();
        // Take every word out of the list without freeing it, then put them back in the new order.
        std::unordered_map<TWord*, std::unique_ptr<TWord>> all;
        // Taken from the end, so no remaining word has to move up.
        while (list.Count() > 0) {
            std::unique_ptr<TWord> word = list.Release(list.Count() - 1);
            TWord* key = word.get();
            all.emplace(key, std::move(word));
        }
        if (added)
            for (auto& word : *added) {
                TWord* key = word.get();
                all.emplace(key, std::move(word));
            }
        for (TWord* word : order)
            if (auto it = all.find(word); it != all.end())
                list.Add(std::move(it->second));
    }

    void WireWordList()
    {
        TListViewEx& list = *WordListView;
        list.DragEnabled = true;
        list.OnData = [this](TListView&, TListItem& item) {
            // The view can ask for a row that Copy no longer has, between a change of the words
            // and the following SetCount.
            if (item.Index() < 0 || item.Index() >= Copy.WordList().Count())
                return;
            const TWord& word = *Copy.WordList().Items(item.Index());
            item.SetCaption(word.Text());
            // State image numbers start at 1, as 0 means no image, so group 0 uses image 1. The
            // clamp keeps a group outside 0 to 7 on an existing image.
            item.SetStateIndex(std::clamp(word.Kind(), 0, 7) + 1);
        };
        // The view holds no texts, so searching by typing has to be answered from Copy. Both kinds
        // of text search use the same prefix search; for other kinds index stays as it came.
        list.OnDataFind = [this](TListView&, TItemFind find, const String& text, int start, bool, int& index) {
            if (find == TItemFind::ifPartialString || find == TItemFind::ifExactString)
                index = FindRowByPrefix(Copy.WordList().Count(), start, text,
                                        [this](int i) { return Copy.WordList().Items(i)->Text(); });
        };
        list.OnClick = [this](TListView&) { UpdateWordControls(); };
        list.OnSelectItem = [this](TListView&, TListItem*, bool) { UpdateWordControls(); };
        // A list that holds only a row count reports a selected range through this event and not
        // row by row, so OnSelectItem alone would miss a selection made with Shift.
        list.OnDataStateChange = [this](TListView&, int, int, TItemStates, TItemStates) { UpdateWordControls(); };
        list.OnEndItemMove = [this](TListViewEx&) { UpdateWordControls(); };
        list.OnItemMove = [this](TListViewEx&, int from, int to) {
            const int count = Copy.WordList().Count();
            if (from < 0 || from >= count || to < 0 || to >= count)
                return;
            // The word ends up at row to, counted after its removal: moving row 0 of A B C D to
            // row 2 first leaves B C D and then gives B C A D.
            std::vector<TWord*> order;
            for (int i = 0; i < count; ++i)
                order.push_back(Copy.WordList().Items(i));
            TWord* word = order[static_cast<size_t>(from)];
            order.erase(order.begin() + from);
            order.insert(order.begin() + to, word);
            ReorderWords(order);
        };
        // Add stays off until the edit ends, because it would append a word and start a second
        // edit.
        list.OnEditing = [this](TListView&, TListItem&, bool&) { WordAddButton->SetEnabled(false); };
        list.OnEndEdit = [this](TListViewEx&) { WordAddButton->SetEnabled(true); };
        list.OnEdited = [this](TListView&, TListItem& item, String& s) {
            // The new text goes into Copy only; the view gets it back through OnData.
            if (item.Index() >= 0 && item.Index() < Copy.WordList().Count())
                Copy.WordList().Items(item.Index())->SetText(s);
        };
        list.OnKeyDown = [this](TWinControl&, WORD& key, TShiftState shift) {
            // While a word is being edited the space belongs to its text.
            if (key != VK_SPACE || WordListView->IsEditing())
                return;
            const std::vector<int> rows = WordListView->SelectedRows();
            if (rows.empty())
                return;
            CycleGroups(rows, (shift & Shift::ssCtrl) != 0);
            // Marks the key as handled, so the list does not also act on the space.
            key = 0;
        };
        // A click on the image changes the group of that row alone, even when others are selected;
        // Ctrl steps backwards as with the space key.
        list.OnMouseDown = [this](TWinControl&, TMouseButton button, TShiftState shift, int x, int y) {
            if (button != TMouseButton::mbLeft)
                return;
            LVHITTESTINFO hit{};
            hit.pt = {x, y};
            const int row = static_cast<int>(::SendMessageW(WordListView->Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            // The hit test returns -1 outside the rows and reports in flags which part was hit, so
            // clicks on the text only select.
            if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON))
                CycleGroups({row}, (shift & Shift::ssCtrl) != 0);
        };
        // The menu commands run the same methods as the buttons, so the checks for editing and for
        // an empty selection lie in those methods.
        list.OnCutMenuItemClick = [this](TMenuItem&) { CopyWords(true); };
        list.OnCopyMenuItemClick = [this](TMenuItem&) { CopyWords(false); };
        list.OnPasteMenuItemClick = [this](TMenuItem&) { PasteWords(); };
        list.OnDeleteMenuItemClick = [this](TMenuItem&) { WordDeleteButtonClick(); };
        list.OnMoveUpMenuItemClick = [this](TMenuItem&) { MoveWords(true, false); };
        list.OnMoveToTopMenuItemClick = [this](TMenuItem&) { MoveWords(true, true); };
        list.OnMoveDownMenuItemClick = [this](TMenuItem&) { MoveWords(false, false); };
        list.OnMoveToBottomMenuItemClick = [this](TMenuItem&) { MoveWords(false, true); };
        list.OnImportMenuItemClick = [this](TMenuItem&) { ImportButtonClick(); };
        list.OnExportMenuItemClick = [this](TMenuItem&) { ExportButtonClick(); };
        list.SetPopupMenuEnabled(true);
    }

    void WireAssociationList()
    {
        // Wired like the word list, but without dragging, groups or a menu; the texts come
        // straight from Copy's extensions.
        TListViewEx& list = *AssociationListView;
        list.OnData = [this](TListView&, TListItem& item) {
            if (item.Index() >= 0 && item.Index() < Copy.Extensions().Count())
                item.SetCaption(Copy.Extensions()[item.Index()]);
        };
        list.OnDataFind = [this](TListView&, TItemFind find, const String& text, int start, bool, int& index) {
            if (find == TItemFind::ifPartialString || find == TItemFind::ifExactString)
                index = FindRowByPrefix(Copy.Extensions().Count(), start, text,
                                        [this](int i) { return Copy.Extensions()[i]; });
        };
        list.OnClick = [this](TListView&) { UpdateAssociationControls(); };
        list.OnSelectItem = [this](TListView&, TListItem*, bool) { UpdateAssociationControls(); };
        list.OnDataStateChange = [this](TListView&, int, int, TItemStates, TItemStates) { UpdateAssociationControls(); };
        list.OnEditing = [this](TListView&, TListItem&, bool&) { AssociationAddButton->SetEnabled(false); };
        list.OnEndEdit = [this](TListViewEx&) { AssociationAddButton->SetEnabled(true); };
        list.OnEdited = [this](TListView&, TListItem& item, String& s) {
            if (item.Index() >= 0 && item.Index() < Copy.Extensions().Count())
                Copy.Extensions().SetStrings(item.Index(), s);
        };
        list.OnKeyDown = [this](TWinControl&, WORD& key, TShiftState shift) {
            if (key == VK_F2) {
                AssociationListView->RenameSelected();
                key = 0;
            } else if (key == 'A' && (shift & Shift::ssCtrl) && !AssociationListView->IsEditing()) {
                AssociationListView->SelectAll();
                // The buttons are updated directly here, so Delete is enabled without relying on a
                // selection event.
                UpdateAssociationControls();
                key = 0;
            }
        };
    }
};

} // namespace

// Returns true only after OK, when the mode has been changed and saved. A null mode or a cancelled
// dialog gives false.
bool ExecuteModePropertiesDialog(::TForm* owner, TMode* mode)
{
    if (!mode)
        return false;
    auto form = std::make_unique<TModePropertiesForm>(owner);
    form->Copy.Assign(mode);
    // Loads the definition into the copy alone; after Cancel the caller's mode is as unloaded as
    // it was before.
    if (!form->Copy.Loaded())
        form->Copy.LoadFromIni();
    // The window is created first because RefreshLists uses the handles of the lists.
    form->HandleNeeded();
    form->FillFromCopy();
    form->SetCaption(Format(ModeTexts::PropertiesFormat, {form->Copy.Caption()}));
    // Comes after FillFromCopy, since the state of the script boxes is taken from the syntax
    // choice set there.
    form->RefreshLists();
    if (form->Run() != mrOk)
        return false;
    form->StoreInto(*mode);
    return true;
}

// Drives the dialog's handlers for tests that have its window: import a file as the chosen filter.
void ModePropertiesImport(HWND dialog, const String& fileName, int filterIndex)
{
    // The cast gives null for any other window, and the call then does nothing.
    if (auto* form = dynamic_cast<TModePropertiesForm*>(TWinControl::FromHandle(dialog)))
        form->ImportFile(fileName, filterIndex);
}
