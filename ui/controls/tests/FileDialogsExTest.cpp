// The file dialogs with encoding, line-ending and read-only choices, driven for real under Wine: a
// second thread finds the dialog, chooses in the boxes, types the name and presses OK (or Cancel).
#include "ControlsFixture.h"
#include "ui/controls/FileDialogsEx.h"


namespace {

TStringList Strings(std::initializer_list<const char16_t*> items)
{
    // Items are added in the order given, so the indices the tests use are positions in the
    // braces, counted from 0.
    TStringList list;
    for (const char16_t* s : items)
        list.Add(s);
    return list;
}

// The combo box anywhere in the dialog that lists the item.
HWND FindComboWith(HWND dialog, const wchar_t* item)
{
    // EnumChildWindows takes a plain function pointer, so the lambda may not capture anything. The
    // item and the result travel through this struct, whose address goes along as the LPARAM.
    struct Search {
        const wchar_t* Item;
        HWND Found;
    } search{item, nullptr};
    ::EnumChildWindows(
        dialog,
        [](HWND wnd, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            ::GetClassNameW(wnd, name, 16);
            // The class is checked first because the message number means something only to a
            // combo box. The search starts at -1, which is the top of the list, and the whole item
            // must match apart from case, so L"LF" does not find "CR+LF".
            if (_wcsicmp(name, L"ComboBox") == 0 &&
                ::SendMessageW(wnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s->Item)) != CB_ERR) {
                s->Found = wnd;
                // FALSE ends the enumeration, so the first match wins. With no match Found stays
                // null, and the callers have to test for that.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Setting the selection by message sends no CBN_SELCHANGE, so the notification a user's choice
// would cause is sent to the box's parent by hand. Without it the dialog would not hear of the
// choice.
void Choose(HWND combo, int index)
{
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(::GetParent(combo), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
}

// Types the file name: the item dialog's edit (1152), or the classic dialog's name box (1148).
void TypeName(HWND dialog, const String& path)
{
    HWND name = ::GetDlgItem(dialog, 1152);
    if (!name)
        name = ::GetDlgItem(dialog, 1148);
    ::SetWindowTextW(name, WStr(path));
}

String TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends the folder with a backslash, so the name is appended directly. A file left
    // there by an earlier run is deleted, and a test that needs the file to exist must create it
    // after this call.
    std::wstring path = std::wstring(folder) + name;
    ::DeleteFileW(path.c_str());
    return FromWStr(path.c_str());
}

} // namespace

TEST(FileDialogsEx, IndexSettersKeepOnlyIndicesOfTheList)
{
    TComponent root(nullptr);
    auto* dialog = root.Make<TFileSaveDialogEx>();
    dialog->SetEncodingList(Strings({u"a", u"b", u"c", u"d", u"e"}));
    // Each pair is the index given and the index stored. The list has five items, so 0 and 4 are
    // the ends that are kept, while 5, one past the end, becomes -1 just as -7 does.
    const std::pair<int, int> cases[] = {{0, 0}, {4, 4}, {5, -1}, {-7, -1}, {-1, -1}};
    for (auto [given, stored] : cases) {
        dialog->SetEncodingIndex(given);
        EXPECT_EQ(dialog->EncodingIndex(), stored) << given;
    }
    dialog->SetLineEndingIndex(0);
    EXPECT_EQ(dialog->LineEndingIndex(), -1) << "the line-ending list is still empty";
}

TEST(FileDialogsEx, SetFilterMakesOneFileTypePerPair)
{
    TComponent root(nullptr);
    auto* dialog = root.Make<TFileOpenDialogEx>();
    dialog->SetFilter(u"テキスト (*.txt)|*.txt|すべて|*.*");
    EXPECT_EQ(dialog->FileTypes, (std::vector<std::pair<String, String>>{{u"テキスト (*.txt)", u"*.txt"}, {u"すべて", u"*.*"}}));
    // The empty piece between the two bars counts as A's pattern. If it were skipped, B would
    // become the pattern of A and the pairs after it would shift.
    dialog->SetFilter(u"A||B|*.b");
    EXPECT_EQ(dialog->FileTypes, (std::vector<std::pair<String, String>>{{u"A", u""}, {u"B", u"*.b"}}));
}

// Drives a save dialog of either style: chooses the given encoding and line ending, types the name
// and presses OK; then checks what the dialog hands back.
template <class Dialog> void ExpectSaveDialogChoices(Dialog& dialog, const wchar_t* fileName, int encoding, int lineEnding)
{
    dialog.SetEncodingList(Strings({u"UTF-8", u"Shift_JIS", u"UTF-16 LE"}));
    // Both indices start at 0 and the callers ask for other values, so the checks at the end
    // cannot pass on what was set here.
    dialog.SetEncodingIndex(0);
    dialog.SetLineEndingList(Strings({u"CR+LF", u"LF", u"CR"}));
    dialog.SetLineEndingIndex(0);
    const String path = TempPath(fileName);
    bool ok = false;
    {
        // The driver is set up before Execute, because the modal call comes back only once
        // something has closed the dialog, and here the callback does that.
        DialogDriver driver([&](HWND wnd) {
            HWND encodingBox = FindComboWith(wnd, L"Shift_JIS");
            HWND lineEndingBox = FindComboWith(wnd, L"LF");
            // This is an EXPECT and each box is tested again below, so with a box missing the
            // callback still gets to OK and Execute can return.
            EXPECT_TRUE(encodingBox && lineEndingBox);
            if (encodingBox)
                Choose(encodingBox, encoding);
            if (lineEndingBox)
                Choose(lineEndingBox, lineEnding);
            // The name goes in before OK is posted. Posting does not wait for the answer, so the
            // callback can finish while the dialog is still closing.
            TypeName(wnd, path);
            ::PostMessageW(wnd, WM_COMMAND, IDOK, 0);
        });
        ok = dialog.Execute();
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog.FileName, path);
    EXPECT_EQ(dialog.EncodingIndex(), encoding);
    EXPECT_EQ(dialog.LineEndingIndex(), lineEnding);
}

TEST(FileDialogsEx, ItemSaveDialogReturnsTheChosenEncodingLineEndingAndName)
{
    TComponent root(nullptr);
    auto* dialog = root.Make<TFileSaveDialogEx>();
    dialog->SetFilter(u"Text|*.txt");
    // The two indices differ, here 1 and 2 and in the classic test 2 and 1, so a dialog that mixed
    // up its boxes would fail. This pair stands for Shift_JIS and CR.
    ExpectSaveDialogChoices(*dialog, L"vesk-item-save.txt", 1, 2);
}

TEST(FileDialogsEx, ClassicSaveDialogReturnsTheChosenEncodingLineEndingAndName)
{
    TComponent root(nullptr);
    auto* dialog = root.Make<TSaveDialogEx>();
    dialog->Filter = u"Text|*.txt";
    ExpectSaveDialogChoices(*dialog, L"vesk-classic-save.txt", 2, 1);
}

TEST(FileDialogsEx, ItemOpenDialogsReadOnlyButtonStartsUnchecked)
{
    const String path = TempPath(L"vesk-item-open.txt");
    // TempPath has just removed the name, so an empty file is made for the dialog to open. The
    // handle is closed before the dialog runs, since it was opened without sharing.
    HANDLE file = ::CreateFileW(WStr(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    TComponent root(nullptr);
    auto* dialog = root.Make<TFileOpenDialogEx>();
    dialog->SetEncodingList(Strings({u"UTF-8", u"EUC-JP"}));
    dialog->SetEncodingIndex(0);
    // ReadOnly is set to true so that the false expected at the end can only have come from the
    // dialog's button and not from the property's earlier value.
    dialog->ReadOnly = true;
    bool ok = false;
    {
        DialogDriver driver([&](HWND wnd) {
            if (HWND encoding = FindComboWith(wnd, L"EUC-JP"))
                Choose(encoding, 1);
            else
                ADD_FAILURE() << "no encoding box";
            TypeName(wnd, path);
            ::PostMessageW(wnd, WM_COMMAND, IDOK, 0);
        });
        ok = dialog->Execute();
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog->FileName, path);
    EXPECT_EQ(dialog->EncodingIndex(), 1);
    EXPECT_FALSE(dialog->ReadOnly) << "not ticked: the button started unchecked";
    ::DeleteFileW(WStr(path));
}

TEST(FileDialogsEx, ClassicOpenDialogReadsItsBoxesBackAlsoWhenCancelled)
{
    TComponent root(nullptr);
    auto* dialog = root.Make<TOpenDialogEx>();
    dialog->SetEncodingList(Strings({u"UTF-8", u"EUC-JP"}));
    dialog->SetEncodingIndex(0);
    dialog->ReadOnly = true;
    dialog->ReadOnlyVisible = false;
    // Starting from true makes the false below the answer of Execute itself.
    bool ok = true;
    {
        DialogDriver driver([&](HWND wnd) {
            // The encoding is changed from 0 to 1 before Cancel is posted, so finding 1 afterwards
            // shows that the boxes are read whatever button closed the dialog. No name is typed,
            // as none is returned.
            if (HWND encoding = FindComboWith(wnd, L"EUC-JP"))
                Choose(encoding, 1);
            else
                ADD_FAILURE() << "no encoding box";
            ::PostMessageW(wnd, WM_COMMAND, IDCANCEL, 0);
        });
        ok = dialog->Execute();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(dialog->EncodingIndex(), 1);
    EXPECT_TRUE(dialog->ReadOnly) << "the hidden check box still holds what was set";
}
