// The rules by which the window answers plug-ins in their own buffers: texts cut to fit and always
// terminated, the size query (a size of 0 asks for the length + 1), the line query of HM_GETLINE,
// the mode list of HM_GETMODES and the version number of HM_GETVERSION. Window-free.
#pragma once

#include "app/extensions/PluginInterface.h"
#include "base/String.h"
#include "engine/text/Line.h"

#include <cstdint>
#include <vector>

// Copies at most size - 1 characters of text and a zero into buffer; nothing when size < 1 or the
// buffer is null.
void CopyCut(StringView text, PluginApi::WideChar* buffer, int64_t size);

// The answer to a text message with a caller buffer: size 0 returns the length + 1 and writes
// nothing; a positive size copies (cut) and returns 0; a negative size is refused (0, nothing written).
intptr_t AnswerText(StringView text, int64_t size, PluginApi::WideChar* buffer);

// The buffer size of a message's wParam: its low 32 bits, signed (what the interface's int32 holds).
inline int64_t BufferSize(uintptr_t wParam) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(wParam)); }

// The tab selector of a wParam: bits 16 to 31; N from 1 to the tab count means tab N - 1, anything
// else -1 (the active document).
int TabOfSelector(uintptr_t wParam, int tabCount) noexcept;

// HM_GETLINE over one line (display or logical) with its text and whether a hard line end follows.
// Fills byCrLf when asked; returns the message result (the needed size for cch 0, else 0).
intptr_t AnswerLine(StringView text, bool hardEnd, TLineEnding ending, PluginApi::TGetLineInfo& info,
                    PluginApi::WideChar* buffer);

// The names each followed by a zero, then one more zero: what HM_GETMODES copies. A smaller buffer
// gets the names that fit whole and the closing zero. size 0 returns the length + 1.
intptr_t AnswerModeList(const std::vector<String>& names, int64_t size, PluginApi::WideChar* buffer);

// "3.7.13" gives 30713, "10.0.1" 100001: at most three parts, each as at least two digits.
int32_t VersionNumber(StringView version);
