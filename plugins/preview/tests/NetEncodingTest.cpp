// Percent-encoding both ways and the paths of file addresses.
#include "plugins/preview/NetEncoding.h"

#include <gtest/gtest.h>

using namespace vistel;

// Text is encoded by its UTF-8 bytes, so "ü" becomes %C3%BC. A '+' stays as it is, which is why a
// blank has to be %20.
TEST(NetEncoding, EncodesTheComponentSetAndEveryByteOutsidePrintableAscii)
{
    struct Case {
        const char* Text;
        const char* Encoded;
    } cases[] = {
        {"a b+c/ü", "a%20b+c%2F%C3%BC"},
        {"\n", "%0A"},
        {"\"", "%22"},
        {"", ""},
        {"100%", "100%25"},
        {"<script>'x'</script>", "%3Cscript%3E%27x%27%3C%2Fscript%3E"},
        {"*+-._AZaz09", "*+-._AZaz09"},
        {"!#$&(),:;=?@[\\]^{}`|~", "%21%23%24%26%28%29%2C%3A%3B%3D%3F%40%5B%5C%5D%5E%7B%7D%60%7C%7E"},
        {"\x7f", "%7F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(URLEncode(U(c.Text)), U(c.Encoded)) << c.Text;
}

// In "%%41" the first '%' has no two hex digits after it and stays, then %41 gives 'A'. Decoded
// bytes must be gathered before they are read as UTF-8, as "あ" takes three.
TEST(NetEncoding, DecodesBytesOfEitherCaseAndLeavesEverythingElse)
{
    struct Case {
        const char* Text;
        const char* Decoded;
    } cases[] = {
        {"%E3%81%82+x", "あ+x"}, {"100%", "100%"}, {"%4", "%4"}, {"%e3%81%82", "あ"},
        {"%zz", "%zz"},          {"a%2", "a%2"},   {"%%41", "%A"}, {"ü%20", "ü "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(URLDecode(U(c.Text)), U(c.Decoded)) << c.Text;
}

TEST(NetEncoding, RawSurrogatePairSurvivesDecoding)
{
    const String emoji = u"x\U0001F600y";
    // The emoji is two UTF-16 units. Converting them one at a time would give replacement
    // characters, as the lone surrogate below does.
    EXPECT_EQ(URLDecode(emoji), emoji);
    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(URLDecode(String(1, char16_t(0xD83D))), u"\uFFFD");
}

// The literal "%41" comes back because its '%' is itself encoded, as %2541.
TEST(NetEncoding, EncodingThenDecodingGivesTheTextBack)
{
    const String texts[] = {u"", u"# 見出し\r\n\n- [ ] task \"q\" 'a' <b>&amp;</b> %41",
                            u"\U0001F600 emoji \t tab \x01 control", u"a+b=c?d#e/f\\g"};
    for (const String& text : texts)
        EXPECT_EQ(URLDecode(URLEncode(text)), text);
}

// A '/' is put in front unless the path starts with one. '/' and ':' stay, while '#' must become
// %23, or it would start a fragment.
TEST(NetEncoding, PathsOfFileAddresses)
{
    struct Case {
        const char* Path;
        const char* Encoded;
    } cases[] = {
        {"C:/My Docs/a#1.png", "/C:/My%20Docs/a%231.png"},
        {"/", "/"},
        {"a/", "/a/"},
        {"//server/share/x.png", "//server/share/x.png"},
        {"", "/"},
        {"C:/a b/ü.png", "/C:/a%20b/%C3%BC.png"},
        {"C:/x/!$&'()*+,;=@[]~.png", "/C:/x/!$&'()*+,;=@[]~.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(URLEncodePath(U(c.Path)), U(c.Encoded)) << c.Path;
}
