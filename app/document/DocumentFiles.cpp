// Backups, auto-save names, folder resolution and the save dialog's choices.
#include "app/document/DocumentFiles.h"

#include "app/document/DocumentRules.h"
#include "app/document/DocumentTexts.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "base/Path.h"
#include "base/CodePage.h"
#include "base/CodePageTable.h"
#include "base/TextServices.h"
#include "engine/text/CharProperties.h"
#include "engine/text/JapaneseCodecs.h"
#include "engine/text/LoadTextFile.h"

#include <algorithm>
#include <cmath>

namespace {

bool HasBackslash(const String& path) { return path.find(u'\\') != String::npos || path.find(u'/') != String::npos; }

// "C:\...", "\\server\..." or "/..." (the POSIX build's absolute paths).
bool IsAbsolutePath(const String& path)
{
    if (path.size() >= 2 && path[1] == u':')
        return true;
    if (path.size() >= 2 && (path[0] == u'\\' && path[1] == u'\\'))
        return true;
    return !path.empty() && (path[0] == u'/' || path[0] == u'\\');
}

String Numbered(const String& name, int32_t n) { return Format(u"%s.~%d~", {name, n}); }

} // namespace

String ResolveDocumentFolder(const String& option, const String& documentFolder, const String& programFolder)
{
    if (option.empty())
        return {};
    if (IsAbsolutePath(option))
        return option;
    // Joined to an absolute folder, the expansion resolves "." and ".." without the current folder.
    if (!HasBackslash(option))
        return documentFolder.empty() ? option : ExpandFileName(IncludeTrailingPathDelimiter(documentFolder) + option);
    return ExpandFileName(IncludeTrailingPathDelimiter(programFolder) + option);
}

String RotateNumberedBackups(const String& name, int32_t maxCount)
{
    if (maxCount <= 0) {
        if (!FileExistsSafe(name))
            return name;
        for (int32_t n = 1;; ++n)
            if (!FileExistsSafe(Numbered(name, n)))
                return Numbered(name, n);
    }
    int32_t i = 1;
    while (i <= maxCount && FileExistsSafe(Numbered(name, i)))
        ++i;
    // Each step is checked: a copy that cannot make room stops the rotation, so that number 1 is never
    // handed out while it still holds an older backup, which the copy would then overwrite.
    if (i == maxCount + 1) {
        i = maxCount;
        if (!RemoveFile(Numbered(name, maxCount)))
            return {};
    }
    for (int32_t j = i - 1; j >= 1; --j)
        if (!MoveFileTo(Numbered(name, j), Numbered(name, j + 1)))
            return {};
    return Numbered(name, 1);
}

String FolderBackupName(const String& folder, const String& fileName, const TBackupOptions& options)
{
    const String dir = IncludeTrailingPathDelimiter(folder);
    const String plain = dir + ExtractFileName(fileName);
    if (options.RenameIfSameNameExists)
        return RotateNumberedBackups(plain, options.MaxCount);
    if (FileExistsSafe(plain))
        return dir + u"Backup-" + ExtractFileName(fileName);
    return plain;
}

String SameFolderBackupName(const String& fileName, const TBackupOptions& options)
{
    const String name = ExtractFilePath(fileName) + u"Backup-" + ExtractFileName(fileName);
    return options.RenameIfSameNameExists ? RotateNumberedBackups(name, options.MaxCount) : name;
}

String SuggestFileName(bool nameUntitled, const String& firstLine, const String& untitledName,
                       const String& defaultExt)
{
    String name;
    if (nameUntitled && !firstLine.empty()) {
        size_t b = 0, e = firstLine.size();
        while (b < e && firstLine[b] <= 0x20)
            ++b;
        while (e > b && firstLine[e - 1] <= 0x20)
            --e;
        name = firstLine.substr(b, e - b);
        for (size_t i = name.size(); i-- > 0;) {
            const char16_t c = name[i];
            if (c < 0x20 || String(u"\"*/:<>?\\|").find(c) != String::npos)
                name.erase(i, 1);
        }
        if (name.size() > 50)
            name.resize(50);
    }
    if (name.empty())
        name = untitledName;
    if (!defaultExt.empty())
        name += u"." + defaultExt;
    return name;
}

