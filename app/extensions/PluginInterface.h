// The binary interface between the program and its plug-in DLLs: the exports' signatures, the
// messages the program passes to PluginProc (PP_), the event bits of OnEvents (HE_), the messages a
// plug-in sends to an editor window (HM_, with the HMP_ sub-codes and HMF_ flags) and the records they
// carry. Every size and offset here is fixed for both sides of the 64-bit interface; the static_asserts
// below hold them. Plug-ins built by this project include this header too, so it needs nothing but the
// language's own headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace PluginApi {

#if defined(_WIN32)
using WideChar = wchar_t;
#else
using WideChar = char16_t; // the same 2-byte unit, so the native tree checks the same layouts
#endif
using Handle = void*;     // HWND and HMODULE: 8 bytes
using Bool32 = int32_t;   // the platform's BOOL
using Param = intptr_t;   // WPARAM, LPARAM and LRESULT are all 8 bytes wide
using UParam = uintptr_t;

// Two 4-byte integers, so its alignment is 4 and not 8. That is why it can follow a lone cbSize
// directly in TSelRangeInfo, at offset 4, with no padding between them.
struct Point {
    int32_t x;
    int32_t y;
};

// Exports, looked up by exactly these names.
inline constexpr const char* ExportNames[8] = {"OnCommand", "QueryStatus",   "GetMenuTextID", "GetStatusMessageID",
                                               "GetIconID", "GetIconDarkID", "OnEvents",      "PluginProc"};
using TOnCommand = void (*)(Handle window);
using TQueryStatus = Bool32 (*)(Handle window, Bool32* checked);
using TGetId = uint32_t (*)();
using TOnEvents = void (*)(Handle window, uint32_t event, Param param);
using TPluginProc = Param (*)(Handle window, uint32_t message, UParam wParam, Param lParam);

// Messages the program passes to PluginProc.
inline constexpr uint32_t PP_HASPROPERTIES = 0x900;
// The plug-in list dialog sends this with wParam and lParam both 0 and doesn't look at the result.
// The plug-in may run a modal dialog of its own before it returns.
inline constexpr uint32_t PP_SHOWPROPERTIES = 0x901;
// wParam is the buffer's size in characters, not bytes, and lParam is the address of the
// wide-character buffer. PluginText passes 256 and a zeroed buffer, so a plug-in that writes
// nothing yields empty text.
inline constexpr uint32_t PP_GETNAME = 0x902;
// Takes the same arguments as PP_GETNAME. The version comes back as text in the buffer, which the
// dialog joins to the name with a space.
inline constexpr uint32_t PP_GETVERSION = 0x903;
inline constexpr uint32_t PP_PRETRANSLATEMESSAGE = 0x904;

// Event bits of OnEvents, one per call.
inline constexpr uint32_t HE_CREATE = 0x1;
inline constexpr uint32_t HE_CLOSE = 0x2;
inline constexpr uint32_t HE_CREATEFRAME = 0x4;
inline constexpr uint32_t HE_CLOSEFRAME = 0x8;
inline constexpr uint32_t HE_SETFOCUS = 0x10;
inline constexpr uint32_t HE_KILLFOCUS = 0x20;
inline constexpr uint32_t HE_FILEOPENED = 0x40;
inline constexpr uint32_t HE_FILESAVED = 0x80;
inline constexpr uint32_t HE_MODIFIED = 0x100;
inline constexpr uint32_t HE_CARETMOVED = 0x200;
inline constexpr uint32_t HE_SCROLL = 0x400;
inline constexpr uint32_t HE_SELCHANGED = 0x800;
inline constexpr uint32_t HE_CHANGED = 0x1000;
inline constexpr uint32_t HE_CHAR = 0x2000;
inline constexpr uint32_t HE_MODECHANGED = 0x4000;
inline constexpr uint32_t HE_DOCSELCHANGED = 0x8000;
inline constexpr uint32_t HE_DOCCLOSE = 0x10000;
inline constexpr uint32_t HE_TABMOVED = 0x20000;
inline constexpr uint32_t HE_CUSTOMBARCLOSING = 0x40000;
inline constexpr uint32_t HE_CUSTOMBARCLOSED = 0x80000;
inline constexpr uint32_t HE_TOOLBARCLOSED = 0x100000;
inline constexpr uint32_t HE_TOOLBARSHOW = 0x200000;
inline constexpr uint32_t HE_IDLE = 0x400000;
inline constexpr uint32_t HE_FILESAVING = 0x800000;
inline constexpr uint32_t HE_DPICHANGED = 0x1000000;
inline constexpr uint32_t HE_ICONSIZECHANGED = 0x2000000;
inline constexpr uint32_t HE_DARKMODECHANGED = 0x4000000;
inline constexpr uint32_t HE_CUSTOMBARDROPTEXT = 0x8000000;
inline constexpr uint32_t HE_TOOLBARDROPTEXT = 0x10000000;
// The events use bits 0 to 28 without a gap: HE_TOOLBARDROPTEXT is 0x10000000, or 1 << 28, which
// makes 29. A new event takes the next bit, 0x20000000, and this count has to grow with it. The
// 32-bit event argument leaves room for three more.
inline constexpr int HE_COUNT = 29;

