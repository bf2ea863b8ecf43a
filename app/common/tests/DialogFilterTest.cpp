// The file-dialog filter of the modes.
#include "app/common/DialogFilter.h"

#include <gtest/gtest.h>

namespace {

// Checks the file-dialog filter, a chain of labels and patterns parted by bars, along with the
// chosen index and the entry count.
TEST(DialogFilterTest, ModesThenUserFilterThenAllFiles)
{
    const std::vector<TModeFilterEntry> modes = {
        {u"Text", {u"txt"}},
        {u"HTML", {u"htm", u"html"}},
        {u"Plain", {}},
    };
    String filter;
    int index = 0, count = 0;
    BuildFileDialogFilter(filter, index, count, u"html", modes, u"*.log;*.out");
    EXPECT_EQ(filter, u"Text (*.txt)|*.txt|HTML (*.htm;*.html)|*.htm;*.html|Plain (*.*)|*.*|"
                      u"カスタム (*.log;*.out)|*.log;*.out|すべてのファイル (*.*)|*.*");
    // Counted from 1, so HTML as the second mode gives 2.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(count, 5);

    BuildFileDialogFilter(filter, index, count, u"None", modes, u"");
    // No mode has this name, so no real position is returned.
    EXPECT_EQ(index, 0x7FFFFFFF);
    EXPECT_EQ(count, 4); // the modes and all files
    EXPECT_TRUE(filter.ends_with(u"Plain (*.*)|*.*|すべてのファイル (*.*)|*.*"));
}

} // namespace
