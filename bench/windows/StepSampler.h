// A sampling profiler for benchmarks of the Windows build: a second thread stops the measured thread
// about every millisecond, walks its stack through the unwind tables and files the frames under
// the step that runs (SetStep). Names come from the program's own symbol table (the build keeps it;
// no debugging information is needed), other modules by their file names. Under Wine each sample
// costs a round trip through the server: time the steps in runs without the sampler and use it only
// to tell where a slow step spent its time.
#pragma once

#include "base/SystemHandles_win.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TStepSampler {
public:
    static constexpr int MaxFrames = 24;
    struct TSample {
        int Step = -1;
        int Depth = 0;
        uint64_t Frames[MaxFrames]{};
    };

    TStepSampler()
    {
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), FThread.Put(), 0,
                          FALSE, DUPLICATE_SAME_ACCESS);
        LoadSymbols();
        FSampler = std::thread([this] { Run(); });
    }
    ~TStepSampler()
    {
        FStop = true;
        FSampler.join();
    }
    TStepSampler(const TStepSampler&) = delete;
    TStepSampler& operator=(const TStepSampler&) = delete;

    // The step the measured thread works on from now; -1 between steps (not sampled).
    void SetStep(int step) { FStep.store(step, std::memory_order_release); }

    // Where the samples of steps first to last (inclusive) went: the functions of this program by the share of samples they are
    // on the stack of (inclusive), the topmost frames by their own share (the frame that ran, by
    // module outside this program), the functions of this program that called out to the frame that
    // ran, at most count lines each.
    void Report(int first, int last, int count, const char* indent) const
    {
        std::map<std::string, int> inclusive, own, callers;
        int total = 0;
        for (const TSample& s : Samples()) {
            if (s.Step < first || s.Step > last)
                continue;
            ++total;
            std::vector<std::string> seen;
            if (!Ours(s.Frames[0]))
                for (int i = 1; i < s.Depth; ++i)
                    if (Ours(s.Frames[i])) {
                        ++callers[Name(s.Frames[i])];
                        break;
                    }
            for (int i = 0; i < s.Depth; ++i) {
                std::string name = Name(s.Frames[i]);
                if (i == 0)
                    ++own[name];
                if (!Ours(s.Frames[i]) || std::find(seen.begin(), seen.end(), name) != seen.end())
                    continue;
                seen.push_back(name);
                ++inclusive[name];
            }
        }
        if (total == 0) {
            std::printf("%s(no samples)\n", indent);
            return;
        }
        const auto top = [&](const std::map<std::string, int>& counts, const char* what) {
            std::vector<std::pair<int, std::string>> sorted;
            for (const auto& [name, n] : counts)
                sorted.emplace_back(n, name);
            std::sort(sorted.rbegin(), sorted.rend());
            std::printf("%s%s (of %d samples):\n", indent, what, total);
            for (size_t i = 0; i < sorted.size() && i < static_cast<size_t>(count); ++i)
                std::printf("%s  %3.0f%%  %s\n", indent, 100.0 * sorted[i].first / total, sorted[i].second.c_str());
        };
        top(own, "running");
        top(callers, "outside this program, called from");
        top(inclusive, "on the stack");
    }

    // All samples so far; call after the sampled steps.
    std::vector<TSample> Samples() const
    {
        std::lock_guard lock(FMutex);
        return FSamples;
    }

