// Word completion without a window: word files, the document's words, the prefix at the caret, the
// candidates, the list's keys and characters, and the word put in place, over a fake editor.
#include "app/custom/Completion.h"

#include <gtest/gtest.h>

namespace {

// An editor of one text and a caret: typing inserts at the caret, Backspace deletes before it.
class FakeEditor : public TCompletionEditor {
public:
    FakeEditor(String text, int32_t caret) : Buffer(std::move(text)), Caret(caret) {}
    StringView Text() const override { return Buffer; }
    int32_t CaretOffset() const override { return Caret; }
    void TypeChar(char16_t c) override
    {
        if (c == 8) {
            if (Caret > 0)
                Buffer.erase(static_cast<size_t>(--Caret), 1);
            return;
        }
        Buffer.insert(Buffer.begin() + Caret++, c);
    }
    void KeyDown(uint16_t key) override
    {
        if (key == 0x25 && Caret > 0)
            --Caret;
        if (key == 0x27 && Caret < static_cast<int32_t>(Buffer.size()))
            ++Caret;
    }
    void Replace(int32_t start, int32_t length, const String& text) override
    {
        Buffer.replace(static_cast<size_t>(start), static_cast<size_t>(length), text);
        Caret = start + static_cast<int32_t>(text.size());
        ++Replacements;
    }
    String Buffer;
    int32_t Caret;
    int Replacements = 0;
};

String Join(const std::vector<String>& words)
{
    String s;
    for (const String& w : words)
        s += (s.empty() ? u"" : u",") + w;
    return s;
}

// The caret where "|" stands.
FakeEditor At(const char16_t* marked)
{
    String text = marked;
    const size_t bar = text.find(u'|');
    text.erase(bar, 1);
    return FakeEditor(text, static_cast<int32_t>(bar));
}

} // namespace

TEST(Completion, PrefixAndCandidates)
{
    struct Case {
        const char16_t* Document; // "|" is the caret
        std::optional<const char16_t*> File;
        const char16_t* Prefix;
        const char16_t* Items; // empty: nothing offered
    };
    const Case cases[] = {
        {u"food FooBar foo|", {}, u"foo", u"FooBar,food"},
        {u"alpha beta |", {}, u"", u"alpha,beta"},                     // behind a space: every word
        {u"counter country cou|nter", {}, u"cou", u"counter,country"}, // the word at the caret is not offered
        {u"Apple apple APPLE a|", {}, u"a", u"Apple"},                 // case variants once
        {u"x-ray x|", {}, u"x", u"x"},                                 // no hyphen in the file: x and ray
        {u"x-ray r|", {}, u"r", u"ray"},
        {u"x-ray x|", {u"-\r\n"}, u"x", u"x-ray"},                     // one "-" in the file: one word
        {u"9lives 9li|", {}, u"li", u"lives"},                         // digits never begin a word
        {u"a1 a2 a|", {}, u"a", u"a1,a2"},
        {u"r2-d2 r|", {u"^\nr2-d2\n"}, u"r", u"r2-d2"},                // file only, hyphen from the file
        {u"doc words d|", {u"^"}, u"d", u""},                          // a file holding only "^"
        {u"doc d|", {u"#"}, u"d", u"doc"},                             // a file of one special character
        {u"doc |", {u"#"}, u"", u"#,doc"},
        {u"日本語 abc 日本|", {}, u"", u"abc"},                         // non-ASCII ends words
        {u"_under _u|", {}, u"_u", u"_under"},
        {u"fi|", {u"first\r\nfinal\rfine\n"}, u"fi", u"final,fine,first"},
    };
    for (const Case& c : cases) {
        FakeEditor editor = At(c.Document);
        TCompletion completion;
        const std::optional<String> file = c.File ? std::optional<String>(*c.File) : std::nullopt;
        const bool built = completion.BuildWordList(editor, file);
        if (!built) {
            EXPECT_EQ(String(c.Items), u"") << StringToUtf8(c.Document);
            continue;
        }
        EXPECT_EQ(completion.Prefix(), c.Prefix) << StringToUtf8(c.Document);
        completion.FilterWords(false);
        EXPECT_EQ(Join(completion.Items()), c.Items) << StringToUtf8(c.Document);
    }
}

// A large document repeats its words: the list holds each spelling once, where it first stands, so that
// building and filtering it costs the distinct words, not every occurrence.
TEST(Completion, DocumentWordsHoldEachSpellingOnce)
{
    EXPECT_EQ(Join(DocumentWords(u"beta alpha beta Alpha alpha gamma", -1, false)), u"beta,alpha,Alpha,gamma");
    // The word at the caret is left out there, but kept where it stands elsewhere.
    EXPECT_EQ(Join(DocumentWords(u"word other word", 15, false)), u"word,other");
    EXPECT_EQ(Join(DocumentWords(u"word other word", 4, false)), u"other,word");
    String large;
    for (int i = 0; i < 100000; ++i)
        large += i % 2 ? u"editor " : u"edit ";
    EXPECT_EQ(Join(DocumentWords(large, -1, false)), u"edit,editor");
}