// Command identifiers of the dynamic items: base plus the item's index.
inline constexpr int32_t CMDID_MODES = 5120;
// The bases lie 1024 apart, so an index from 0 to 1023 stays inside its own kind's range. A macro
// with index 1024 would get 6144 + 1024 = 7168, the identifier of the first plug-in.
inline constexpr int32_t CMDID_MACROS = 6144;
// The plug-in with index 3 has the command 7168 + 3 = 7171. The identifier follows the position in
// the list, so it belongs to another plug-in once the list is re-ordered.
inline constexpr int32_t CMDID_PLUGINS = 7168;
inline constexpr int32_t CMDID_TOOLS = 8192;

// Messages a plug-in sends to an editor window.
inline constexpr uint32_t HM_NEWFILE = 0x800;
inline constexpr uint32_t HM_GETCMDID = 0x801;
inline constexpr uint32_t HM_QUERYSTATUS = 0x802;
inline constexpr uint32_t HM_GETSELTEXT = 0x803;
inline constexpr uint32_t HM_GETLINES = 0x804;
inline constexpr uint32_t HM_GETLINE = 0x805;
inline constexpr uint32_t HM_GETCARETPOS = 0x806;
inline constexpr uint32_t HM_GETSCROLLPOS = 0x807;
inline constexpr uint32_t HM_LINEFROMCHAR = 0x808;
inline constexpr uint32_t HM_LINEINDEX = 0x809;
inline constexpr uint32_t HM_OPENFILE = 0x80A;
inline constexpr uint32_t HM_CHARFROMPOINT = 0x80B;
inline constexpr uint32_t HM_LOGICALTOVIEW = 0x80C;
inline constexpr uint32_t HM_SAVEFILE = 0x80D;
inline constexpr uint32_t HM_POSFROMCHAR = 0x80E;
inline constexpr uint32_t HM_SETCARETPOS = 0x80F;
inline constexpr uint32_t HM_SETSCROLLPOS = 0x810;
inline constexpr uint32_t HM_VIEWTOLOGICAL = 0x811;
inline constexpr uint32_t HM_EXECCOMMAND = 0x812;
inline constexpr uint32_t HM_GETMODIFIED = 0x813;
inline constexpr uint32_t HM_SETMODIFIED = 0x814;
inline constexpr uint32_t HM_GETANCHORPOS = 0x815;
inline constexpr uint32_t HM_GETACTIVEPOS = 0x816;
inline constexpr uint32_t HM_SETSELLENGTH = 0x817;
// The record behind this message carries no length: the buffer is taken to hold FixedBufferChars
// characters, which is 260 * 2 = 520 bytes. A shorter one could be overrun.
inline constexpr uint32_t HM_GETMODE = 0x818;
inline constexpr uint32_t HM_SETMODE = 0x819;
inline constexpr uint32_t HM_EMPTYUNDOBUFFER = 0x81A;
inline constexpr uint32_t HM_SETSELTEXT = 0x81B;
inline constexpr uint32_t HM_SETSEL = 0x81C;
inline constexpr uint32_t HM_FIND = 0x81D;
inline constexpr uint32_t HM_REPLACE = 0x81E;
inline constexpr uint32_t HM_SETSTATUS = 0x81F;
inline constexpr uint32_t HM_CONVERT = 0x820;
inline constexpr uint32_t HM_GETMAXLINEWIDTH = 0x821;
inline constexpr uint32_t HM_GETVERSION = 0x822;
inline constexpr uint32_t HM_SETREDRAW = 0x823;
inline constexpr uint32_t HM_GETSELTYPE = 0x824;
inline constexpr uint32_t HM_GETCHARWIDTH = 0x825;
inline constexpr uint32_t HM_PROPERTY = 0x826;
inline constexpr uint32_t HM_GETSTATUS = 0x827;
inline constexpr uint32_t HM_OPENCUSTOMBAR = 0x828;
inline constexpr uint32_t HM_CLOSECUSTOMBAR = 0x829;
inline constexpr uint32_t HM_REGEXREPLACE = 0x82A;
inline constexpr uint32_t HM_REGEXMATCH = 0x82B;
inline constexpr uint32_t HM_GETMODES = 0x82C;
inline constexpr uint32_t HM_ADDBAND = 0x82D;
inline constexpr uint32_t HM_REMOVEBAND = 0x82E;
inline constexpr uint32_t HM_SHOWBAND = 0x82F;
inline constexpr uint32_t HM_OUTPUT = 0x830;
inline constexpr uint32_t HM_GETOUTPUT = 0x831;
inline constexpr uint32_t HM_PROCESSMESSAGES = 0x832;
inline constexpr uint32_t HM_GETTEXT = 0x833;
inline constexpr uint32_t HM_ADDUNDO = 0x834;
inline constexpr uint32_t HM_BEGINUNDOGROUP = 0x835;
inline constexpr uint32_t HM_ENDUNDOGROUP = 0x836;
inline constexpr uint32_t HM_RUNMACRO = 0x837;
inline constexpr uint32_t HM_GETSELRANGE = 0x838;
inline constexpr uint32_t HM_SETSELRANGE = 0x839;
inline constexpr uint32_t HM_GETDROPTEXT = 0x83A;
inline constexpr uint32_t HM_GETPAGESIZE = 0x83B;
inline constexpr uint32_t HM_CLIENTTOVIEW = 0x83C;
inline constexpr uint32_t HM_VIEWTOCLIENT = 0x83D;
inline constexpr uint32_t HM_GETSYNTAXINFO = 0x83E;
// HM_FIRST and HM_LAST bound the messages for a range test. The values run from 0x800 to 0x83E
// without a gap, 63 in all, and end below PP_HASPROPERTIES at 0x900, so the two families can't be
// confused.
inline constexpr uint32_t HM_FIRST = HM_NEWFILE;
// Has to be moved to the newest message whenever one is added at the end, or a test against the
// range would leave that message out.
inline constexpr uint32_t HM_LAST = HM_GETSYNTAXINFO;

