// What the runner tests share: a root object per run with the members a test adds, the runner's
// message boxes and the engine objects made, recorded.
#pragma once

#include "TestRootObject.h"

#include "app/scripting/Script.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <tuple>
#include <utility>

// SetUp replaces three hooks with lambdas that record into this fixture, and TearDown puts others
// back. A test adds its members first and then runs a script.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        CreateWindowObject = [this](TScript& runner, TActiveScript& host) -> IDispatch* {
            auto* root = new TestRootObject;
            root->Host = &host;
            LastRunner = &runner;
            LastHost = &host;
            root->Add(u"Report", [this](const std::vector<VARIANT*>& args, VARIANT&) {
                Reports.push_back(args.empty() ? String() : VariantText(args[0]));
                return S_OK;
            });
            // Members is read when the root is made, so a member added after that does not reach
            // the run.
            for (auto& [name, handler, anyThread] : Members)
                root->Add(name, handler, anyThread);
            return root;
        };
        ScriptMessageBox = [this](const String& text, UINT flags) {
            Boxes.push_back(text);
            BoxFlags.push_back(flags);
            return BoxAnswer;
        };
        CreateEngineObject = [this](REFCLSID clsid, DWORD context, IActiveScript** engine) {
            // Recorded before the failure check and the real creation, so attempts that fail are
            // listed too.
            Classes.push_back(clsid);
            CreatingThreads.push_back(::GetCurrentThreadId());
            if (EngineFails && EngineFails())
                return E_FAIL;
            return CreateRegisteredEngineObject(clsid, context, engine);
        };
    }
    void TearDown() override
    {
        // The lambdas from SetUp capture this fixture, so none may stay installed once it is
        // destroyed.
        CreateWindowObject = nullptr;
        CreateEngineObject = CreateRegisteredEngineObject;
        ScriptMessageBox = [](const String&, UINT) { return IDOK; };
        ::CoUninitialize();
    }

    // The handler runs on the UI thread unless anyThread (then on the script's thread).
    void AddMember(const String& name, TestRootObject::THandler handler, bool anyThread = false)
    {
        Members.emplace_back(name, std::move(handler), anyThread);
    }

    std::vector<std::tuple<String, TestRootObject::THandler, bool>> Members;
    std::vector<String> Reports;
    std::vector<String> Boxes;
    std::vector<UINT> BoxFlags;
    int BoxAnswer = IDOK;
    std::vector<CLSID> Classes;
    std::vector<DWORD> CreatingThreads;
    // While empty, engines are created normally. It is called on the creating thread, so a test
    // can fail one thread only.
    std::function<bool()> EngineFails;
    // Set whenever a root object is made, so that a member's handler can reach the run it is
    // called from. Neither pointer is owned here.
    TScript* LastRunner = nullptr;
    TActiveScript* LastHost = nullptr;
};
