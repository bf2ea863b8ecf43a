// The window's HTML commands over HTML Tidy: format the document, or check it with the reports in
// the output bar.
#pragma once

#include "base/String.h"

#include <functional>

class TChildForm;

inline constexpr const char16_t* TidyFailedText = u"HTML Tidy の実行に失敗しました。";
inline constexpr const char16_t* TidyFormatFailedText = u"文書を整形できませんでした。";
inline constexpr const char16_t* TidyNothingFoundText = u"警告またはエラーは見つかりませんでした。";

// Nothing without an active document or in a read-only one. check: the reports go to the output bar
// (the information box when there are none) and the document stays; else the page is formatted and,
// when Tidy counted no error, replaces the text as one undo step (runs of spaces turned into tabs when
// the editor indents with tabs). Either way the command is recorded.
void RunHtmlTidyCommand(TChildForm& window, bool check);
// Stands in for the message boxes when set (tests): the text and the MB_ICON flag.
extern std::function<void(const String& text, unsigned icon)> ShowHtmlTidyMessage;
