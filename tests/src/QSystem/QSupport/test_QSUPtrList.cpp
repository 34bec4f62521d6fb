#include <gtest/gtest.h>

#include <vector>

#include "QSystem/QSupport/QSUPtrList.h"

namespace {

struct Item {
    int id;
    QSULink<Item> link{this};
    explicit Item(int i) : id(i) {}
};

std::vector<int> ids(const QSUList<Item>& list) {
    std::vector<int> out;
    for (QSULink<Item>* l = list.getFirst(); l; l = l->getNext()) out.push_back(l->getObject()->id);
    // Walking back must give the same order reversed.
    std::vector<int> back;
    for (QSULink<Item>* l = list.getLast(); l; l = l->getPrev()) back.insert(back.begin(), l->getObject()->id);
    EXPECT_EQ(out, back);
    EXPECT_EQ(out.size(), list.getNumLinks());
    return out;
}

TEST(QSUPtrList, AppendPrependAndMoveBetweenLists) {
    Item a(1), b(2), c(3);
    QSUList<Item> list, other;
    EXPECT_TRUE(list.append(&a.link));
    EXPECT_TRUE(list.append(&b.link));
    EXPECT_TRUE(list.prepend(&c.link));
    EXPECT_EQ(ids(list), (std::vector<int>{3, 1, 2}));

    // Appending the tail again changes nothing.
    EXPECT_TRUE(list.append(&b.link));
    EXPECT_EQ(ids(list), (std::vector<int>{3, 1, 2}));
    // Appending a member moves it to the end.
    list.append(&c.link);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 3}));

    // Prepending a link of another list moves it over.
    other.prepend(&a.link);
    EXPECT_EQ(ids(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(ids(other), (std::vector<int>{1}));
    EXPECT_EQ(a.link.getList(), &other);
}

TEST(QSUPtrList, InsertAndRemove) {
    Item a(1), b(2), c(3), d(4), x(9);
    QSUList<Item> list, other;
    // Inserting before null into the empty list (null is its head) prepends.
    EXPECT_TRUE(list.insert(nullptr, &a.link));
    EXPECT_TRUE(list.insert(nullptr, &b.link)); // before null: append
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2}));
    EXPECT_TRUE(list.insert(&b.link, &c.link));
    EXPECT_TRUE(list.insert(&a.link, &d.link)); // before the head: prepend
    EXPECT_EQ(ids(list), (std::vector<int>{4, 1, 3, 2}));
    // Moving the head right before its own successor.
    EXPECT_TRUE(list.insert(&a.link, &d.link));
    EXPECT_EQ(ids(list), (std::vector<int>{4, 1, 3, 2}));
    EXPECT_TRUE(list.insert(&b.link, &d.link));
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3, 4, 2}));

    // 'before' from another list: refused, both lists unchanged.
    other.append(&x.link);
    EXPECT_FALSE(list.insert(&x.link, &a.link));
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(ids(other), (std::vector<int>{9}));

    // Removing a link of another list is refused.
    EXPECT_FALSE(list.remove(&x.link));
    EXPECT_TRUE(list.remove(&c.link));
    EXPECT_EQ(c.link.getList(), nullptr);
    EXPECT_FALSE(list.remove(&c.link));
    EXPECT_EQ(ids(list), (std::vector<int>{1, 4, 2}));
    EXPECT_TRUE(list.remove(&a.link));
    EXPECT_TRUE(list.remove(&b.link));
    EXPECT_TRUE(list.remove(&d.link));
    EXPECT_EQ(list.getFirstLink(), nullptr);
    EXPECT_EQ(list.getLastLink(), nullptr);
}

TEST(QSUPtrList, GetNthLink) {
    Item a(1), b(2), c(3);
    QSUList<Item> list;
    EXPECT_EQ(list.getNthLink(0), nullptr);
    list.append(&a.link);
    list.append(&b.link);
    list.append(&c.link);
    EXPECT_EQ(list.getNthLink(0), &a.link);
    EXPECT_EQ(list.getNth(2)->getObject()->id, 3);
    EXPECT_EQ(list.getNthLink(3), nullptr);
}

TEST(QSUPtrList, LinkDestructorLeavesItsList) {
    QSUList<Item> list;
    Item a(1), c(3);
    list.append(&a.link);
    {
        Item b(2);
        list.append(&b.link);
        list.append(&c.link);
        EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 3}));
    }
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3}));
}

TEST(QSUPtrList, DeadListIsNotTouchedByItsLinks) {
    Item a(1), b(2);
    {
        QSUList<Item> list;
        list.append(&a.link);
        list.append(&b.link);
    }
    EXPECT_EQ(a.link.getList(), nullptr);
    EXPECT_EQ(b.link.getList(), nullptr);
    // The links still know their old neighbours, but belong to no list: a new
    // list takes them in cleanly.
    QSUList<Item> fresh;
    fresh.append(&b.link);
    fresh.append(&a.link);
    EXPECT_EQ(ids(fresh), (std::vector<int>{2, 1}));
}

TEST(QSUPtrList, UninitialisedStaticListKeepsEarlierLinks) {
    // A list in zero-initialised static memory may already hold links when its
    // constructor runs; the constructor without init writes nothing.
    alignas(QSUList<Item>) static unsigned char storage[sizeof(QSUList<Item>)];
    auto* list = new (storage) QSUList<Item>(true);
    Item a(1);
    list->append(&a.link);
    new (storage) QSUList<Item>(false);
    EXPECT_EQ(ids(*list), (std::vector<int>{1}));
    list->remove(&a.link);
    list->~QSUList<Item>();
}

struct Node {
    int id;
    QSUTree<Node> tree{this};
    explicit Node(int i) : id(i) {}
};

TEST(QSUTree, ParentAndChildren) {
    Node root(0), a(1), b(2), c(3);
    root.tree.appendChild(&a.tree);
    root.tree.appendChild(&b.tree);
    a.tree.appendChild(&c.tree);
    EXPECT_EQ(root.tree.getNumChildren(), 2u);
    EXPECT_EQ(root.tree.getFirstChild()->getObject(), &a);
    EXPECT_EQ(root.tree.getFirstChild()->getNextChild()->getObject(), &b);
    EXPECT_EQ(root.tree.getLastChild()->getPrevChild()->getObject(), &a);
    EXPECT_EQ(c.tree.getParent()->getObject(), &a);
    EXPECT_EQ(a.tree.getParent()->getObject(), &root);
    EXPECT_EQ(root.tree.getParent(), nullptr);
    // Hanging a node elsewhere moves it.
    b.tree.appendChild(&c.tree);
    EXPECT_EQ(a.tree.getNumChildren(), 0u);
    EXPECT_EQ(c.tree.getParent()->getObject(), &b);
}

} // namespace