// HM_FIND and HM_REPLACE flags.
inline constexpr uint32_t HMF_NEXT = 0x1;
// The flags are single bits to be joined with OR: HMF_MATCHCASE and HMF_WHOLEWORD together give
// 0x8 | 0x40 = 0x48. The values 0x4, 0x10, 0x200, 0x400 and 0x800 have no name here, so the bits
// are not contiguous.
inline constexpr uint32_t HMF_REPLACEALL = 0x2;
inline constexpr uint32_t HMF_MATCHCASE = 0x8;
inline constexpr uint32_t HMF_REGEX = 0x20;
inline constexpr uint32_t HMF_WHOLEWORD = 0x40;
inline constexpr uint32_t HMF_AROUND = 0x80;
inline constexpr uint32_t HMF_SELONLY = 0x100;
inline constexpr uint32_t HMF_MIGEMO = 0x1000;
inline constexpr uint32_t HMF_FUZZY = 0x2000;
inline constexpr uint32_t HMF_FINDALL = 0x4000;
inline constexpr uint32_t HMF_NOTBOL = 0x8000;
inline constexpr uint32_t HMF_NOTEOL = 0x10000;
inline constexpr uint32_t HMF_RESTOREOPTIONS = 0x20000;

// HM_PROPERTY sub-codes (low word of wParam).
inline constexpr uint32_t HMP_GETFILENAME = 256;
// Needs a buffer of FixedBufferChars characters, as HM_GETMODE does, because the size is agreed in
// advance and not passed along.
inline constexpr uint32_t HMP_GETVERSIONSTRING = 257;
inline constexpr uint32_t HMP_GETTABSENABLED = 258;
inline constexpr uint32_t HMP_SETTABSENABLED = 259;
inline constexpr uint32_t HMP_GETTABCOUNT = 260;
inline constexpr uint32_t HMP_GETEDITORID = 261;
inline constexpr uint32_t HMP_GETTABINDEX = 262;
inline constexpr uint32_t HMP_GETACTIVETAB = 263;
inline constexpr uint32_t HMP_SETACTIVETAB = 264;
inline constexpr uint32_t HMP_GETACTIVEEDITORID = 265;
inline constexpr uint32_t HMP_SETACTIVEEDITOR = 266;
inline constexpr uint32_t HMP_CLOSE = 267;
inline constexpr uint32_t HMP_SAVE = 268;
inline constexpr uint32_t HMP_GETFONTNAME = 269;
inline constexpr uint32_t HMP_GETFONTCHARSET = 270;
inline constexpr uint32_t HMP_GETFONTSIZE = 271;
// HMP_NOCOLOR has bits set above the low 24, so no plain 24-bit RGB value can equal it. Compare
// the result with it before using the result as a colour.
inline constexpr uint32_t HMP_GETCOLOR = 272;
inline constexpr uint32_t HMP_GETBKCOLOR = 273;
inline constexpr uint32_t HMP_GETINVERTCOLOR = 274;
inline constexpr uint32_t HMP_GETDWRITEENABLED = 275;
inline constexpr uint32_t HMP_GETDWRITEPARAM = 276;
inline constexpr uint32_t HMP_GETCOLORFONTENABLED = 277;
inline constexpr uint32_t HMP_GETGDICOMPATIBLE = 278;
inline constexpr uint32_t HMP_GETVERTICAL = 279;
inline constexpr uint32_t HMP_GETENCODING = 280;
inline constexpr uint32_t HMP_SETENCODING = 281;
inline constexpr uint32_t HMP_GETLINEENDING = 282;
inline constexpr uint32_t HMP_SETLINEENDING = 283;
inline constexpr uint32_t HMP_GETINDENTSTYLE = 284;
inline constexpr uint32_t HMP_SETINDENTSTYLE = 285;
inline constexpr uint32_t HMP_GETINDENTSIZE = 286;
inline constexpr uint32_t HMP_SETINDENTSIZE = 287;
inline constexpr uint32_t HMP_GETTRIMTRAILINGWHITESPACE = 288;
inline constexpr uint32_t HMP_SETTRIMTRAILINGWHITESPACE = 289;
inline constexpr uint32_t HMP_GETINSERTFINALNEWLINE = 290;
inline constexpr uint32_t HMP_SETINSERTFINALNEWLINE = 291;
inline constexpr uint32_t HMP_GETDWRITEAUTODETECT = 292;
inline constexpr uint32_t HMP_GETMAXLINELENGTH = 293;
inline constexpr uint32_t HMP_SETMAXLINELENGTH = 294;
inline constexpr uint32_t HMP_GETDARKMODE = 295;
inline constexpr uint32_t HMP_GETLIGATURESENABLED = 296;
inline constexpr uint32_t HMP_GETHALFWIDTHENABLED = 297;
inline constexpr uint32_t HMP_GETREADONLY = 298;
inline constexpr uint32_t HMP_GETFONTHEIGHT = 299;
inline constexpr uint32_t HMP_GETUSEMICA = 300;
inline constexpr uint32_t HMP_NEXTBOOKMARK = 301;
inline constexpr uint32_t HMP_PREVBOOKMARK = 302;
inline constexpr uint32_t HMP_GETBOOKMARKCOUNT = 303;
inline constexpr uint32_t HMP_SETBOOKMARK = 304;
inline constexpr uint32_t HMP_DELETEBOOKMARK = 305;
// The sub-codes run from 256 to 306 without a gap. They share wParam with whatever the high word
// holds, so a receiver has to mask the low word out before comparing, and a sub-code can't go
// above 0xFFFF.
inline constexpr uint32_t HMP_CLEARBOOKMARKS = 306;

