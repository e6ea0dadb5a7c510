/*
 * Exercises LinkedList: counting, indexed access through a cursor in both directions, insertion,
 * and removal by index and by item. Also covers how the ownership flag and the removal mode decide
 * whether removed or remaining items are deleted.
 */
#include "library/LinkedList.h"

#include <gtest/gtest.h>

namespace {

// Counts its destructions, so the removal modes can be told apart.
struct Tracked {
    // Each destruction bumps the shared counter, so a test can tell whether the list deleted an
    // item.
    explicit Tracked(int* deaths) : Deaths(deaths) {}
    ~Tracked() { ++*Deaths; }
    int* Deaths;
};

}  // namespace

TEST(LinkedList, AppendIndexAndCursorWalk) {
    LinkedList<int> list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FirstNode(), nullptr);
    int values[6] = {10, 11, 12, 13, 14, 15};
    for (int& v : values) list.Append(&v);
    ASSERT_EQ(list.Count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(*list[i], 10 + i);
    // Walking the indices backwards as well as forwards checks that the cursor moves either way.
    for (int i = 5; i >= 0; --i) EXPECT_EQ(*list[i], 10 + i);
    EXPECT_EQ(*list[2], 12);
    EXPECT_EQ(*list[4], 14);
    // Indices outside 0..Count()-1 give null rather than a node.
    EXPECT_EQ(list.NodeAt(6), nullptr);
    EXPECT_EQ(list.NodeAt(-1), nullptr);
    EXPECT_EQ(list.IndexOf(&values[3]), 3);
    int absent = 0;
    EXPECT_EQ(list.IndexOf(&absent), -1);
}

TEST(LinkedList, InsertAndRemoveKeepOrder) {
    LinkedList<int> list;
    int a = 1, b = 2, c = 3, d = 4;
    list.Append(&a);
    ListNode<int>* nb = list.Append(&b);
    list.Append(&d);
    list[2];  // move the cursor before inserting: the insert must reset it
    list.InsertAfter(nb, &c);
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*list[i], i + 1);
    list.Remove(0, kRemoveKeep);
    EXPECT_EQ(*list[0], 2);
    EXPECT_TRUE(list.RemoveItem(&d, kRemoveKeep));
    // A second removal of the same item finds nothing and returns false.
    EXPECT_FALSE(list.RemoveItem(&d, kRemoveKeep));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(*list[1], 3);
    EXPECT_EQ(list.LastNode()->Item, &c);
    list.Remove(1, kRemoveKeep);
    list.Remove(0, kRemoveKeep);
    EXPECT_EQ(list.Count(), 0);
    list.Append(&a);  // the empty node is reused
    EXPECT_EQ(*list[0], 1);
}

TEST(LinkedList, RemovalModes) {
    // owns  mode  deleted
    const struct {
        bool owns;
        int mode;
        bool deleted;
    } kCases[] = {
        {false, kRemoveIfOwned, false}, {true, kRemoveIfOwned, true}, {false, kRemoveDelete, true},
        {true, kRemoveDelete, true},    {false, kRemoveKeep, false},  {true, kRemoveKeep, false},
    };
    for (const auto& c : kCases) {
        int deaths = 0;
        auto* item = new Tracked(&deaths);
        {
            LinkedList<Tracked> list(c.owns);
            list.Append(item);
            list.Remove(0, c.mode);
            EXPECT_EQ(deaths, c.deleted ? 1 : 0) << c.owns << " " << c.mode;
        }
        // Items the list did not delete are freed here, so every case frees its item exactly once.
        if (!c.deleted) delete item;
    }
}

TEST(LinkedList, DestroyingAnOwningListDeletesItsItems) {
    int deaths = 0;
    Tracked kept[3] = {Tracked(&deaths), Tracked(&deaths), Tracked(&deaths)};
    {
        LinkedList<Tracked> list(true);
        for (auto& k : kept) list.Append(&k);
        // Clearing with kRemoveKeep empties the owning list first, so its destructor does not
        // delete these stack objects.
        list.Clear(kRemoveKeep);  // kept items stay the caller's
    }
    EXPECT_EQ(deaths, 0);
    {
        LinkedList<Tracked> list(true);
        // These heap items stay in the owning list, whose destruction deletes all three.
        for (int i = 0; i < 3; ++i) list.Append(new Tracked(&deaths));
    }
    EXPECT_EQ(deaths, 3);
    deaths = -100;  // the kept items die with this scope
}
