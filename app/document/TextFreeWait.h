// TTextFreeWait: work that came due while some document held its text (a long edit serving messages
// from its progress reports), done once no document holds one. Which document's run it was, in which
// window, is not known to the one waiting: it looks again every tenth of a second.
#pragma once

#include <functional>
#include <memory>

class TTimer;

class TTextFreeWait {
public:
    explicit TTextFreeWait(std::function<void()> work);
    ~TTextFreeWait();
    TTextFreeWait(const TTextFreeWait&) = delete;
    TTextFreeWait& operator=(const TTextFreeWait&) = delete;

    // The work runs once, at the first look that finds no text held; starting again before then
    // changes nothing.
    void Start();

private:
    std::function<void()> FWork;
    std::unique_ptr<TTimer> FTimer;
};
