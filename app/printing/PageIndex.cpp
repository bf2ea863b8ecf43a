// The page index: the count in slices and the walk of one page.
#include "app/printing/PageIndex.h"

TPageIndex::TPageIndex(const TPageWalk& walk) : FWalk(walk), FFront(walk.Start())
{
    // Entry page - 1 holds the state a page is walked from.
    FStarts.push_back(FFront);
}

bool TPageIndex::CountAhead(int32_t lines)
{
    for (int32_t n = 0; n < lines && !Complete(); ++n) {
        const TWalkState before = FFront;
        (void)FWalk.Step(FFront, nullptr); // no sink, no cancel
        // The step that crosses a break is run again for the new page, so the state before it is
        // stored, still with the old page number. A step from page 1 to 3 stores it twice, for
        // pages 2 and 3.
        for (int32_t p = before.Page; p < FFront.Page; ++p)
            FStarts.push_back(before);
    }
    return Complete();
}

bool TPageIndex::Reach(int32_t page)
{
    // Single steps end the count as soon as the page is known.
    while (Known() < page && !Complete())
        CountAhead(1);
    return page >= 1 && Known() >= page;
}

namespace {

// Passes on what lies on one page: the page number follows the walk's breaks.
class TOnePageSink : public IPageWalkSink {
public:
    TOnePageSink(IPageWalkSink& sink, int32_t page, int32_t from) : FSink(sink), FPage(page), FCurrent(from) {}
    bool Progress(int32_t index) override { return FSink.Progress(index); }
    void ParseLine(int32_t index) override { FSink.ParseLine(index); }
    void PageBreak() override { ++FCurrent; }
    void NumberLine(int32_t number, const TRect& strip, const TRect& first) override
    {
        if (FCurrent == FPage)
            FSink.NumberLine(number, strip, first);
    }
    void DrawLine(int32_t index, const TRect& text) override
    {
        if (FCurrent == FPage)
            FSink.DrawLine(index, text);
    }

private:
    IPageWalkSink& FSink;
    const int32_t FPage;
    int32_t FCurrent;
};

} // namespace

bool TPageIndex::WalkPage(int32_t page, IPageWalkSink& sink) const
{
    // A page not counted yet draws nothing and still gives true; false means a step stopped.
    if (page < 1 || page > Known())
        return true;
    TWalkState state = FStarts[static_cast<size_t>(page - 1)];
    // Starting from the state's own page number, the sink reaches page through the breaks of the
    // repeated step.
    TOnePageSink onePage(sink, page, state.Page);
    // The step that leaves the page runs too, and the sink drops what follows its break.
    while (state.Page <= page && !FWalk.AtEnd(state))
        if (!FWalk.Step(state, &onePage))
            return false;
    return true;
}
