// The file-name mask matcher.
#include "FileMask.h"

#include "TextServices.h"

namespace {

bool SameUnit(char16_t a, char16_t b) noexcept { return a == b || CharToUpper(a) == CharToUpper(b); }

// One mask against the whole name. A "*" that fails to place its tail backs up to the last "*" only, so
// any mask takes time proportional to name length times mask length at worst.
bool MatchMask(StringView name, StringView mask) noexcept
{
    size_t n = 0, m = 0, starMask = StringView::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == u'?' || SameUnit(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starMask != StringView::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

} // namespace

bool MatchesFileSpec(StringView name, StringView spec, unsigned flags)
{
    if (spec == u"*.*")
        return true;
    size_t i = 0;
    do {
        if (!(flags & PMSF_DONT_STRIP_SPACES))
            while (i < spec.size() && spec[i] == u' ')
                ++i;
        size_t end = spec.size();
        if (flags & PMSF_MULTIPLE) {
            end = spec.find(u';', i);
            if (end == StringView::npos)
                end = spec.size();
        }
        if (MatchMask(name, spec.substr(i, end - i)))
            return true;
        i = end + 1;
    } while ((flags & PMSF_MULTIPLE) && i <= spec.size());
    return false;
}
