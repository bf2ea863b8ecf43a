// A start step on a thread of its own: started, awaited once, its exception handed to the waiter.
#include "BackgroundStep.h"

#include <utility>

TBackgroundStep::TBackgroundStep(std::function<void()> work)
    : FThread([this, work = std::move(work)] {
          try {
              work();
          } catch (...) {
              FError = std::current_exception();
          }
      })
{
}

TBackgroundStep::~TBackgroundStep()
{
    if (FThread.joinable())
        FThread.join();
}

void TBackgroundStep::Wait()
{
    if (FThread.joinable())
        FThread.join();
    if (FError)
        std::rethrow_exception(std::exchange(FError, nullptr));
}
