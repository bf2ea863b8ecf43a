// Window and tab captions, tab hints, tab-caption shortening and the automatic marker's word.
#include "app/window/DocumentCaptions.h"

#include "app/common/TextHelpers.h"
#include "app/window/WindowTexts.h"

namespace {

// Turns a snapshot of a document's state into its window caption, tab hint and tab caption, and
// picks the automatic marker's word. It touches no window: the caller supplies the state, and
// pixel widths come through a callback. The three texts are built separately, since each treats
// paths, marks and macro recording differently.
constexpr char16_t ZeroWidthSpace = u'\u200B';
constexpr StringView ModifiedMark = u" *";

// The file-name part of a path: what follows the last "\", "/" or drive colon.
StringView FileNamePart(StringView path) {
    // "C:notes.txt" is cut after the colon and gives "notes.txt"; a path ending in a separator
    // gives an empty name.
    size_t cut = path.find_last_of(u"\\/:");
    return cut == StringView::npos ? path : path.substr(cut + 1);
}

String WithTrailingBackslash(String folder) {
    if (folder.empty() || folder.back() != u'\\') folder += u'\\';
    return folder;
}

String QuotedFindText(const TCaptionState& s) { return u"\"" + s.GrepFindText + u"\" "; }

} // namespace

String ShortenTabCaption(StringView caption, const TTextWidthFunc& textWidth, int32_t width) {
    String name(caption), mark;
    // The mark is taken off first, so the dot search and the cutting below work on the name alone.
    size_t markAt = caption.find(ModifiedMark);
    if (markAt != StringView::npos) {
        name = String(caption.substr(0, markAt));
        mark = String(ModifiedMark);
    }
    String extension;
    // The last dot counts, so a name like ".profile" is all extension and only the second loop can
    // shorten it.
    size_t dot = name.rfind(u'.');
    if (dot != String::npos) {
        extension = name.substr(dot);
        name.resize(dot);
    }
    // Chosen once: the filler stays ".." even if the extension is later cut away completely.
    const StringView filler = extension.empty() ? StringView(u"...") : StringView(u"..");
    String result = name + extension + mark;
    auto compose = [&] { result = name + String(filler) + extension + mark; };
    // With 10 pixels a character and a width of 100, "document.txt *" ends as "do...txt *". The
    // first cut makes the text one character longer, because the filler comes in for one lost
    // character.
    while (textWidth(result) > width && name.size() > 1) {
        name.pop_back();
        compose();
    }
    // Reached with at most one character of the name left. When the extension runs out too, the
    // result may still be wider than asked.
    while (textWidth(result) > width && !extension.empty()) {
        extension.pop_back();
        compose();
    }
    return result;
}

TDocumentCaptions ComputeDocumentCaptions(const TCaptionState& s, const TTextWidthFunc& textWidth) {
    TDocumentCaptions out;
    // ShortName overrules the path options. This affects the window caption only; the hint shows
    // the folder or full name regardless.
    const bool fullPath = s.ShowFullPath && (!s.NoFullPathIfNotActive || s.WindowActive) && !s.ShortName;
    const bool untitled = s.FileName.empty();

    // The window caption.
    String& c = out.WindowCaption;
    if (s.GrepCollecting) {
        c = s.UntitledName;
    } else {
        // Recording replaces the name, even that of a find result, but the modified and macro
        // marks below are still added.
        if (s.Recording)
            c = RecordingCaption;
        else if (s.GrepResult)
            c = QuotedFindText(s) + (fullPath ? WithTrailingBackslash(s.GrepFolder) : String()) + s.GrepFileMask;
        else if (untitled)
            c = s.UntitledName;
        else
            c = fullPath ? s.FileName : String(FileNamePart(s.FileName));
        if (s.Modified) c += ModifiedMark;
        if (s.MacroRunning) c += MacroRunningCaption;
    }
    c += u" - ";
    c += ProductName;

    // The tab hint; a "|" in the folder would end the short hint early.
    String h;
    if (s.GrepCollecting) {
        h = s.UntitledName;
    } else {
        if (s.GrepResult) {
            String folder = s.GrepFolder;
            for (char16_t& ch : folder)
                if (ch == u'|') ch = u'\u00A6';
            h = QuotedFindText(s) + WithTrailingBackslash(folder) + s.GrepFileMask;
        } else {
            h = untitled ? s.UntitledName : s.FileName;
        }
        if (s.Modified) h += ModifiedMark;
    }
    out.Hint = h + u"|";

    // The tab caption.
    String& t = out.TabCaption;
    if (s.GrepCollecting) {
        t = s.UntitledName;
    } else {
        if (s.GrepResult)
            t = QuotedFindText(s) + s.GrepFileMask;
        else
            t = untitled ? s.UntitledName : EscapeMenuCaption(FileNamePart(s.FileName));
        if (s.DirtyIndicator) {
            out.TabModified = s.Modified;
            if (s.Modified) t += ZeroWidthSpace; // the caption changes, so the tab is redrawn
        } else {
            out.TabModified = false;
            if (s.Modified) t += ModifiedMark;
        }
        // Shortening comes before the icon room is added, so TabWidth is compared with the caption
        // without those spaces. Find results are left uncut.
        if (!s.GrepResult && s.TabAdjust == 2) t = ShortenTabCaption(t, textWidth, s.TabWidth);
    }

    // Room for the tab's close button, dirty dot and read-only icon.
    const bool closeOnTab = s.TabCloseButton == 2 || s.TabCloseButton == 3;
    const bool readOnlyIcon = s.ReadOnlyIcon && s.ReadOnly;
    // A fixed-width tab needs no widening, so only zero-width characters are added. Otherwise the
    // close button and the dirty dot share six spaces and the read-only icon adds five: all three
    // together give eleven.
    if (s.TabAdjust == 1) {
        if (closeOnTab) t += ZeroWidthSpace;
        if (readOnlyIcon) t += ZeroWidthSpace;
    } else {
        if (closeOnTab || s.DirtyIndicator) t += u"      ";
        if (readOnlyIcon) t += u"     ";
    }
    out.TabReadOnly = readOnlyIcon;
    return out;
}

String AutoMarkerWord(bool selectionIsOneLine, bool hasSelection, StringView selectedText, bool retrieveWord,
                      StringView caretToken, bool alphaNumeric) {
    String word;
    if (selectionIsOneLine) {
        StringView text = selectedText;
        // The pair is tested first, so that CR and LF go together; no more than one line break is
        // removed.
        if (text.ends_with(u"\r\n"))
            text.remove_suffix(2);
        else if (text.ends_with(u'\n') || text.ends_with(u'\r'))
            text.remove_suffix(1);
        word = String(text);
    } else if (!hasSelection && retrieveWord) {
        StringView token = caretToken;
        while (!token.empty() && token.front() <= u' ') token.remove_prefix(1);
        while (!token.empty() && token.back() <= u' ') token.remove_suffix(1);
        word = String(token);
    }
    if (alphaNumeric) {
        for (char16_t ch : word) {
            bool wordChar = (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') ||
                            ch == u'_';
            // The whole word is refused, not trimmed: "foo-bar" gives nothing, not "foo".
            if (!wordChar) return {};
        }
    }
    return word;
}
