// HostObjectsTest.cpp: the host side of synchronous host objects: requests from the page answered
// through IDispatch with the name as written, methods marked as functions, objects as new proxies,
// null kept, failures carrying their code, and objects dropped with their root.
#include "webview/HostObjects.h"

#include "TestDispatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

using nlohmann::json;
using webview::Adopt;
using webview::ComPtr;
using webview::HostObjectTable;

namespace {

// Each test sends JSON requests to a HostObjectTable and checks the JSON that comes back. SetUp
// registers a TestDispatch as "window" and asks for it with op "root"; the id in that answer
// addresses the object in later requests. Answers are told apart by their key: "v" holds a plain
// value, "f" marks a function, "o" carries an object id, "u" stands for no value and "e" holds an
// error text. Tests also read Root directly, to see what reached the object behind the table.
class HostObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        Root = Adopt(new TestDispatch);
        Table.Add(u"window", Root.Get());
        RootId = Ask({{"op", "root"}, {"name", "window"}})["o"].get<long>();
    }
    json Ask(const json& request) { return json::parse(Table.Handle(request.dump())); }

    ComPtr<TestDispatch> Root;
    HostObjectTable Table;
    long RootId = 0;
};

TEST_F(HostObjects, PropertiesMethodsObjectsAndNull)
{
    EXPECT_EQ(Ask({{"op", "get"}, {"id", RootId}, {"name", "Name"}}), (json{{"v", "start"}}));
    EXPECT_EQ(Ask({{"op", "get"}, {"id", RootId}, {"name", "Count"}}), (json{{"v", 7}}));
    EXPECT_EQ(Ask({{"op", "get"}, {"id", RootId}, {"name", "Add"}}), (json{{"f", 1}})) << "a method reads as a function";
    // Every argument is wrapped under its own kind key, so the inner braces build an array of two
    // objects: 2 and 40 go in, 42 comes back.
    EXPECT_EQ(Ask({{"op", "call"}, {"id", RootId}, {"name", "Add"}, {"args", {{{"v", 2}}, {{"v", 40}}}}}),
              (json{{"v", 42}}));
    EXPECT_EQ(Ask({{"op", "get"}, {"id", RootId}, {"name", "Nothing"}}), (json{{"v", nullptr}}));

    EXPECT_EQ(Ask({{"op", "put"}, {"id", RootId}, {"name", "Name"}, {"value", {{"v", "\u65e5\u672c"}}}}), (json{{"u", 1}}));
    // Read from the object itself, since the answer to a put carries no value: the UTF-8 text of
    // the request must arrive as the same two wide characters.
    EXPECT_EQ(Root->NameValue, L"\u65e5\u672c");

    const json child = Ask({{"op", "get"}, {"id", RootId}, {"name", "Child"}});
    ASSERT_TRUE(child.contains("o")) << child;
    EXPECT_NE(child["o"], RootId);
    EXPECT_EQ(Ask({{"op", "get"}, {"id", child["o"]}, {"name", "Count"}}), (json{{"v", 7}}));
}

TEST_F(HostObjects, NamesReachTheObjectAsWritten)
{
    Ask({{"op", "get"}, {"id", RootId}, {"name", "Count"}});
    Ask({{"op", "get"}, {"id", RootId}, {"name", "count"}});
    // The two newest entries are compared, so lookups made earlier do not matter. The size check
    // must stop the test first, because size() - 2 would wrap around on a shorter list.
    ASSERT_GE(Root->Lookups.size(), 2u);
    EXPECT_EQ(Root->Lookups[Root->Lookups.size() - 2], L"Count");
    EXPECT_EQ(Root->Lookups.back(), L"count");
}

