// The word-completion popup under Wine: real key messages through the message loop choose and insert
// a word, Escape closes the popup, and word files that are not text are passed over.
#include "app/custom/CompletionForm.h"

#include "editor/input/NotePad.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Form.h"
#include "framework/ListBox.h"
#include "ui/controls/SimpleControls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void Pump()
{
    for (MSG msg; ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// A key pressed and released on window, as the keyboard sends it; the loop makes the characters.
void PressKey(HWND window, UINT key)
{
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(window, WM_KEYDOWN, key, scan | 1);
    ::PostMessageW(window, WM_KEYUP, key, scan | 1 | (LPARAM(1) << 30) | (LPARAM(1) << 31));
    Pump();
}

String EditorText(TNotePad& editor)
{
    const int32_t n = editor.GetTextLength();
    return n > 0 ? String(editor.GetTextPointer(0), static_cast<size_t>(n)) : String();
}

class CompletionFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<TForm>(nullptr);
        Window->SetBounds(0, 0, 500, 300);
        Editor = Window->Make<TNotePad>();
        Editor->SetParent(Window.get());
        Editor->SetBounds(0, 0, 480, 260);
        Editor->HandleNeeded();
        Window->Show();
        Popup = Window->Make<TCompletionForm>();
    }
    void TearDown() override { Window.reset(); }
    void Type(const String& text)
    {
        Editor->SetText(text);
        Editor->SetSelStart(static_cast<int32_t>(text.size()));
        Editor->SetFocus();
        Pump();
    }

    std::unique_ptr<TForm> Window;
    TNotePad* Editor = nullptr;
    TCompletionForm* Popup = nullptr;
};

TEST_F(CompletionFormTest, KeysChooseAndInsertAWord)
{
    Type(u"alpha alps beta\nal");
    Popup->Execute(*Editor, u"", true);
    Pump();
    ASSERT_TRUE(Popup->Visible());
    ASSERT_EQ(Popup->ListBox->Count(), 2);
    EXPECT_EQ(Popup->ListBox->Items()[0], u"alpha");
    HWND list = Popup->ListBox->Handle();
    // "p" narrows and is typed, Down chooses the second word, Enter puts it in place.
    PressKey(list, 'P');
    EXPECT_EQ(EditorText(*Editor), u"alpha alps beta\nalp");
    ASSERT_TRUE(Popup->Visible());
    PressKey(list, VK_DOWN);
    EXPECT_EQ(Popup->ListBox->ItemIndex(), 1);
    PressKey(list, VK_RETURN);
    EXPECT_FALSE(Popup->Visible());
    EXPECT_EQ(EditorText(*Editor), u"alpha alps beta\nalps");
    EXPECT_EQ(Editor->GetSelStart(), 20);
}

TEST_F(CompletionFormTest, EscapeClosesAndOneWordGoesInAtOnce)
{
    Type(u"alpha alps beta\nal");
    Popup->Execute(*Editor, u"", true);
    Pump();
    ASSERT_TRUE(Popup->Visible());
    PressKey(Popup->ListBox->Handle(), VK_ESCAPE);
    EXPECT_FALSE(Popup->Visible());
    EXPECT_EQ(EditorText(*Editor), u"alpha alps beta\nal");

    // A single candidate is inserted without the popup.
    Type(u"alpha beta\nbe");
    Popup->Execute(*Editor, u"", true);
    Pump();
    EXPECT_FALSE(Popup->Visible());
    EXPECT_EQ(EditorText(*Editor), u"alpha beta\nbeta");
}

TEST(CompletionWordFile, TextFilesOnlyAndTheModeExtensions)
{
    TestFolder folder;
    folder.Write("cpp.txt", "^\r\nstd-vector\r\n");
    folder.Write("bin.txt", std::string("abc\0def", 7));
    folder.Write("h.txt", "header\r\n");
    const String dir = folder.Name() + u"\\";
    EXPECT_EQ(CompletionExtension(u"C:\\src\\main.cpp"), u".cpp");
    EXPECT_EQ(CompletionExtension(u"C:\\src.d\\Makefile"), u"");
    EXPECT_EQ(CompletionExtension(u""), u"");
    EXPECT_EQ(ReadCompletionWordFile(dir, u".cpp", {}).value_or(u"none"), u"^\r\nstd-vector\r\n");
    // A file with NUL characters is no word file: the mode's next extension is tried.
    EXPECT_EQ(ReadCompletionWordFile(dir, u".bin", {u"bin", u"h"}).value_or(u"none"), u"header\r\n");
    EXPECT_FALSE(ReadCompletionWordFile(dir, u".bin", {}).has_value());
    EXPECT_FALSE(ReadCompletionWordFile(dir, u".x", {u"missing"}).has_value());
}

} // namespace
