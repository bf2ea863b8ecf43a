// Test support for the editor control: a host form that plays the document form, the test font
// registered from the folder "Fonts" beside the test program, and a view inside a shown window.
#pragma once

#include "editor/view/FontUtils.h"
#include "editor/view/NotePadView.h"
#include "editor/view/tests/TestHostForm.h"
#include "framework/Application.h"
#include "framework/Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The face of ipag.ttf, which the build copies into the folder "Fonts" beside the test program:
// fixed pitch, half-width characters exactly half as wide as full-width ones.
inline const String TestFace = u"IPAGothic";

// TControl is the view (TNotePadView) for the view's tests, the control (TNotePad) for the input's.
template <class TControl> class TNotePadFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { Fonts = std::make_unique<TPrivateFonts>(ProgramFontsFolder()); }
    static void TearDownTestSuite() { Fonts.reset(); }

    void SetUp() override
    {
        ASSERT_FALSE(Fonts->Paths().empty()) << "the test font is missing from the Fonts folder";
        Host = std::make_unique<THostForm>(nullptr);
        Host->SetPixelsPerInch(96);
        Host->SetBounds(0, 0, 640, 480);
        View = Host->Make<TControl>();
        View->SetParent(Host.get());
        View->SetBounds(0, 0, 400, 300);
        Host->Show();
        TestFont.SetName(TestFace);
        TestFont.SetHeight(-16); // a column of 8 pixels, a full-width character of 16
    }

    // Default options with the test font, changed by the caller, applied and laid out.
    template <class F> void Apply(F&& change)
    {
        TNotePadOptions options;
        options.Font = &TestFont;
        change(options);
        View->SetOptions(options);
        Layout();
    }
    void Apply() { Apply([](TNotePadOptions&) {}); }
    // What a paint message does before it paints: re-wrap until the width is stable.
    void Layout()
    {
        while (View->UpdateWordWrap()) {
        }
        View->UpdateScrollBars();
    }
    // Serves paint messages until the view has nothing left to paint (a first paint may only size the
    // back buffer or re-wrap, and ask for another).
    static void PaintNow(TNotePadView& view)
    {
        for (int i = 0; i < 10 && ::GetUpdateRect(view.Handle(), nullptr, FALSE); ++i)
            ::UpdateWindow(view.Handle());
        ::GdiFlush();
    }
    void PaintNow() { PaintNow(*View); }
    // A pixel of the view's back buffer as $00BBGGRR.
    static TColor BackPixel(const TNotePadView& view, int x, int y)
    {
        const TBitmap& buffer = view.BackBuffer();
        if (x < 0 || y < 0 || x >= buffer.Width() || y >= buffer.Height())
            return clNone;
        auto* p = static_cast<const uint8_t*>(buffer.ScanLine(y)) + 3 * x;
        return p[2] | (p[1] << 8) | (p[0] << 16);
    }
    TColor BackPixel(int x, int y) const { return BackPixel(*View, x, y); }
    // The back buffer's pixels below the header, row by row: what a paint of the whole view leaves there
    // is what the window shows.
    static std::vector<TColor> BackPixelsBelowHeader(const TNotePadView& view)
    {
        std::vector<TColor> pixels;
        for (int y = view.HeaderHeight(); y < view.ClientHeight(); ++y)
            for (int x = 0; x < view.ClientWidth(); ++x)
                pixels.push_back(BackPixel(view, x, y));
        return pixels;
    }
    // Rows of different lengths, so that rows moved to the wrong place show.
    static String StaggeredLines(int count)
    {
        String text;
        for (int i = 0; i < count; ++i)
            text += String(static_cast<size_t>(1 + (i * 5) % 23), u'x') + u"\n";
        return text;
    }
    SCROLLINFO Bar(int bar)
    {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        ::GetScrollInfo(View->Handle(), bar, &si);
        return si;
    }

    static inline std::unique_ptr<TPrivateFonts> Fonts;
    TFont TestFont;
    std::unique_ptr<THostForm> Host;
    TControl* View = nullptr;
};

using NotePadFixture = TNotePadFixture<TNotePadView>;