int SaveDialogEncodingIndex(TFileEncoding encoding)
{
    switch (encoding) {
    case feNone: encoding = feShiftJIS; break;       // code page 932, as feShiftJIS writes
    case feUTF16LE: encoding = feUTF16LEBOM; break;  // both write the byte-order mark
    case feUTF16BE: encoding = feUTF16BEBOM; break;
    case feUTF8: encoding = feUTF8BOM; break;
    default: break;
    }
    const std::vector<TFileEncoding> list = SaveDialogEncodings();
    const auto it = std::find(list.begin(), list.end(), encoding);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

bool FileDateUnchanged(double remembered, double current) noexcept
{
    if (current == 0)
        return true;
    const double ms = std::fabs(current - remembered) * 86400000.0;
    return ms <= 250.0;
}

TAutoSaveArming AutoSaveArming(bool enabled, bool imeComposing, bool pending, int32_t intervalMinutes,
                               int32_t delayMs) noexcept
{
    TAutoSaveArming arming;
    if (!enabled || imeComposing)
        return arming;
    arming.Arm = true;
    arming.StopFirst = pending || intervalMinutes == 0;
    if (intervalMinutes > 0 && !pending)
        arming.Interval = static_cast<uint32_t>(intervalMinutes) * 60000u;
    else
        arming.Interval = delayMs <= 0 ? 1u : static_cast<uint32_t>(delayMs);
    return arming;
}

String DistinctAutoSaveName(const String& candidate, const String& ownFile, const std::vector<String>& taken)
{
    const auto clashes = [&](const String& name) {
        const auto same = [&](const String& other) { return !other.empty() && SameText(other, name); };
        return same(ownFile) || std::any_of(taken.begin(), taken.end(), same);
    };
    if (!clashes(candidate))
        return candidate;
    for (int32_t n = 1;; ++n) {
        const String name = Numbered(candidate, n);
        if (!clashes(name) && !FileExistsSafe(name))
            return name;
    }
}

bool EncodingCanLoseCharacters(TFileEncoding encoding) noexcept
{
    switch (encoding) {
    case feUTF16LE: case feUTF16LEBOM: case feUTF16LENoBOM: case feUTF16BE: case feUTF16BEBOM:
    case feUTF16BENoBOM: return false;
    default: return true;
    }
}

bool LosesCharacters(StringView text, TFileEncoding encoding)
{
    if (!EncodingCanLoseCharacters(encoding))
        return false;
    switch (encoding) {
    case feUTF8: case feUTF8BOM: case feUTF8NoBOM:
        // Every character has bytes; a surrogate without its other half has none and is written as
        // U+FFFD.
        return HasLoneSurrogate(text);
    case feUTF7:
        // UTF-7 carries UTF-16 units, but whether a lone surrogate comes back depends on the
        // converter: what does not read back as it was is lost.
        return HasLoneSurrogate(text) && CodePageToString(65000, StringToCodePage(65000, text)) != text;
    default: break;
    }
    if (encoding == feEUC) {
        // The codec writes "?" for a character it has no code for: more question marks out than in.
        const std::string bytes = UnicodeToEucJp(text);
        return std::count(bytes.begin(), bytes.end(), '?') > std::count(text.begin(), text.end(), u'?');
    }
    if (encoding == feJIS) {
        // The codec holds less than code page 932 (half-width katakana become full-width ones): what
        // does not read back as it was is lost.
        return JisToUnicode(UnicodeToJis(text)) != text;
    }
    int codePage = 0;
    switch (encoding) {
    case feNone:
    case feJIS:
    case feShiftJIS: codePage = 932; break;
    default: codePage = FileEncodingCodePage(encoding); break;
    }
    if (text.empty() || codePage == 0)
        return false;
    // What is written as a near character or as the default character does not read back as it was.
    return TableCodePageLosesCharacters(codePage, text);
}

String TooLargeFileMessage(const String& fileName, int64_t fileSize, ETextFileTooLarge::TLimitKind kind, int64_t limit)
{
    const auto count = [](int64_t value) { return FormatFloat(u"#,###,##0", static_cast<double>(value)); };
    const String size = fileSize >= 0 ? count(fileSize) : String(u"?");
    switch (kind) {
    case ETextFileTooLarge::lkBytes:
        return Format(DocumentTexts::FileTooLarge, {size, Format(DocumentTexts::LimitInBytes, {count(limit)}), fileName});
    case ETextFileTooLarge::lkCharacters:
        return Format(DocumentTexts::FileTooLarge,
                      {size, Format(DocumentTexts::LimitInCharacters, {count(limit)}), fileName});
    default:
        return Format(DocumentTexts::FileTooLargeForMemory, {size, fileName});
    }
}

String TooLargeToReadMessage(const String& fileName, int64_t fileSize)
{
    if (fileSize <= MaxTextFileBytes)
        return {};
    return TooLargeFileMessage(fileName, fileSize, ETextFileTooLarge::lkBytes, MaxTextFileBytes);
}
