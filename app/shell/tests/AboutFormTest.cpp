// The About box in a real window: its labels, the engine mark and the summary it copies, with and
// without plug-ins.
#include "app/shell/AboutForm.h"

#include "app/common/FileHelpers.h"
#include "app/shell/CrashHandler.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "editor/view/SharedEngines.h"
#include "engine/language/OnigRegEx.h"
#include "engine/language/OnigmoRegEx.h"
#include "framework/Button.h"
#include "framework/Graphics.h"
#include "framework/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds the About box over a visible owner window and checks its captions, links and layout, then
// the text that CopyText returns. The fixture keeps the owner alive for the whole test, while the
// box and the engines are locals of the test body. RegExEngine is shared global state: a test sets
// it before making the box, and the caption carrying the mark must follow it. Copied text is split
// at its CRLF pairs and compared line by line.
std::vector<String> Lines(const String& text)
{
    std::vector<String> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(u"\r\n", start);
        // With no break left, the rest of the text becomes the last line. Empty text therefore
        // gives one empty line, and a trailing break adds an empty one that the exact comparisons
        // would notice.
        lines.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
        if (end == String::npos)
            return lines;
        start = end + 2;
    }
}

String Program() { return u"Vesk: " + GetProgramVersion() + u" (" + GetPlatformName() + GetPortableSuffix() + u")"; }

class AboutFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Owner = std::make_unique<::TForm>(nullptr);
        Owner->SetBounds(10, 10, 300, 200);
        Owner->Show();
    }
    // The engines a test points to are destroyed when its body ends, so the global is cleared
    // before the next test could follow a dangling pointer.
    void TearDown() override { RegExEngine = nullptr; }

    std::unique_ptr<TAboutForm> Make(std::span<const TAboutPlugin> plugins = {})
    {
        return std::make_unique<TAboutForm>(Owner.get(), plugins);
    }

    std::unique_ptr<::TForm> Owner;
};

TEST_F(AboutFormTest, ShowsTheProgramTheBundledCreditsAndLinks)
{
    const auto form = Make();
    form->Show();
    // An assertion rather than an expectation, because the lines below index up to 13 and would
    // read past a shorter list.
    ASSERT_EQ(form->Labels.size(), 14u);
    EXPECT_GE(form->ClientWidth(), 473) << "the design width, or wider where a caption needs it";
    EXPECT_EQ(form->ClientHeight(), 281);
    EXPECT_EQ(::GetWindow(form->Handle(), GW_OWNER), Owner->Handle());
    EXPECT_EQ(form->Labels[0]->Caption(), u"Vesk (" + GetPlatformName() + GetPortableSuffix() + u")");
    EXPECT_EQ(form->Labels[1]->Caption(), u"Version " + GetProgramVersion());
    // No web site: the home-page link is the help page beside the program.
    EXPECT_EQ(form->Labels[3]->Caption(), ProgramFolder() + u"\\Help.html");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the caption free.
    EXPECT_EQ(form->Labels[8]->Caption().rfind(u"C/Migemo 1.2: ", 0), 0u);
    // The Tidy that scripts/deps.sh builds from Debian's tidy-html5 source.
    EXPECT_EQ(form->Labels[10]->Caption().rfind(u"Tidy 5.6.0: ", 0), 0u);
    EXPECT_EQ(form->Labels[12]->Caption().rfind(u"Hunspell 1.7.1: ", 0), 0u);
    EXPECT_LT(form->Labels[13]->Top() + form->Labels[13]->Height(), form->OKButton->Top());
    ASSERT_EQ(form->Links.size(), 6u);
    for (TLabel* link : form->Links) {
        EXPECT_TRUE(link->Font().Style() & FontStyle::Underline);
        EXPECT_TRUE(link->Visible());
    }
    EXPECT_TRUE(form->OKButton->Visible());
}

TEST_F(AboutFormTest, CopiesOnlyTheEngineInUseWithoutPlugins)
{
    TOnigRegEx oniguruma;
    TOnigmoRegEx onigmo;
    struct Case {
        TCustomOnigRegEx* Engine;
        size_t Marked; // index of the label with the mark, 0 for none
    };
    // Index 0 can stand for no engine because the loop below visits only 4 and 6, so neither is
    // then expected to be marked.
    for (const Case& c : {Case{nullptr, 0}, Case{&oniguruma, 4}, Case{&onigmo, 6}}) {
        RegExEngine = c.Engine;
        const auto form = Make();
        std::vector<String> expected{Program()};
        for (size_t i : {4u, 6u}) {
            const String caption = form->Labels[i]->Caption();
            // The length is tested first, since size() - 2 would wrap round for a shorter caption.
            const bool marked = caption.size() >= 2 && caption.substr(caption.size() - 2) == u" *";
            EXPECT_EQ(marked, i == c.Marked) << i;
            if (marked) {
                // "Name 1.2.3: ..." gives "Name: 1.2.3".
                String head = caption.substr(0, caption.find(u':'));
                if (const size_t blank = head.find(u' '); blank != String::npos)
                    head.replace(blank, 1, u": ");
                expected.push_back(head);
            }
        }
        expected.push_back(u"C/Migemo: 1.2");
        expected.push_back(u"Tidy: 5.6.0");
        expected.push_back(u"Hunspell: 1.7.1");
        expected.push_back(u"OS: " + GetOSVersionText());
        EXPECT_EQ(Lines(form->CopyText()), expected) << c.Marked;
    }
}

TEST_F(AboutFormTest, CopiesEachPluginsNameVersionAndFile)
{
    HWND asked = nullptr;
    // The inner function outlives this call, so it copies both text pointers and refers only to
    // asked, which lives until the test ends.
    const auto answer = [&asked](const char16_t* name, const char16_t* version) {
        return [&asked, name, version](HWND window, UINT message, WPARAM size, LPARAM buffer) -> LRESULT {
            asked = window;
            const char16_t* text = message == 0x902 ? name : message == 0x903 ? version : nullptr;
            if (!text)
                return 0;
            auto* out = reinterpret_cast<char16_t*>(buffer);
            size_t n = 0;
            // Leaves room for the terminator: with a size of 3, "2.5" is cut to "2." and 2 is
            // returned.
            for (; text[n] && n + 1 < size; ++n)
                out[n] = text[n];
            out[n] = 0;
            return static_cast<LRESULT>(n);
        };
    };
    // The box receives a span, which owns nothing, so the array is declared before the box and
    // outlives it.
    const TAboutPlugin plugins[] = {
        {u"C:\\Vesk\\Plugins\\Fake.dll", answer(u"Fake plug-in", u"2.5")},
        {u"C:\\Vesk\\Plugins\\Silent.dll", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }},
    };
    const auto form = Make(plugins);
    const std::vector<String> lines = Lines(form->CopyText());
    // The program, three bundled libraries, two plug-ins and the system make seven; no engine is
    // set, so none adds a line.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], Program());
    EXPECT_EQ(lines[4], u"Fake plug-in: 2.5 (Fake.dll)");
    EXPECT_EQ(lines[5], u":  (Silent.dll)") << "a plug-in that does not answer leaves both empty";
    EXPECT_EQ(lines[6], u"OS: " + GetOSVersionText());
    EXPECT_EQ(asked, form->Handle()) << "asked with the box as window";
}

} // namespace
