/*
 * Presents one category table, kSpecialityClass or kSupervisoryType, as a single-column Qt tree
 * model in which each node holds a row's key, name and code. reload reads every row, place decides
 * which parent each row is shown under, and the nodes, owned by key in nodes_, are linked below
 * the root_ sentinel. Each node's row must equal its position among its parent's children, which
 * attach, detach and sortChildren keep true. Every edit (rename, add, move by call or by drag and
 * drop, delete) writes to the database first and then changes the model with the matching
 * begin/end signals, so a failed write leaves the tree as it was.
 */
#include "CategoryTree.h"

#include "DbContext.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlRun.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

struct CategoryTree::Node {
    int key = 0;
    QString name;
    QString code;
    // nullptr only for root_ and for a node detached from the tree.
    Node* parent = nullptr;
    QList<Node*> children;
    // Index of this node in parent->children; every insert, removal and sort renumbers the
    // siblings it shifts.
    int row = 0;
    // Shown at the top only because its stored parent chain loops back to
    // it; ClassRoot2 never reaches such a node, so it has no path.
    bool cut = false;
};

namespace {

// Drag payload type; the data is the table name followed by the list of keys.
const QString kMimeType = QStringLiteral("application/x-panelpick-category-keys");
// Keys per IN list: far below the number of bound values any engine takes.
constexpr qsizetype kChunk = 500;
// How many project numbers a refusal names before it cuts the list short.
constexpr qsizetype kProjectsNamed = 5;

struct StoredRow {
    int key;
    std::optional<int> parent;
};

// Where a row is shown: no parent means the top level, and cut marks the node that opens a loop.
struct Placement {
    std::optional<int> parent;
    bool cut = false;
};

// A NULL or non-integer parent gives no parent, which place treats as top-level.
std::optional<int> storedParent(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const int parent = value.toInt(&ok);
    return ok ? std::optional<int>(parent) : std::nullopt;
}

// The parent each stored row is shown below, by the view's rules: a parent
// that is empty, 0 or no stored row makes the row top-level. Rows whose
// parent chain loops never reach the top; each loop is opened at its
// smallest key, which is shown at the top so that the loop can be undone.
std::unordered_map<int, Placement> place(const std::vector<StoredRow>& rows) {
    std::unordered_map<int, Placement> out;
    out.reserve(rows.size());
    for (const StoredRow& r : rows)
        out.emplace(r.key, Placement{});
    std::unordered_map<int, std::vector<int>> children;
    std::vector<int> roots;
    for (const StoredRow& r : rows) {
        // A parent of 0, or a key with no stored row, makes the row a root shown at the top.
        if (r.parent && *r.parent != 0 && out.count(*r.parent)) {
            out[r.key].parent = r.parent;
            children[*r.parent].push_back(r.key);
        } else {
            roots.push_back(r.key);
        }
    }
    std::unordered_set<int> reached;
    reached.reserve(rows.size());
    std::vector<int> stack;
    // Marks every row below from; a key seen before is skipped, so each row is visited once.
    const auto reach = [&](int from) {
        stack.push_back(from);
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            if (!reached.insert(k).second)
                continue;
            if (const auto it = children.find(k); it != children.end())
                stack.insert(stack.end(), it->second.begin(), it->second.end());
        }
    };
    // Every row whose chain ends at a root is reached from that root.
    for (int k : roots)
        reach(k);
    for (const StoredRow& r : rows) {
        if (reached.count(r.key))
            continue;
        // An unreached row has a parent, and so has every row above it: the
        // chain ends in a loop.
        std::unordered_set<int> onPath;
        int k = r.key;
        // Walks up until a key repeats; that key lies on the loop even when the walk began on a
        // tail leading into it. Example: with 4→1, 1→2 and 2→1, the walk visits 4, 1 and 2 and
        // stops at 1.
        while (onPath.insert(k).second)
            k = *out[k].parent;
        int smallest = k;
        // Goes once round the loop to find its smallest key: for the loop 1→2→1 starting at 1, m
        // is 2 and then 1, so smallest stays 1.
        for (int m = *out[k].parent; m != k; m = *out[m].parent)
            smallest = std::min(smallest, m);
        // The chosen key is shown at the top and flagged cut. Reaching from it also reaches the
        // rest of the loop and any tail hanging from it, so later rows of the same loop are
        // skipped.
        out[smallest] = Placement{std::nullopt, true};
        reach(smallest);
    }
    return out;
}

