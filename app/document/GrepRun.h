// The state of a document form's find or replace in files while it runs: the workers, their result
// lists, the stop flag and the event that tells the run's end (EditorForm.Grep.cpp).
#pragma once

#include "app/document/EditorForm.h"
#include "engine/language/GrepThread.h"
#include "base/SystemHandles_win.h"

#include <memory>
#include <mutex>
#include <vector>

struct TEditorForm::TGrepRun {
    TGrepRun() = default;
    ~TGrepRun();
    TGrepRun(const TGrepRun&) = delete;
    TGrepRun& operator=(const TGrepRun&) = delete;

    std::mutex Lock;                    // guards Threads
    std::vector<TGrepThread*> Threads;  // the workers that have not ended yet
    std::vector<std::unique_ptr<TGrepThread>> Workers; // every worker of the run, owned
    // One result text per worker; each worker appends its lines to its own while it runs (a replacing
    // worker only the line of its failure).
    std::vector<std::unique_ptr<TGrepResults>> Results;
    std::unique_ptr<TGrepPlacement> Placement; // the one block the results are written into (find only)
    bool Find = false;                  // the run collects results
    std::vector<String> ListingLines;   // the failure lines of missing folders
    bool Started = false;               // the workers were started (each ends on its own then)
    bool Stop = false;                  // cancel asked
    bool Ending = false;                // the form goes: the workers' end touches no document
    TKernelHandle Done;                 // set when the run has ended
};
