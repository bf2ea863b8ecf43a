// Ownership: an owner frees what it owns, the last made first, and frees one component on request.
#include "framework/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TRecorded : TComponent {
    TRecorded(TComponent* owner, std::vector<std::string>* log, std::string name)
        : TComponent(owner), Log(log), Label(std::move(name)) {}
    ~TRecorded() override { Log->push_back(Label); }
    std::vector<std::string>* Log;
    std::string Label;
};

TEST(ComponentTest, OwnerFreesItsTreeLastMadeFirst)
{
    std::vector<std::string> log;
    {
        TRecorded root(nullptr, &log, "root");
        auto* a = root.Make<TRecorded>(&log, "a");
        root.Make<TRecorded>(&log, "b");
        a->Make<TRecorded>(&log, "a.1");
        EXPECT_EQ(a->Owner(), &root);
        EXPECT_EQ(root.ComponentCount(), 2);
        EXPECT_EQ(root.Components(1)->Owner(), &root);
    }
    // The owner's destructor body runs first, then its components are freed from the last one.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "b", "a", "a.1"}));
}

TEST(ComponentTest, FreeComponentFreesOnlyWhatItOwns)
{
    std::vector<std::string> log;
    TRecorded root(nullptr, &log, "root");
    TRecorded stranger(nullptr, &log, "stranger");
    auto* a = root.Make<TRecorded>(&log, "a");
    auto* b = root.Make<TRecorded>(&log, "b");

    root.FreeComponent(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.Components(0), b);

    root.FreeComponent(&stranger); // not owned: nothing happens
    EXPECT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(log.size(), 1u);
}

// Hears which component it was told about is destroyed.
struct TWatcher : TComponent {
    using TComponent::TComponent;
    std::vector<TComponent*> Gone;
    void Notification(TComponent* component) override { Gone.push_back(component); }
};

TEST(ComponentTest, FreeNotificationTellsWhicheverOutlivesTheOther)
{
    TComponent root(nullptr);
    TWatcher watcher(nullptr);
    auto* menu = root.Make<TComponent>();
    watcher.FreeNotification(menu);
    root.FreeComponent(menu);
    ASSERT_EQ(watcher.Gone.size(), 1u);
    EXPECT_EQ(watcher.Gone[0], menu);

    // The watcher goes first: the other side forgets it and later tells nobody.
    auto other = std::make_unique<TWatcher>(nullptr);
    {
        TWatcher shortLived(nullptr);
        shortLived.FreeNotification(other.get());
    }
    EXPECT_EQ(other->Gone.size(), 1u) << "the other side hears of the watcher's end too";
    other.reset(); // must not reach the destroyed watcher

    // Removed: no notification.
    TWatcher quiet(nullptr);
    auto* item = root.Make<TComponent>();
    quiet.FreeNotification(item);
    quiet.RemoveFreeNotification(item);
    item->RemoveFreeNotification(&quiet);
    root.FreeComponent(item);
    EXPECT_TRUE(quiet.Gone.empty());
}

TEST(ComponentTest, MessagesInHandCountWhatAComponentHoldsAndReleasesWaitForThem)
{
    TComponent root(nullptr), stranger(nullptr);
    auto* form = root.Make<TComponent>();
    auto* action = form->Make<TComponent>()->Make<TComponent>(); // owned two levels down
    int released = 0;
    {
        TComponent::THandlingScope outer(action);
        {
            TComponent::THandlingScope inner(&stranger);
            EXPECT_EQ(form->MessagesInHand(), 1) << "a message of something it owns counts";
            EXPECT_EQ(root.MessagesInHand(), 1);
            EXPECT_EQ(stranger.MessagesInHand(), 1);
            EXPECT_EQ(TComponent::THandlingScope::Innermost(), &stranger);
            form->WhenMessagesUnwound([&] { ++released; });
        }
        EXPECT_EQ(released, 0) << "the action's message is still in hand";
    }
    EXPECT_EQ(released, 1);
    EXPECT_EQ(TComponent::THandlingScope::Depth(), 0u);
    stranger.WhenMessagesUnwound([&] { ++released; });
    EXPECT_EQ(released, 2) << "nothing in hand: at once";

    // A component destroyed inside its own scope: the scope reads nullptr, and what waited for it is
    // dropped, not run on a freed object.
    auto* doomed = root.Make<TComponent>();
    {
        TComponent::THandlingScope scope(doomed);
        doomed->WhenMessagesUnwound([&] { ++released; });
        root.FreeComponent(doomed);
        EXPECT_EQ(scope.Component(), nullptr);
        EXPECT_EQ(root.MessagesInHand(), 0);
    }
    EXPECT_EQ(released, 2);
}

} // namespace