// Bind markers for an IN list: a count of 3 gives ?,?,?.
QString marks(qsizetype count) {
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text;
}

// Runs sql, whose "%1" stands for an IN list, once per slice of the keys.
bool forEachSlice(const QList<int>& keys, const QString& sql,
                  const std::function<bool(const QString&, const QVariantList&)>& run) {
    // With 1200 keys the slices hold 500, 500 and 200. The first failing run stops the rest, and
    // an empty key list runs nothing and succeeds.
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const qsizetype count = std::min(kChunk, keys.size() - from);
        QVariantList values;
        values.reserve(count);
        for (qsizetype i = from; i < from + count; ++i)
            values << keys[i];
        if (!run(sql.arg(marks(count)), values))
            return false;
    }
    return true;
}

// Fails when data is null, carries another type, or cannot be read in full.
bool decodeKeys(const QMimeData* data, const QString& table, QList<int>* keys) {
    if (!data || !data->hasFormat(kMimeType))
        return false;
    QByteArray bytes = data->data(kMimeType);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QString from;
    in >> from >> *keys;
    // A drag out of another tree window carries keys of another table.
    return in.status() == QDataStream::Ok && from == table;
}

} // namespace

// Only a name equal, ignoring case, to one of the two known tables is taken, and it is stored in
// the known spelling.
CategoryTree::CategoryTree(const DbContext& db, const QString& table, QObject* parent)
    : QAbstractItemModel(parent), db_(db), root_(std::make_unique<Node>()) {
    for (const QString& known : {kSpecialityClass, kSupervisoryType})
        if (table.compare(known, Qt::CaseInsensitive) == 0)
            table_ = known;
}

CategoryTree::~CategoryTree() = default;

// Fills error when one was asked for and returns false, so a refusal fits in a single return
// statement.
bool CategoryTree::refuse(QString* error, const QString& reason) const {
    if (error)
        *error = reason;
    return false;
}

bool CategoryTree::reload(QString* error) {
    if (!isValidTable())
        return refuse(error, QStringLiteral("没有类别表可读。"));
    QSqlQuery q(db_.connection());
    q.setForwardOnly(true);
    // The query runs before beginResetModel, so a failed read leaves the current tree and its
    // views untouched.
    if (!RunBound(q, "SELECT pr_ID, Pr_parent, pr_name, pr_code FROM " + table_ + " ORDER BY pr_ID",
                  {}, error))
        return false;
    std::vector<StoredRow> rows;
    std::unordered_map<int, std::unique_ptr<Node>> nodes;
    while (q.next()) {
        auto node = std::make_unique<Node>();
        node->key = q.value(0).toInt();
        node->name = q.value(2).toString();
        node->code = q.value(3).toString();
        rows.push_back({node->key, storedParent(q.value(1))});
        nodes.emplace(node->key, std::move(node));
    }
    const auto placement = place(rows);

    beginResetModel();
    // The old nodes are freed only between beginResetModel and endResetModel, while no view refers
    // to them.
    root_ = std::make_unique<Node>();
    nodes_ = std::move(nodes);
    // Rows come in key order, so every child list starts out in key order.
    for (const StoredRow& r : rows) {
        Node* node = nodes_.at(r.key).get();
        const Placement& p = placement.at(r.key);
        Node* parent = p.parent ? nodes_.at(*p.parent).get() : root_.get();
        node->cut = p.cut;
        node->parent = parent;
        node->row = static_cast<int>(parent->children.size());
        parent->children.append(node);
    }
    // Sorting by name reorders the key-ordered lists; ties keep key order.
    if (sortByName_) {
        sortChildren(root_.get());
        for (auto& [key, node] : nodes_)
            sortChildren(node.get());
    }
    endResetModel();
    return true;
}

