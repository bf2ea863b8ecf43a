// HostObjects.h: the host side of the page's synchronous host-object proxies. A request from the page
// (JSON text) names an object and a member; the answer (JSON text) carries the value, a new proxy's
// object number, the mark of a method, or an error whose text ends in "(0x%08X)" with the code.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>

#include <wrl/client.h>

namespace webview {

class HostObjectTable {
public:
    HostObjectTable();
    // A root object under its name (replacing one of that name).
    void Add(const std::u16string& name, IDispatch* object);
    // Drops the root and every object reached through it: later requests on them fail.
    bool Remove(const std::u16string& name);
    void Clear();
    bool Empty() const { return FRoots.empty(); }

    // Runs one request on this thread (the UI thread that made the table); never throws.
    std::string Handle(const std::string& request);

private:
    struct Entry {
        Microsoft::WRL::ComPtr<IDispatch> Object;
        std::u16string Root;
    };
    std::string Answer(const std::string& request);
    long Register(IDispatch* object, const std::u16string& root);

    DWORD FThread;
    std::map<std::u16string, Microsoft::WRL::ComPtr<IDispatch>> FRoots;
    std::map<long, Entry> FObjects;
    long FNextId = 1;
};

} // namespace webview
