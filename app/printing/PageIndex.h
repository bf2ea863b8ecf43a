// TPageIndex: the pages of a printout as far as a walk over the display lines has gone, with where each
// page begins, so that a page is laid out by walking its own lines alone and the count goes on in
// slices. Portable, like the walk it runs.
#pragma once

#include "app/printing/PrintLayout.h"

#include <vector>

class TPageIndex {
public:
    // Page 1 begins before the first line. What the walk refers to must outlive the index.
    explicit TPageIndex(const TPageWalk& walk);

    // Walks on by at most `lines` display lines; true once every line is walked.
    bool CountAhead(int32_t lines);
    // Walks on until page (1-based) has begun or every line is walked; true when the page exists.
    bool Reach(int32_t page);
    // Pages begun so far; the page count once Complete.
    int32_t Known() const noexcept { return FFront.Page; }
    bool Complete() const noexcept { return FWalk.AtEnd(FFront); }
    // The display line the count walks next (the count's progress).
    int32_t Line() const noexcept { return FFront.Line; }

    // Walks page alone, from the start of the line it begins on to its last line; the page must be
    // known (Reach). sink hears Progress and ParseLine for every line walked, also the ones before the
    // page on that first line, and NumberLine and DrawLine for the page's own lines; never PageBreak.
    // False when the sink cancelled.
    bool WalkPage(int32_t page, IPageWalkSink& sink) const;

private:
    const TPageWalk FWalk;
    TWalkState FFront;
    // For every known page, the state before the line on which it began: a line may begin two pages
    // (a form feed and then the fit test), and the line a form feed ends begins the next page.
    std::vector<TWalkState> FStarts;
};
