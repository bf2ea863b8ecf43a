// The mode record: stored delimiter forms, the default extension and the shared dictionaries.
#include "engine/language/NotePadMode.h"

#include <gtest/gtest.h>

namespace {

// A new mode has no words of its own, but its HTML dictionary is the shared one from the start.
TEST(NotePadMode, CreatesEmpty)
{
    TNotePadMode mode;
    EXPECT_EQ(mode.SpecialSyntax(), ssNone);
    EXPECT_TRUE(mode.Config().CommentBegin1.empty());
    EXPECT_FALSE(mode.Config().QuoteSingle);
    EXPECT_FALSE(mode.FileNameLinks());
    EXPECT_EQ(mode.Words().Count(), 0);
    EXPECT_EQ(&mode.HTMLWords(), &SharedHTMLWords());
}

// Only a to z are raised, so "ä{" and the full-width letters come back unchanged. Code that
// compares text with a stored delimiter has to raise the text by the same rule.
TEST(NotePadMode, CommentDelimitersAreStoredInAsciiUpperCase)
{
    TNotePadMode mode;
    TConfig c;
    c.TagBegin = u"<tag";
    c.CommentBegin1 = u"rem";
    c.CommentEnd1 = u"end*";
    c.LineComment1 = u"ｒｅｍ"; // full-width letters stay as they are
    c.CommentBegin2 = u"ä{";
    c.EscapeCharacter = u"e";
    // Runs through the setters by member pointer, so all five configurations are held to the same
    // rule.
    for (auto set : {&TNotePadMode::SetConfig, &TNotePadMode::SetHTMLConfig, &TNotePadMode::SetCSSConfig,
                     &TNotePadMode::SetJavaScriptConfig, &TNotePadMode::SetVBScriptConfig})
        (mode.*set)(c);
    for (const TConfig* stored : {&mode.Config(), &mode.HTMLConfig(), &mode.CSSConfig(), &mode.JavaScriptConfig(),
                                  &mode.VBScriptConfig()}) {
        EXPECT_EQ(stored->CommentBegin1, u"REM");
        EXPECT_EQ(stored->CommentEnd1, u"END*");
        EXPECT_EQ(stored->LineComment1, u"ｒｅｍ");
        EXPECT_EQ(stored->CommentBegin2, u"ä{");
        EXPECT_EQ(stored->TagBegin, u"<tag"); // tags and the escape keep their case
        EXPECT_EQ(stored->EscapeCharacter, u"e");
    }
    // The script delimiters are raised as well, unlike the tag delimiters above.
    mode.SetScriptBegin(u"<%php");
    mode.SetScriptEnd(u"%>");
    EXPECT_EQ(mode.ScriptBegin(), u"<%PHP");
    EXPECT_EQ(mode.ScriptEnd(), u"%>");
}

// The order of the extensions matters: the first is the default, and an empty list gives an empty
// string.
TEST(NotePadMode, DefaultExtensionIsTheFirst)
{
    TNotePadMode mode;
    EXPECT_EQ(mode.GetDefaultExt(), u"");
    mode.Extensions() = {u"htm", u"html"};
    EXPECT_EQ(mode.GetDefaultExt(), u"htm");
}

// The language dictionaries have the same address in both modes, while Words() differs for each.
TEST(NotePadMode, SharedDictionariesOutliveModes)
{
    auto first = std::make_unique<TNotePadMode>();
    TNotePadMode second;
    EXPECT_EQ(&first->CSSWords(), &second.CSSWords());
    EXPECT_EQ(&first->JavaScriptWords(), &second.JavaScriptWords());
    EXPECT_EQ(&first->VBScriptWords(), &second.VBScriptWords());
    EXPECT_NE(&first->Words(), &second.Words());
    second.CSSWords().Add(std::make_unique<TWord>(u"color", 1, 0));
    second.CSSWords().SortLists();
    // The word was added as "color" but its list is found under the capital C.
    EXPECT_NE(first->CSSWords().FindList(u'C'), nullptr); // seen through the other mode
    // Destroying the mode must leave the shared words in place for the one that remains.
    first.reset();
    EXPECT_NE(second.CSSWords().FindList(u'C'), nullptr);
    // This test has no fixture to clean up, and the word would otherwise stay for later tests in
    // the same process.
    second.CSSWords().Clear();
}

} // namespace
