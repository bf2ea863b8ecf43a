// The editor's default colours against the configuration library's "Windows Classic" theme.
#include "editor/view/NotePadOptions.h"
#include "veskcfg/ConfigRecords.h"

#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

const TThemeColorRec* Items(const TThemeRec& t) { return &t.General; }
// The 68 colour items in block order (the two single colours sit between the third and fourth).
std::vector<const TThemeColorRec*> AllItems(const TThemeRec& t)
{
    std::vector<const TThemeColorRec*> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(Items(t) + i);
    for (const TThemeColorRec* p = &t.CurrentLine; p <= &t.Invalid; ++p)
        out.push_back(p);
    return out;
}

TEST(ThemeDefaultsTest, WindowsClassicIsTheEditorsDefaultColourBlock)
{
    // The options record holds the block at the same layout; its padding is not compared.
    static_assert(offsetof(TNotePadOptions, Invalid) - offsetof(TNotePadOptions, General) == 812);
    static_assert(offsetof(TNotePadOptions, CaretColor) - offsetof(TNotePadOptions, General) == 36);
    const TNotePadOptions defaults{};
    const TThemeRec& block = *reinterpret_cast<const TThemeRec*>(&defaults.General);
    const DynamicLibrary library(ProgramFolder(), ConfigLibraryFileName);
    const auto theme = library.ProcAs<TGetThemeRec>(GetThemeRecName);
    ASSERT_NE(theme, nullptr);
    const TThemeRec& classic = *theme(19);
    const auto want = AllItems(block), got = AllItems(classic);
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k]->ForeColor, want[k]->ForeColor) << "item " << k;
        EXPECT_EQ(got[k]->BackColor, want[k]->BackColor) << "item " << k;
        EXPECT_EQ(got[k]->Style, want[k]->Style) << "item " << k;
    }
    EXPECT_EQ(classic.CaretColor, defaults.CaretColor);
    EXPECT_EQ(classic.ImeCaretColor, defaults.ImeCaretColor);
}

} // namespace
