#pragma once

#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

// A grid column edited by choosing from a fixed list. When the window wants
// to act on a choice (ask a question, draw a replacement) it takes the value
// itself through onChosen; otherwise the choice goes into the model.
class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PickListDelegate(QObject* parent, QStringList choices);

    std::function<void(const QModelIndex& index, const QString& value)> onChosen;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    QStringList choices_;
};
