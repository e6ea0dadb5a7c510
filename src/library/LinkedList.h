#pragma once
// The program's one container: a doubly linked list of pointers to T with an index cursor, so that
// a loop over increasing indices costs one step per item.

#include <cassert>
#include <cstdint>

template <typename T>
struct ListNode {
    T* Item = nullptr;
    ListNode* Prev = nullptr;
    ListNode* Next = nullptr;
};

/// How `Remove`, `RemoveItem` and `Clear` treat the items they take out of the list.
enum TListRemoveMode : int {
    kRemoveIfOwned = 0,  ///< delete the item when the list owns its items
    kRemoveDelete = 1,   ///< always delete the item
    kRemoveKeep = 2,     ///< never delete the item
};

template <typename T>
class LinkedList {
public:
    LinkedList() { Reset(); }
    explicit LinkedList(bool ownsItems) : OwnsItems(ownsItems) { Reset(); }
    ~LinkedList() {
        Clear(kRemoveIfOwned);
        delete First;
    }
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    bool OwnsItems = false;

    int32_t Count() const { return FCount; }
    ListNode<T>* FirstNode() const { return FCount ? First : nullptr; }
    ListNode<T>* LastNode() const { return FCount ? Last : nullptr; }

    /// Appends item and returns its node. The empty node of an empty list is filled first.
    ListNode<T>* Append(T* item) {
        if (FCount == 0) {
            First->Item = item;
            FCount = 1;
            ResetCursor();
            return First;
        }
        return InsertAfter(Last, item);
    }

    /// Inserts item after node (which must belong to this list) and returns the new node.
    ListNode<T>* InsertAfter(ListNode<T>* node, T* item) {
        if (FCount == 0) return Append(item);
        assert(node != nullptr && "node!=nil");
        auto* n = new ListNode<T>{item, node, node->Next};
        if (node->Next) node->Next->Prev = n;
        node->Next = n;
        if (node == Last) Last = n;
        ++FCount;
        ResetCursor();
        return n;
    }

    /// The node at a 0-based index, or nullptr when the index is outside the list.
    ListNode<T>* NodeAt(int32_t index) {
        if (index < 0 || index >= FCount) return nullptr;
        // Walk from whichever known point is nearest: the cursor, the head or the tail.
        ListNode<T>* node = Cursor;
        int32_t at = CursorIndex;
        if (index < at && index < at - index) {
            node = First;
            at = 0;
        } else if (index > at && FCount - 1 - index < index - at) {
            node = Last;
            at = FCount - 1;
        }
        while (at < index) node = node->Next, ++at;
        while (at > index) node = node->Prev, --at;
        Cursor = node;
        CursorIndex = at;
        return node;
    }

    T* Items(int32_t index) {
        ListNode<T>* node = NodeAt(index);
        assert(node != nullptr && "(Index>=0)and(Index<Count)");
        return node ? node->Item : nullptr;
    }
    T* operator[](int32_t index) { return Items(index); }

    /// Index of item, or -1 when it is not in the list.
    int32_t IndexOf(const T* item) const {
        int32_t i = 0;
        for (ListNode<T>* n = FirstNode(); n; n = n->Next, ++i)
            if (n->Item == item) return i;
        return -1;
    }

    void Remove(int32_t index, int mode = kRemoveIfOwned) {
        ListNode<T>* node = NodeAt(index);
        assert(node != nullptr && "(Index>=0)and(Index<Count)");
        if (node) RemoveNode(node, mode);
    }

    /// Removes the first occurrence of item; returns false when it was not in the list.
    bool RemoveItem(T* item, int mode = kRemoveIfOwned) {
        for (ListNode<T>* n = FirstNode(); n; n = n->Next) {
            if (n->Item == item) {
                RemoveNode(n, mode);
                return true;
            }
        }
        return false;
    }

    void RemoveNode(ListNode<T>* node, int mode = kRemoveIfOwned) {
        T* item = node->Item;
        if (FCount == 1) {
            node->Item = nullptr;
            FCount = 0;
        } else {
            if (node->Prev) node->Prev->Next = node->Next;
            if (node->Next) node->Next->Prev = node->Prev;
            if (node == First) First = node->Next;
            if (node == Last) Last = node->Prev;
            delete node;
            --FCount;
        }
        ResetCursor();
        DisposeItem(item, mode);
    }

    void Clear(int mode = kRemoveIfOwned) {
        ListNode<T>* n = FCount ? First : nullptr;
        while (n) {
            ListNode<T>* next = n->Next;
            DisposeItem(n->Item, mode);
            if (n != First) delete n;
            n = next;
        }
        First->Item = nullptr;
        First->Next = nullptr;
        Last = First;
        FCount = 0;
        ResetCursor();
    }

private:
    void Reset() {
        First = Last = new ListNode<T>();
        FCount = 0;
        ResetCursor();
    }
    void ResetCursor() {
        Cursor = First;
        CursorIndex = 0;
    }
    void DisposeItem(T* item, int mode) {
        if (mode == kRemoveDelete || (mode == kRemoveIfOwned && OwnsItems)) delete item;
    }

    ListNode<T>* First = nullptr;
    ListNode<T>* Last = nullptr;
    ListNode<T>* Cursor = nullptr;
    int32_t CursorIndex = 0;
    int32_t FCount = 0;
};
