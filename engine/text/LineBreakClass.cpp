// Builds the 64 KiB line-breaking class table from the generated runs, once, at start-up.
#include "engine/text/LineBreakClass.h"

namespace {

struct Table {
    uint8_t Values[65536] = {};
    Table()
    {
        for (int i = 0; i < LineBreakRunCount; ++i)
            for (uint32_t c = LineBreakRuns[i].First; c <= LineBreakRuns[i].Last; ++c)
                Values[c] = LineBreakRuns[i].Value;
    }
};

const Table& TheTable()
{
    static const Table table;
    return table;
}

} // namespace

const uint8_t (&LineBreakClass)[65536] = TheTable().Values;
