/*
 * Checks who a ReactiveProperty calls on a write, with which value, and what happens when
 * subscriptions end or callbacks themselves write or dispose. Subscribe calls the callback at
 * once, so expected counts include that first call. A Subscription keeps its callback registered
 * only while it lives, which is why tests hold it in a variable.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/reactive/ReactiveProperty.h"
#include "support/AllocationCounter.h"

using engine::ReactiveProperty;
using engine::Subscription;

TEST(ReactiveProperty, SubscriberGetsCurrentValueThenEveryChange) {
    ReactiveProperty<int> p(3);
    std::vector<int> seen;
    Subscription s = p.Subscribe([&](const int& v) { seen.push_back(v); });
    p = 4;
    p = 4;  // same value: nobody is called
    p = 5;
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5}));
    p.SetAndForceNotify(5);
    EXPECT_EQ(seen.size(), 4u);
}

TEST(ReactiveProperty, DisposedOrDestroyedSubscriptionIsNotCalled) {
    ReactiveProperty<std::string> p("a");
    int calls = 0;
    {
        Subscription s = p.Subscribe([&](const std::string&) { ++calls; });
        p = "b";
    }
    p = "c";
    // One call on subscribing and one for "b"; the scope ended before "c".
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(p.subscriberCount(), 0u);
    Subscription t = p.Subscribe([&](const std::string&) { ++calls; });
    t.Dispose();
    t.Dispose();
    p = "d";
    // Only the subscribing call was added, and the second Dispose did nothing.
    EXPECT_EQ(calls, 3);
}

TEST(ReactiveProperty, SubscriptionMayOutliveProperty) {
    Subscription s;
    {
        ReactiveProperty<int> p(1);
        s = p.Subscribe([](const int&) {});
    }
    s.Dispose();  // must not touch the destroyed property
    SUCCEED();
}

TEST(ReactiveProperty, CallbacksMayDisposeOthersAndWriteAgain) {
    ReactiveProperty<int> p(0);
    std::vector<std::string> seen;
    Subscription second;
    Subscription first = p.Subscribe([&](const int& v) {
        seen.push_back("first " + std::to_string(v));
        if (v == 1) second.Dispose();
    });
    second = p.Subscribe([&](const int& v) { seen.push_back("second " + std::to_string(v)); });
    Subscription clamp = p.Subscribe([&](const int& v) {
        if (v > 10) p = 10;  // a write inside a write
    });
    seen.clear();
    p = 1;
    // The first callback disposed the second before its turn, so it misses this very write.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1"}));
    seen.clear();
    // The clamp callback writes 10 while 50 is still being reported, so "first 50" is followed by
    // "first 10".
    p = 50;
    EXPECT_EQ(p.value(), 10);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "first 10");  // the last call carries the current value
}

TEST(ReactiveProperty, AWriteTellsItsSubscribersWithoutAllocatingAndSweepsTheDisposedAfter) {
    ReactiveProperty<float> p(0);
    float sum = 0;
    Subscription a = p.Subscribe([&](const float& v) { sum += v; });
    Subscription b;
    b = p.Subscribe([&](const float& v) {
        sum += v;
        if (v > 2) b.Dispose();  // from inside the write
    });
    {
        // Created after subscribing, so only the two writes are counted.
        testsupport::AllocationWatch watch;
        p = 1;
        p = 2;
        EXPECT_EQ(watch.count(), 0);
    }
    // Subscribing added 0, then two callbacks added 1 and 2 each: 2 + 4 = 6.
    EXPECT_EQ(sum, 6);
    p = 3;  // b leaves during this write, and the list once it is done
    EXPECT_EQ(sum, 12);
    EXPECT_EQ(p.subscriberCount(), 1u);
    p = 4;
    // Both added 3, giving 12; now a alone adds 4.
    EXPECT_EQ(sum, 16);
}

TEST(CompositeDisposable, DisposesAllTogether) {
    ReactiveProperty<int> p(0);
    int calls = 0;
    engine::CompositeDisposable bag;
    bag.Add(p.Subscribe([&](const int&) { ++calls; }));
    bag.Add(p.Subscribe([&](const int&) { ++calls; }));
    bag.Dispose();
    p = 1;
    // Both calls date from subscribing.
    EXPECT_EQ(calls, 2);
}
