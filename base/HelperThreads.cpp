// HelperThreads: a few threads kept for the parts of passes over large texts.
#include "base/HelperThreads.h"

#include "base/Processors.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<int> Started{0};

// One call's parts: taken one by one, by the caller and by helpers.
struct TJob {
    const std::function<void(int)>* Work = nullptr;
    int Parts = 0;
    int Next = 0;     // the next part to be taken
    int Finished = 0; // parts done
    std::vector<std::exception_ptr> Errors;
};

class THelperThreads {
public:
    THelperThreads() = default;
    THelperThreads(const THelperThreads&) = delete;
    THelperThreads& operator=(const THelperThreads&) = delete;

    ~THelperThreads()
    {
        {
            const std::lock_guard hold(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& helper : FHelpers)
            helper.join();
    }

    void Run(int parts, const std::function<void(int)>& work)
    {
        TJob job;
        job.Work = &work;
        job.Parts = parts;
        job.Errors.resize(static_cast<size_t>(parts));
        {
            std::unique_lock hold(FLock);
            StartHelpers(parts - 1);
            FJobs.push_back(&job);
        }
        FWake.notify_all();
        // This thread takes parts of its own job until none is left, then waits for those the helpers
        // took: it never waits on a part that nobody runs.
        std::unique_lock hold(FLock);
        while (job.Next < job.Parts)
            RunPart(job, hold);
        FDone.wait(hold, [&] { return job.Finished == job.Parts; });
        hold.unlock();
        for (const std::exception_ptr& error : job.Errors)
            if (error)
                std::rethrow_exception(error);
    }

private:
    // With the lock held: takes the job's next part, runs it without the lock, and counts it.
    void RunPart(TJob& job, std::unique_lock<std::mutex>& hold)
    {
        const int k = job.Next++;
        if (job.Next == job.Parts)
            FJobs.erase(std::find(FJobs.begin(), FJobs.end(), &job));
        hold.unlock();
        try {
            (*job.Work)(k);
        } catch (...) {
            job.Errors[static_cast<size_t>(k)] = std::current_exception();
        }
        hold.lock();
        if (++job.Finished == job.Parts)
            FDone.notify_all();
    }

    // With the lock held: makes sure of `wanted` helpers, as far as the machine has processors.
    void StartHelpers(int wanted)
    {
        const int most = static_cast<int>(std::clamp(ProcessorCount(), 1u, 64u)) - 1;
        wanted = std::min(wanted, most);
        try {
            while (static_cast<int>(FHelpers.size()) < wanted) {
                FHelpers.emplace_back([this] { Serve(); });
                ++Started;
            }
        } catch (const std::system_error&) {
            // Fewer helpers: the callers take the parts left.
        }
    }

    void Serve()
    {
        std::unique_lock hold(FLock);
        for (;;) {
            FWake.wait(hold, [&] { return FStop || !FJobs.empty(); });
            if (FStop)
                return;
            RunPart(*FJobs.front(), hold);
        }
    }

    std::mutex FLock;
    std::condition_variable FWake; // a job came, or the helpers are to end
    std::condition_variable FDone; // a job's last part is done
    std::deque<TJob*> FJobs;       // jobs with parts not yet taken; not owned (each caller's)
    std::vector<std::thread> FHelpers;
    bool FStop = false;
};

// Whether this code is part of the program's own file, whose helpers end when the program does.
bool InProgramFile() noexcept
{
#ifdef _WIN32
    HMODULE self = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&InProgramFile), &self))
        return false;
    return self == ::GetModuleHandleW(nullptr);
#else
    return true;
#endif
}

// Each part but the first on a thread of its own, started for this call.
void RunOnNewThreads(int parts, const std::function<void(int)>& work)
{
    std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
    std::vector<std::thread> threads;
    int started = 1;
    try {
        threads.reserve(static_cast<size_t>(parts));
        for (; started < parts; ++started)
            threads.emplace_back([&, started] {
                try {
                    work(started);
                } catch (...) {
                    errors[static_cast<size_t>(started)] = std::current_exception();
                }
            });
    } catch (const std::system_error&) {
    }
    try {
        work(0);
        for (int k = started; k < parts; ++k)
            work(k);
    } catch (...) {
        errors[0] = std::current_exception();
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

} // namespace

void RunInParts(int parts, const std::function<void(int)>& work)
{
    if (parts <= 0)
        return;
    if (parts == 1) {
        work(0);
        return;
    }
    static const bool pooled = InProgramFile();
    if (!pooled) {
        RunOnNewThreads(parts, work);
        return;
    }
    static THelperThreads helpers;
    helpers.Run(parts, work);
}

int HelperThreadsStarted() noexcept { return Started.load(); }
