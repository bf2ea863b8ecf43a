// IsWordBreakChar: NUL, or a unit whose Windows character type has the space or punctuation bit.
#pragma once

bool IsWordBreakChar(char16_t c) noexcept;