// The colour value that means none (HMP_GETCOLOR and HMP_GETBKCOLOR).
inline constexpr int32_t HMP_NOCOLOR = 0x1FFFFFFF;
// The fixed buffers of HM_GETMODE, HMP_GETFILENAME, HMP_GETVERSIONSTRING and HMP_GETFONTNAME.
inline constexpr int FixedBufferChars = 260;

// HM_GETLINE.
struct TGetLineInfo {
    // This record has no cbSize in front, unlike several of the others, so neither side can tell a
    // longer form of it from this one.
    int32_t cch;
    uint32_t flags;
    int32_t yLine;
    // A single byte at offset 12. Three bytes of padding follow and bring the record to 16, a
    // multiple of its 4-byte alignment.
    uint8_t byCrLf;
};
// HM_OPENCUSTOMBAR.
struct TCustomBarInfo {
    // By the Windows convention, cbSize holds the size of the record in bytes, here 40. Four bytes
    // of padding follow it, since hwndBar needs an 8-byte boundary.
    uint32_t cbSize;
    Handle hwndBar;
    Handle hwndClient;
    const WideChar* pszTitle;
    // Ends at offset 36, and the last four bytes are padding. Another 4-byte field added here
    // would leave sizeof at 40, so cbSize could not tell the two forms apart.
    int32_t iPos;
};
// HE_CUSTOMBARCLOSING and HE_CUSTOMBARCLOSED.
struct TCustomBarCloseInfo {
    int32_t nBarID;
    int32_t iPos;
    int32_t nReason;
};
// HM_ADDBAND, HE_TOOLBARCLOSED and HE_TOOLBARSHOW.
struct TToolBarInfo {
    uint32_t cbSize;
    Handle hwndBar;
    Handle hwndClient;
    const WideChar* pszTitle;
    int32_t nBarID;
    int32_t nReason;
    // One byte wide, unlike the 4-byte Bool32 used by the exports. Three bytes of padding follow,
    // so nIndex starts at 44. Widening this field would keep the offsets but change which bytes
    // carry a meaning.
    uint8_t bVisible;
    int32_t nIndex;
    uint8_t bBreak;
    int32_t nWidth;
};
// HM_REGEXMATCH.
struct TRegexMatchInfo {
    uint32_t cbSize;
    int32_t nFlags;
    const WideChar* pszPattern;
    const WideChar* pszSubject;
    // This field and the two after it are addresses of pointers. The extra level lets the receiver
    // store a position in the sender's own variable, which has to stay valid for the whole call.
    const WideChar** ppszStart;
    const WideChar** ppszEnd;
    const WideChar** ppszNext;
};
// HM_REGEXREPLACE.
struct TRegexReplaceInfo {
    uint32_t cbSize;
    int32_t nFlags;
    const WideChar* pszPattern;
    const WideChar* pszSubject;
    const WideChar* pszReplace;
    // The only text here that isn't const, so the only one the receiver may write to. The memory
    // belongs to the sender, and cchOutput goes with it as its length in characters.
    WideChar* pszOutput;
    int32_t cchOutput;
};
// HM_RUNMACRO.
struct TRunMacroInfo {
    uint32_t cbSize;
    const WideChar* pszFileName;
    const WideChar* pszText;
    int32_t nFlags;
    int32_t nLang;
    Point ptError;
};
// HM_GETSELRANGE and HM_SETSELRANGE.
struct TSelRangeInfo {
    // The record holds nothing wider than 4 bytes, so there is no padding anywhere: 4 + 8 + 8 =
    // 20.
    uint32_t cbSize;
    Point ptAnchor;
    Point ptCaret;
};
// HM_GETSYNTAXINFO.
struct TSyntaxInfo {
    uint32_t flags;
    int32_t x;
    int32_t y;
    // Keeps its four bytes at offset 12 so that nClass stays at 16. Dropping it would shift
    // everything after it.
    int32_t reserved;
    int32_t nClass;
    // The texts lie inside the record and not behind pointers, so no memory has to be freed by
    // either side and the sender has to provide all 1060 bytes.
    WideChar szLanguage[FixedBufferChars];
    WideChar szMode[FixedBufferChars];
};

