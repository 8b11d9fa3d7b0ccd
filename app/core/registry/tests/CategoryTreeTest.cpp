/*
 * Tests `CategoryTree`, the tree model over a category table, on every engine with a fresh
 * database per test. The fixture writes nodes, expert links and project demand rows straight into
 * the tables, opens a tree with name sorting off, and reads stored parents back, so each test can
 * compare the model with what is stored. The tests cover keys for new nodes, paths checked against
 * the `ClassRoot2` view, deletion and what it would take with it, moves and drops, name edits,
 * sorting, refused tables and a five-thousand-node build.
 */
#include "CategoryTree.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "ScriptedPrompt.h"
#include "SqlRun.h"
#include "TestDatabase.h"

#include <QMimeData>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The trees on every engine, each test on a fresh database.
class CategoryTreeTest : public EngineTest {
protected:
    // A stored node; no parent stands for an empty Pr_parent.
    void node(int key, std::optional<int> parent, const QString& name,
              const QString& table = CategoryTree::kSpecialityClass) {
        // A missing parent is stored as a typed null. The code column gets an empty string.
        ASSERT_TRUE(db->exec("INSERT INTO " + table +
                                 " (pr_ID, Pr_parent, pr_name, pr_code) VALUES (?, ?, ?, ?)",
                             {key, parent ? QVariant(*parent) : nullInt(), name, QString()}))
            << db->error().toStdString();
    }
    void link(const QString& expert, int key) {
        ASSERT_TRUE(
            db->exec("INSERT INTO expertSpecialtyType (eid, tid) VALUES (?, ?)", {expert, key}));
    }
    void demand(const QString& billID, int key) {
        ASSERT_TRUE(
            db->exec("INSERT INTO ProjectSpeciality (billID, typeName, num) VALUES (?, ?, 1)",
                     {billID, key}));
    }
    // Sorting by name is turned off so that siblings keep their key order, which the expected rows
    // and paths below rely on. `EXPECT_TRUE` is used because `ASSERT` cannot return from a
    // function that returns a value.
    std::unique_ptr<CategoryTree> open(const QString& table = CategoryTree::kSpecialityClass) {
        auto tree = std::make_unique<CategoryTree>(db->dm().context(), table);
        tree->setSortByName(false);
        QString error;
        EXPECT_TRUE(tree->reload(&error)) << error.toStdString();
        return tree;
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db->scalar(sql, values).toInt();
    }
    // A null result means the node is stored with no parent.
    QVariant storedParent(int key, const QString& table = CategoryTree::kSpecialityClass) {
        return db->scalar("SELECT Pr_parent FROM " + table + " WHERE pr_ID = ?", {key});
    }
    // The key of the node the model shows above the given one, if any.
    static std::optional<int> parentKey(const CategoryTree& tree, int key) {
        // `keyOf` of the invalid top-level index gives no key, so a top-level node has no parent
        // key.
        return tree.keyOf(tree.indexOfKey(key).parent());
    }
    // Records the messages the tree shows; refused names are checked against it.
    ScriptedPrompt prompt;
};

// Node 7 is written after the tree was read, yet the first new node gets key 8. The next key
// therefore comes from the table's highest key plus one, not from the model.
TEST_P(CategoryTreeTest, NewNodesTakeTheParentByTheButtonsRulesAndTheNextKeyOfTheTable) {
    node(1, std::nullopt, "工程");
    node(2, 1, "土建");
    auto tree = open();
    // Stored behind the model's back: the next key must still be free.
    node(7, std::nullopt, "货物");

    // A sibling of a top-level node is top-level itself: it is stored with a null parent and an
    // empty name.
    QString error;
    const QModelIndex top = tree->addSibling(tree->indexOfKey(1), &error);
    ASSERT_TRUE(top.isValid()) << error.toStdString();
    EXPECT_EQ(tree->keyOf(top), 8);
    EXPECT_FALSE(top.parent().isValid());
    EXPECT_TRUE(storedParent(8).isNull());
    EXPECT_EQ(db->scalar("SELECT pr_name FROM SpecialityClass WHERE pr_ID = 8").toString(), "");

    // A sibling of node 2 shares its parent 1 and takes the next key, 9.
    const QModelIndex beside = tree->addSibling(tree->indexOfKey(2), &error);
    ASSERT_TRUE(beside.isValid()) << error.toStdString();
    EXPECT_EQ(tree->keyOf(beside), 9);
    EXPECT_EQ(storedParent(9).toInt(), 1);
    EXPECT_EQ(tree->keyOf(beside.parent()), 1);

    // A child of node 2 takes key 10 and is stored below 2.
    const QModelIndex below = tree->addChild(tree->indexOfKey(2), &error);
    ASSERT_TRUE(below.isValid()) << error.toStdString();
    EXPECT_EQ(storedParent(10).toInt(), 2);
    EXPECT_EQ(tree->keyOf(below.parent()), 2);

    // With nothing chosen (an empty tree) both make a top-level node.
    const QModelIndex first = tree->addChild(QModelIndex(), &error);
    ASSERT_TRUE(first.isValid()) << error.toStdString();
    EXPECT_TRUE(storedParent(11).isNull());
}

