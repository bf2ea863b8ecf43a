// RunParts: one piece of work shared among threads, for passes over a large text.
#pragma once

#include <exception>
#include <system_error>
#include <thread>
#include <vector>

// Runs work(k) for k = 0 .. parts - 1, part 0 on this thread and the others on threads of their own
// (on this one too when no thread can be had); an exception from any part comes back here.
template <typename Work>
void RunParts(int parts, const Work& work)
{
    std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
    std::vector<std::thread> helpers;
    int started = 1;
    try {
        helpers.reserve(static_cast<size_t>(parts));
        for (; started < parts; ++started)
            helpers.emplace_back([&, started] {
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
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}
