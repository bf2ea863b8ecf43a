// The side bars' size rule.
#include "app/extensions/PluginBarRules.h"

#include <algorithm>
#include <cstdint>

int SideBarExtent(int kept, int clientExtent, int oppositeBar) noexcept
{
    // 0.75 x n in quarters: a remainder of two quarters is the half that goes to the even neighbour.
    const long long room = static_cast<long long>(clientExtent) - oppositeBar;
    const long long triple = room * 3;
    long long limit = triple / 4;
    long long rest = triple % 4;
    if (rest < 0) {
        rest += 4;
        --limit;
    }
    if (rest > 2 || (rest == 2 && (limit & 1) != 0))
        ++limit;
    if (kept <= 0)
        kept = DefaultSideBarExtent;
    return static_cast<int>(std::max(0LL, std::min<long long>(kept, limit)));
}
