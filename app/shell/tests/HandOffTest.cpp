// The hand-off's blocks: what the receiver accepts and refuses, and a real round trip through
// WM_COPYDATA between two windows; the colour conversion beside the system's.
#include "ShellTestHost.h"
#include "app/common/CssColor.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

namespace {

// Runs each row through ReadCopyDataBlock directly, with no window involved; the row's name in the
// failure message tells which one broke.
TEST(HandOffTest, ReceivedBlocksStayInsideTheirSize)
{
    // Four two-byte characters, 8 bytes, with the terminator in bytes 4 and 5: a size of 6 just
    // includes it, a size of 4 ends right before it.
    wchar_t text[4] = {L'a', L'b', L'\0', L'z'};
    wchar_t noTerminator[3] = {L'a', L'b', L'c'};
    struct Case {
        const char* name;
        COPYDATASTRUCT data;
        bool accepted;
        // Null where no text is expected, either because the block is refused or because it ends
        // the list.
        const char* text;
    } cases[] = {
        {"end of the list", {1, 0, nullptr}, true, nullptr},
        {"a token", {0, sizeof text, text}, true, "ab"},
        {"terminator exactly at the end", {0, 6, text}, true, "ab"},
        {"odd size", {0, 5, text}, false, nullptr},
        {"no terminator", {0, sizeof noTerminator, noTerminator}, false, nullptr},
        {"terminator just past the block", {0, 4, text}, false, nullptr},
        {"data missing", {0, 8, nullptr}, false, nullptr},
    };
    for (const Case& c : cases) {
        const auto block = ReadCopyDataBlock(&c.data);
        ASSERT_EQ(block.has_value(), c.accepted) << c.name;
        if (block && c.text) {
            ASSERT_TRUE(block->Text) << c.name;
            EXPECT_EQ(*block->Text, U(c.text)) << c.name;
        } else if (block) {
            EXPECT_FALSE(block->Text) << c.name;
        }
    }
    EXPECT_FALSE(ReadCopyDataBlock(nullptr));
}

TEST(HandOffTest, BlocksTravelBetweenWindowsAndMalformedOnesAreRefused)
{
    RecordingMainWindow main;
    String longText(400, u'q');
    // No end block follows yet, so the three tokens stay in the queue where they can be checked.
    SendHandOffBlocks(main.Handle(), nullptr, {{0, u"/l", true}, {0, u"7", true}, {0, longText, true}});
    // Malformed blocks from a careless sender: refused, nothing queued.
    wchar_t odd[2] = {L'x', L'\0'};
    // Three bytes are one and a half characters.
    COPYDATASTRUCT oddSize{0, 3, odd};
    ::SendMessageW(main.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&oddSize));
    wchar_t open[2] = {L'x', L'y'};
    COPYDATASTRUCT unterminated{0, sizeof open, open};
    ::SendMessageW(main.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&unterminated));
    // SendMessageW returns only after the window has handled the message, so the queue can be read
    // without pumping.
    const auto& queue = main.Processor().FileOpenQueue();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].Text, u"/l");
    EXPECT_EQ(queue[2].Text, longText); // a path beyond MAX_PATH travels whole, in a block of its size
    EXPECT_FALSE(queue[2].Last);

    // The end block completes the list: "/l" and "7" become the line number of the path after
    // them, so three tokens open one file.
    SendHandOffBlocks(main.Handle(), nullptr, {{1, String(), false}});
    PumpMessages(50); // the posted VM_OPENQUEUEDFILES
    EXPECT_TRUE(main.Processor().FileOpenQueue().empty());
    ASSERT_EQ(main.Opened.size(), 1u);
    EXPECT_EQ(main.Opened[0].Line, 7);
}

TEST(HandOffTest, PrivateMessagesOfTheMainWindow)
{
    RecordingMainWindow main;
    // No window is registered yet, so both the count and the first window come back as 0.
    EXPECT_EQ(::SendMessageW(main.Handle(), VM_GETWINDOWCOUNT, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(main.Handle(), VM_GETWINDOW, 0, 0), 0);
    // No window: the target selection asks for a new window.
    EXPECT_FALSE(SelectTargetWindowOnCurrentDesktop(main.Handle()));
    EXPECT_TRUE(main.Processor().OpenInNewWindow);
    EXPECT_TRUE(TVirtualDesktop::IsWindowOnCurrentDesktop(main.Handle()));
}

TEST(HandOffTest, HueLuminanceSaturationMatchesTheSystem)
{
    // Both ends of the 0 to 240 scale are included: 25 hues, 13 luminances and 9 saturations make
    // 2925 colours, and the first mismatch stops the test.
    for (WORD h = 0; h <= 240; h += 10)
        for (WORD l = 0; l <= 240; l += 20)
            for (WORD s = 0; s <= 240; s += 30)
                ASSERT_EQ(ColorHLSToRGBValue(h, l, s), ::ColorHLSToRGB(h, l, s)) << h << " " << l << " " << s;
}

} // namespace
