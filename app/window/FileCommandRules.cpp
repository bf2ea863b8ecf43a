// The encodings of the open dialogs and the re-open commands, the conversion statements, the Base64
// codec and the recent-file menu entries.
#include "app/window/FileCommandRules.h"

#include "app/common/TextHelpers.h"
#include "base/Base64.h"
#include "base/StringList.h"

#include <algorithm>
#include <array>

namespace {

// Holds the fixed tables and the stateless functions behind the re-open, conversion, Base64 and
// recent-file commands. The table below serves two lookups, by row index for the open dialogs and
// by action name for the re-open actions, so moving a row changes what a dialog index selects.
// Base64 is written in fixed-length lines and checked for form before it is decoded. Recent-file
// entries take their identifiers and numbers from the position in the list.
constexpr TReloadEncoding ReloadRows[] = {
    {u"FileReloadAutoSelectAction", feNone},
    {u"FileReloadUTF16LEAction", feUTF16LE},
    {u"FileReloadUTF16BEAction", feUTF16BE},
    {u"FileReloadUTF8Action", feUTF8},
    {u"FileReloadUTF7Action", feUTF7},
    {u"FileReloadArabicAction", feArabic},
    {u"FileReloadBalticAction", feBaltic},
    {u"FileReloadCentralEuropeanAction", feCentralEuropean},
    {u"FileReloadChineseSimplifiedAction", feChineseSimplified},
    {u"FileReloadChineseTraditionalAction", feChineseTraditional},
    {u"FileReloadCyrillicAction", feCyrillic},
    {u"FileReloadGreekAction", feGreek},
    {u"FileReloadHebrewAction", feHebrew},
    {u"FileReloadEUCAction", feEUC},
    {u"FileReloadJISAction", feJIS},
    {u"FileReloadShiftJISAction", feShiftJIS},
    {u"FileReloadKoreanAction", feKorean},
    {u"FileReloadThaiAction", feThai},
    {u"FileReloadTurkishAction", feTurkish},
    {u"FileReloadVietnameseAction", feVietnamese},
    {u"FileReloadWesternEuropeanAction", feWesternEuropean},
};

constexpr TConvertCommand ConvertRows[] = {
    {u"EditInsertNewLinesAction", u"document.selection.Format(veFormatInsertNL);"},
    {u"EditRemoveNewLinesAction", u"document.selection.Format(veFormatRemoveNL);"},
    {u"EditSplitLinesAction", u"document.selection.Format(veFormatSplitLines);"},
    {u"EditJoinLinesAction", u"document.selection.Format(veFormatJoinLines);"},
    {u"EditUpperCaseAction", u"document.selection.ChangeCase(veCaseUpperCase);"},
    {u"EditLowerCaseAction", u"document.selection.ChangeCase(veCaseLowerCase);"},
    {u"EditCapitalizeAction", u"document.selection.ChangeCase(veCaseCapitalize);"},
    {u"EditHalfWidthAction", u"document.selection.ChangeWidth(veWidthHalfWidth);"},
    {u"EditFullWidthAction", u"document.selection.ChangeWidth(veWidthFullWidth);"},
    {u"EditTabifyAction", u"document.selection.Tabify();"},
    {u"EditUntabifyAction", u"document.selection.Untabify();"},
    {u"EditIndentAction", u"document.selection.Indent();"},
    {u"EditUnindentAction", u"document.selection.Unindent();"},
    {u"EditReconvertAction", u""},
    {u"EditToggleCharacterCodeAction", u"document.selection.ToggleCharacterCode();"},
};


} // namespace

std::span<const TReloadEncoding> ReloadEncodings() noexcept { return ReloadRows; }

TFileEncoding OpenDialogEncoding(int index) noexcept
{
    // Index 3 gives feUTF8; -1, or 21 with the present 21 rows, gives feNone.
    return index >= 0 && index < static_cast<int>(std::size(ReloadRows)) ? ReloadRows[index].Encoding : feNone;
}

// An exact comparison, row by row. feNone is also the answer for FileReloadAutoSelectAction, so
// the result does not tell an unknown name from automatic detection.
TFileEncoding ReloadEncodingOf(StringView actionName) noexcept
{
    for (const TReloadEncoding& row : ReloadRows)
        if (actionName == row.ActionName)
            return row.Encoding;
    return feNone;
}

std::span<const TConvertCommand> ConvertCommands() noexcept { return ConvertRows; }

std::string EncodeBase64Lines(std::string_view bytes)
{
    const std::string text = EncodeBase64(bytes);
    std::string out;
    // Room for two more characters per full line: 60 bytes make 80 symbols, one full line, so 82
    // characters are reserved, and the loop writes 76, CR LF and 4.
    out.reserve(text.size() + text.size() / 76 * 2);
    for (size_t at = 0; at < text.size(); at += 76) {
        const size_t length = std::min<size_t>(76, text.size() - at);
        out.append(text, at, length);
        if (length == 76)
            out += "\r\n";
    }
    return out;
}

TBase64Result DecodeBase64Text(std::string_view text, std::string& bytes)
{
    // Cleared first and filled only on success, so a failed call leaves bytes empty.
    bytes.clear();
    std::string symbols;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Character 0 is not among those skipped and goes on to the symbol test.
        if (u >= 1 && u <= 32)
            continue;
        // "=" passes here wherever it stands; its place is judged once all symbols are gathered. A
        // foreign character therefore wins over bad padding: "A=B!" is InvalidCharacter, not
        // Unrecognised.
        if (c != '=' && Base64Value(c) < 0)
            return TBase64Result::InvalidCharacter;
        symbols += c;
    }
    if (symbols.empty() || symbols.size() % 4 != 0)
        return TBase64Result::Unrecognised;
    const size_t firstPad = symbols.find('=');
    if (firstPad != std::string::npos) {
        // Padding only fills the last group: one or two "=" at the very end.
        const size_t pads = symbols.size() - firstPad;
        // "QUI=" has one pad and "QQ==" two, and both pass. "Q===" has three and fails; "QQ=A"
        // counts two from the first pad, but the "A" after it makes it fail.
        if (pads > 2 || symbols.find_first_not_of('=', firstPad) != std::string::npos)
            return TBase64Result::Unrecognised;
    }
    std::optional<std::string> out = DecodeBase64(symbols);
    if (!out || out->empty())
        return TBase64Result::Unrecognised;
    bytes = std::move(*out);
    return TBase64Result::Ok;
}

std::vector<TRecentMenuEntry> RecentMenuEntries(const TStringList& list, int limit, int firstCommandId, bool numbered)
{
    std::vector<TRecentMenuEntry> entries;
    const int count = std::min(list.Count(), limit);
    for (int i = 0; i < count; ++i) {
        // Skipped entries still use up their position, so identifiers stay tied to the list: "a",
        // "", "c" from 100 give the commands 100 and 102, numbered 1 and 3.
        if (list[i].empty())
            continue;
        TRecentMenuEntry entry;
        entry.Index = i;
        entry.CommandId = firstCommandId + i;
        entry.InMore = numbered && i >= 8;
        // Positions 0 to 7 are numbered 1 to 8; position 8 starts again at 1 in the submenu and 9
        // gets 2.
        const String prefix = numbered ? GetMenuNumberPrefix(i < 8 ? i + 1 : i - 7) : String();
        // Shortened before "&" is doubled, so the doubling neither counts towards the 60 nor gets
        // cut apart.
        entry.Caption = prefix + EscapeMenuCaption(ShortenPath(list[i], 60));
        entries.push_back(std::move(entry));
    }
    return entries;
}
