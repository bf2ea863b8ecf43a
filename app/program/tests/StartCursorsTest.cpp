// The hand cursors the entry installs from the program's own cursor resources.
#include "app/program/Entry.h"
#include "framework/Screen.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(StartCursorsTest, HandCursorsAreScreenCursorsOneAndTwo)
{
    InstallStartCursors();
    HINSTANCE program = ::GetModuleHandleW(nullptr);
    // LoadCursorW returns the same shared handle for each load of one resource, so comparing
    // handles is enough and nothing here destroys the cursors.
    EXPECT_EQ(Screen().Cursors(1), ::LoadCursorW(program, MAKEINTRESOURCEW(102)));
    EXPECT_EQ(Screen().Cursors(2), ::LoadCursorW(program, MAKEINTRESOURCEW(103)));
    // Also fails if both loads gave null, which the two comparisons above would accept.
    EXPECT_NE(Screen().Cursors(1), Screen().Cursors(2));
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(Screen().Cursors(1), &info));
    EXPECT_EQ(info.xHotspot, 15u);
    EXPECT_EQ(info.yHotspot, 15u);
    // GetIconInfo creates bitmaps the caller must delete; a monochrome cursor has no colour
    // bitmap.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
}

} // namespace
