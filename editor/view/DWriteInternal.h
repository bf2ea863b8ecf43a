// What the DirectWrite context's sources share: the analysis object of shaped measuring, the font-file
// loader of one-file and private collections, and colour conversion.
#pragma once

#include "editor/view/DWriteContext.h"
#include "framework/ComObject.h"

#include <d2d1.h>
#include <dwrite_2.h>


// The source and sink of script and vertical-orientation analysis for one measured run; its text is
// valid only during the measurement.
class TTextAnalysis final : public TComObject<IDWriteTextAnalysisSource1, IDWriteTextAnalysisSink1> {
public:
    void Analyze(IDWriteTextAnalyzer* analyzer, const wchar_t* text, UINT32 length, bool vertical);
    const DWRITE_SCRIPT_ANALYSIS& Script() const noexcept { return FScript; }
    bool Sideways() const noexcept { return FSideways; }

    // The analysis interfaces that the listed ones derive from are answered too.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    // Source.
    HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 position, const WCHAR** text, UINT32* length) override;
    HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 position, const WCHAR** text, UINT32* length) override;
    DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override;
    HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 position, UINT32* length, const WCHAR** locale) override;
    HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 position, UINT32* length,
                                                    IDWriteNumberSubstitution** substitution) override;
    HRESULT STDMETHODCALLTYPE GetVerticalGlyphOrientation(UINT32 position, UINT32* length,
                                                          DWRITE_VERTICAL_GLYPH_ORIENTATION* orientation,
                                                          UINT8* bidiLevel) override;
    // Sink.
    HRESULT STDMETHODCALLTYPE SetScriptAnalysis(UINT32 position, UINT32 length,
                                                const DWRITE_SCRIPT_ANALYSIS* analysis) override;
    HRESULT STDMETHODCALLTYPE SetLineBreakpoints(UINT32 position, UINT32 length,
                                                 const DWRITE_LINE_BREAKPOINT* breakpoints) override;
    HRESULT STDMETHODCALLTYPE SetBidiLevel(UINT32 position, UINT32 length, UINT8 explicitLevel,
                                           UINT8 resolvedLevel) override;
    HRESULT STDMETHODCALLTYPE SetNumberSubstitution(UINT32 position, UINT32 length,
                                                    IDWriteNumberSubstitution* substitution) override;
    HRESULT STDMETHODCALLTYPE SetGlyphOrientation(UINT32 position, UINT32 length, DWRITE_GLYPH_ORIENTATION_ANGLE angle,
                                                  UINT8 adjustedBidiLevel, WINBOOL isSideways,
                                                  WINBOOL isRightToLeft) override;

private:
    const wchar_t* FText = nullptr;
    UINT32 FLength = 0;
    DWRITE_SCRIPT_ANALYSIS FScript{};
    bool FSideways = false;
};

// Builds a font collection from files it already holds, whatever key it is given.
class TFontCollectionLoader final : public TComObject<IDWriteFontCollectionLoader> {
public:
    explicit TFontCollectionLoader(std::vector<TComRef<IDWriteFontFile>> files) : FFiles(std::move(files)) {}
    HRESULT STDMETHODCALLTYPE CreateEnumeratorFromKey(IDWriteFactory* factory, const void* key, UINT32 keySize,
                                                      IDWriteFontFileEnumerator** enumerator) override;

private:
    std::vector<TComRef<IDWriteFontFile>> FFiles;
};

// A collection of the given files (register, create with a 4-byte key, unregister).
HRESULT MakeFontCollection(std::vector<TComRef<IDWriteFontFile>> files, TComRef<IDWriteFontCollection>& collection);

// TColor to a Direct2D colour: system colours resolved; alpha 1, or 0 for clNone.
D2D1_COLOR_F ColorToColorF(int32_t color) noexcept;
D2D1_COLOR_F ColorToColorFAlpha(int32_t color, float alpha) noexcept;
