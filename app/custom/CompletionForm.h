// TCompletionForm: the word-completion popup of an editor window: a borderless, sizeable list just
// below the caret that owns the keyboard while it is open. The rules (words, prefix, keys, insertion)
// are TCompletion's; the form shows its candidates and hands it the list's keys.
#pragma once

#include "app/custom/Completion.h"
#include "ui/controls/ScaledForm.h"

#include <memory>

class TFont;
class TNotePad;
class TCompletionListBox;
namespace DarkModeClasses {
class TListBox;
}

class TCompletionForm : public TCustomScaledForm {
public:
    explicit TCompletionForm(TComponent* owner);
    ~TCompletionForm() override;

    DarkModeClasses::TListBox* ListBox = nullptr;

    // Opens completion for editor (fileName: the document's, may be empty): nothing shows when no
    // word is offered or the only one was inserted at once.
    void Execute(TNotePad& editor, const String& fileName, bool autoInsert);
    void CloseList();
    // The list's own window procedure steps (the list box calls them).
    void ListKeyDown(WORD& key);
    void ListChar(WORD& key);
    void ListFocusChanged(bool gained);
    void ListDoubleClick();
    void ApplyColors();

    TCompletion& Completion() noexcept { return FCompletion; }
    TNotePad* Editor() const noexcept { return FEditor; }

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;
    void DoClose(TCloseAction& action) override;

private:
    void ShowItems();
    void Finish(TCompletion::TResult result);

    TCompletionListBox* FList = nullptr; // ListBox
    TCompletion FCompletion;
    std::unique_ptr<TCompletionEditor> FEditorAccess;
    TNotePad* FEditor = nullptr; // not owned
    std::unique_ptr<TFont> FFont;
    bool FClosing = false;
};

// The word file for a document: "Ext\<extension>.txt" beside the program, else one for each of the
// mode's extensions; a file that is not text, or not decodable, counts as none.
std::optional<String> ReadCompletionWordFile(const String& folder, const String& extension,
                                             const std::vector<String>& modeExtensions);
// The extension of a file name with its dot, empty when there is none.
String CompletionExtension(const String& fileName);
// The popup's size, kept for every window (the settings' section "CompletionForm").
struct TDialogPos;
TDialogPos& CompletionFormPos();