void CategoryTree::setSortByName(bool on) {
    if (on == sortByName_)
        return;
    sortByName_ = on;
    emit layoutAboutToBeChanged();
    // Persistent indexes are collected before the sort and remapped after it to the new rows of
    // the same nodes, whose pointers do not change.
    const QModelIndexList before = persistentIndexList();
    sortChildren(root_.get());
    for (auto& [key, node] : nodes_)
        sortChildren(node.get());
    for (const QModelIndex& old : before)
        if (Node* n = nodeOf(old))
            changePersistentIndex(old, indexOf(n));
    emit layoutChanged();
}

// Orders by name under the locale's rules when sorting by name, then by key, so equal names and
// key-sorted trees both fall back to key order.
bool CategoryTree::lessThan(const Node* a, const Node* b) const {
    if (sortByName_) {
        const int c = QString::localeAwareCompare(a->name, b->name);
        if (c != 0)
            return c < 0;
    }
    return a->key < b->key;
}

void CategoryTree::sortChildren(Node* parent) {
    std::stable_sort(parent->children.begin(), parent->children.end(),
                     [this](const Node* a, const Node* b) { return lessThan(a, b); });
    for (int i = 0; i < parent->children.size(); ++i)
        parent->children[i]->row = i;
}

// Gives the position node takes among parent's children under the current order, counting only the
// other children that sort before it, so it works whether or not node is already in the list.
// Example: key-sorted siblings keyed 2, 5 and 9 give a node keyed 6 row 2.
int CategoryTree::rowFor(const Node* parent, const Node* node) const {
    int row = 0;
    for (const Node* c : parent->children)
        if (c != node && lessThan(c, node))
            ++row;
    return row;
}

// Inserts at row and renumbers from there on; the caller picks a row that fits the current order.
void CategoryTree::attach(Node* parent, Node* node, int row) {
    parent->children.insert(row, node);
    node->parent = parent;
    for (int i = row; i < parent->children.size(); ++i)
        parent->children[i]->row = i;
}

void CategoryTree::detach(Node* node) {
    Node* parent = node->parent;
    // Removes by the cached row, so that row must be current; later siblings move up one.
    parent->children.removeAt(node->row);
    for (int i = node->row; i < parent->children.size(); ++i)
        parent->children[i]->row = i;
    node->parent = nullptr;
}

void CategoryTree::relocate(Node* node, Node* newParent) {
    Node* oldParent = node->parent;
    const int from = node->row;
    const int to = rowFor(newParent, node);
    int destination = to;
    if (oldParent == newParent) {
        // Same parent and same place: there is nothing to move.
        if (to == from)
            return;
        // Qt counts the destination in the list the row is still part of.
        destination = to > from ? to + 1 : to;
    }
    // Example: with children a, b, c and d, moving b after d gives from 1, to 3 counted without b,
    // and a Qt destination of 4.
    beginMoveRows(indexOf(oldParent), from, from, indexOf(newParent), destination);
    detach(node);
    // to was worked out with node excluded, which is its index once it is detached.
    attach(newParent, node, to);
    endMoveRows();
}

CategoryTree::Node* CategoryTree::nodeOf(const QModelIndex& index) const {
    // Invalid indexes and indexes of another model give null.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex CategoryTree::indexOf(const Node* node) const {
    // The root has no index of its own; it is the invalid index.
    if (!node || node == root_.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex CategoryTree::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 exists, and a parent in another column has no children.
    if (column != 0 || row < 0 || parent.column() > 0)
        return {};
    const Node* p = parent.isValid() ? nodeOf(parent) : root_.get();
    if (!p || row >= p->children.size())
        return {};
    return createIndex(row, 0, p->children[row]);
}

QModelIndex CategoryTree::parent(const QModelIndex& child) const {
    const Node* n = nodeOf(child);
    // Top-level nodes have the invalid index as their parent.
    if (!n || n->parent == root_.get())
        return {};
    return indexOf(n->parent);
}

int CategoryTree::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    const Node* p = parent.isValid() ? nodeOf(parent) : root_.get();
    return p ? static_cast<int>(p->children.size()) : 0;
}

