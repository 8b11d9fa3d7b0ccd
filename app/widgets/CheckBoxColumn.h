#pragma once

#include <QStyledItemDelegate>
#include <functional>

// A 0/1 column shown as a check box instead of a number. With a toggle
// handler, a click on the cell (or the space bar on it) hands the handler
// the other value to store; the handler reads the grid again. Without one
// the box is only shown.
class CheckBoxColumn : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Toggle = std::function<void(const QModelIndex& index, bool checked)>;
    explicit CheckBoxColumn(QObject* parent, Toggle toggle = {});

    static bool isChecked(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    Toggle toggle_;
};