// A 32-bit build stops here, since its pointers are 4 bytes and the records below would be laid
// out differently.
static_assert(sizeof(Handle) == 8 && sizeof(Param) == 8, "the interface is the 64-bit one");
// The buffer sizes in bytes and the two arrays of TSyntaxInfo rest on a 2-byte character. A
// platform whose wchar_t has 4 bytes takes the char16_t branch above.
static_assert(sizeof(WideChar) == 2);
static_assert(sizeof(Point) == 8);

static_assert(sizeof(TGetLineInfo) == 16);
static_assert(offsetof(TGetLineInfo, cch) == 0 && offsetof(TGetLineInfo, flags) == 4);
static_assert(offsetof(TGetLineInfo, yLine) == 8 && offsetof(TGetLineInfo, byCrLf) == 12);

static_assert(sizeof(TCustomBarInfo) == 40);
static_assert(offsetof(TCustomBarInfo, cbSize) == 0 && offsetof(TCustomBarInfo, hwndBar) == 8);
static_assert(offsetof(TCustomBarInfo, hwndClient) == 16 && offsetof(TCustomBarInfo, pszTitle) == 24);
// The offset has to be checked as well as the size: the tail padding lets the last field move to
// 36 with sizeof still 40.
static_assert(offsetof(TCustomBarInfo, iPos) == 32);