int CategoryTree::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant CategoryTree::data(const QModelIndex& index, int role) const {
    const Node* n = nodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->name;
    case KeyRole:
        return n->key;
    case CodeRole:
        return n->code;
    default:
        return {};
    }
}

QVariant CategoryTree::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("名称");
    return {};
}

Qt::ItemFlags CategoryTree::flags(const QModelIndex& index) const {
    // The empty area stands for the top level, so dropping there moves nodes to the top.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

bool CategoryTree::setData(const QModelIndex& index, const QVariant& value, int role) {
    Node* n = nodeOf(index);
    if (!n || role != Qt::EditRole)
        return false;
    const QString name = value.toString();
    // An unchanged name writes nothing and counts as success.
    if (name == n->name)
        return true;
    QString error;
    if (writeName(n, name, n->code, &error))
        return true;
    // The view that edited the name cannot show why it was not taken.
    lastError_ = error;
    Services::prompt().error(error);
    return false;
}

bool CategoryTree::writeName(Node* node, const QString& name, const QString& code, QString* error) {
    if (name.isEmpty())
        return refuse(error, QStringLiteral("类别名称不能为空。"));
    // The columns' widths, checked here so that every engine refuses alike.
    if (name.size() > kNameLength)
        return refuse(error, QStringLiteral("类别名称不能超过 %1 个字。").arg(kNameLength));
    if (code.size() > kCodeLength)
        return refuse(error, QStringLiteral("类别代码不能超过 %1 个字。").arg(kCodeLength));
    QSqlQuery q(db_.connection());
    // With the code unchanged only the name is written, and the stored code is left as it is.
    if (code == node->code) {
        if (!RunBound(q, "UPDATE " + table_ + " SET pr_name = ? WHERE pr_ID = ?", {name, node->key},
                      error))
            return false;
    } else if (!RunBound(q, "UPDATE " + table_ + " SET pr_name = ?, pr_code = ? WHERE pr_ID = ?",
                         {name, textValue(code), node->key}, error)) {
        return false;
    }
    // No row matched the key because the row was deleted elsewhere; the message names it by its
    // old name.
    if (q.numRowsAffected() == 0)
        return refuse(error,
                      QStringLiteral("类别“%1”已不在数据库中，请重新打开窗口。").arg(node->name));
    // The model changes only after the update has succeeded.
    node->name = name;
    node->code = code;
    const QModelIndex idx = indexOf(node);
    emit dataChanged(idx, idx, {Qt::DisplayRole, Qt::EditRole, CodeRole});
    // A new name may change the node's place among its siblings.
    if (sortByName_)
        relocate(node, node->parent);
    return true;
}

QModelIndex CategoryTree::addSibling(const QModelIndex& index, QString* error) {
    const Node* n = nodeOf(index);
    // An invalid index adds the node at the top level.
    return addNode(n ? n->parent : root_.get(), error);
}

QModelIndex CategoryTree::addChild(const QModelIndex& index, QString* error) {
    Node* n = nodeOf(index);
    return addNode(n ? n : root_.get(), error);
}

QModelIndex CategoryTree::addNode(Node* parent, QString* error) {
    if (!isValidTable()) {
        refuse(error, QStringLiteral("没有类别表可写。"));
        return {};
    }
    // Top-level nodes have depth 0, so a node below parent has depth depthOf(parent)+1, which may
    // reach kMaxDepth; the message counts levels, of which there are kMaxDepth+1.
    if (parent != root_.get() && depthOf(parent) + 1 > kMaxDepth) {
        refuse(error, QStringLiteral("类别最多只能分 %1 级。").arg(kMaxDepth + 1));
        return {};
    }
    // The key comes from the table rather than the model, which may not hold
    // a node stored meanwhile.
    QSqlQuery q(db_.connection());
    if (!RunBound(q, "SELECT MAX(pr_ID) FROM " + table_, {}, error))
        return {};
    int key = 1;
    if (q.next() && !q.value(0).isNull())
        // Never 0 or below: a parent of 0 means "top-level", so a node keyed
        // 0 could have no children.
        key = std::max(q.value(0).toInt() + 1, 1);
    // Releases the result before the same query object runs the INSERT.
    q.finish();
    const QVariant parentKey = parent == root_.get() ? nullInt() : QVariant(parent->key);
    // The new row has an empty name and code, and hangs below parent's key, or has no parent at
    // the top level.
    if (!RunBound(q,
                  "INSERT INTO " + table_ +
                      " (pr_ID, Pr_parent, pr_name, pr_code) VALUES (?, ?, ?, ?)",
                  {key, parentKey, textValue(QString()), textValue(QString())}, error))
        return {};
    auto owned = std::make_unique<Node>();
    Node* node = owned.get();
    node->key = key;
    // Sorted by key, the new and largest key lands last; sorted by name, its empty name lands
    // before its named siblings.
    const int row = rowFor(parent, node);
    beginInsertRows(indexOf(parent), row, row);
    nodes_.emplace(key, std::move(owned));
    attach(parent, node, row);
    endInsertRows();
    return indexOf(node);
}

bool CategoryTree::setNameAndCode(const QModelIndex& index, const QString& name,
                                  const QString& code, QString* error) {
    Node* n = nodeOf(index);
    if (!n)
        return refuse(error, QStringLiteral("请先选择一个类别。"));
    // No change, so nothing is written.
    if (name == n->name && code == n->code)
        return true;
    return writeName(n, name, code, error);
}

int CategoryTree::depthOf(const Node* node) const {
    int depth = 0;
    // Top-level nodes have depth 0, their children depth 1, and so on.
    for (const Node* p = node->parent; p && p != root_.get(); p = p->parent)
        ++depth;
    return depth;
}

// Counts the levels from node down to its deepest descendant; a leaf has height 0.
int CategoryTree::heightOf(const Node* node) const {
    int height = 0;
    std::vector<std::pair<const Node*, int>> stack{{node, 0}};
    while (!stack.empty()) {
        const auto [n, level] = stack.back();
        stack.pop_back();
        height = std::max(height, level);
        for (const Node* c : n->children)
            stack.push_back({c, level + 1});
    }
    return height;
}

// True when top is node itself or one of its ancestors.
bool CategoryTree::isInBranch(const Node* node, const Node* top) const {
    for (const Node* n = node; n && n != root_.get(); n = n->parent)
        if (n == top)
            return true;
    return false;
}

// Drops repeats and every node with a selected ancestor, since moving or deleting the ancestor
// takes it along; the selection's order is kept.
QList<CategoryTree::Node*> CategoryTree::topmost(const QModelIndexList& indexes) const {
    QSet<const Node*> selected;
    for (const QModelIndex& i : indexes)
        if (const Node* n = nodeOf(i))
            selected.insert(n);
    QList<Node*> out;
    QSet<const Node*> taken;
    for (const QModelIndex& i : indexes) {
        Node* n = nodeOf(i);
        if (!n || taken.contains(n))
            continue;
        taken.insert(n);
        bool below = false;
        for (const Node* p = n->parent; p && p != root_.get() && !below; p = p->parent)
            below = selected.contains(p);
        if (!below)
            out << n;
    }
    return out;
}

bool CategoryTree::checkMove(const QList<Node*>& moving, const Node* target, QString* error) const {
    // The root counts as depth -1, so a node moved to the top gets depth 0.
    const int base = target == root_.get() ? -1 : depthOf(target);
    for (const Node* m : moving) {
        // A target inside m's branch would make m its own ancestor.
        if (isInBranch(target, m))
            return refuse(
                error, QStringLiteral("不能把类别“%1”移到它自己或它的下级类别之下。").arg(m->name));
        // The branch's deepest node lands at depth base + 1 + height. Example: a node of height 1
        // moved below a node of depth 2 puts its deepest descendant at depth 4, which must not
        // exceed kMaxDepth.
        if (base + 1 + heightOf(m) > kMaxDepth)
            return refuse(error, QStringLiteral("类别最多只能分 %1 级。").arg(kMaxDepth + 1));
    }
    return true;
}

bool CategoryTree::moveNode(const QModelIndex& index, const QModelIndex& newParent,
                            QString* error) {
    return moveNodes({index}, newParent, error);
}

bool CategoryTree::moveNodes(const QModelIndexList& indexes, const QModelIndex& newParent,
                             QString* error) {
    // The invalid index stands for the top, and an index of another model is refused.
    Node* target = newParent.isValid() ? nodeOf(newParent) : root_.get();
    if (!target)
        return refuse(error, QStringLiteral("目标类别不在这棵树中。"));
    const QList<Node*> moving = topmost(indexes);
    // Every node is checked before anything is written, so a refused move changes nothing.
    return checkMove(moving, target, error) && moveTo(moving, target, error);
}

bool CategoryTree::moveTo(const QList<Node*>& moving, Node* target, QString* error) {
    QList<Node*> changed;
    // A node opened out of a loop is stored below its descendant: moving it
    // to the top writes the empty parent that undoes the loop.
    for (Node* m : moving)
        if (m->parent != target || m->cut)
            changed << m;
    if (changed.isEmpty())
        return true;
    QSqlDatabase db = db_.connection();
    // The parent updates run in one transaction, and the model changes only once
    // FinishTransaction, which is handed ok, returns true.
    if (!BeginTransaction(db, error))
        return false;
    // The top level is stored as a NULL parent.
    const QVariant parentKey = target == root_.get() ? nullInt() : QVariant(target->key);
    QSqlQuery q(db);
    bool ok = true;
    for (const Node* m : changed) {
        ok = RunBound(q, "UPDATE " + table_ + " SET Pr_parent = ? WHERE pr_ID = ?",
                      {parentKey, m->key}, error);
        if (!ok)
            break;
    }
    if (!FinishTransaction(db, ok, error))
        return false;
    for (Node* m : changed) {
        // The written parent no longer loops, so the node is no longer cut.
        m->cut = false;
        relocate(m, target);
    }
    return true;
}

QStringList CategoryTree::mimeTypes() const {
    return {kMimeType};
}

// Carries only the topmost keys, after the table name, so a tree of another table can refuse the
// drop. An empty selection gives no drag data, and the returned object belongs to the caller.
QMimeData* CategoryTree::mimeData(const QModelIndexList& indexes) const {
    QList<int> keys;
    for (const Node* n : topmost(indexes))
        keys << n->key;
    if (keys.isEmpty())
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << table_ << keys;
    auto* data = new QMimeData;
    data->setData(kMimeType, bytes);
    return data;
}

// Keys no longer in the model, such as ones deleted since the drag began, are skipped.
QList<CategoryTree::Node*> CategoryTree::nodesOfKeys(const QList<int>& keys) const {
    QList<Node*> out;
    for (int key : keys)
        if (const auto it = nodes_.find(key); it != nodes_.end())
            out << it->second.get();
    return out;
}

bool CategoryTree::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                   const QModelIndex& parent) const {
    QList<int> keys;
    // Only moves of keys from this same table are accepted.
    if (action != Qt::MoveAction || !decodeKeys(data, table_, &keys))
        return false;
    const Node* target = parent.isValid() ? nodeOf(parent) : root_.get();
    const QList<Node*> moving = nodesOfKeys(keys);
    // The same checks as moveNodes decide the drop, without an error message.
    return target && !moving.isEmpty() && checkMove(moving, target, nullptr);
}

