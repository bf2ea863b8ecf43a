// Closing steps run as a scope leaves, also when an exception leaves it.
#pragma once

#include <exception>
#include <utility>

// The closing half of a bracket as a scope leaves: when an exception is already on its way, a second
// one from the closing handler is dropped (two at once would end the program) and the first goes on.
class BracketScope {
public:
    BracketScope(const BracketScope&) = delete;
    BracketScope& operator=(const BracketScope&) = delete;

protected:
    BracketScope() = default;
    ~BracketScope() = default;
    template <class Close> void Leave(Close close) const
    {
        if (std::uncaught_exceptions() == FUncaught) {
            close();
            return;
        }
        try {
            close();
        } catch (...) {
        }
    }

private:
    int FUncaught = std::uncaught_exceptions();
};

// A closing step of the caller's own, run as the scope leaves on the same terms.
template <class F>
class ScopeExit : BracketScope {
public:
    explicit ScopeExit(F close) : FClose(std::move(close)) {}
    ~ScopeExit() noexcept(false) { Leave(FClose); }

private:
    F FClose;
};