static_assert(sizeof(TCustomBarCloseInfo) == 12);
static_assert(offsetof(TCustomBarCloseInfo, nBarID) == 0 && offsetof(TCustomBarCloseInfo, iPos) == 4);
static_assert(offsetof(TCustomBarCloseInfo, nReason) == 8);

static_assert(sizeof(TToolBarInfo) == 56);
static_assert(offsetof(TToolBarInfo, cbSize) == 0 && offsetof(TToolBarInfo, hwndBar) == 8);
static_assert(offsetof(TToolBarInfo, hwndClient) == 16 && offsetof(TToolBarInfo, pszTitle) == 24);
static_assert(offsetof(TToolBarInfo, nBarID) == 32 && offsetof(TToolBarInfo, nReason) == 36);
// The size alone would miss a change of order. With nIndex placed before bVisible, the two byte
// fields would share one 4-byte slot and the fields would end at 52, which rounds up to 56 again.
// These offsets catch it.
static_assert(offsetof(TToolBarInfo, bVisible) == 40 && offsetof(TToolBarInfo, nIndex) == 44);
static_assert(offsetof(TToolBarInfo, bBreak) == 48 && offsetof(TToolBarInfo, nWidth) == 52);

static_assert(sizeof(TRegexMatchInfo) == 48);
static_assert(offsetof(TRegexMatchInfo, cbSize) == 0 && offsetof(TRegexMatchInfo, nFlags) == 4);
static_assert(offsetof(TRegexMatchInfo, pszPattern) == 8 && offsetof(TRegexMatchInfo, pszSubject) == 16);
static_assert(offsetof(TRegexMatchInfo, ppszStart) == 24 && offsetof(TRegexMatchInfo, ppszEnd) == 32);
static_assert(offsetof(TRegexMatchInfo, ppszNext) == 40);

static_assert(sizeof(TRegexReplaceInfo) == 48);
static_assert(offsetof(TRegexReplaceInfo, cbSize) == 0 && offsetof(TRegexReplaceInfo, nFlags) == 4);
static_assert(offsetof(TRegexReplaceInfo, pszPattern) == 8 && offsetof(TRegexReplaceInfo, pszSubject) == 16);
static_assert(offsetof(TRegexReplaceInfo, pszReplace) == 24 && offsetof(TRegexReplaceInfo, pszOutput) == 32);
static_assert(offsetof(TRegexReplaceInfo, cchOutput) == 40);

static_assert(sizeof(TRunMacroInfo) == 40);
static_assert(offsetof(TRunMacroInfo, cbSize) == 0 && offsetof(TRunMacroInfo, pszFileName) == 8);
static_assert(offsetof(TRunMacroInfo, pszText) == 16 && offsetof(TRunMacroInfo, nFlags) == 24);
// ptError fills bytes 32 to 39, so this record has no padding at its end, and any field added
// after it makes cbSize larger.
static_assert(offsetof(TRunMacroInfo, nLang) == 28 && offsetof(TRunMacroInfo, ptError) == 32);

static_assert(sizeof(TSelRangeInfo) == 20);
static_assert(offsetof(TSelRangeInfo, cbSize) == 0 && offsetof(TSelRangeInfo, ptAnchor) == 4);
static_assert(offsetof(TSelRangeInfo, ptCaret) == 12);

static_assert(sizeof(TSyntaxInfo) == 1060);
static_assert(offsetof(TSyntaxInfo, flags) == 0 && offsetof(TSyntaxInfo, x) == 4 && offsetof(TSyntaxInfo, y) == 8);
static_assert(offsetof(TSyntaxInfo, reserved) == 12 && offsetof(TSyntaxInfo, nClass) == 16);
// Five 4-byte fields take 20 bytes, then each array takes 260 * 2 = 520: szMode starts at 20 + 520
// = 540 and the record ends at 540 + 520 = 1060. Changing FixedBufferChars breaks these checks.
static_assert(offsetof(TSyntaxInfo, szLanguage) == 20 && offsetof(TSyntaxInfo, szMode) == 540);

} // namespace PluginApi