// With no rows in the table, the first key is 1.
TEST_P(CategoryTreeTest, AnEmptyTableStartsAtKeyOne) {
    auto tree = open(CategoryTree::kSupervisoryType);
    QString error;
    EXPECT_EQ(tree->keyOf(tree->addSibling(QModelIndex(), &error)), 1) << error.toStdString();
}

// Parents of 0 and of a key that is no node both count as top-level. The loop 7↔8 has no top-level
// ancestor, so the tree opens it at 7 as a fourth top-level row.
TEST_P(CategoryTreeTest, PathsAndDisplayTextsAgreeWithTheView) {
    node(1, std::nullopt, "工程");
    node(2, 1, "土建");
    node(3, 2, "结构");
    node(4, 1, "安装");
    node(5, 0, "货物");  // a parent of 0 is top-level
    node(6, 99, "服务"); // so is a parent that is no node
    node(7, 8, "甲");    // a loop the view never reaches
    node(8, 7, "乙");
    auto tree = open();

    EXPECT_EQ(tree->pathOf(3), "工程/土建/结构");
    EXPECT_EQ(tree->displayText(1), "工程");
    EXPECT_EQ(tree->displayText(3), "工程/土建/结构");
    EXPECT_EQ(tree->rowCount(), 4); // 1, 5, 6 and the loop opened at 7
    for (int key : {5, 6})
        EXPECT_FALSE(tree->indexOfKey(key).parent().isValid()) << key;
    // The loop is shown so that it can be moved back into place.
    EXPECT_EQ(parentKey(*tree, 8), 7);

    // Every row of the `ClassRoot2` view must match the model. The path equals `pr_full`, and the
    // display text is the bare name for a stored null parent and the full path otherwise.
    QSqlQuery q(db->dm().ADOCon());
    ASSERT_TRUE(q.exec("SELECT pr_id, pr_parent, pr_name, pr_full FROM ClassRoot2"));
    QSet<int> listed;
    while (q.next()) {
        const int key = q.value(0).toInt();
        listed.insert(key);
        const QString shown = q.value(1).isNull() ? q.value(2).toString() : q.value(3).toString();
        EXPECT_EQ(tree->pathOf(key), q.value(3).toString()) << key;
        EXPECT_EQ(tree->displayText(key), shown) << key;
    }
    // The view leaves out the looped nodes, and the model gives them an empty path and text.
    EXPECT_EQ(listed, QSet<int>({1, 2, 3, 4, 5, 6}));
    for (int key : {7, 8}) {
        EXPECT_TRUE(tree->pathOf(key).isEmpty()) << key;
        EXPECT_TRUE(tree->displayText(key).isEmpty()) << key;
    }
}

// Each pass clears both tables and rebuilds node 1 with two children added through the tree, plus
// an unrelated node 5.
TEST_P(CategoryTreeTest, DeletingAParentTakesItsBranchAndTheExpertsLinks) {
    // Selecting the children too must not count or delete them twice.
    for (bool childrenSelected : {false, true}) {
        SCOPED_TRACE(childrenSelected ? "children selected" : "parent only");
        ASSERT_TRUE(db->exec("DELETE FROM SpecialityClass"));
        ASSERT_TRUE(db->exec("DELETE FROM expertSpecialtyType"));
        node(1, std::nullopt, "工程");
        node(5, std::nullopt, "货物");
        auto tree = open();
        QString error;
        const QModelIndex parent = tree->indexOfKey(1);
        const auto first = tree->keyOf(tree->addChild(parent, &error));
        const auto second = tree->keyOf(tree->addChild(parent, &error));
        ASSERT_TRUE(first && second) << error.toStdString();
        link("0001", 1);
        link("0001", *first);
        link("0002", *second);
        link("0002", 5);

        QModelIndexList selection{tree->indexOfKey(1)};
        if (childrenSelected)
            selection << tree->indexOfKey(*first) << tree->indexOfKey(*second);
        // `descendants` counts only nodes below the selection that were not selected themselves,
        // so it is 2 or 0. Three links point at 1 or its children; the link to 5 is not counted.
        CategoryTree::DeletionImpact impact;
        ASSERT_TRUE(tree->deletionImpact(selection, &impact, &error)) << error.toStdString();
        EXPECT_EQ(impact.descendants, childrenSelected ? 0 : 2);
        EXPECT_EQ(impact.expertLinks, 3);
        EXPECT_EQ(impact.demandRows, 0);

        // Only node 5 and its link survive, in the table and in the model alike.
        ASSERT_TRUE(tree->deleteNodes(selection, &error)) << error.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM expertSpecialtyType"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM expertSpecialtyType WHERE tid = 5"), 1);
        EXPECT_EQ(tree->rowCount(), 1);
        EXPECT_EQ(tree->nodeCount(), 1);
        EXPECT_FALSE(tree->indexOfKey(*first).isValid());
    }
}

