// Token classes: what the highlighter says each character is; the view maps them to display elements.
#pragma once

#include <cstdint>

using TTokenClass = uint16_t;

// Character-class runs and single characters of plain modes.
constexpr TTokenClass tcText = 0, tcSBAlphabet = 1, tcSBNumber = 2, tcSBSymbol = 3, tcSBKatakana = 4,
                      tcSBPunctuation = 5, tcDBAlphabet = 6, tcDBNumber = 7, tcDBSymbol = 8, tcDBHiragana = 9,
                      tcDBKatakana = 10, tcDBKanji = 11, tcSBSpace = 12, tcDBSpace = 13, tcTab = 14, tcForeign = 15,
                      tcHangul = 16, tcControl = 17;
// Links: the body, one class per scheme (in this order), file references.
constexpr TTokenClass tcLinkBody = 18, tcLinkFile = 19, tcLinkFTP = 20, tcLinkGopher = 21, tcLinkHTTPS = 22,
                      tcLinkHTTP = 23, tcLinkMailTo = 24, tcLinkNews = 25, tcLinkNNTP = 26, tcLinkProspero = 27,
                      tcLinkTelnet = 28, tcLinkTunnel = 29, tcLinkWAIS = 30, tcLinkPNM = 31, tcLinkRTSPU = 32,
                      tcLinkRTSP = 33, tcLinkMMSU = 34, tcLinkMMST = 35, tcLinkMMS = 36, tcFileReference = 37;
// Strings and comments; the *Escaped and *Split values exist only as line-end states.
constexpr TTokenClass tcString1 = 38, tcString1Escaped = 39, tcString2 = 40, tcString2Escaped = 41,
                      tcLineComment = 42, tcComment1 = 43, tcCommentBegin1 = 44, tcComment1Split = 45,
                      tcComment2 = 46, tcCommentBegin2 = 47, tcComment2Split = 48;
// Embedded scripts, tags, keywords, style and script elements.
constexpr TTokenClass tcScriptBegin = 49, tcScriptEnd = 50, tcScriptText = 51, tcTagBegin = 52, tcTagEnd = 53,
                      tcTagText = 54, tcKeyword1 = 55, tcKeyword8 = 62, tcStyleTagBegin = 63, tcStyleTagEnd = 64,
                      tcScriptTagBegin = 65, tcScriptTagEnd = 66, tcCSSText = 67, tcJavaScriptText = 68,
                      tcVBScriptText = 69;
// Input-method composition (written by the composition painter only), colour strings, the rest.
constexpr TTokenClass tcComposition0 = 70, tcComposition4 = 74, tcColor6 = 75, tcColor3 = 76, tcOther = 255;

// The marker bits of a highlight-flags entry; marker group G sets (G + 1) * 0x1000.
constexpr uint16_t MarkerMask = 0xF000;