bool CategoryTree::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent) {
    // A refused drop (onto the node itself or its branch) is only not taken:
    // the drag cursor has already said so.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // canDropMimeData has already decoded these keys successfully.
    QList<int> keys;
    decodeKeys(data, table_, &keys);
    Node* target = parent.isValid() ? nodeOf(parent) : root_.get();
    QString error;
    // row and column are ignored: dropped nodes take the place the sort order gives them.
    if (moveTo(nodesOfKeys(keys), target, &error))
        return true;
    lastError_ = error;
    Services::prompt().error(error);
    return false;
}

bool CategoryTree::branchKeys(const QList<int>& keys, QList<int>* out, QString* error) const {
    QSqlQuery q(db_.connection());
    q.setForwardOnly(true);
    // Reads the stored rows again rather than the model, so children added elsewhere in the
    // meantime are part of the branch.
    if (!RunBound(q, "SELECT pr_ID, Pr_parent FROM " + table_ + " ORDER BY pr_ID", {}, error))
        return false;
    std::vector<StoredRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), storedParent(q.value(1))});
    // Built from place's result, the children lists hold no loop, and each key appears under at
    // most one parent.
    const auto placement = place(rows);
    std::unordered_map<int, std::vector<int>> children;
    for (const StoredRow& r : rows)
        if (const auto& p = placement.at(r.key); p.parent)
            children[*p.parent].push_back(r.key);
    std::unordered_set<int> seen;
    std::vector<int> stack;
    // Keys no longer stored are skipped.
    for (int key : keys)
        if (placement.count(key))
            stack.push_back(key);
    out->clear();
    while (!stack.empty()) {
        const int k = stack.back();
        stack.pop_back();
        if (!seen.insert(k).second)
            continue;
        // out lists each key once, including the given keys, in walk order.
        out->append(k);
        if (const auto it = children.find(k); it != children.end())
            stack.insert(stack.end(), it->second.begin(), it->second.end());
    }
    return true;
}

