// The built-in action rows of an editor window and the lookups over them.
#include "app/window/ActionTable.h"

#include "app/window/WindowTexts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <string>

namespace {

using enum TActionCategory;

// The three modifier constants are single bits above the low byte, so they combine with a key code
// by OR without touching it. The largest key code used in the rows is 0xDD, which leaves the top
// bits free. For example Shift | Ctrl | 'L' is 0x2000 + 0x4000 + 0x4C = 0x604C. A new key code
// must stay clear of these bits, or the row would seem to carry a modifier it doesn't have.
constexpr uint16_t Shift = 0x2000;
// Besides plain shortcuts this bit also builds the chord prefixes: Ctrl | 'K' is 0x404B. A
// shortcut value alone doesn't identify a row, because Ctrl | 'D' belongs to
// SearchAddNextMatchAction with prefix 0 and to ToolsHTMLFormatAction with prefix Ctrl | 'K'. A
// check for clashing keys has to compare shortcut and prefix together.
constexpr uint16_t Ctrl = 0x4000;
// This is the top bit of a 16-bit value, so a shortcut has to be kept in an unsigned type. In a
// signed 16-bit variable Alt | 'X', which is 0x8058, would turn negative and compare wrongly.
constexpr uint16_t Alt = 0x8000;
// The flags are repeated here under short names so that the rows can write them unqualified and
// combine them with OR. The rows carrying this one stand for an on/off state or for one choice out
// of several, such as the three wrapping modes. The table holds no current state for them, apart
// from the single row that starts with Checked.
constexpr uint8_t AutoCheck = ActionFlag::AutoCheck;
// Set on ViewFont1Action alone, the font slot with tag 0, so the first of the sixteen slots begins
// as the selected one. The table is constant, so a later change of the selection has to be kept
// outside it.
constexpr uint8_t Checked = ActionFlag::Checked;
// Set on the two placeholder rows EditDictsSubAction and EditSuggestAction, whose bracketed
// captions say that there is no dictionary or no suggestion. They exist to show a text and have no
// command identifier, so there is nothing to run.
constexpr uint8_t Disabled = ActionFlag::Disabled;
// Each row with this flag also has a non-zero command identifier. Keep that pairing when adding a
// row, since 0 means that there is no identifier and FindActionDefByCommandId refuses it.
constexpr uint8_t RecordById = ActionFlag::RecordById;

// Virtual-key codes of the keys the rows use (letters and digits are their ASCII capitals).
constexpr uint16_t VkBack = 0x08, VkTab = 0x09, VkSpace = 0x20, VkPrior = 0x21, VkNext = 0x22,
                   VkEnd = 0x23, VkHome = 0x24, VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28,
                   VkInsert = 0x2D, VkDelete = 0x2E, VkAdd = 0x6B, VkSubtract = 0x6D;
// The function keys have consecutive codes starting at 0x70 for F1, and n counts from one, hence
// the - 1: VkF(1) is 0x70, VkF(4) is 0x73 and VkF(12) is 0x7B. The sum is computed as int, so it
// is cast back to the 16-bit type. The range of n isn't checked; the rows pass values from 1 to
// 12.
constexpr uint16_t VkF(int n) { return static_cast<uint16_t>(0x70 + n - 1); }

// Name, category, command identifier, caption, hint, shortcut, chord prefix, secondary shortcut,
// image, tag, flags. 0xDD is the key right of "P" on US and Japanese layouts ("]" and "[").
constexpr TActionDef Rows[] = {
    // File
    {u"FileAction", File, 0, u"ファイル(&F)", u"ファイル|ファイルを操作します。", 0, 0, u"", -1, 0, 0},
    {u"FileNewAction", File, 2061, u"新規作成(&N)", u"新規作成|新しい文書を作成します。", Ctrl | 'N', 0, u"", 0, 0, 0},
    {u"FileOpenAction", File, 2062, u"開く(&O)...", u"開く|既存のファイルを開きます。", Ctrl | 'O', 0, u"", 1, 0, 0},
    {u"FileCloseOpenAction", File, 2063, u"閉じて開く(&D)...", u"閉じて開く|現在の文書を閉じてから別のファイルを開きます。", 0, 0, u"", -1, 0, 0},
    {u"FileSaveAction", File, 2064, u"上書き保存(&S)", u"上書き保存|ファイルを保存します。", Ctrl | 'S', 0, u"", 2, 0, RecordById},
    {u"FileSaveAsAction", File, 2065, u"名前を付けて保存(&A)...", u"名前を付けて保存|名前を付けてファイルを保存します。", 0, 0, u"", 3, 0, RecordById},
    {u"FileSaveAllAction", File, 2066, u"すべて保存(&L)", u"すべて保存|開いているすべての文書を保存します。", 0, 0, u"", 4, 0, RecordById},
    {u"FileAutoSaveAction", File, 2240, u"自動保存(&U)", u"自動保存|文書を自動的に保存するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"FileOpenInExplorerAction", File, 3106, u"エクスプローラーで開く(&I)", u"エクスプローラーで開く|ファイルのあるフォルダーをエクスプローラーで開きます。", Shift | Alt | 'R', 0, u"", -1, 0, 0},
    {u"FileCopyPathAction", File, 3107, u"パスのコピー(&Y)", u"パスのコピー|ファイルのパスをクリップボードにコピーします。", Shift | Alt | 'C', 0, u"", -1, 0, 0},
    {u"FileReloadAction", File, 0, u"読み直し(&R)", u"読み直し|ファイルを読み直します。", 0, 0, u"", 5, 0, 0},
    {u"FileReloadAutoSelectAction", File, 2068, u"自動選択(&A)", u"自動選択で読み直し|文字コードを自動的に選択してファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadUTF16LEAction", File, 2069, u"UTF-16LE", u"UTF-16LE で読み直し|UTF-16LE でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadUTF16BEAction", File, 2070, u"UTF-16BE", u"UTF-16BE で読み直し|UTF-16BE でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadUTF8Action", File, 2071, u"UTF-8", u"UTF-8 で読み直し|UTF-8 でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadUTF7Action", File, 2072, u"UTF-7", u"UTF-7 で読み直し|UTF-7 でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadArabicAction", File, 2073, u"アラビア語 (Windows 1256)", u"アラビア語で読み直し|アラビア語 (Windows 1256) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadBalticAction", File, 2074, u"バルト言語 (Windows 1257)", u"バルト言語で読み直し|バルト言語 (Windows 1257) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadCentralEuropeanAction", File, 2075, u"中央ヨーロッパ言語 (Windows 1250)", u"中央ヨーロッパ言語で読み直し|中央ヨーロッパ言語 (Windows 1250) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadChineseSimplifiedAction", File, 2076, u"簡体字中国語 (GB2312)", u"簡体字中国語で読み直し|簡体字中国語 (GB2312) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadChineseTraditionalAction", File, 2077, u"繁体字中国語 (Big5)", u"繁体字中国語で読み直し|繁体字中国語 (Big5) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadCyrillicAction", File, 2078, u"キリル言語 (Windows 1251)", u"キリル言語で読み直し|キリル言語 (Windows 1251) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadGreekAction", File, 2079, u"ギリシャ語 (Windows 1253)", u"ギリシャ語で読み直し|ギリシャ語 (Windows 1253) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadHebrewAction", File, 2080, u"ヘブライ語 (Windows 1255)", u"ヘブライ語で読み直し|ヘブライ語 (Windows 1255) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadEUCAction", File, 2081, u"日本語 (EUC)", u"日本語 (EUC) で読み直し|日本語 (EUC) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadJISAction", File, 2082, u"日本語 (JIS)", u"日本語 (JIS) で読み直し|日本語 (JIS) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadShiftJISAction", File, 2083, u"日本語 (シフト JIS)", u"日本語 (シフト JIS) で読み直し|日本語 (シフト JIS) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadKoreanAction", File, 2084, u"韓国語 (KS_C_5601-1987)", u"韓国語で読み直し|韓国語 (KS_C_5601-1987) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadThaiAction", File, 2085, u"タイ語 (Windows 874)", u"タイ語で読み直し|タイ語 (Windows 874) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadTurkishAction", File, 2086, u"トルコ語 (Windows 1254)", u"トルコ語で読み直し|トルコ語 (Windows 1254) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadVietnameseAction", File, 2087, u"ベトナム語 (Windows 1258)", u"ベトナム語で読み直し|ベトナム語 (Windows 1258) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileReloadWesternEuropeanAction", File, 2088, u"西ヨーロッパ言語 (Windows 1252)", u"西ヨーロッパ言語で読み直し|西ヨーロッパ言語 (Windows 1252) でファイルを読み直します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileLineEndingsAction", File, 0, u"改行コード(&G)", u"改行コード|改行コードを選択します。", 0, 0, u"", -1, 0, 0},
    {u"FileLineEndingCRLFAction", File, 2089, u"CR+LF (Windows)", u"改行コードを CR+LF に設定|改行コードを CR+LF (Windows) に設定します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileLineEndingCRAction", File, 2090, u"CR (Macintosh)", u"改行コードを CR に設定|改行コードを CR (Macintosh) に設定します。", 0, 0, u"", -1, 0, RecordById},
    {u"FileLineEndingLFAction", File, 2091, u"LF (UNIX)", u"改行コードを LF に設定|改行コードを LF (UNIX) に設定します。", 0, 0, u"", -1, 0, RecordById},
    {u"FilePrintAction", File, 2092, u"印刷(&P)...", u"印刷|文書を印刷します。", Ctrl | 'P', 0, u"", 6, 0, 0},
    {u"FilePrintPreviewAction", File, 2093, u"印刷プレビュー(&W)...", u"印刷プレビュー|印刷結果をプレビューします。", 0, 0, u"", 7, 0, 0},
    {u"FileRecentClosedFileAction", File, 0, u"最近閉じたファイル(&F)", u"最近閉じたファイル|最近閉じたファイルを開きます。", 0, 0, u"", -1, 0, 0},
    {u"FileSaveCloseAction", File, 2094, u"保存して閉じる(&E)", u"保存して閉じる|文書を保存して閉じます。", 0, 0, u"", -1, 0, 0},
    {u"FileCloseAction", File, 2095, u"閉じる(&C)", u"閉じる|文書を閉じます。", Ctrl | VkF(4), 0, u"Ctrl+W", 8, 0, 0},
    {u"FileSaveCloseAllDesktopAction", File, 2265, u"すべて保存して閉じる (現在のデスクトップのみ)(&D)", u"すべて保存して閉じる (現在のデスクトップのみ)|現在のデスクトップのすべての文書を保存して閉じます。", 0, 0, u"", -1, 0, 0},
    {u"FileCloseAllDesktopAction", File, 2266, u"すべて閉じる (現在のデスクトップのみ)(&K)", u"すべて閉じる (現在のデスクトップのみ)|現在のデスクトップのすべての文書を閉じます。", 0, 0, u"", -1, 0, 0},
    {u"FileSaveCloseAllAction", File, 2096, u"すべて保存して閉じる(&V)", u"すべて保存して閉じる|すべての文書を保存して閉じます。", Shift | Ctrl | 'E', 0, u"", -1, 0, 0},
    {u"FileCloseAllAction", File, 2097, u"すべて閉じる(&X)", u"すべて閉じる|すべての文書を閉じます。", Shift | Alt | 'X', 0, u"", 9, 0, 0},
    // Edit
    {u"EditAction", Edit, 0, u"編集(&E)", u"編集|文書を編集します。", 0, 0, u"", -1, 0, 0},
    {u"EditUndoAction", Edit, 2098, u"元に戻す(&U)", u"元に戻す|直前の操作を元に戻します。", Ctrl | 'Z', 0, u"", 10, 0, 0},
    {u"EditRedoAction", Edit, 2099, u"やり直し(&R)", u"やり直し|元に戻した操作をやり直します。", Ctrl | 'Y', 0, u"", 11, 0, 0},
    {u"EditCutAction", Edit, 2100, u"切り取り(&T)", u"切り取り|選択範囲を切り取ってクリップボードに移動します。", Ctrl | 'X', 0, u"", 12, 0, 0},
    {u"EditCutLineAction", Edit, 2217, u"行切り取り(&C)", u"行切り取り|現在の行を切り取ってクリップボードに移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditCopyAction", Edit, 2101, u"コピー(&C)", u"コピー|選択範囲をクリップボードにコピーします。", Ctrl | 'C', 0, u"", 13, 0, 0},
    {u"EditCopyQuotesAction", Edit, 2102, u"引用付きコピー(&Q)", u"引用付きコピー|選択範囲を引用符を付けてクリップボードにコピーします。", Ctrl | 'Q', 0, u"", -1, 0, 0},
    {u"EditCopyLineAction", Edit, 2218, u"行コピー(&L)", u"行コピー|現在の行をクリップボードにコピーします。", 0, 0, u"", -1, 0, 0},
    {u"EditPasteAction", Edit, 2103, u"貼り付け(&P)", u"貼り付け|クリップボードの内容を貼り付けます。", Ctrl | 'V', 0, u"", 14, 0, 0},
    {u"EditPasteQuotesAction", Edit, 2200, u"引用付き貼り付け(&O)", u"引用付き貼り付け|クリップボードの内容を引用符を付けて貼り付けます。", Ctrl | 'B', 0, u"", -1, 0, 0},
    {u"EditDeleteAction", Edit, 2104, u"削除(&L)", u"削除|選択範囲を削除します。", VkDelete, 0, u"", 15, 0, 0},
    {u"EditDeleteLeftAction", Edit, 2793, u"1 文字左を削除(&C)", u"1 文字左を削除|カーソルの左の 1 文字を削除します。", 0, 0, u"", -1, 0, 0},
    {u"EditDeleteLineAction", Edit, 2219, u"行削除(&L)", u"行削除|現在の行を削除します。", Shift | Ctrl | 'L', 0, u"", -1, 0, 0},
    {u"EditDeleteRightLineAction", Edit, 2220, u"行右削除(&R)", u"行右削除|カーソルから行末までを削除します。", 0, 0, u"", -1, 0, 0},
    {u"EditDeleteLeftLineAction", Edit, 2221, u"行左削除(&I)", u"行左削除|行頭からカーソルまでを削除します。", 0, 0, u"", -1, 0, 0},
    {u"EditDeleteWordAction", Edit, 2222, u"単語の削除(&W)", u"単語の削除|カーソル位置の単語を削除します。", Shift | Ctrl | VkDelete, 0, u"", -1, 0, 0},
    {u"EditDeleteRightWordAction", Edit, 2223, u"単語右削除(&T)", u"単語右削除|カーソルから単語の終わりまでを削除します。", Ctrl | VkDelete, 0, u"", -1, 0, 0},
    {u"EditDeleteLeftWordAction", Edit, 2224, u"単語左削除(&F)", u"単語左削除|単語の始めからカーソルまでを削除します。", Ctrl | VkBack, 0, u"", -1, 0, 0},
    // EditMove
    {u"EditMoveAction", EditMove, 0, u"移動/選択", u"移動/選択|カーソルを移動して選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditCharRightAction", EditMove, 2794, u"1 文字右へ移動(&C)", u"1 文字右へ移動|カーソルを 1 文字右へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditCharLeftAction", EditMove, 2795, u"1 文字左へ移動(&A)", u"1 文字左へ移動|カーソルを 1 文字左へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditWordRightAction", EditMove, 2796, u"1 単語右へ移動(&W)", u"1 単語右へ移動|カーソルを 1 単語右へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditWordLeftAction", EditMove, 2797, u"1 単語左へ移動(&O)", u"1 単語左へ移動|カーソルを 1 単語左へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditLineUpAction", EditMove, 2798, u"1 行上へ移動(&U)", u"1 行上へ移動|カーソルを 1 行上へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditLineDownAction", EditMove, 2799, u"1 行下へ移動(&D)", u"1 行下へ移動|カーソルを 1 行下へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditPageUpAction", EditMove, 2800, u"1 ページ上へ移動(&P)", u"1 ページ上へ移動|カーソルを 1 ページ上へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditPageDownAction", EditMove, 2801, u"1 ページ下へ移動(&X)", u"1 ページ下へ移動|カーソルを 1 ページ下へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditLineStartAction", EditMove, 2802, u"行頭へ移動(&H)", u"行頭へ移動|カーソルを行頭へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditTextStartAction", EditMove, 2803, u"行頭またはテキストの開始位置へ移動(&S)", u"行頭またはテキストの開始位置へ移動|カーソルを行頭またはテキストの開始位置へ移動します。", VkHome, 0, u"", -1, 0, 0},
    {u"EditLogicalLineStartAction", EditMove, 2845, u"論理行の行頭へ移動(&L)", u"論理行の行頭へ移動|カーソルを論理行の行頭へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditLineEndAction", EditMove, 2804, u"行末へ移動(&E)", u"行末へ移動|カーソルを行末へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditLogicalLineEndAction", EditMove, 2846, u"論理行の行末へ移動(&G)", u"論理行の行末へ移動|カーソルを論理行の行末へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditDocumentStartAction", EditMove, 2805, u"文頭へ移動(&T)", u"文頭へ移動|カーソルを文頭へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditDocumentEndAction", EditMove, 2806, u"文末へ移動(&B)", u"文末へ移動|カーソルを文末へ移動します。", 0, 0, u"", -1, 0, 0},
    {u"EditGoToBracketAction", EditMove, 2807, u"対応する括弧へ移動(&R)", u"対応する括弧へ移動|カーソルを対応する括弧へ移動します。", Ctrl | 0xDD, 0, u"", -1, 0, 0},
    // Edit
    {u"EditSelectAllAction", Edit, 2105, u"すべて選択(&A)", u"すべて選択|文書全体を選択します。", Ctrl | 'A', 0, u"", -1, 0, 0},
    // EditMove
    {u"EditSelectCharAction", EditMove, 2808, u"文字の選択を開始(&E)", u"文字の選択を開始|文字の選択を開始します。", VkF(8), 0, u"", -1, 0, RecordById},
    {u"EditSelectBoxAction", EditMove, 2809, u"列の選択を開始(&V)", u"列の選択を開始|列の選択を開始します。", Shift | Ctrl | VkF(8), 0, u"", -1, 0, RecordById},
    {u"EditCharRightExtendAction", EditMove, 2810, u"1 文字右まで選択(&C)", u"1 文字右まで選択|1 文字右まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditCharLeftExtendAction", EditMove, 2811, u"1 文字左まで選択(&A)", u"1 文字左まで選択|1 文字左まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditWordRightExtendAction", EditMove, 2812, u"1 単語右まで選択(&W)", u"1 単語右まで選択|1 単語右まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditWordLeftExtendAction", EditMove, 2813, u"1 単語左まで選択(&O)", u"1 単語左まで選択|1 単語左まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditLineUpExtendAction", EditMove, 2814, u"1 行上まで選択(&U)", u"1 行上まで選択|1 行上まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditLineDownExtendAction", EditMove, 2815, u"1 行下まで選択(&D)", u"1 行下まで選択|1 行下まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditPageUpExtendAction", EditMove, 2816, u"1 ページ上まで選択(&P)", u"1 ページ上まで選択|1 ページ上まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditPageDownExtendAction", EditMove, 2817, u"1 ページ下まで選択(&X)", u"1 ページ下まで選択|1 ページ下まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditLineStartExtendAction", EditMove, 2818, u"行頭まで選択(&H)", u"行頭まで選択|行頭まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditTextStartExtendAction", EditMove, 2819, u"行頭またはテキストの開始位置まで選択(&S)", u"行頭またはテキストの開始位置まで選択|行頭またはテキストの開始位置まで選択します。", Shift | VkHome, 0, u"", -1, 0, 0},
    {u"EditLogicalLineStartExtendAction", EditMove, 2847, u"論理行の行頭まで選択(&L)", u"論理行の行頭まで選択|論理行の行頭まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditLineEndExtendAction", EditMove, 2820, u"行末まで選択(&E)", u"行末まで選択|行末まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditLogicalLineEndExtendAction", EditMove, 2848, u"論理行の行末まで選択(&G)", u"論理行の行末まで選択|論理行の行末まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditDocumentStartExtendAction", EditMove, 2821, u"文頭まで選択(&T)", u"文頭まで選択|文頭まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditDocumentEndExtendAction", EditMove, 2822, u"文末まで選択(&B)", u"文末まで選択|文末まで選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditGoToBracketExtendAction", EditMove, 2823, u"対応する括弧まで選択(&R)", u"対応する括弧まで選択|対応する括弧まで選択します。", Shift | Ctrl | 0xDD, 0, u"", -1, 0, 0},
    {u"EditCharRightExtendBoxAction", EditMove, 2824, u"1 文字右まで列を選択(&C)", u"1 文字右まで列を選択|1 文字右まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditCharLeftExtendBoxAction", EditMove, 2825, u"1 文字左まで列を選択(&A)", u"1 文字左まで列を選択|1 文字左まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditWordRightExtendBoxAction", EditMove, 2826, u"1 単語右まで列を選択(&W)", u"1 単語右まで列を選択|1 単語右まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditWordLeftExtendBoxAction", EditMove, 2827, u"1 単語左まで列を選択(&O)", u"1 単語左まで列を選択|1 単語左まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditLineUpExtendBoxAction", EditMove, 2828, u"1 行上まで列を選択(&U)", u"1 行上まで列を選択|1 行上まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditLineDownExtendBoxAction", EditMove, 2829, u"1 行下まで列を選択(&D)", u"1 行下まで列を選択|1 行下まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditPageUpExtendBoxAction", EditMove, 2830, u"1 ページ上まで列を選択(&P)", u"1 ページ上まで列を選択|1 ページ上まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditPageDownExtendBoxAction", EditMove, 2831, u"1 ページ下まで列を選択(&X)", u"1 ページ下まで列を選択|1 ページ下まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditLineStartExtendBoxAction", EditMove, 2832, u"行頭まで列を選択(&H)", u"行頭まで列を選択|行頭まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditTextStartExtendBoxAction", EditMove, 2833, u"行頭またはテキストの開始位置まで列を選択(&S)", u"行頭またはテキストの開始位置まで列を選択|行頭またはテキストの開始位置まで列を選択します。", Shift | Alt | VkHome, 0, u"", -1, 0, RecordById},
    {u"EditLineEndExtendBoxAction", EditMove, 2834, u"行末まで列を選択(&E)", u"行末まで列を選択|行末まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditDocumentStartExtendBoxAction", EditMove, 2835, u"文頭まで列を選択(&T)", u"文頭まで列を選択|文頭まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditDocumentEndExtendBoxAction", EditMove, 2836, u"文末まで列を選択(&B)", u"文末まで列を選択|文末まで列を選択します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditCancelSelectionAction", EditMove, 2837, u"選択範囲の取り消し(&N)", u"選択範囲の取り消し|選択範囲を取り消します。", 0, 0, u"", -1, 0, RecordById},
    // Edit
    {u"EditSplitSelIntoLinesAction", Edit, 2254, u"選択範囲を行に分ける(&I)", u"選択範囲を行に分ける|選択範囲を行ごとの選択範囲に分けます。", Ctrl | Alt | 'L', 0, u"", -1, 0, RecordById},
    {u"EditAddCursorToNextLineAction", Edit, 2255, u"次の行にカーソルを追加(&W)", u"次の行にカーソルを追加|次の行にカーソルを追加します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditAddCursorToPrevLineAction", Edit, 2256, u"前の行にカーソルを追加(&O)", u"前の行にカーソルを追加|前の行にカーソルを追加します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditDateTimeAction", Edit, 2106, u"日付と時刻(&D)", u"日付と時刻|現在の日付と時刻を挿入します。", Shift | VkF(5), 0, u"", -1, 0, 0},
    {u"FileInsertAction", Edit, 2067, u"挿入(&I)...", u"ファイルの挿入|ファイルの内容をカーソル位置に挿入します。", 0, 0, u"", -1, 0, 0},
    {u"EditCreateGuidAction", Edit, 2792, u"GUID の作成(&G)", u"GUID の作成|新しい GUID を作成して挿入します。", Shift | Ctrl | 'G', 0, u"", -1, 0, RecordById},
    {u"EditDuplicateLineAction", Edit, 2838, u"行の 2 重化", u"行の 2 重化|現在の行を複製します。", Shift | Ctrl | 'Y', 0, u"", -1, 0, 0},
    {u"EditCopyLinkAction", Edit, 2201, u"リンクをコピー", u"リンクをコピー|リンクをクリップボードにコピーします。", 0, 0, u"", -1, 0, 0},
    {u"EditOpenLinkAction", Edit, 2202, u"リンクを開く", u"リンクを開く|リンクを開きます。", 0, 0, u"", -1, 0, 0},
    {u"EditGoToLineAction", Edit, 2107, u"行へ移動(&G)...", u"行へ移動|指定した行へ移動します。", Ctrl | 'G', 0, u"", 16, 0, RecordById},
    {u"EditGoToFileAction", Edit, 2108, u"ファイルへ移動(&O)", u"ファイルへ移動|カーソル位置の名前のファイルを開きます。", VkF(10), 0, u"", -1, 0, RecordById},
    {u"EditGoToChangedAction", Edit, 2241, u"最後に編集した位置へ移動(&H)", u"最後に編集した位置へ移動|最後に編集した位置へ移動します。", Shift | Ctrl | 'Z', 0, u"", -1, 0, RecordById},
    {u"EditNextChangedAction", Edit, 2243, u"次の変更行(&N)", u"次の変更行|次の変更行へ移動します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditPrevChangedAction", Edit, 2244, u"前の変更行(&P)", u"前の変更行|前の変更行へ移動します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditToggleImeAction", Edit, 2264, u"IME を開く(&M)", u"IME を開く|IME を開くか閉じるかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditReadOnlyAction", Edit, 2109, u"書き換え禁止(&Y)", u"書き換え禁止|文書の書き換えを禁止するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"EditConvertAction", Edit, 0, u"選択範囲の変換(&S)", u"選択範囲の変換|選択範囲を変換します。", 0, 0, u"", -1, 0, 0},
    {u"EditInsertNewLinesAction", Edit, 2110, u"改行を挿入(&R)", u"改行を挿入|折り返し位置に改行を挿入します。", VkF(7), 0, u"", -1, 0, 0},
    {u"EditRemoveNewLinesAction", Edit, 2111, u"改行を削除(&E)", u"改行を削除|選択範囲の改行を削除します。", Shift | VkF(7), 0, u"", -1, 0, 0},
    {u"EditSplitLinesAction", Edit, 2112, u"行の分割(&S)", u"行の分割|選択範囲の行を折り返し位置で分割します。", 0, 0, u"", -1, 0, 0},
    {u"EditJoinLinesAction", Edit, 2113, u"行の結合(&J)", u"行の結合|選択範囲の行を結合します。", 0, 0, u"", -1, 0, 0},
    {u"EditUpperCaseAction", Edit, 2114, u"大文字に変換(&U)", u"大文字に変換|選択範囲を大文字に変換します。", Shift | Ctrl | 'U', 0, u"Ctrl+K, Ctrl+U", -1, 0, 0},
    {u"EditLowerCaseAction", Edit, 2115, u"小文字に変換(&L)", u"小文字に変換|選択範囲を小文字に変換します。", Ctrl | 'L', 0, u"Ctrl+K, Ctrl+L", -1, 0, 0},
    {u"EditCapitalizeAction", Edit, 2116, u"単語の最初の文字を大文字に変換(&A)", u"単語の最初の文字を大文字に変換|選択範囲の単語の最初の文字を大文字に変換します。", 0, 0, u"", -1, 0, 0},
    {u"EditHalfWidthAction", Edit, 2117, u"半角に変換(&H)", u"半角に変換|選択範囲を半角に変換します。", 0, 0, u"", -1, 0, 0},
    {u"EditFullWidthAction", Edit, 2118, u"全角に変換(&F)", u"全角に変換|選択範囲を全角に変換します。", 0, 0, u"", -1, 0, 0},
    {u"EditTabifyAction", Edit, 2119, u"空白をタブに変換(&T)", u"空白をタブに変換|選択範囲の空白をタブに変換します。", 0, 0, u"", -1, 0, 0},
    {u"EditUntabifyAction", Edit, 2120, u"タブを空白に変換(&N)", u"タブを空白に変換|選択範囲のタブを空白に変換します。", 0, 0, u"", -1, 0, 0},
    {u"EditIndentAction", Edit, 2121, u"インデント(&I)", u"インデント|選択範囲の行をインデントします。", 0, 0, u"", 17, 0, 0},
    {u"EditUnindentAction", Edit, 2122, u"逆インデント(&D)", u"逆インデント|選択範囲の行を逆インデントします。", 0, 0, u"", 18, 0, 0},
    {u"EditReconvertAction", Edit, 2123, u"再変換(&V)", u"再変換|選択範囲を IME で再変換します。", 0, 0, u"", -1, 0, 0},
    {u"EditToggleCharacterCodeAction", Edit, 2245, u"文字コードの切り替え(&O)", u"文字コードの切り替え|カーソルの前の文字と文字コードを切り替えます。", Alt | 'X', 0, u"", -1, 0, 0},
    {u"EditBase64DecodeAction", Edit, 2124, u"Base64 デコード(&B)...", u"Base64 デコード|選択範囲を Base64 でデコードします。", 0, 0, u"", -1, 0, RecordById},
    {u"EditBase64EncodeAction", Edit, 2239, u"Base64 エンコード(&C)...", u"Base64 エンコード|ファイルを Base64 でエンコードして挿入します。", 0, 0, u"", -1, 0, RecordById},
    {u"EditInsertAction", Edit, 2125, u"挿入/上書の切り替え(&I)", u"挿入/上書の切り替え|挿入モードと上書きモードを切り替えます。", VkInsert, 0, u"", -1, 0, AutoCheck},
    {u"EditBookmarksAction", Edit, 0, u"ブックマーク(&B)", u"ブックマーク|ブックマークを操作します。", 0, 0, u"", -1, 0, 0},
    {u"EditToggleBookmarkAction", Edit, 2126, u"ブックマークを設定/解除(&T)", u"ブックマークを設定/解除|現在の行のブックマークを設定または解除します。", Ctrl | VkF(2), 0, u"", 19, 0, RecordById},
    {u"EditNextBookmarkAction", Edit, 2127, u"次のブックマーク(&N)", u"次のブックマーク|次のブックマークへ移動します。", VkF(2), 0, u"", -1, 0, 0},
    {u"EditPrevBookmarkAction", Edit, 2128, u"前のブックマーク(&P)", u"前のブックマーク|前のブックマークへ移動します。", Shift | VkF(2), 0, u"", -1, 0, 0},
    {u"EditClearBookmarkAction", Edit, 2129, u"ブックマークをクリア(&C)", u"ブックマークをクリア|すべてのブックマークを解除します。", Shift | Ctrl | VkF(2), 0, u"", -1, 0, RecordById},
    {u"EditSpellAction", Edit, 0, u"スペル チェック(&E)", u"スペル チェック|スペル チェックを操作します。", 0, 0, u"", -1, 0, 0},
    {u"EditToggleSpellAction", Edit, 2130, u"スペル チェック(&C)", u"スペル チェック|スペル チェックを行うかどうかを切り替えます。", 0, 0, u"", 20, 0, AutoCheck | RecordById},
    {u"EditSpellInAction", Edit, 0, u"スペル チェックを行う場所(&I)", u"スペル チェックを行う場所|スペル チェックを行う場所を選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditSpellAllAction", Edit, 2207, u"すべて(&A)", u"すべてをスペル チェック|すべての文字列をスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditSpellSingleQuotesAction", Edit, 2208, u"1 重引用符で囲まれた文字列(&S)", u"1 重引用符で囲まれた文字列をスペル チェック|1 重引用符で囲まれた文字列をスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditSpellDoubleQuotesAction", Edit, 2209, u"2 重引用符で囲まれた文字列(&D)", u"2 重引用符で囲まれた文字列をスペル チェック|2 重引用符で囲まれた文字列をスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditSpellCommentsAction", Edit, 2210, u"コメント(&O)", u"コメントをスペル チェック|コメントをスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditSpellScriptAction", Edit, 2211, u"スクリプト(&R)", u"スクリプトをスペル チェック|スクリプトをスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditSpellTagsAction", Edit, 2212, u"タグ(&T)", u"タグをスペル チェック|タグをスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditSpellHighlightAction", Edit, 2213, u"強調文字列(&H)", u"強調文字列をスペル チェック|強調文字列をスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditSpellHyperlinkAction", Edit, 2214, u"ハイパーリンク(&Y)", u"ハイパーリンクをスペル チェック|ハイパーリンクをスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditSpellOtherAction", Edit, 2215, u"その他(&E)", u"その他の文字列をスペル チェック|その他の文字列をスペル チェックします。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"EditDictsAction", Edit, 0, u"辞書(&D)", u"辞書|スペル チェックの辞書を選択します。", 0, 0, u"", -1, 0, 0},
    {u"EditDictsSubAction", Edit, 0, u"(辞書がありません)", u"辞書がありません|スペル チェックの辞書がありません。", 0, 0, u"", -1, 0, Disabled},
    {u"EditNextSpellAction", Edit, 2131, u"次のスペル ミス(&N)", u"次のスペル ミス|次のスペル ミスへ移動します。", Ctrl | 'M', 0, u"", -1, 0, RecordById},
    {u"EditPrevSpellAction", Edit, 2132, u"前のスペル ミス(&P)", u"前のスペル ミス|前のスペル ミスへ移動します。", Shift | Ctrl | 'M', 0, u"", -1, 0, RecordById},
    {u"EditSuggestAction", Edit, 0, u"(スペル チェックの提案はありません)", u"スペル チェックの提案はありません|スペル チェックの提案はありません。", 0, 0, u"", -1, 0, Disabled},
    {u"EditSpellIgnoreAction", Edit, 0, u"すべて無視", u"すべて無視|この単語をすべて無視します。", 0, 0, u"", -1, 0, 0},
    {u"EditSpellAddAction", Edit, 0, u"辞書に追加", u"辞書に追加|この単語を辞書に追加します。", 0, 0, u"", -1, 0, 0},
    // Search
    {u"SearchAction", Search, 0, u"検索(&S)", u"検索|文字列を検索します。", 0, 0, u"", -1, 0, 0},
    {u"SearchFindAction", Search, 2133, u"検索(&F)...", u"検索|文字列を検索します。", Ctrl | 'F', 0, u"", 21, 0, 0},
    {u"SearchNextAction", Search, 2134, u"次を検索(&N)", u"次を検索|次の文字列を検索します。", VkF(3), 0, u"", 22, 0, 0},
    {u"SearchPrevAction", Search, 2135, u"前を検索(&P)", u"前を検索|前の文字列を検索します。", Shift | VkF(3), 0, u"", 23, 0, 0},
    {u"SearchNextWordAction", Search, 2136, u"次の文字列を検索(&X)", u"次の文字列を検索|選択範囲またはカーソル位置の単語の次を検索します。", Shift | Ctrl | VkDown, 0, u"", -1, 0, 0},
    {u"SearchPrevWordAction", Search, 2137, u"前の文字列を検索(&V)", u"前の文字列を検索|選択範囲またはカーソル位置の単語の前を検索します。", Shift | Ctrl | VkUp, 0, u"", -1, 0, 0},
    {u"SearchFindAllAndSelectAction", Search, 2257, u"すべて検索して選択(&A)", u"すべて検索して選択|選択範囲の文字列をすべて検索して選択します。", Shift | Ctrl | 'A', 0, u"", -1, 0, 0},
    {u"SearchAddNextMatchAction", Search, 2258, u"選択範囲に次の候補を追加(&D)", u"選択範囲に次の候補を追加|次の候補を選択範囲に追加します。", Ctrl | 'D', 0, u"", -1, 0, RecordById},
    {u"SearchSkipCurrentMatchAction", Search, 2259, u"スキップして次の候補を追加(&S)", u"スキップして次の候補を追加|現在の候補をスキップして次の候補を選択範囲に追加します。", Shift | Ctrl | 'D', 0, u"", -1, 0, RecordById},
    {u"SearchUndoSelectionAction", Search, 2260, u"選択範囲を元に戻す(&U)", u"選択範囲を元に戻す|直前の選択範囲に戻します。", Ctrl | 'U', 0, u"", -1, 0, RecordById},
    {u"SearchRedoSelectionAction", Search, 2261, u"選択範囲をやり直し(&O)", u"選択範囲をやり直し|元に戻した選択範囲をやり直します。", Alt | 'U', 0, u"", -1, 0, RecordById},
    {u"SearchReplaceAction", Search, 2138, u"置換(&R)...", u"置換|文字列を置換します。", Ctrl | 'R', 0, u"Ctrl+H", 24, 0, 0},
    {u"SearchEraseFindHighlightAction", Search, 2139, u"検索文字列の強調を解除(&E)", u"検索文字列の強調を解除|検索文字列の強調表示を解除します。", Alt | VkF(3), 0, u"", -1, 0, 0},
    {u"SearchFindInFilesAction", Search, 2140, u"ファイルから検索(&I)...", u"ファイルから検索|複数のファイルから文字列を検索します。", Shift | Ctrl | 'F', 0, u"", 25, 0, 0},
    {u"SearchReplaceInFilesAction", Search, 2141, u"ファイルから置換(&L)...", u"ファイルから置換|複数のファイルの文字列を置換します。", 0, 0, u"", -1, 0, 0},
    {u"SearchGoogleAction", Search, 2142, u"Google で検索(&G)...", u"Google で検索|選択範囲の文字列を Google で検索します。", 0, 0, u"", 26, 0, RecordById},
    {u"SearchWikipediaAction", Search, 2143, u"Wikipedia で検索(&W)...", u"Wikipedia で検索|選択範囲の文字列を Wikipedia で検索します。", 0, 0, u"", 27, 0, RecordById},
    // View
    {u"ViewAction", View, 0, u"表示(&V)", u"表示|表示を切り替えます。", 0, 0, u"", -1, 0, 0},
    {u"ViewModesAction", View, 0, u"編集モード(&M)", u"編集モード|編集モードを選択します。", 0, 0, u"", 28, 0, 0},
    {u"ViewModeListAction", View, 0, u"編集モードの一覧", u"編集モードの一覧|編集モードを選択します。", 0, 0, u"", -1, 0, 0},
    {u"ViewModeSelectAction", View, 2839, u"編集モードの選択(&S)", u"編集モードの選択|編集モードを一覧から選択します。", 'M', Ctrl | 'K', u"", -1, 0, RecordById},
    {u"ViewModeCustomizeAction", View, 2144, u"編集モードの設定(&.)...", u"編集モードの設定|編集モードを設定します。", 0, 0, u"", -1, 0, 0},
    {u"ViewWrapNoneAction", View, 2146, u"折り返さない(&N)", u"折り返さない|行を折り返さずに表示します。", Ctrl | '1', 0, u"", 29, 0, AutoCheck | RecordById},
    {u"ViewWrapByCharAction", View, 2147, u"指定文字数で折り返し(&C)", u"指定文字数で折り返し|指定した文字数で行を折り返して表示します。", Ctrl | '2', 0, u"", 30, 0, AutoCheck | RecordById},
    {u"ViewWrapByWindowAction", View, 2148, u"ウィンドウの右端で折り返し(&W)", u"ウィンドウの右端で折り返し|ウィンドウの右端で行を折り返して表示します。", Ctrl | '3', 0, u"", 31, 0, AutoCheck | RecordById},
    {u"ViewVerticalAction", View, 2238, u"縦書き(&V)", u"縦書き|縦書きで表示するかどうかを切り替えます。", 0, 0, u"", 32, 0, AutoCheck},
    {u"ViewInvertColorAction", View, 2145, u"色の反転(&I)", u"色の反転|色を反転して表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowLineNumbersAction", View, 2149, u"行番号(&L)", u"行番号|行番号を表示するかどうかを切り替えます。", 0, 0, u"", 33, 0, AutoCheck | RecordById},
    {u"ViewLineNumbersAbsoluteAction", View, 3108, u"絶対値で表示(&A)", u"行番号を絶対値で表示|行番号を絶対値で表示します。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewLineNumbersRelativeAction", View, 3109, u"相対値で表示(&R)", u"行番号を相対値で表示|行番号をカーソル行からの相対値で表示します。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewLineNumbersIntervalAction", View, 3110, u"10 行ごとに表示(&I)", u"行番号を 10 行ごとに表示|行番号を 10 行ごとに表示します。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewLineNumbersLogicalAction", View, 3111, u"論理行で表示(&L)", u"行番号を論理行で表示|行番号を論理行で表示します。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowRulerAction", View, 2150, u"ルーラー(&R)", u"ルーラー|ルーラーを表示するかどうかを切り替えます。", 0, 0, u"", 34, 0, AutoCheck | RecordById},
    {u"ViewMarksAction", View, 0, u"記号(&A)", u"記号|記号の表示を切り替えます。", 0, 0, u"", -1, 0, 0},
    {u"ViewShowCRLFAction", View, 2151, u"改行(&L)", u"改行の表示|改行を表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowWrapAction", View, 2152, u"折り返し(&R)", u"折り返しの表示|折り返しを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowEOFAction", View, 2153, u"EOF(&E)", u"EOF の表示|EOF を表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowTabsAction", View, 2154, u"タブ(&T)", u"タブの表示|タブを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowSBSpacesAction", View, 2155, u"半角空白(&S)", u"半角空白の表示|半角空白を表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowDBSpacesAction", View, 2156, u"全角空白(&W)", u"全角空白の表示|全角空白を表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewCRLFDifferentAction", View, 2157, u"CR と LF を区別して表示(&D)", u"CR と LF を区別して表示|CR と LF を区別して表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowLineNumbersLineAction", View, 3112, u"行番号の線(&N)", u"行番号の線|行番号の線を表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowWrapLineAction", View, 2787, u"折り返し線(&A)", u"折り返し線|折り返し線を表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowIndentGuidesAction", View, 2788, u"インデント ガイド(&I)", u"インデント ガイド|インデント ガイドを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowCaretLineAction", View, 2789, u"水平罫線(&C)", u"水平罫線|カーソル行に水平罫線を表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewShowChangedAction", View, 2242, u"変更行を強調表示(&H)", u"変更行を強調表示|変更行を強調表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewIndentAction", View, 0, u"インデント(&D)", u"インデント|インデントの設定を切り替えます。", 0, 0, u"", -1, 0, 0},
    {u"ViewAutoIndentAction", View, 2790, u"自動インデント(&A)", u"自動インデント|自動インデントを行うかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewWrapIndentAction", View, 2791, u"折り返しインデント(&W)", u"折り返しインデント|折り返した行をインデントするかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewToolBarsAction", View, 0, u"ツール バー(&T)", u"ツール バー|ツール バーの表示を切り替えます。", 0, 0, u"", -1, 0, 0},
    {u"ViewStandardBarAction", View, 2158, u"標準 バー(&S)", u"標準 バー|標準 バーを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewMacrosBarAction", View, 2159, u"マクロ バー(&M)", u"マクロ バー|マクロ バーを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewPluginsBarAction", View, 2160, u"プラグイン バー(&P)", u"プラグイン バー|プラグイン バーを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewToolsBarAction", View, 2161, u"外部ツール バー(&E)", u"外部ツール バー|外部ツール バーを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewMarkersBarAction", View, 2227, u"マーカー バー(&K)", u"マーカー バー|マーカー バーを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewToolBarTitlesAction", View, 2162, u"ツール バーのタイトル(&O)", u"ツール バーのタイトル|ツール バーのタイトルを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewLockToolBarsAction", View, 2163, u"ツール バーを固定する(&L)", u"ツール バーを固定する|ツール バーを固定するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewMacrosBarLabelsAction", View, 2252, u"マクロ バーにテキストを表示(&B)", u"マクロ バーにテキストを表示|マクロ バーにテキストを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewMarkersBarTextAction", View, 2274, u"マーカー バーにテキストを表示(&T)", u"マーカー バーにテキストを表示|マーカー バーにテキストを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewSmallIconsAction", View, 2228, u"小アイコン(&A)", u"小アイコン|ツール バーに小アイコンを表示します。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewMediumIconsAction", View, 2229, u"中アイコン(&D)", u"中アイコン|ツール バーに中アイコンを表示します。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewLargeIconsAction", View, 2230, u"大アイコン(&R)", u"大アイコン|ツール バーに大アイコンを表示します。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewExtraLargeIconsAction", View, 2231, u"特大アイコン(&X)", u"特大アイコン|ツール バーに特大アイコンを表示します。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewToolBarCustomizeAction", View, 2164, u"カスタマイズ(&C)...", u"ツール バーのカスタマイズ|ツール バーをカスタマイズします。", 0, 0, u"", -1, 0, 0},
    {u"ViewStatusBarAction", View, 2165, u"ステータス バー(&S)", u"ステータス バー|ステータス バーを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"ViewOutputBarAction", View, 2166, u"アウトプット(&O)", u"アウトプット|アウトプット バーを表示するかどうかを切り替えます。", Alt | '2', 0, u"", -1, 0, AutoCheck},
    {u"ViewFullScreenAction", View, 2203, u"全画面表示(&U)", u"全画面表示|全画面表示に切り替えます。", VkF(11), 0, u"", 35, 0, AutoCheck | RecordById},
    {u"ViewZenModeAction", View, 2246, u"Zen モード(&Z)", u"Zen モード|Zen モードに切り替えます。", 'Z', Ctrl | 'K', u"", -1, 0, AutoCheck | RecordById},
    {u"ViewTypewriterScrollAction", View, 2247, u"タイプライター スクロール(&Y)", u"タイプライター スクロール|カーソル行を常に中央に表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewMarkersAction", View, 0, u"マーカー(&K)", u"マーカー|マーカーを操作します。", 0, 0, u"", -1, 0, 0},
    {u"ViewAddRemoveMarkerAction", View, 2232, u"マーカーに追加/削除(&A)", u"マーカーに追加/削除|選択範囲の文字列をマーカーに追加または削除します。", 0, 0, u"", -1, 0, RecordById},
    {u"ViewMarkerEnableAllAction", View, 2233, u"すべて有効(&E)", u"すべてのマーカーを有効|すべてのマーカーを有効にします。", 0, 0, u"", -1, 0, RecordById},
    {u"ViewMarkerDisableAllAction", View, 2234, u"すべて無効(&D)", u"すべてのマーカーを無効|すべてのマーカーを無効にします。", 0, 0, u"", -1, 0, RecordById},
    {u"ViewMarkerDeleteAllAction", View, 2235, u"すべて削除(&L)", u"すべてのマーカーを削除|すべてのマーカーを削除します。", 0, 0, u"", -1, 0, RecordById},
    {u"ViewToggleAutoMarkerAction", View, 2236, u"自動マーカー(&T)", u"自動マーカー|自動マーカーを使うかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck | RecordById},
    {u"ViewMarkerCustomizeAction", View, 2237, u"マーカーの設定(&C)...", u"マーカーの設定|マーカーを設定します。", 0, 0, u"", -1, 0, 0},
    {u"ViewFontAction", View, 0, u"フォント(&F)", u"フォント|フォントを選択します。", 0, 0, u"", 36, 0, 0},
    {u"ViewFont1Action", View, 0, u"", u"", 0, 0, u"", -1, 0, Checked},
    {u"ViewFont2Action", View, 0, u"", u"", 0, 0, u"", -1, 1, 0},
    {u"ViewFont3Action", View, 0, u"", u"", 0, 0, u"", -1, 2, 0},
    {u"ViewFont4Action", View, 0, u"", u"", 0, 0, u"", -1, 3, 0},
    {u"ViewFont5Action", View, 0, u"", u"", 0, 0, u"", -1, 4, 0},
    {u"ViewFont6Action", View, 0, u"", u"", 0, 0, u"", -1, 5, 0},
    {u"ViewFont7Action", View, 0, u"", u"", 0, 0, u"", -1, 6, 0},
    {u"ViewFont8Action", View, 0, u"", u"", 0, 0, u"", -1, 7, 0},
    {u"ViewFont9Action", View, 0, u"", u"", 0, 0, u"", -1, 8, 0},
    {u"ViewFont10Action", View, 0, u"", u"", 0, 0, u"", -1, 9, 0},
    {u"ViewFont11Action", View, 0, u"", u"", 0, 0, u"", -1, 10, 0},
    {u"ViewFont12Action", View, 0, u"", u"", 0, 0, u"", -1, 11, 0},
    {u"ViewFont13Action", View, 0, u"", u"", 0, 0, u"", -1, 12, 0},
    {u"ViewFont14Action", View, 0, u"", u"", 0, 0, u"", -1, 13, 0},
    {u"ViewFont15Action", View, 0, u"", u"", 0, 0, u"", -1, 14, 0},
    {u"ViewFont16Action", View, 0, u"", u"", 0, 0, u"", -1, 15, 0},
    {u"ViewFontListAction", View, 0, u"フォントの一覧", u"フォントの一覧|フォントを選択します。", 0, 0, u"", -1, 0, 0},
    {u"ViewIncFontSizeAction", View, 2167, u"大きいフォント サイズ(&I)", u"大きいフォント サイズ|フォント サイズを大きくします。", Ctrl | VkAdd, 0, u"Ctrl+;", 37, 0, RecordById},
    {u"ViewDecFontSizeAction", View, 2168, u"小さいフォント サイズ(&D)", u"小さいフォント サイズ|フォント サイズを小さくします。", Ctrl | VkSubtract, 0, u"Ctrl+-", 38, 0, RecordById},
    {u"ViewResetFontSizeAction", View, 2205, u"フォント サイズをリセット(&E)", u"フォント サイズをリセット|フォント サイズを既定に戻します。", Ctrl | '0', 0, u"", -1, 0, RecordById},
    {u"ViewSetDefaultFontSizeAction", View, 2206, u"現在のフォント サイズを既定に設定(&S)", u"現在のフォント サイズを既定に設定|現在のフォント サイズを既定に設定します。", 0, 0, u"", -1, 0, RecordById},
    {u"ViewFontCustomizeAction", View, 2169, u"フォントの設定(&C)...", u"フォントの設定|フォントを設定します。", 0, 0, u"", -1, 0, 0},
    // Macros
    {u"MacrosAction", Macros, 0, u"マクロ(&M)", u"マクロ|マクロを操作します。", 0, 0, u"", -1, 0, 0},
    {u"MacrosRecordAction", Macros, 2170, u"記録/停止(&S)", u"マクロの記録/停止|マクロの記録を開始または停止します。", Shift | VkF(4), 0, u"", 39, 0, AutoCheck},
    {u"MacrosRunAction", Macros, 2171, u"実行(&R)", u"マクロの実行|マクロを実行します。", VkF(4), 0, u"", 40, 0, 0},
    {u"MacrosRunOptionsAction", Macros, 2204, u"オプションを指定して実行(&O)...", u"オプションを指定してマクロを実行|オプションを指定してマクロを実行します。", 0, 0, u"", -1, 0, 0},
    {u"MacrosStopAction", Macros, 2269, u"停止(&P)", u"マクロの停止|実行中のマクロを停止します。", 0, 0, u"", -1, 0, 0},
    {u"MacrosSaveAction", Macros, 2172, u"名前を付けて保存(&A)...", u"マクロに名前を付けて保存|記録したマクロに名前を付けて保存します。", 0, 0, u"", -1, 0, 0},
    {u"MacrosEditAction", Macros, 2173, u"編集(&E)", u"マクロの編集|マクロを編集します。", 0, 0, u"", -1, 0, 0},
    {u"MacrosSelectAction", Macros, 2174, u"選択(&L)...", u"マクロの選択|実行するマクロを選択します。", 0, 0, u"", -1, 0, 0},
    {u"MacrosSelectThisAction", Macros, 2175, u"これを選択(&T)", u"このマクロを選択|現在の文書を実行するマクロとして選択します。", 0, 0, u"", -1, 0, 0},
    {u"MacrosCustomizeAction", Macros, 2176, u"カスタマイズ(&C)...", u"マクロのカスタマイズ|マクロをカスタマイズします。", 0, 0, u"", -1, 0, 0},
    // Tools
    {u"ToolsAction", Tools, 0, u"ツール(&T)", u"ツール|ツールを使用します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsOptionsAction", Tools, 2177, u"オプション(&O)...", u"オプション|オプションを設定します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsCompletionAction", Tools, 2178, u"単語補完(&O)", u"単語補完|カーソル位置の単語を補完します。", Ctrl | VkSpace, 0, u"", -1, 0, 0},
    {u"ToolsHTMLTidyAction", Tools, 0, u"&HTML Tidy", u"HTML Tidy|HTML Tidy を使用します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsHTMLFormatAction", Tools, 2179, u"ドキュメントの整形(&F)", u"ドキュメントの整形|HTML ドキュメントを整形します。", Ctrl | 'D', Ctrl | 'K', u"", -1, 0, RecordById},
    {u"ToolsHTMLCheckErrorsAction", Tools, 2225, u"ドキュメントのエラーをチェック(&C)", u"ドキュメントのエラーをチェック|HTML ドキュメントのエラーをチェックします。", 0, 0, u"", -1, 0, RecordById},
    {u"ToolsSQLFormatAction", Tools, 2180, u"SQL 整形(&S)", u"SQL 整形|選択範囲の SQL を整形します。", 0, 0, u"", -1, 0, RecordById},
    {u"ToolsClipbrdAction", Tools, 0, u"クリップボード履歴(&C)", u"クリップボード履歴|クリップボード履歴から貼り付けます。", 0, 0, u"", -1, 0, 0},
    {u"ToolsClipbrd1Action", Tools, 0, u"", u"", 0, 0, u"", -1, 0, 0},
    {u"ToolsClipbrd2Action", Tools, 0, u"", u"", 0, 0, u"", -1, 1, 0},
    {u"ToolsClipbrd3Action", Tools, 0, u"", u"", 0, 0, u"", -1, 2, 0},
    {u"ToolsClipbrd4Action", Tools, 0, u"", u"", 0, 0, u"", -1, 3, 0},
    {u"ToolsClipbrd5Action", Tools, 0, u"", u"", 0, 0, u"", -1, 4, 0},
    {u"ToolsClipbrd6Action", Tools, 0, u"", u"", 0, 0, u"", -1, 5, 0},
    {u"ToolsClipbrd7Action", Tools, 0, u"", u"", 0, 0, u"", -1, 6, 0},
    {u"ToolsClipbrd8Action", Tools, 0, u"", u"", 0, 0, u"", -1, 7, 0},
    {u"ToolsClipbrd9Action", Tools, 0, u"", u"", 0, 0, u"", -1, 8, 0},
    {u"ToolsClipbrd10Action", Tools, 0, u"", u"", 0, 0, u"", -1, 9, 0},
    {u"ToolsClipbrd11Action", Tools, 0, u"", u"", 0, 0, u"", -1, 10, 0},
    {u"ToolsClipbrd12Action", Tools, 0, u"", u"", 0, 0, u"", -1, 11, 0},
    {u"ToolsClipbrd13Action", Tools, 0, u"", u"", 0, 0, u"", -1, 12, 0},
    {u"ToolsClipbrd14Action", Tools, 0, u"", u"", 0, 0, u"", -1, 13, 0},
    {u"ToolsClipbrd15Action", Tools, 0, u"", u"", 0, 0, u"", -1, 14, 0},
    {u"ToolsClipbrd16Action", Tools, 0, u"", u"", 0, 0, u"", -1, 15, 0},
    {u"ToolsClipbrdListAction", Tools, 0, u"クリップボードの一覧", u"クリップボードの一覧|クリップボード履歴から貼り付けます。", 0, 0, u"", -1, 0, 0},
    {u"ToolsPluginsAction", Tools, 0, u"プラグイン(&I)", u"プラグイン|プラグインを実行します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsPluginCustomizeAction", Tools, 2181, u"プラグインの設定(&C)...", u"プラグインの設定|プラグインを設定します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsToolsAction", Tools, 0, u"外部ツール(&E)", u"外部ツール|外部ツールを実行します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsToolCustomizeAction", Tools, 2182, u"外部ツールの設定(&C)...", u"外部ツールの設定|外部ツールを設定します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsTerminateToolAction", Tools, 2183, u"ツール ジョブの中止(&J)", u"ツール ジョブの中止|実行中の外部ツールを中止します。", 0, 0, u"", -1, 0, RecordById},
    {u"ToolsPopupMenuCustomizeAction", Tools, 2184, u"ポップアップ メニューの設定(&P)...", u"ポップアップ メニューの設定|ポップアップ メニューを設定します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsManageSettingsAction", Tools, 0, u"設定の管理(&M)", u"設定の管理|設定を管理します。", 0, 0, u"", -1, 0, 0},
    {u"ToolsImportSettingsAction", Tools, 2840, u"設定のインポート(&I)...", u"設定のインポート|設定をファイルからインポートします。", 0, 0, u"", -1, 0, 0},
    {u"ToolsExportSettingsAction", Tools, 2841, u"設定のエクスポート(&E)...", u"設定のエクスポート|設定をファイルにエクスポートします。", 0, 0, u"", -1, 0, 0},
    {u"ToolsResetSettingsAction", Tools, 2842, u"すべての設定をリセット(&R)", u"すべての設定をリセット|すべての設定を既定に戻します。", 0, 0, u"", -1, 0, 0},
    // Window
    {u"WindowAction", Window, 0, u"ウィンドウ(&W)", u"ウィンドウ|ウィンドウを操作します。", 0, 0, u"", -1, 0, 0},
    {u"WindowAlwaysTopAction", Window, 2185, u"常に最上位(&A)", u"常に最上位|ウィンドウを常に最上位に表示するかどうかを切り替えます。", 0, 0, u"", 41, 0, AutoCheck},
    {u"WindowSplitHorzAction", Window, 2186, u"上下に分割(&S)", u"上下に分割|ウィンドウを上下に分割するかどうかを切り替えます。", Ctrl | VkF(12), 0, u"", 42, 0, AutoCheck},
    {u"WindowSplitVertAction", Window, 2226, u"左右に分割(&L)", u"左右に分割|ウィンドウを左右に分割するかどうかを切り替えます。", 0, 0, u"", 43, 0, AutoCheck},
    {u"WindowNewGroupAction", Window, 2253, u"新しいグループ(&G)", u"新しいグループ|現在のタブを新しいグループに移動します。", 0, 0, u"", -1, 0, 0},
    {u"WindowNewGroupHorzAction", Window, 2267, u"新しい上下グループ(&G)", u"新しい上下グループ|現在のタブを新しい上下グループに移動します。", 0, 0, u"", -1, 0, 0},
    {u"WindowNewGroupVertAction", Window, 2268, u"新しい左右グループ(&W)", u"新しい左右グループ|現在のタブを新しい左右グループに移動します。", 0, 0, u"", -1, 0, 0},
    {u"WindowMoveNextGroupAction", Window, 2270, u"次のグループに移動(&E)", u"次のグループに移動|現在のタブを次のグループに移動します。", 0, 0, u"", -1, 0, 0},
    {u"WindowMovePrevGroupAction", Window, 2271, u"前のグループに移動(&P)", u"前のグループに移動|現在のタブを前のグループに移動します。", 0, 0, u"", -1, 0, 0},
    {u"WindowNextPaneAction", Window, 2187, u"次のペイン(&E)", u"次のペイン|次のペインに移動します。", VkF(6), 0, u"", -1, 0, RecordById},
    {u"WindowPrevPaneAction", Window, 2188, u"前のペイン(&I)", u"前のペイン|前のペインに移動します。", Shift | VkF(6), 0, u"", -1, 0, RecordById},
    {u"WindowActivePaneAction", Window, 2189, u"アクティブなペイン(&P)", u"アクティブなペイン|アクティブなペインに移動します。", 0, 0, u"", -1, 0, RecordById},
    {u"WindowCombineAction", Window, 2190, u"タブを有効にする(&T)", u"タブを有効にする|タブを使うかどうかを切り替えます。", 0, 0, u"", 44, 0, AutoCheck},
    {u"WindowScrollLineUpAction", Window, 2843, u"1 行上へスクロール(&U)", u"1 行上へスクロール|1 行上へスクロールします。", 0, 0, u"", -1, 0, RecordById},
    {u"WindowScrollLineDownAction", Window, 2844, u"1 行下へスクロール(&D)", u"1 行下へスクロール|1 行下へスクロールします。", 0, 0, u"", -1, 0, RecordById},
    {u"WindowCascadeAction", Window, 2191, u"重ねて表示(&C)", u"重ねて表示|ウィンドウを重ねて表示します。", 0, 0, u"", 45, 0, 0},
    {u"WindowTileHorzAction", Window, 2192, u"上下に並べて表示(&H)", u"上下に並べて表示|ウィンドウを上下に並べて表示します。", 0, 0, u"", 46, 0, 0},
    {u"WindowTileVertAction", Window, 2193, u"左右に並べて表示(&V)", u"左右に並べて表示|ウィンドウを左右に並べて表示します。", 0, 0, u"", 47, 0, 0},
    {u"WindowMinimizeAllAction", Window, 2194, u"すべて最小化(&M)", u"すべて最小化|すべてのウィンドウを最小化します。", 0, 0, u"", -1, 0, 0},
    {u"WindowNextAction", Window, 2195, u"次の文書(&N)", u"次の文書|次の文書に切り替えます。", Ctrl | VkTab, 0, u"", -1, 0, 0},
    {u"WindowPrevAction", Window, 2196, u"前の文書(&P)", u"前の文書|前の文書に切り替えます。", Shift | Ctrl | VkTab, 0, u"", -1, 0, 0},
    // Help
    {u"HelpAction", Help, 0, u"ヘルプ(&H)", u"ヘルプ|ヘルプを表示します。", 0, 0, u"", -1, 0, 0},
    {u"HelpOnlineAction", Help, 2197, u"オンライン ヘルプ(&O)...", u"オンライン ヘルプ|オンライン ヘルプを表示します。", VkF(1), 0, u"", 48, 0, 0},
    {u"HelpKeyboardMapAction", Help, 2198, u"キーボード マップ(&K)...", u"キーボード マップ|キーボード マップを表示します。", Ctrl | 'R', Ctrl | 'K', u"", -1, 0, 0},
    {u"HelpAboutAction", Help, 2199, u"バージョン情報(&A)...", u"バージョン情報|バージョン情報を表示します。", 0, 0, u"", -1, 0, 0},
    // Window
    {u"WindowRightAction", Window, 2262, u"右の文書(&R)", u"右の文書|右の文書に切り替えます。", 0, 0, u"", -1, 0, 0},
    {u"WindowLeftAction", Window, 2263, u"左の文書(&E)", u"左の文書|左の文書に切り替えます。", 0, 0, u"", -1, 0, 0},
    {u"WindowMoveNextAction", Window, 2272, u"次へ移動(&X)", u"次へ移動|現在のタブを次へ移動します。", Shift | Ctrl | VkNext, 0, u"", -1, 0, 0},
    {u"WindowMovePrevAction", Window, 2273, u"前へ移動(&I)", u"前へ移動|現在のタブを前へ移動します。", Shift | Ctrl | VkPrior, 0, u"", -1, 0, 0},
    {u"WindowShowMarkersAction", Window, 2248, u"マーカーを表示", u"マーカーを表示|スクロール バーにマーカーを表示するかどうかを切り替えます。", 0, 0, u"", -1, 0, AutoCheck},
    {u"WindowScrollHere1Action", Window, 0, u"ここにスクロール", u"ここにスクロール|ここにスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollLeftEdgeAction", Window, 0, u"左の端", u"左の端|左の端にスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollRightEdgeAction", Window, 0, u"右の端", u"右の端|右の端にスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollPageLeftAction", Window, 0, u"左のページ", u"左のページ|左のページにスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollPageRightAction", Window, 0, u"右のページ", u"右のページ|右のページにスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollLeftAction", Window, 0, u"左にスクロール", u"左にスクロール|左にスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollRightAction", Window, 0, u"右にスクロール", u"右にスクロール|右にスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollHere2Action", Window, 0, u"ここにスクロール", u"ここにスクロール|ここにスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollTopAction", Window, 0, u"最上部", u"最上部|最上部にスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollBottomAction", Window, 0, u"最下部", u"最下部|最下部にスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollPageUpAction", Window, 0, u"前のページ", u"前のページ|前のページにスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollPageDownAction", Window, 0, u"次のページ", u"次のページ|次のページにスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollUpAction", Window, 0, u"上にスクロール", u"上にスクロール|上にスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollDownAction", Window, 0, u"下にスクロール", u"下にスクロール|下にスクロールします。", 0, 0, u"", -1, 0, 0},
    {u"WindowScrollOptionsAction", Window, 0, u"オプション(&O)...", u"スクロール バーのオプション|スクロール バーのオプションを設定します。", 0, 0, u"", -1, 0, 0},
    // File
    {u"FileCloseOthersAction", File, 2249, u"他のタブをすべて閉じる(&O)", u"他のタブをすべて閉じる|現在のタブ以外のタブをすべて閉じます。", 0, 0, u"", -1, 0, 0},
    {u"FileCloseLeftAction", File, 2250, u"左のタブをすべて閉じる(&L)", u"左のタブをすべて閉じる|現在のタブより左のタブをすべて閉じます。", 0, 0, u"", -1, 0, 0},
    {u"FileCloseRightAction", File, 2251, u"右のタブをすべて閉じる(&R)", u"右のタブをすべて閉じる|現在のタブより右のタブをすべて閉じます。", 0, 0, u"", -1, 0, 0},
    {u"FileRecentFileListAction", File, 0, u"最近開いたファイルの一覧", u"最近開いたファイルの一覧|最近開いたファイルを開きます。", 0, 0, u"", -1, 0, 0},
    {u"FileRecentClosedFileListAction", File, 0, u"最近閉じたファイルの一覧", u"最近閉じたファイルの一覧|最近閉じたファイルを開きます。", 0, 0, u"", -1, 0, 0},
    {u"FileOpenRecentClosedFileAction", File, 3105, u"最後に閉じたファイルを開く(&T)", u"最後に閉じたファイルを開く|最後に閉じたファイルを開きます。", Shift | Ctrl | 'T', 0, u"", -1, 0, 0},
};
// Adding or removing a row without changing the count in the header stops the build here, so code
// that relies on BuiltInActionCount can't drift from the table. The check covers the number of
// rows and nothing else: a duplicate name or identifier, or a changed row order, goes unnoticed.
// Order matters because IndexOfActionDef hands out row positions, so inserting a row in the middle
// shifts the index of each row after it.
static_assert(std::size(Rows) == BuiltInActionCount);

// Folds the 26 ASCII letters and returns any other code unit unchanged, whatever the locale, so
// the order built from it is the same on each machine. For example 'a' is 97 and becomes 65, which
// is 'A', while digits, the underscore and Japanese characters pass through. The subtraction
// yields an int, which is why the result is cast back.
char16_t AsciiUpper(char16_t c) noexcept { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Ordinal order of the texts with ASCII letters upper-cased (negative, zero, positive).
int CompareAsciiText(StringView a, StringView b) noexcept {
    // The loop may read both texts only up to the shorter length. If either text is empty this is
    // 0, the loop is skipped and the lengths alone decide.
    const size_t n = std::min(a.size(), b.size());
    // The first pair of units that differs after folding decides the result. For "FileSaveAction"
    // and "FileSaveAsAction" the first nine units agree, then 'C' (0x43) meets 'S' (0x53) and the
    // result is -1. Digits compare as characters and not as numbers, so "ViewFont10Action" sorts
    // before "ViewFont1Action", because '0' is smaller than 'A'.
    for (size_t i = 0; i < n; ++i)
        if (const char16_t x = AsciiUpper(a[i]), y = AsciiUpper(b[i]); x != y) return x < y ? -1 : 1;
    // Reached when one text is the start of the other, or when they are equal but for case. The
    // shorter one comes first, so "File" sorts before "FileAction". The sizes are compared and not
    // subtracted, since the difference of two unsigned sizes would wrap to a huge value instead of
    // going negative.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The row indexes in name order, rows of names equal but for case in row order. A window looks its
// actions up by name several hundred times as it is made.
const std::array<uint16_t, std::size(Rows)>& RowsByName() noexcept {
    // The sort runs once, on the first call, and the language makes that initialisation of a local
    // static safe even if several threads arrive together. Later calls just return the finished
    // array. It can't go stale, because Rows is constant.
    static const auto order = [] {
        // The array holds row numbers and not copies of the rows, so sorting moves 16-bit values
        // and leaves Rows in its written order. The element type limits the table to 65536 rows.
        std::array<uint16_t, std::size(Rows)> indexes{};
        // Fills in 0, 1, 2 and so on, which is the row order. The stable sort that follows needs
        // this starting order, as it keeps equal names in the sequence in which it finds them.
        std::iota(indexes.begin(), indexes.end(), uint16_t{0});
        // A plain sort could put rows with equal names in any order, and a lookup by such a name
        // would then no longer be sure to give the earliest row. The comparison must be the same
        // one that IndexOfActionDef searches with; if one of them is changed alone, the binary
        // search runs over an array that isn't ordered for it and misses names that exist.
        std::stable_sort(indexes.begin(), indexes.end(),
                         [](uint16_t a, uint16_t b) { return CompareAsciiText(Rows[a].Name, Rows[b].Name) < 0; });
        return indexes;
    }();
    // The array has static storage, so the reference stays valid until the program ends and
    // callers needn't copy it.
    return order;
}

// These are the untranslated keys of the categories, as opposed to the titles shown to the user.
// The position is the category value, so the sequence must follow the enumerators of
// TActionCategory. Too many entries fail to compile, but too few leave null pointers at the end,
// which ActionCategoryIndex would then read as texts. A new category therefore needs its entry
// here and in HeaderActions, in the same place.
constexpr std::array<const char16_t*, ActionCategoryCount> CategoryNames = {
    u"File", u"Edit", u"EditMove", u"Search", u"View", u"Macros", u"Tools", u"Window", u"Help"};
// For each category this names the row whose hint supplies its title, in the same sequence as
// CategoryNames. Each name has to exist in Rows, because ActionCategoryTitle uses the row it finds
// without testing for null. Renaming one of these nine rows means changing it here as well, and
// the compiler won't point that out.
constexpr std::array<const char16_t*, ActionCategoryCount> HeaderActions = {
    u"FileAction", u"EditAction", u"EditMoveAction", u"SearchAction", u"ViewAction",
    u"MacrosAction", u"ToolsAction", u"WindowAction", u"HelpAction"};

} // namespace

// The span refers to the constant table itself, so neither it nor pointers to its elements expire
// while the program runs. Element i is the row for which IndexOfActionDef returns i, provided no
// earlier row has the same name.
std::span<const TActionDef> BuiltInActions() noexcept { return Rows; }

// Finds a row by a binary search over the name order and returns its position in Rows, not its
// place in the sorted array. ASCII case is ignored, so u"filesaveaction" and u"FileSaveAction"
// give the same index. The result is -1 for an unknown name, and also for an empty one, since no
// row has an empty name.
int IndexOfActionDef(StringView name) noexcept {
    // The first lookup in the process pays for sorting the table; the ones after it only search.
    const auto& order = RowsByName();
    // Gives the first entry whose name isn't less than the wanted one. The two lambda parameters
    // have different types: the left one is a row number from the array and the right one is the
    // name being looked for. Where several rows have the same name but for case, this is the one
    // standing earliest in Rows, thanks to the stable sort.
    const auto it = std::lower_bound(order.begin(), order.end(), name,
                                     [](uint16_t row, StringView key) { return CompareAsciiText(Rows[row].Name, key) < 0; });
    // The search yields a place to insert, not proof of a match, so two checks follow. A name
    // beyond the last one, such as u"Zoom", ends at order.end(), which must not be dereferenced,
    // so that test has to come first. A name such as u"FileSave" stops at "FileSaveAction", which
    // the second comparison rejects. Mixing the 16-bit row number with -1 makes the whole
    // expression an int, so the negative value survives.
    return it != order.end() && CompareAsciiText(Rows[*it].Name, name) == 0 ? *it : -1;
}

// Same lookup and same case rule as IndexOfActionDef, but it returns the row itself. The pointer
// leads into the constant table, so it must not be freed and doesn't expire. Callers with a name
// from outside the table have to test for null.
const TActionDef* FindActionDefByName(StringView name) noexcept {
    int i = IndexOfActionDef(name);
    // The sign has to be tested before indexing, because -1 would address memory in front of the
    // table.
    return i < 0 ? nullptr : &Rows[i];
}

// Walks the table from the top, since the identifiers don't rise with the rows and there is no
// sorted index for them. If two rows had the same identifier, the earlier one would be returned.
// The category follows from the row and not from its name: 2067 gives FileInsertAction, which is
// filed under Edit.
const TActionDef* FindActionDefByCommandId(int32_t id) noexcept {
    // Many rows hold 0, among them the category headers and the font and clipboard slots. Without
    // this test a request for 0 would match the very first row, FileAction, and look like a valid
    // result.
    if (id == 0) return nullptr; // the actions without an identifier cannot be run by one
    for (const TActionDef& row : Rows)
        if (row.CommandId == id) return &row;
    // A null result is normal for identifiers outside the table, such as those of the file lists.
    // It can also happen to a number that IsBuiltInCommandId accepts, because that function tests
    // a range and not the rows.
    return nullptr;
}

// Returns the untranslated key, so EditMove gives u"EditMove"; ActionCategoryTitle gives the text
// for display. The value is used as an array index without a check, so a category made by a cast
// has to be within 0 and ActionCategoryCount - 1.
String ActionCategoryName(TActionCategory category) { return CategoryNames[static_cast<size_t>(category)]; }

// The reverse of ActionCategoryName. Unlike the lookup of action names this comparison is exact,
// including case: u"Edit" gives 1 and u"EditMove" gives 2, while u"edit" gives -1. The result may
// be cast to TActionCategory once -1 has been ruled out, as GetCategoryTitle does.
int ActionCategoryIndex(StringView categoryName) noexcept {
    for (size_t i = 0; i < CategoryNames.size(); ++i)
        if (categoryName == CategoryNames[i]) return static_cast<int>(i);
    // The names with a leading underscore, such as u"_Modes", end up here too, since they aren't
    // in CategoryNames. DynamicCategoryGroupIndex resolves those.
    return -1;
}

// Takes the title from the header row of the category, so the text is kept in one place, the
// table. It goes category, header name, row, hint, and then the part of the hint before the bar.
// For File that is the row FileAction, whose hint begins with "ファイル|". Its caption would not do as
// a title, because it also carries the "(&F)" of the menu key.
String ActionCategoryTitle(TActionCategory category) {
    // The row is used without a null test, which holds as long as each name in HeaderActions is
    // also a name in Rows. The category must be in range here as well, since it indexes the array
    // directly.
    return GetShortHint(FindActionDefByName(HeaderActions[static_cast<size_t>(category)])->Hint);
}

// Gives the title for a category key and reports its index in the same call. An unknown key yields
// an empty String together with an index of -1. Callers should test the index to tell whether the
// key was known. The match is as strict about case as ActionCategoryIndex.
String GetCategoryTitle(StringView categoryName, int& index) {
    // The index is stored before anything else, so the caller's variable is set on both outcomes
    // and needs no value beforehand.
    index = ActionCategoryIndex(categoryName);
    // The test must come before the cast: -1 turned into a category and then into size_t would
    // index far beyond the arrays.
    return index < 0 ? String() : ActionCategoryTitle(static_cast<TActionCategory>(index));
}

// Maps the keys with a leading underscore to the fixed category they belong with, as a number of
// the same kind that ActionCategoryIndex returns. The two functions don't overlap: u"Macros" is
// known there and gives -1 here, while u"_Macros" is the other way round. A caller that can meet
// both kinds of key has to try both functions. Case matters here too.
int DynamicCategoryGroupIndex(StringView categoryName) noexcept {
    // The table files the edit modes under View as well, where ViewModesAction and the rows for
    // choosing and customising a mode stand.
    if (categoryName == u"_Modes") return static_cast<int>(View);
    if (categoryName == u"_Macros") return static_cast<int>(Macros);
    // Two keys lead to one group, because the rows for plug-ins and those for external tools are
    // both in the Tools category. The result therefore can't be turned back into the key it came
    // from.
    if (categoryName == u"_Plugins" || categoryName == u"_Tools") return static_cast<int>(Tools);
    // Covers the ordinary category names as well as unknown ones, so -1 here doesn't by itself
    // mean that the name is invalid.
    return -1;
}

// Hints have the form "short text|long text", and this returns the part before the first bar. A
// hint without a bar is returned whole, and an empty one, as in the rows of the font slots, gives
// an empty String. The result is a String of its own, so it stays valid even if the text behind
// the view goes away.
String GetShortHint(StringView hint) {
    // Searching from the front means that a further bar in the long text does no harm: u"a|b|c"
    // gives u"a". The short text itself can't contain a bar.
    size_t bar = hint.find(u'|');
    return String(bar == StringView::npos ? hint : hint.substr(0, bar));
}

// Tells which of the three file lists a command identifier belongs to and which entry of that list
// it means. Each list owns a block of CMDID_FILELISTSIZE consecutive identifiers from its base.
// CMDID_PINNEDFILES + 3, for example, gives Pinned with an index of 3. Whether the list currently
// has such an entry isn't examined, so the caller has to compare the index with the real length.
TFileListKind FileListOfCommandId(int32_t id, int32_t& index) noexcept {
    // Keeps each base next to its kind, so a further list needs just one more pair in the loop and
    // the arithmetic stays the same.
    struct Range { int32_t Base; TFileListKind Kind; };
    // The blocks are tried in this order and the first hit wins. The bases therefore have to lie
    // at least CMDID_FILELISTSIZE apart; if two blocks overlapped, the shared identifiers would go
    // to the list named earlier.
    for (Range r : {Range{CMDID_RECENTFILES, TFileListKind::Recent}, Range{CMDID_PINNEDFILES, TFileListKind::Pinned},
                    Range{CMDID_RECENTCLOSEDFILES, TFileListKind::RecentClosed}}) {
        // The lower end belongs to the block and the upper end doesn't, so a block covers exactly
        // CMDID_FILELISTSIZE identifiers. With <= at the upper end the index could equal the size,
        // one past the last entry.
        if (id >= r.Base && id < r.Base + CMDID_FILELISTSIZE) {
            // The distance from the base is the zero-based position in the list: the base itself
            // gives 0 and the last identifier of the block gives CMDID_FILELISTSIZE - 1.
            index = id - r.Base;
            return r.Kind;
        }
    }
    // The index is also written when nothing matches, so a value left over from an earlier call
    // can't be mistaken for an entry.
    index = -1;
    return TFileListKind::None;
}

// Tests a range with both ends included, and not whether a row exists. The non-zero identifiers in
// Rows run from 2061 to 3112 and so pass, but 2048 passes too although FindActionDefByCommandId
// returns null for it. An identifier of 0 fails. A new row needs a number from 2048 to 4095 to be
// recognised here.
bool IsBuiltInCommandId(int32_t id) noexcept { return id >= 2048 && id <= 4095; }
// Both ends are included again. The lower one comes from a constant while the upper one is written
// out, so moving CMDID_MODES alone changes the size of the range, and item identifiers above 9215
// would not be recognised.
bool IsItemCommandId(int32_t id) noexcept { return id >= CMDID_MODES && id <= 9215; }

namespace {

// Every "%d" of the format replaced by the absolute value.
String FillInterval(const char16_t* format, int32_t countBy) {
    // The value is widened before the sign is dropped, because the absolute value of the smallest
    // 32-bit number doesn't fit into 32 bits: -2147483648 becomes 2147483648 only in the wider
    // type. An interval of -10 gives the digits 10, and 0 gives 0.
    const String number = U(std::to_string(std::llabs(static_cast<long long>(countBy))));
    // The replacement works on a copy, since the format is a constant text that is used again for
    // the next call.
    String text = format;
    // After a replacement the search resumes right behind the inserted digits. With u"%d / %d" and
    // 10, the first hit is at 0 and the text becomes u"10 / %d"; the search continues at 2 and
    // finds the second one at 5. Stepping by the length of the number rather than by the two units
    // of the placeholder is what keeps the position right for numbers of any length. This isn't
    // printf formatting, so other percent signs stay as they are.
    for (size_t at = text.find(u"%d"); at != String::npos; at = text.find(u"%d", at + number.size()))
        text.replace(at, 2, number);
    // A format without the placeholder comes back unchanged, so a text that leaves out the number
    // is allowed.
    return text;
}

} // namespace

// The row ViewLineNumbersIntervalAction has the number 10 written into its caption. Rows is
// constant, so a caption for another interval has to be built as a new String and applied outside
// the table. The sign is dropped, so 5 and -5 give the same caption.
String LineNumbersIntervalCaption(int32_t countBy) { return FillInterval(LineNumbersIntervalCaptionFormat, countBy); }
// FillInterval replaces each placeholder, so a format that mentions the number both before and
// after the bar, as the table's hint for the interval of 10 does, gets it in both parts.
// GetShortHint can split such a result in the same way as a hint from the table.
String LineNumbersIntervalHint(int32_t countBy) { return FillInterval(LineNumbersIntervalHintFormat, countBy); }
