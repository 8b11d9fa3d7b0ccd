#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_map>

class DbContext;

// A category tree table (columns pr_ID, Pr_parent, pr_name, pr_code,
// pr_info) as a one-column item model: the evaluation-specialty tree
// SpecialityClass or the supervisor categories supervisoryType. Every change
// is written to the database at once, so the model always shows what is
// stored. A node whose parent is empty, 0 or no node of the table is
// top-level, as the ClassRoot2 view counts it.
class CategoryTree : public QAbstractItemModel {
    Q_OBJECT
public:
    static inline const QString kSpecialityClass = QStringLiteral("SpecialityClass");
    static inline const QString kSupervisoryType = QStringLiteral("supervisoryType");
    // The deepest level ClassRoot2 lists (the top level is 0): a node below
    // it would vanish from every list that joins through the view.
    static constexpr int kMaxDepth = 32;
    // Longest name and code the columns hold.
    static constexpr int kNameLength = 40;
    static constexpr int kCodeLength = 50;

    enum Role { KeyRole = Qt::UserRole + 1, CodeRole };

    // What deleting some nodes would take along or is held back by.
    struct DeletionImpact {
        int descendants = 0;        // nodes below the selected ones, not selected themselves
        int expertLinks = 0;        // expertSpecialtyType rows on the branches
        int demandRows = 0;         // ProjectSpeciality rows on the branches
        QStringList demandProjects; // their projects' BillID, each once
        bool isEmpty() const { return descendants == 0 && expertLinks == 0 && demandRows == 0; }
    };

    // table is one of the two tree tables (in any case); any other leaves the
    // model empty and every operation refused. Nothing is read until reload().
    CategoryTree(const DbContext& db, const QString& table, QObject* parent = nullptr);
    ~CategoryTree() override;

    bool isValidTable() const { return !table_.isEmpty(); }
    QString table() const { return table_; }
    // Reads the whole table with one query and rebuilds the tree.
    bool reload(QString* error);
    // Siblings by name ascending (the default) or by key.
    bool sortByName() const { return sortByName_; }
    void setSortByName(bool on);
    // The reason of the last failed write through setData() or a drop.
    QString lastError() const { return lastError_; }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Renames the node in the database; a failure is shown and kept in lastError().
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Dragging moves nodes; dropping on a node, or between its children,
    // makes them its children; dropping between top-level nodes makes them
    // top-level.
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // A new node with an empty name: beside the given one (top-level when
    // that one is top-level or none is given) or below it. Its key is one
    // above the highest key stored. The new node's index, invalid on failure.
    QModelIndex addSibling(const QModelIndex& index, QString* error);
    QModelIndex addChild(const QModelIndex& index, QString* error);
    bool setNameAndCode(const QModelIndex& index, const QString& name, const QString& code,
                        QString* error);
    // Makes the node a child of newParent (top-level when invalid). Refuses a
    // move below the node itself, which would cut its branch off the tree.
    bool moveNode(const QModelIndex& index, const QModelIndex& newParent, QString* error);
    bool moveNodes(const QModelIndexList& indexes, const QModelIndex& newParent, QString* error);
    // Deleting a node deletes its whole branch with the experts' links to it;
    // demand rows of projects hold a deletion back.
    bool deletionImpact(const QModelIndexList& indexes, DeletionImpact* out, QString* error) const;
    // All or nothing, in one transaction; refused while demand rows refer to
    // the branches.
    bool deleteNodes(const QModelIndexList& indexes, QString* error);
    // Why a deletion with this impact is refused; empty when it is not.
    static QString deletionRefusal(const DeletionImpact& impact);

    // The names from the top-level ancestor down to the node, joined by "/",
    // as ClassRoot2's pr_full; empty for a node the view does not list.
    QString pathOf(int key) const;
    // What the windows show for a chosen node: the name of a top-level node,
    // else the path; empty for a node the view does not list.
    QString displayText(int key) const;
    std::optional<int> keyOf(const QModelIndex& index) const;
    QModelIndex indexOfKey(int key) const;

private:
    struct Node;

    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    bool lessThan(const Node* a, const Node* b) const;
    // Where node belongs among parent's children, node itself left out.
    int rowFor(const Node* parent, const Node* node) const;
    void attach(Node* parent, Node* node, int row);
    void detach(Node* node);
    // Moves node below newParent to its ordered place, telling the views.
    void relocate(Node* node, Node* newParent);
    void sortChildren(Node* parent);
    int depthOf(const Node* node) const;
    int heightOf(const Node* node) const;
    bool isInBranch(const Node* node, const Node* top) const;
    // The selected nodes without those below another selected one.
    QList<Node*> topmost(const QModelIndexList& indexes) const;
    QList<Node*> nodesOfKeys(const QList<int>& keys) const;
    QModelIndex addNode(Node* parent, QString* error);
    bool checkMove(const QList<Node*>& moving, const Node* target, QString* error) const;
    bool moveTo(const QList<Node*>& moving, Node* target, QString* error);
    bool writeName(Node* node, const QString& name, const QString& code, QString* error);
    bool refuse(QString* error, const QString& reason) const;
    // Every key of the branches below the given keys, read from the database
    // so that a node stored meanwhile is not left without its parent.
    bool branchKeys(const QList<int>& keys, QList<int>* out, QString* error) const;
    bool countImpact(const QList<int>& selected, const QList<int>& branch, DeletionImpact* out,
                     QString* error) const;
    void forgetBranch(Node* node);

    const DbContext& db_;
    QString table_;
    bool sortByName_ = true;
    QString lastError_;
    std::unique_ptr<Node> root_;
    std::unordered_map<int, std::unique_ptr<Node>> nodes_;
};