bool CategoryTree::countImpact(const QList<int>& selected, const QList<int>& branch,
                               DeletionImpact* out, QString* error) const {
    *out = DeletionImpact{};
    const QSet<int> chosen(selected.begin(), selected.end());
    // Descendants counts the branch keys that were not themselves selected.
    for (int key : branch)
        if (!chosen.contains(key))
            ++out->descendants;
    // Only evaluation specialties are referred to from other tables.
    if (table_ != kSpecialityClass)
        return true;
    QSqlQuery q(db_.connection());
    q.setForwardOnly(true);
    const bool linksCounted = forEachSlice(
        branch, QStringLiteral("SELECT COUNT(*) FROM expertSpecialtyType WHERE tid IN (%1)"),
        [&](const QString& sql, const QVariantList& values) {
            if (!RunBound(q, sql, values, error))
                return false;
            if (q.next())
                out->expertLinks += q.value(0).toInt();
            return true;
        });
    if (!linksCounted)
        return false;
    return forEachSlice(branch,
                        QStringLiteral("SELECT billID FROM ProjectSpeciality WHERE typeName IN "
                                       "(%1) ORDER BY billID"),
                        [&](const QString& sql, const QVariantList& values) {
                            if (!RunBound(q, sql, values, error))
                                return false;
                            while (q.next()) {
                                ++out->demandRows;
                                const QString bill = q.value(0).toString();
                                // Each project is named once, even when several of its rows or
                                // slices use the branch; within a slice, names come in billID
                                // order.
                                if (!out->demandProjects.contains(bill))
                                    out->demandProjects << bill;
                            }
                            return true;
                        });
}

