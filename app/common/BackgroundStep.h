// A step of the program's start run on a thread of its own and awaited where its result is first used.
#pragma once

#include <exception>
#include <functional>
#include <thread>

class TBackgroundStep {
public:
    TBackgroundStep() = default;
    // Starts work at once on a thread of its own.
    explicit TBackgroundStep(std::function<void()> work);
    // Waits for the work; an exception nobody waited for is dropped (it cannot leave a destructor).
    ~TBackgroundStep();
    TBackgroundStep(const TBackgroundStep&) = delete;
    TBackgroundStep& operator=(const TBackgroundStep&) = delete;

    // Waits for the work to end; what it did is then seen by the caller. An exception the work raised
    // comes out here, once; later calls return at once.
    void Wait();

private:
    // Before the thread: it is made before the thread starts and may write it.
    std::exception_ptr FError; // set by the thread, read after the join
    std::thread FThread;
};
