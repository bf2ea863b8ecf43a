// Texts that the editor window shows to the user.
#pragma once

// The window caption while a macro is being recorded in the window.
inline constexpr const char16_t* RecordingCaption = u"記録中";
// The product name after " - " in window captions.
inline constexpr const char16_t* ProductName = u"Vesk";

// The caption and hint of the line-number interval action; %d is the absolute interval.
inline constexpr const char16_t* LineNumbersIntervalCaptionFormat = u"%d 行ごとに表示(&I)";
inline constexpr const char16_t* LineNumbersIntervalHintFormat = u"行番号を %d 行ごとに表示|行番号を %d 行ごとに表示します。";
