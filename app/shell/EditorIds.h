// The editor windows and documents as the window-free rules of the main form name them: opaque
// values the editor windows make and read back. Each kind is its own type, so a window cannot be
// passed where a document is expected, and neither mixes with a plain integer.
#pragma once

#include <compare>
#include <cstdint>

template <class Kind>
class TEditorId {
public:
    constexpr TEditorId() noexcept = default; // none
    constexpr explicit TEditorId(intptr_t value) noexcept : FValue(value) {}

    constexpr intptr_t Value() const noexcept { return FValue; }
    constexpr explicit operator bool() const noexcept { return FValue != 0; }
    friend constexpr auto operator<=>(TEditorId, TEditorId) noexcept = default;

private:
    intptr_t FValue = 0;
};

using TWindowId = TEditorId<struct TWindowIdKind>;
using TDocumentId = TEditorId<struct TDocumentIdKind>;
