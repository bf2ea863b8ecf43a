// Handle-check fixture: an owning type's header, passed as allowed.
struct TMenuTraits {
    static void Free(HMENU menu) noexcept { ::DestroyMenu(menu); }
};
