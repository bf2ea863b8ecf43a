// Shared pieces of the printing tests under Wine: a hidden host form with a source editor, the test
// printer chosen (or none), and the text records of a metafile.
#pragma once

#include "app/printing/NotePadPrinter.h"
#include "app/printing/PrinterInfo.h"
#include "framework/Application.h"
#include "base/Numbers.h"
#include "framework/Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline const String TestPrinterName = u"Vesk Test Printer";

// Makes the test printer current (the set-up program registered it); false when it is missing.
inline bool UseTestPrinter()
{
    TPrinter& printer = TPrinter::Current();
    printer.Refresh();
    for (size_t i = 0; i < printer.Printers().size(); ++i)
        if (printer.Printers()[i] == TestPrinterName) {
            printer.SetPrinterIndex(static_cast<int>(i));
            return true;
        }
    return false;
}

// One text output of a metafile: where, what, the advance array (empty when none) and the font's
// escapement at the time.
struct TTextRecord {
    POINT At{};
    std::u16string Text;
    std::vector<int> Dx;
    int Escapement = 0;
};

inline std::vector<TTextRecord> TextRecords(HENHMETAFILE emf)
{
    struct State {
        std::vector<TTextRecord> Records;
        std::vector<int> Escapements = std::vector<int>(64, 0);
        int Current = 0;
    } state;
    const auto proc = [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) -> int {
        auto& s = *reinterpret_cast<State*>(param);
        if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
            const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
            if (font->ihFont < s.Escapements.size())
                s.Escapements[font->ihFont] = font->elfw.elfLogFont.lfEscapement;
        } else if (record->iType == EMR_SELECTOBJECT) {
            const DWORD object = reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject;
            if (!(object & 0x80000000) && object < s.Escapements.size())
                s.Current = s.Escapements[object];
        } else if (record->iType == EMR_EXTTEXTOUTW) {
            const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
            TTextRecord r;
            r.At = {text->emrtext.ptlReference.x, text->emrtext.ptlReference.y};
            const auto* base = reinterpret_cast<const BYTE*>(record);
            r.Text.assign(reinterpret_cast<const char16_t*>(base + text->emrtext.offString), text->emrtext.nChars);
            if (text->emrtext.offDx)
                r.Dx.assign(reinterpret_cast<const INT*>(base + text->emrtext.offDx),
                            reinterpret_cast<const INT*>(base + text->emrtext.offDx) + text->emrtext.nChars);
            r.Escapement = s.Current;
            s.Records.push_back(std::move(r));
        }
        return 1;
    };
    ::EnumEnhMetaFile(nullptr, emf, proc, &state, nullptr);
    return state.Records;
}

inline int GdiObjects()
{
    return static_cast<int>(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS));
}

// A hidden form that owns the source editor and stands for the print dialog as the printer's owner.
class PrintFixture : public testing::Test {
protected:
    void SetUp() override
    {
        Host = std::make_unique<TForm>(nullptr);
        Host->SetBounds(0, 0, 400, 300);
        Source = Host->Make<TNotePad>();
        Source->SetParent(Host.get());
        Source->SetBounds(0, 0, 400, 300);
        Printer = Host->Make<TNotePadPrinter>();
    }
    void TearDown() override
    {
        TNotePadPrinter::OnProgressShown = nullptr;
        Host.reset();
    }
    void Load(const String& text)
    {
        Source->SetText(text);
        Printer->SetNotePad(*Source);
    }

    std::unique_ptr<TForm> Host;
    TNotePad* Source = nullptr;
    TNotePadPrinter* Printer = nullptr;
};