// The child and its link were stored after the tree was read, yet the deletion removes both. The
// branch is found in the table, not in the model's copy.
TEST_P(CategoryTreeTest, DeletionTakesAChildStoredAfterTheTreeWasRead) {
    node(1, std::nullopt, "工程");
    auto tree = open();
    node(2, 1, "土建"); // by another user meanwhile
    link("0001", 2);
    QString error;
    ASSERT_TRUE(tree->deleteNodes({tree->indexOfKey(1)}, &error)) << error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM expertSpecialtyType"), 0);
}

// Demand rows on a grandchild block deleting the top node. Two rows of one bill count as 2 rows
// but list the project once.
TEST_P(CategoryTreeTest, DemandRowsOfAProjectHoldTheDeletionBack) {
    node(1, std::nullopt, "工程");
    node(2, 1, "土建");
    node(3, 2, "结构");
    link("0001", 2);
    demand("ZB00000001", 3);
    demand("ZB00000001", 3);
    auto tree = open();

    QString error;
    CategoryTree::DeletionImpact impact;
    ASSERT_TRUE(tree->deletionImpact({tree->indexOfKey(1)}, &impact, &error));
    EXPECT_EQ(impact.demandRows, 2);
    EXPECT_EQ(impact.demandProjects, QStringList{"ZB00000001"});

    // The refusal message is the one `deletionRefusal` builds from the same impact, and nothing is
    // removed from the tables or the model.
    EXPECT_FALSE(tree->deleteNodes({tree->indexOfKey(1)}, &error));
    EXPECT_EQ(error, CategoryTree::deletionRefusal(impact));
    EXPECT_TRUE(error.contains("ZB00000001")) << error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM expertSpecialtyType"), 1);
    EXPECT_EQ(tree->nodeCount(), 3);
}

// Key 1 exists in both tables, with a link and a demand row that belong to the specialty table.
// Deleting supervisor category 1 reports nothing and leaves them.
TEST_P(CategoryTreeTest, SupervisorCategoriesLeaveTheSpecialtyLinksAlone) {
    // The same key in the other tree: its links and demand rows are not
    // about supervisor categories.
    node(1, std::nullopt, "监理", CategoryTree::kSupervisoryType);
    node(1, std::nullopt, "工程");
    link("0001", 1);
    demand("ZB00000001", 1);
    auto tree = open(CategoryTree::kSupervisoryType);
    QString error;
    CategoryTree::DeletionImpact impact;
    ASSERT_TRUE(tree->deletionImpact({tree->indexOfKey(1)}, &impact, &error));
    EXPECT_TRUE(impact.isEmpty());
    ASSERT_TRUE(tree->deleteNodes({tree->indexOfKey(1)}, &error)) << error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM supervisoryType"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM expertSpecialtyType"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SpecialityClass"), 1);
}