TEST(Completion, InsertingReplacesTheWholeWordAtTheCaret)
{
    // The chosen word's case wins; the part behind the caret goes too.
    FakeEditor editor = At(u"FooBar foo|d");
    TCompletion completion;
    ASSERT_TRUE(completion.BuildWordList(editor, std::nullopt));
    completion.InsertWord(u"FooBar");
    EXPECT_EQ(editor.Buffer, u"FooBar FooBar");
    EXPECT_EQ(editor.Caret, 13);

    // The word already there in full, the caret at its end: nothing changes, no undo step.
    FakeEditor same = At(u"alpha alpha|");
    ASSERT_TRUE(completion.BuildWordList(same, std::nullopt));
    completion.InsertWord(u"alpha");
    EXPECT_EQ(same.Replacements, 0);

    // One candidate at the start inserts at once and shows nothing; later steps keep the popup.
    FakeEditor one = At(u"unique u|");
    ASSERT_TRUE(completion.BuildWordList(one, std::nullopt));
    EXPECT_FALSE(completion.FilterWords(true));
    EXPECT_EQ(one.Buffer, u"unique unique");
    FakeEditor two = At(u"unique union u|");
    ASSERT_TRUE(completion.BuildWordList(two, std::nullopt));
    ASSERT_TRUE(completion.FilterWords(true));
    EXPECT_EQ(completion.Char(u'n', 0), TCompletion::TResult::Consumed);
    EXPECT_EQ(completion.Char(u'i', 0), TCompletion::TResult::Consumed);
    EXPECT_EQ(completion.Char(u'q', 0), TCompletion::TResult::Consumed) << "narrowed to one: stays open";
    EXPECT_EQ(Join(completion.Items()), u"unique");
    EXPECT_EQ(two.Buffer, u"unique union uniq");
}

TEST(Completion, KeysAndCharactersOfTheOpenList)
{
    using R = TCompletion::TResult;
    FakeEditor editor = At(u"alpha alps beta 42 x-y a|l");
    TCompletion completion;
    ASSERT_TRUE(completion.BuildWordList(editor, std::nullopt));
    ASSERT_TRUE(completion.FilterWords(true));
    EXPECT_EQ(Join(completion.Items()), u"al,alpha,alps") << "al does not end at the caret";
    // Right takes over the next letter; Left gives it back.
    EXPECT_EQ(completion.KeyDown(0x27), R::Consumed);
    EXPECT_EQ(completion.Prefix(), u"al");
    EXPECT_EQ(completion.KeyDown(0x25), R::Consumed);
    EXPECT_EQ(completion.Prefix(), u"a");
    EXPECT_EQ(editor.Caret, 24);
    // Digits and the hyphen do not start an empty prefix or need the file's hyphen; others go to the list.
    EXPECT_EQ(completion.Char(u'-', 0), R::PassOn);
    EXPECT_EQ(completion.Char(u'é', 0), R::PassOn);
    EXPECT_EQ(completion.KeyDown(0x28), R::PassOn) << "Down moves the list's selection";
    // Typing narrows; Backspace widens again; a letter that leaves nothing closes.
    EXPECT_EQ(completion.Char(u'l', 0), R::Consumed);
    EXPECT_EQ(completion.Char(u'p', 0), R::Consumed);
    EXPECT_EQ(completion.Char(u's', 0), R::Consumed);
    EXPECT_EQ(Join(completion.Items()), u"alps");
    EXPECT_EQ(completion.Char(8, 0), R::Consumed);
    EXPECT_EQ(Join(completion.Items()), u"alpha,alps");
    EXPECT_EQ(editor.Buffer, u"alpha alps beta 42 x-y alpl");
    // Enter inserts the selected word over the whole word at the caret and closes.
    EXPECT_EQ(completion.Char(13, 1), R::Close);
    EXPECT_EQ(editor.Buffer, u"alpha alps beta 42 x-y alps");
    // Escape closes; Space closes and is typed.
    FakeEditor other = At(u"alpha a|");
    ASSERT_TRUE(completion.BuildWordList(other, std::nullopt));
    completion.FilterWords(false);
    EXPECT_EQ(completion.Char(27, 0), R::Close);
    EXPECT_EQ(completion.Char(u' ', 0), R::Close);
    EXPECT_EQ(other.Buffer, u"alpha a ");
    // Right at the end of the text does nothing and is consumed.
    EXPECT_EQ(completion.KeyDown(0x27), R::Consumed);
    EXPECT_EQ(other.Caret, 8);
}
