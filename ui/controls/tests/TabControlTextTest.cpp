// GetTabs on a real tab control: the text, the 254-character cut, a failed read.
#include "ControlsFixture.h"
#include "ui/controls/TabControlText.h"

#include <commctrl.h>

TEST(TabControlText, GetTabsReadsAtMost254Characters)
{
    TComponent root(nullptr);
    auto* form = root.Make<TQuiet<::TForm>>();
    auto* tabs = form->Make<TSystemWindow>(u"SysTabControl32", 0);
    tabs->SetParent(form);
    form->HandleNeeded();
    const auto add = [&](int index, const std::wstring& text) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // The cast is needed because TCITEMW also serves for reading text; on insertion the
        // control only reads the string.
        item.pszText = const_cast<wchar_t*>(text.c_str());
        ::SendMessageW(tabs->Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    };
    add(0, L"メモ.txt *");
    std::wstring longText;
    // The letters cycle, so the comparison below catches a shifted cut as well as a wrong length.
    for (int i = 0; i < 300; ++i)
        longText += static_cast<wchar_t>(L'a' + i % 26);
    add(1, longText);
    EXPECT_EQ(GetTabs(tabs->Handle(), 0), u"メモ.txt *");
    const String cut = GetTabs(tabs->Handle(), 1);
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_EQ(cut, FromWStr(longText.substr(0, 254).c_str()));
    // Only tabs 0 and 1 exist, so reading index 5 fails and must give an empty string.
    EXPECT_EQ(GetTabs(tabs->Handle(), 5), u"");
}