// Moving a node onto itself, its grandchild or its child is refused with a message, and stored
// parents stay as they were.
TEST_P(CategoryTreeTest, MovesBelowTheNodeItselfAreRefused) {
    node(1, std::nullopt, "工程");
    node(2, 1, "土建");
    node(3, 2, "结构");
    node(4, std::nullopt, "货物");
    auto tree = open();

    struct Case {
        int moved;
        int target;
    };
    for (const Case c : {Case{1, 1}, Case{1, 3}, Case{2, 3}}) {
        SCOPED_TRACE(testing::Message() << c.moved << " below " << c.target);
        QString error;
        EXPECT_FALSE(tree->moveNode(tree->indexOfKey(c.moved), tree->indexOfKey(c.target), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(storedParent(1).isNull());
    EXPECT_EQ(storedParent(2).toInt(), 1);

    // A legal move rewrites the stored parent, the model's parent and the paths of the moved
    // branch. Moving to the invalid index makes the node top-level with a null parent.
    QString error;
    ASSERT_TRUE(tree->moveNode(tree->indexOfKey(2), tree->indexOfKey(4), &error))
        << error.toStdString();
    EXPECT_EQ(storedParent(2).toInt(), 4);
    EXPECT_EQ(parentKey(*tree, 2), 4);
    EXPECT_EQ(tree->pathOf(3), "货物/土建/结构");
    ASSERT_TRUE(tree->moveNode(tree->indexOfKey(3), QModelIndex(), &error));
    EXPECT_TRUE(storedParent(3).isNull());
    EXPECT_FALSE(parentKey(*tree, 3));
}

// Dropping node 1 onto its own child is refused both by `canDropMimeData` and by `dropMimeData`.
// Dropping it onto 3 makes 3 its parent, and the moved branch's paths follow.
TEST_P(CategoryTreeTest, DroppingANodeOnAnotherMakesItItsChild) {
    node(1, std::nullopt, "工程");
    node(2, 1, "土建");
    node(3, std::nullopt, "货物");
    auto tree = open();
    std::unique_ptr<QMimeData> dragged(tree->mimeData({tree->indexOfKey(1)}));
    ASSERT_TRUE(dragged);
    EXPECT_FALSE(tree->canDropMimeData(dragged.get(), Qt::MoveAction, -1, 0, tree->indexOfKey(2)));
    EXPECT_FALSE(tree->dropMimeData(dragged.get(), Qt::MoveAction, -1, 0, tree->indexOfKey(2)));
    EXPECT_TRUE(storedParent(1).isNull());

    ASSERT_TRUE(tree->canDropMimeData(dragged.get(), Qt::MoveAction, -1, 0, tree->indexOfKey(3)));
    ASSERT_TRUE(tree->dropMimeData(dragged.get(), Qt::MoveAction, -1, 0, tree->indexOfKey(3)));
    EXPECT_EQ(storedParent(1).toInt(), 3);
    EXPECT_EQ(tree->pathOf(2), "货物/工程/土建");
    // A drag out of the other tree is no move of this one.
    auto other = open(CategoryTree::kSupervisoryType);
    EXPECT_FALSE(other->canDropMimeData(dragged.get(), Qt::MoveAction, -1, 0, QModelIndex()));
}

// Making 7 top-level breaks the loop, and 8 then reaches the top through 7.
TEST_P(CategoryTreeTest, MovingALoopedNodeToTheTopUndoesTheLoop) {
    node(7, 8, "甲");
    node(8, 7, "乙");
    auto tree = open();
    QString error;
    ASSERT_TRUE(tree->moveNode(tree->indexOfKey(7), QModelIndex(), &error));
    EXPECT_TRUE(storedParent(7).isNull());
    EXPECT_EQ(tree->pathOf(8), "甲/乙");
}

// `setData` writes the name to the table at once.
TEST_P(CategoryTreeTest, NamesAreWrittenAtOnceAndBadOnesRefused) {
    node(1, std::nullopt, "工程");
    auto tree = open();
    const QModelIndex idx = tree->indexOfKey(1);
    ASSERT_TRUE(tree->setData(idx, "工程建设"));
    EXPECT_EQ(db->scalar("SELECT pr_name FROM SpecialityClass WHERE pr_ID = 1").toString(),
              "工程建设");

    // An empty name and one longer than `kNameLength` are both refused. Each sets `lastError`, is
    // shown through the prompt, and leaves the model's name unchanged.
    for (const QString& bad : {QString(), QString(CategoryTree::kNameLength + 1, QChar(u'名'))}) {
        EXPECT_FALSE(tree->setData(idx, bad));
        EXPECT_FALSE(tree->lastError().isEmpty());
        ASSERT_FALSE(prompt.shown.isEmpty());
        EXPECT_EQ(prompt.last(), tree->lastError());
    }
    EXPECT_EQ(tree->data(idx).toString(), "工程建设");

    // `setNameAndCode` writes both columns, and the code reads back through `CodeRole`.
    QString error;
    ASSERT_TRUE(tree->setNameAndCode(idx, "工程类", "G01", &error)) << error.toStdString();
    EXPECT_EQ(db->scalar("SELECT pr_code FROM SpecialityClass WHERE pr_ID = 1").toString(), "G01");
    EXPECT_EQ(tree->data(idx, CategoryTree::CodeRole).toString(), "G01");

    // Gone from the table meanwhile: the write must not pretend to succeed.
    ASSERT_TRUE(db->exec("DELETE FROM SpecialityClass"));
    EXPECT_FALSE(tree->setNameAndCode(idx, "x", "y", &error));
}

// The table name is given in capitals and still accepted. Sorting is left at its default, which
// orders siblings by name: abc.
TEST_P(CategoryTreeTest, SiblingsFollowTheirNamesOnlyWhileSortingIsOn) {
    node(1, std::nullopt, "b");
    node(2, std::nullopt, "c");
    node(3, std::nullopt, "a");
    auto tree = std::make_unique<CategoryTree>(db->dm().context(), "SPECIALITYCLASS");
    QString error;
    ASSERT_TRUE(tree->reload(&error)) << error.toStdString();
    const auto order = [&] {
        QString names;
        for (int r = 0; r < tree->rowCount(); ++r)
            names += tree->data(tree->index(r, 0)).toString();
        return names;
    };
    EXPECT_EQ(order(), "abc");
    // Renaming c to "0" moves it to the front, and the persistent index follows the row. Turning
    // sorting off returns to key order: keys 1, 2 and 3 read b, 0, a.
    const QPersistentModelIndex c = tree->indexOfKey(2);
    ASSERT_TRUE(tree->setData(c, "0"));
    EXPECT_EQ(order(), "0ab");
    EXPECT_EQ(tree->keyOf(c), 2);
    tree->setSortByName(false);
    EXPECT_EQ(order(), "b0a");
    EXPECT_EQ(tree->keyOf(c), 2);
}

// A table that is not a category table is refused: it does not load, and it makes no node.
TEST_P(CategoryTreeTest, OtherTablesAreRefused) {
    CategoryTree tree(db->dm().context(), "expert");
    EXPECT_FALSE(tree.isValidTable());
    QString error;
    EXPECT_FALSE(tree.reload(&error));
    EXPECT_FALSE(tree.addSibling(QModelIndex(), &error).isValid());
}

// Five thousand rows are inserted in one transaction with a single prepared statement, which keeps
// the build quick.
TEST_P(CategoryTreeTest, FiveThousandNodesAreBuiltInPlace) {
    constexpr int kNodes = 5000;
    {
        QSqlDatabase con = db->dm().ADOCon();
        ASSERT_TRUE(con.transaction());
        QSqlQuery q(con);
        ASSERT_TRUE(q.prepare("INSERT INTO SpecialityClass (pr_ID, Pr_parent, pr_name) "
                              "VALUES (?, ?, ?)"));
        // Node k lies below node k / 10: 1 to 9 are top-level (parent 0).
        for (int k = 1; k <= kNodes; ++k) {
            q.bindValue(0, k);
            q.bindValue(1, k / 10);
            q.bindValue(2, QString::number(k));
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(con.commit());
    }
    // Parent 0 makes keys 1–9 the only top-level rows.
    auto tree = open();
    EXPECT_EQ(tree->nodeCount(), kNodes);
    EXPECT_EQ(tree->rowCount(), 9);
    // A depth-first walk with an explicit stack visits every row once and checks each parent is
    // `key / 10` for keys from 10 up.
    int visited = 0;
    std::vector<QModelIndex> stack{QModelIndex()};
    while (!stack.empty()) {
        const QModelIndex at = stack.back();
        stack.pop_back();
        for (int r = 0; r < tree->rowCount(at); ++r) {
            const QModelIndex child = tree->index(r, 0, at);
            const int key = *tree->keyOf(child);
            ASSERT_EQ(tree->keyOf(child.parent()),
                      key < 10 ? std::nullopt : std::optional<int>(key / 10));
            ASSERT_EQ(tree->data(child).toString(), QString::number(key));
            ++visited;
            stack.push_back(child);
        }
    }
    EXPECT_EQ(visited, kNodes);
    // 4999 lies below 499, which lies below 49, below 4, so the path is 4/49/499/4999 and agrees
    // with the view.
    EXPECT_EQ(tree->pathOf(4999), "4/49/499/4999");
    EXPECT_EQ(tree->pathOf(4999),
              db->scalar("SELECT pr_full FROM ClassRoot2 WHERE pr_id = 4999").toString());
}

// Instantiates every test above once per engine.
PANELPICK_ON_EVERY_ENGINE(CategoryTreeTest);