TEST_F(HostObjects, ArgumentsOfEachKind)
{
    // Echo answers with the VARTYPE number it received and then the value, so each line below pins
    // down how one JSON kind is converted.
    const auto echo = [&](const json& argument) {
        return Ask({{"op", "call"}, {"id", RootId}, {"name", "Echo"}, {"args", {argument}}})["v"].get<std::string>();
    };
    EXPECT_EQ(echo({{"v", "text"}}), "vt8:text");
    EXPECT_EQ(echo({{"v", 5}}), "vt3:5");
    EXPECT_EQ(echo({{"v", 2.5}}), "vt5:2.5");
    // 10000000000 is above 2147483647, the largest VT_I4, so it travels as a double (vt5), which
    // still holds it exactly.
    EXPECT_EQ(echo({{"v", 10000000000LL}}), "vt5:10000000000") << "beyond 32 bits stays a number";
    // VARIANT_TRUE is -1, not 1.
    EXPECT_EQ(echo({{"v", true}}), "vt11:-1");
    EXPECT_EQ(echo({{"v", nullptr}}), "vt1:");
    // No value arrives as VT_EMPTY (0), distinct from the VT_NULL (1) that null becomes.
    EXPECT_EQ(echo({{"u", 1}}), "vt0:");
    EXPECT_EQ(echo({{"a", {{{"v", 1}}, {{"v", "b"}}, {{"v", 3}}}}}), "vt9:length=3") << "an array reads as a script array";
    EXPECT_EQ(echo({{"o", RootId}}), "vt9:") << "a proxy goes back as its object";
}

TEST_F(HostObjects, FailuresCarryTheirCodeInTheMessage)
{
    const struct {
        const char* Op;
        const char* Name;
        const char* Code;
    } cases[] = {
        {"call", "Fail", "(0x80020005)"},    // the member's own failure
        {"call", "Find", "(0xE0000001)"},    // the code an exception reports, not DISP_E_EXCEPTION
        {"get", "Quit", "(0xA00A01BD)"},     // a failing name lookup
        {"get", "Missing", "(0x80020006)"},  // an unknown name
        {"put", "Count", "(0x80020003)"},    // a read-only property written
    };
    for (const auto& c : cases) {
        const json answer = Ask({{"op", c.Op}, {"id", RootId}, {"name", c.Name}, {"value", {{"v", 1}}}});
        // Must stop the test here: answer is const, and indexing a const json by a missing key is
        // undefined.
        ASSERT_TRUE(answer.contains("e")) << c.Name << " " << answer;
        EXPECT_NE(answer["e"].get<std::string>().find(c.Code), std::string::npos) << c.Name << " " << answer;
    }
    const json find = Ask({{"op", "call"}, {"id", RootId}, {"name", "Find"}});
    EXPECT_NE(find["e"].get<std::string>().find("not found"), std::string::npos) << "the description is kept";
}

TEST_F(HostObjects, RemovedRootsAndMalformedRequestsFail)
{
    // Fetched while the root is still registered, so its id was valid before Remove and fails
    // below only because the root went.
    const json child = Ask({{"op", "get"}, {"id", RootId}, {"name", "Child"}});
    ASSERT_TRUE(Table.Remove(u"window"));
    for (const json& request : {json{{"op", "get"}, {"id", RootId}, {"name", "Count"}},
                                json{{"op", "get"}, {"id", child["o"]}, {"name", "Count"}},
                                json{{"op", "root"}, {"name", "window"}}})
        EXPECT_NE(Ask(request)["e"].get<std::string>().find("(0x80010108)"), std::string::npos)
            << "a call after the owner removed the object throws: " << request;

    // In order: no JSON at all, not an object, an op that is not a string, a missing id, an
    // unknown op. Handle must still return parseable JSON, or json::parse throws.
    for (const char* text : {"", "[]", "{\"op\":3}", "{\"op\":\"get\",\"name\":\"x\"}", "{\"op\":\"jump\",\"id\":1}"})
        EXPECT_TRUE(json::parse(Table.Handle(text)).contains("e")) << text;
}

TEST_F(HostObjects, CallsFromAnotherThreadAreRefused)
{
    std::string answer;
    std::thread other([&] { answer = Table.Handle(json{{"op", "get"}, {"id", RootId}, {"name", "Count"}}.dump()); });
    // The join makes it safe to read answer here.
    other.join();
    EXPECT_NE(answer.find("(0x8001010E)"), std::string::npos) << answer;
    // SetUp's root request has already run on this thread, so the check also needs that request to
    // leave CallThread at 0.
    EXPECT_EQ(Root->CallThread, 0u) << "the object was not called";
}

} // namespace
