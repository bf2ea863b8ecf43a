// File dialogs that ask, besides the file, for an encoding, on saving for a line ending and on
// opening for read-only: over the item dialogs (IFileDialogCustomize) and over the classic dialogs
// (a template strip below the standard controls). The lists hold display texts; the indices are the
// owner's to interpret.
#pragma once

#include "Form.h"
#include "base/StringList.h"

#include <windows.h>

#include <shobjidl.h>

#include <utility>
#include <vector>

// The encoding (and line-ending) choices shared by the four dialogs.
class TEncodingChoices {
public:
    const TStringList& EncodingList() const noexcept { return FEncodingList; }
    void SetEncodingList(const TStringList& list);
    int EncodingIndex() const noexcept { return FEncodingIndex; }
    // Outside 0..Count-1 stores -1 (nothing chosen).
    void SetEncodingIndex(int index) noexcept;

protected:
    static int Checked(int index, const TStringList& list) noexcept;
    TStringList FEncodingList;
    int FEncodingIndex = -1;
};

class TLineEndingChoices {
public:
    const TStringList& LineEndingList() const noexcept { return FLineEndingList; }
    void SetLineEndingList(const TStringList& list);
    int LineEndingIndex() const noexcept { return FLineEndingIndex; }
    void SetLineEndingIndex(int index) noexcept;

protected:
    TStringList FLineEndingList;
    int FLineEndingIndex = -1;
};

// The item dialog (IFileOpenDialog / IFileSaveDialog) as a component.
class TFileDialogEx : public TComponent {
public:
    using TComponent::TComponent;

    String Title;
    String FileName;
    String DefaultExtension;
    String DefaultFolder;
    // File types (display name, mask); 1-based index of the chosen one.
    std::vector<std::pair<String, String>> FileTypes;
    int FileTypeIndex = 1;
    // The OK button's text (empty: the dialog's own).
    String OkButtonLabel;
    // Open dialogs: several files may be chosen; Files holds them all (FileName the first).
    bool MultiSelect = false;
    std::vector<String> Files;
    // Replaces the file types from "name|mask|name|mask".
    void SetFilter(const String& text);

    // Shows the dialog modally for the owner (the owner control's window, else the active form);
    // true when the user chose a file.
    bool Execute(HWND owner = nullptr);

protected:
    virtual bool Save() const = 0;
    // Adds the extra controls before the dialog shows, and reads them back when OK is pressed.
    virtual void Customize(IFileDialogCustomize& customize) = 0;
    virtual void ReadBack(IFileDialogCustomize& customize) = 0;

private:
    friend class FileDialogEvents;
};

// The item save dialog with no choices of its own.
class TFileSaveDialogPlain : public TFileDialogEx {
public:
    using TFileDialogEx::TFileDialogEx;

protected:
    bool Save() const override { return true; }
    void Customize(IFileDialogCustomize&) override {}
    void ReadBack(IFileDialogCustomize&) override {}
};

class TFileOpenDialogEx : public TFileDialogEx, public TEncodingChoices {
public:
    using TFileDialogEx::TFileDialogEx;
    bool ReadOnly = false;
    bool ReadOnlyVisible = true;

protected:
    bool Save() const override { return false; }
    void Customize(IFileDialogCustomize& customize) override;
    void ReadBack(IFileDialogCustomize& customize) override;
};

class TFileSaveDialogEx : public TFileDialogEx, public TEncodingChoices, public TLineEndingChoices {
public:
    using TFileDialogEx::TFileDialogEx;

protected:
    bool Save() const override { return true; }
    void Customize(IFileDialogCustomize& customize) override;
    void ReadBack(IFileDialogCustomize& customize) override;
};

// The classic dialogs with the template strip: an encoding box, and a read-only check box (open) or
// a line-ending box (save). Their boxes are filled at every showing and read back at every close,
// whatever button closed the dialog.
class TOpenDialogEx : public VeskClasses::TOpenDialog, public TEncodingChoices {
public:
    using VeskClasses::TOpenDialog::TOpenDialog;
    bool ReadOnly = false;
    bool ReadOnlyVisible = true;
    bool OldStyleDialog = false; // no template: the plain dialog

protected:
    void Prepare(OPENFILENAMEW& ofn) override;
};

class TSaveDialogEx : public VeskClasses::TSaveDialog, public TEncodingChoices, public TLineEndingChoices {
public:
    using VeskClasses::TSaveDialog::TSaveDialog;
    bool OldStyleDialog = false;

protected:
    void Prepare(OPENFILENAMEW& ofn) override;
};