private:
    struct TSymbol {
        uint64_t Address;
        std::string Name;
    };

    TKernelHandle FThread;
    std::thread FSampler;
    std::atomic<bool> FStop{false};
    mutable std::mutex FMutex;
    std::atomic<int> FStep{-1};
    std::vector<TSample> FSamples;
    std::vector<TSymbol> FSymbols;
    uint64_t FImageStart = 0, FImageEnd = 0;

    bool Ours(uint64_t address) const { return address >= FImageStart && address < FImageEnd; }

    std::string Name(uint64_t address) const
    {
        if (Ours(address)) {
            auto it = std::upper_bound(FSymbols.begin(), FSymbols.end(), address,
                                       [](uint64_t a, const TSymbol& s) { return a < s.Address; });
            return it == FSymbols.begin() ? "?" : std::prev(it)->Name;
        }
        HMODULE module = nullptr;
        char path[MAX_PATH] = "?";
        if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(address), &module))
            ::GetModuleFileNameA(module, path, MAX_PATH);
        const std::string p = path;
        return "[" + p.substr(p.find_last_of("\\/") + 1) + "]";
    }

    void Run()
    {
        while (!FStop.load()) {
            ::Sleep(0);
            const LARGE_INTEGER due = Now(1000);
            while (Now(0).QuadPart < due.QuadPart && !FStop.load())
                ::SwitchToThread();
            const int step = FStep.load(std::memory_order_acquire);
            if (step < 0)
                continue;
            TSample sample;
            sample.Step = step;
            if (::SuspendThread(FThread.Get()) == static_cast<DWORD>(-1))
                continue;
            CONTEXT context{};
            context.ContextFlags = CONTEXT_FULL;
            if (::GetThreadContext(FThread.Get(), &context) && FStep.load(std::memory_order_acquire) == step)
                Walk(context, sample);
            ::ResumeThread(FThread.Get());
            if (sample.Depth > 0) {
                std::lock_guard lock(FMutex);
                FSamples.push_back(sample);
            }
        }
    }

    static LARGE_INTEGER Now(int microseconds)
    {
        LARGE_INTEGER now{}, frequency{};
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        now.QuadPart += frequency.QuadPart * microseconds / 1000000;
        return now;
    }

    static void Walk(CONTEXT context, TSample& sample)
    {
        for (int i = 0; i < MaxFrames && context.Rip; ++i) {
            sample.Frames[sample.Depth++] = context.Rip;
            DWORD64 base = 0;
            RUNTIME_FUNCTION* function = ::RtlLookupFunctionEntry(context.Rip, &base, nullptr);
            if (!function) {
                // A leaf: the return address is on top of the stack.
                if (::IsBadReadPtr(reinterpret_cast<void*>(context.Rsp), 8))
                    break;
                context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
                context.Rsp += 8;
                continue;
            }
            void* handlerData = nullptr;
            DWORD64 frame = 0;
            ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &handlerData, &frame, nullptr);
        }
    }

    // The function symbols of this program's file (its COFF symbol table), demangled without their
    // parameters.
    void LoadSymbols()
    {
        const auto* image = reinterpret_cast<const BYTE*>(::GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image + dos->e_lfanew);
        FImageStart = reinterpret_cast<uint64_t>(image);
        FImageEnd = FImageStart + nt->OptionalHeader.SizeOfImage;
        const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
        wchar_t path[MAX_PATH]{};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t table = nt->FileHeader.PointerToSymbolTable, symbols = nt->FileHeader.NumberOfSymbols;
        if (table == 0 || table + symbols * IMAGE_SIZEOF_SYMBOL > file.size())
            return;
        const char* strings = file.data() + table + symbols * IMAGE_SIZEOF_SYMBOL;
        for (size_t i = 0; i < symbols; ++i) {
            IMAGE_SYMBOL symbol;
            std::memcpy(&symbol, file.data() + table + i * IMAGE_SIZEOF_SYMBOL, sizeof symbol);
            const size_t aux = symbol.NumberOfAuxSymbols;
            if (ISFCN(symbol.Type) && symbol.SectionNumber > 0 &&
                symbol.SectionNumber <= nt->FileHeader.NumberOfSections) {
                std::string name = symbol.N.Name.Short ? std::string(reinterpret_cast<const char*>(symbol.N.ShortName),
                                                                     strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8))
                                                       : std::string(strings + symbol.N.Name.Long);
                int status = 0;
                if (char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status); status == 0) {
                    name = readable;
                    std::free(readable);
                    if (const size_t paren = name.find('('); paren != std::string::npos && paren > 0)
                        name.resize(paren);
                }
                FSymbols.push_back({FImageStart + sections[symbol.SectionNumber - 1].VirtualAddress + symbol.Value,
                                    std::move(name)});
            }
            i += aux;
        }
        std::sort(FSymbols.begin(), FSymbols.end(), [](const TSymbol& a, const TSymbol& b) { return a.Address < b.Address; });
    }
};
