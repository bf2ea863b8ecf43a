// Console output of external tools: lines split at CR, LF and CR LF across pieces, the encodings'
// table both ways, and the output bar's tail rewritten as the unterminated line grows.
#include "app/window/ToolConsole.h"

#include "engine/text/FileEncoding.h"

#include <gtest/gtest.h>

// The splitter keeps its state between calls. Lines holds what the latest piece completed, while
// Partial holds the whole unterminated text so far, not just the new part.
TEST(ToolConsoleTest, LinesSplitAcrossPieces)
{
    TConsoleLineSplitter splitter;
    auto piece = splitter.Feed("one\r\ntwo\rthree\nfo");
    EXPECT_EQ(piece.Lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(piece.Partial, "fo");
    // A CR ends the line at once, without waiting to see whether an LF follows; an LF opening the
    // next piece is then swallowed.
    piece = splitter.Feed("ur\r");
    EXPECT_EQ(piece.Lines, std::vector<std::string>{"four"});
    EXPECT_EQ(piece.Partial, "");
    piece = splitter.Feed("\nfive\n\n");
    EXPECT_EQ(piece.Lines, (std::vector<std::string>{"five", ""})) << "a CR LF split over two pieces ends one line";
    piece = splitter.Feed("\r\r");
    EXPECT_EQ(piece.Lines, (std::vector<std::string>{"", ""})) << "two CRs are two line ends";
    piece = splitter.Feed("50%");
    EXPECT_TRUE(piece.Lines.empty());
    EXPECT_EQ(piece.Partial, "50%");
    piece = splitter.Feed("60%");
    EXPECT_EQ(piece.Partial, "50%60%") << "the unterminated line grows";
}

TEST(ToolConsoleTest, EncodingTableBothWays)
{
    const struct {
        uint8_t Encoding;
        // The UTF-16 rows pass their length explicitly, so the bytes do not depend on a
        // terminating NUL.
        std::string Bytes;
        String Text;
    } cases[] = {
        {feShiftJIS, "\x82\xa0", u"あ"},
        {feNone, "\x82\xa0", u"あ"}, // no codec of its own: Shift_JIS
        {feUTF8BOM, "\x82\xa0", u"あ"},
        {feUTF8, "\xe3\x81\x82", u"あ"},
        {feUTF16LE, std::string("\x42\x30", 2), u"あ"},
        {feUTF16BE, std::string("\x30\x42", 2), u"あ"},
        {feEUC, "\xa4\xa2", u"あ"},
        {feJIS, "\x1b$B$\"\x1b(B", u"あ"},
        {feCyrillic, "\xc4", u"Д"},
        {feWesternEuropean, "\xe9", u"é"},
    };
    // Each row must survive both directions, so encoding adds no byte order mark, not even for
    // UTF-16.
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeToolOutput(c.Bytes, c.Encoding), c.Text) << int(c.Encoding);
        EXPECT_EQ(EncodeToolInput(c.Text, c.Encoding), c.Bytes) << int(c.Encoding);
    }
    EXPECT_EQ(DecodeToolOutput(std::string("a\0b", 3), feWesternEuropean), u"a b") << "NUL shows as a blank";
    // 41 00 makes "A" and the lone 42 has no partner; a single byte therefore decodes to nothing.
    EXPECT_EQ(DecodeToolOutput(std::string("\x41\x00\x42", 3), feUTF16LE), u"A") << "an odd last byte is dropped";
    EXPECT_EQ(DecodeToolOutput("\x41", feUTF16LE), u"");
    EXPECT_EQ(EncodeToolInput(u"", feUTF16LE), "");
}

TEST(ToolConsoleTest, OutputBarTailIsRewrittenInPlace)
{
    String bar = u"old text\r\n";
    TOutputBarTail tail;
    // Everything before this offset, here the 10 characters of old text, belongs to earlier output
    // and must stay untouched.
    tail.OutputStart = static_cast<int32_t>(bar.size());
    const auto apply = [&bar](const TOutputBarEdit& edit) {
        bar.replace(static_cast<size_t>(edit.Start), static_cast<size_t>(edit.Length), edit.Text);
    };
    apply(ShowToolOutput(static_cast<int32_t>(bar.size()), tail, u"", u"50%"));
    EXPECT_EQ(bar, u"old text\r\n50%");
    tail.InputText = u"typed"; // pasted, not yet sent: stays last
    bar += tail.InputText;
    // The bar now holds 18 characters, of which 5 are typed input and 3 the pending "50%", so the
    // rewrite starts at 18 - 5 - 3 = 10.
    apply(ShowToolOutput(static_cast<int32_t>(bar.size()), tail, u"", u"50%60%"));
    EXPECT_EQ(bar, u"old text\r\n50%60%typed");
    // The finished line repeats the pending text in full, so it has to replace "50%60%" rather
    // than follow it.
    apply(ShowToolOutput(static_cast<int32_t>(bar.size()), tail, u"50%60%done\r\n", u""));
    EXPECT_EQ(bar, u"old text\r\n50%60%done\r\ntyped");
    EXPECT_EQ(tail.PendingLength, 0);
    // The bar cleared by the user: the edit never reaches before the run's output.
    TOutputBarTail fresh;
    fresh.OutputStart = 4;
    fresh.PendingLength = 10;
    // Counting back 10 pending characters from a bar of 6 would give -4; the start is held at
    // OutputStart instead.
    const TOutputBarEdit edit = ShowToolOutput(6, fresh, u"x\r\n", u"");
    EXPECT_EQ(edit.Start, 4);
}