bool CategoryTree::deletionImpact(const QModelIndexList& indexes, DeletionImpact* out,
                                  QString* error) const {
    QList<int> selected;
    for (const QModelIndex& i : indexes)
        if (const Node* n = nodeOf(i))
            selected << n->key;
    QList<int> top;
    for (const Node* n : topmost(indexes))
        top << n->key;
    QList<int> branch;
    // Counts outside any transaction; deleteNodes repeats the count inside its own transaction
    // before deleting.
    return branchKeys(top, &branch, error) && countImpact(selected, branch, out, error);
}

QString CategoryTree::deletionRefusal(const DeletionImpact& impact) {
    if (impact.demandRows == 0)
        return {};
    // Example: with seven projects, the first five are named and the suffix follows.
    QStringList named = impact.demandProjects.mid(0, kProjectsNamed);
    QString projects = named.join(QStringLiteral("、"));
    if (impact.demandProjects.size() > kProjectsNamed)
        projects += QStringLiteral(" 等");
    return QStringLiteral("有 %1 个项目的 %2 条专家需求用到所选类别（项目编号 %3），不能删除。")
        .arg(impact.demandProjects.size())
        .arg(impact.demandRows)
        .arg(projects);
}

bool CategoryTree::deleteNodes(const QModelIndexList& indexes, QString* error) {
    // Only the topmost nodes are removed from the model, and their branches go with them.
    const QList<Node*> doomed = topmost(indexes);
    if (doomed.isEmpty())
        return true;
    QList<int> selected;
    for (const QModelIndex& i : indexes)
        if (const Node* n = nodeOf(i))
            selected << n->key;
    QList<int> top;
    for (const Node* n : doomed)
        top << n->key;

    QSqlDatabase db = db_.connection();
    if (!BeginTransaction(db, error))
        return false;
    QList<int> branch;
    DeletionImpact impact;
    // The branch and its impact are worked out inside the transaction, against the rows about to
    // be deleted.
    bool ok = branchKeys(top, &branch, error) && countImpact(selected, branch, &impact, error);
    if (ok && impact.demandRows > 0) {
        // The demand rows are part of the projects' records: neither they
        // nor a demand pointing at nothing may result from editing the tree.
        FinishTransaction(db, false, nullptr);
        return refuse(error, deletionRefusal(impact));
    }
    QSqlQuery q(db);
    const auto run = [&](const QString& sql, const QVariantList& values) {
        return RunBound(q, sql, values, error);
    };
    // Expert links to the specialties are deleted first, then the category rows, each in slices.
    if (ok && table_ == kSpecialityClass)
        ok = forEachSlice(branch,
                          QStringLiteral("DELETE FROM expertSpecialtyType WHERE tid IN (%1)"), run);
    if (ok)
        ok = forEachSlice(branch, "DELETE FROM " + table_ + " WHERE pr_ID IN (%1)", run);
    if (!FinishTransaction(db, ok, error))
        return false;

    // Each removal is announced with the node's current row before detach, and its branch is freed
    // only after endRemoveRows, once no view refers to it.
    for (Node* n : doomed) {
        beginRemoveRows(indexOf(n->parent), n->row, n->row);
        detach(n);
        endRemoveRows();
        forgetBranch(n);
    }
    // The database placed a node differently from the model (another user
    // moved it meanwhile): only a fresh read shows what is left.
    for (int key : branch)
        if (nodes_.count(key))
            return reload(error);
    return true;
}

