// A text store with a fixed-width measurer, a mode and a parser, and a one-letter rendering of the
// token classes of a display line.
#pragma once

#include "engine/language/NotePadMode.h"
#include "engine/language/NotePadParser.h"
#include "engine/language/WordDictionary.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/TextMeasurer.h"
#include "engine/text/WorkArrays.h"
#include "engine/text/tests/FixedWidthMeasurer.h"

#include <gtest/gtest.h>

#include <string>

// One letter per token class, so that a line's classes read as a string.
inline char ClassLetter(uint16_t cls)
{
    switch (cls) {
    case tcText: return 'x';
    case tcSBAlphabet: return 'a';
    case tcSBNumber: return 'n';
    case tcSBSymbol: return 's';
    case tcDBHiragana: return 'h';
    case tcDBKatakana: return 'k';
    case tcDBKanji: return 'j';
    case tcSBSpace: return ' ';
    case tcTab: return 't';
    case tcForeign: return 'f';
    case tcControl: return '^';
    case tcLinkBody: return 'U';
    case tcLinkHTTP: return 'H';
    case tcLinkMailTo: return 'M';
    case tcFileReference: return 'F';
    case tcString1: return 'S';
    case tcString2: return 'Q';
    case tcLineComment: return 'L';
    case tcComment1: return 'C';
    case tcCommentBegin1: return '/';
    case tcComment2: return 'D';
    case tcCommentBegin2: return '\\';
    case tcScriptBegin: return 'P';
    case tcScriptEnd: return 'p';
    case tcScriptText: return 'X';
    case tcTagBegin: return '<';
    case tcTagEnd: return '>';
    case tcTagText: return 'g';
    case tcStyleTagBegin: return '{';
    case tcStyleTagEnd: return '}';
    case tcScriptTagBegin: return '(';
    case tcScriptTagEnd: return ')';
    case tcCSSText: return 'c';
    case tcJavaScriptText: return 'v';
    case tcVBScriptText: return 'b';
    case tcColor6: return '6';
    case tcColor3: return '3';
    default:
        if (cls >= tcKeyword1 && cls <= tcKeyword8)
            return static_cast<char>('1' + (cls - tcKeyword1));
        return '?';
    }
}

// The rows a parse thread takes (ParseRowsPerThread) for a scope: 1 << 30 keeps a parse on one thread.
struct RowsPerThread {
    int32_t Saved = ParseRowsPerThread;
    explicit RowsPerThread(int32_t rows) { ParseRowsPerThread = rows; }
    ~RowsPerThread() { ParseRowsPerThread = Saved; }
};

struct ParserFixture : testing::Test {
    EightPixelMeasurer Measurer;
    TNotePadStrings Store{&Measurer};
    TNotePadMode Mode;
    TWordDictionary Markers;

    // A plain mode with C-like comments and strings.
    static TConfig CLike(bool quoteContinue = false)
    {
        TConfig c;
        c.CommentBegin1 = u"/*";
        c.CommentEnd1 = u"*/";
        c.LineComment1 = u"//";
        c.QuoteSingle = true;
        c.QuoteDouble = true;
        c.QuoteContinue = quoteContinue;
        c.EscapeCharacter = String(1, u'\\');
        return c;
    }

    // wrapColumn 0: no soft wraps; else rows of exactly that many characters (at least 10).
    void Load(const String& text, int32_t wrapColumn = 0)
    {
        Store.FLineBreak = false;
        Store.SetWrapColumn(wrapColumn > 0 ? wrapColumn : 8000);
        Store.SetText(text);
        Parse();
    }
    void Load(const char* utf8, int32_t wrapColumn = 0) { Load(U(utf8), wrapColumn); }

    // Brings every line's states up to date, as the view does after a load or a mode change.
    void Parse()
    {
        auto parser = Mode.CreateParser(Store, Markers);
        parser->UpdateStates(0, Store.GetCount() - 1);
    }

    // The classes of one display line after ParseLine and, when asked, the keyword and marker passes.
    std::string Classes(int32_t line, bool keywords = false)
    {
        auto parser = Mode.CreateParser(Store, Markers);
        parser->ParseLine(line);
        if (keywords) {
            parser->MatchKeywords(line);
            parser->MatchMarkers(line);
        }
        std::string s;
        for (int32_t i = 0; i < Store.GetItem(line)->Length; ++i)
            s += ClassLetter(TokenBuffer[i]);
        return s;
    }

    // Marker groups (1..8, '.' for none) of one display line, after all three passes.
    std::string MarkerGroups(int32_t line)
    {
        Classes(line, true);
        std::string s;
        for (int32_t i = 0; i < Store.GetItem(line)->Length; ++i)
            s += MarkBuffer[i] & 0xF000 ? static_cast<char>('0' + (MarkBuffer[i] >> 12)) : '.';
        return s;
    }

    uint16_t EndClass(int32_t line) const { return static_cast<uint16_t>(Store.GetItem(line)->Flags); }
    uint16_t Block(int32_t line) const { return static_cast<uint16_t>(Store.GetItem(line)->ParserState); }
    uint16_t LastClass(int32_t line) const { return static_cast<uint16_t>(Store.GetItem(line)->ParserState2); }

    // An edit as the editor makes it: replace [start, end) and re-wrap.
    void Replace(int32_t start, int32_t end, const String& text)
    {
        Store.BeginUpdate();
        Store.SetAnchorOffset(start);
        Store.SetCaretOffset(end);
        Store.ReplaceSelection(text, false);
        Store.WrapDirty();
        Store.EndUpdate();
    }
};
