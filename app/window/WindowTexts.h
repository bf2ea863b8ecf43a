// Texts that the editor window shows to the user.
#pragma once

// The window caption while a macro is being recorded in the window.
inline constexpr const char16_t* RecordingCaption = u"記録中";
// The product name after " - " in window captions.
inline constexpr const char16_t* ProductName = u"Vesk";