// Collects the keys first, because erasing from nodes_ frees the nodes being walked.
void CategoryTree::forgetBranch(Node* node) {
    std::vector<int> keys;
    std::vector<const Node*> stack{node};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        keys.push_back(n->key);
        for (const Node* c : n->children)
            stack.push_back(c);
    }
    for (int key : keys)
        nodes_.erase(key);
}

// Joins the names from the top down with slashes. An unknown key, a chain through a cut node, or a
// chain of more than kMaxDepth + 1 levels gives an empty path.
QString CategoryTree::pathOf(int key) const {
    const auto it = nodes_.find(key);
    if (it == nodes_.end())
        return {};
    QStringList parts;
    for (const Node* n = it->second.get(); n != root_.get(); n = n->parent) {
        if (n->cut || parts.size() > kMaxDepth)
            return {};
        parts.prepend(n->name);
    }
    return parts.join('/');
}

QString CategoryTree::displayText(int key) const {
    // A top-level node's path is its own name.
    return pathOf(key);
}

std::optional<int> CategoryTree::keyOf(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    return n ? std::optional<int>(n->key) : std::nullopt;
}

QModelIndex CategoryTree::indexOfKey(int key) const {
    const auto it = nodes_.find(key);
    // An unknown key gives the invalid index.
    return it == nodes_.end() ? QModelIndex() : indexOf(it->second.get());
}
