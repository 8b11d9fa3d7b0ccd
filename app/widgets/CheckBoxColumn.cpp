/*
 * Draws a 0/1 column as a check box and, when a toggle handler is given, turns a left-button
 * release or a Space or Select key press on a cell into a call of that handler with the opposite
 * value. Painting goes through initStyleOption and input through editorEvent. Both read the cell
 * through isChecked.
 */
#include "CheckBoxColumn.h"

#include <QKeyEvent>
#include <QMouseEvent>

CheckBoxColumn::CheckBoxColumn(QObject* parent, Toggle toggle)
    : QStyledItemDelegate(parent), toggle_(std::move(toggle)) {}

bool CheckBoxColumn::isChecked(const QModelIndex& index) {
    // Only exactly 1 counts as checked, so 0, 2 or an empty value all show as unchecked and toggle
    // to checked.
    return index.data().toInt() == 1;
}

void CheckBoxColumn::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = isChecked(index) ? Qt::Checked : Qt::Unchecked;
    option->text.clear();
}

bool CheckBoxColumn::editorEvent(QEvent* event, QAbstractItemModel* model,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    // With no handler, the cell behaves as a plain delegate cell.
    if (!toggle_)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggles = false;
    if (event->type() == QEvent::MouseButtonRelease)
        toggles = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggles = key == Qt::Key_Space || key == Qt::Key_Select;
    } else if (event->type() == QEvent::MouseButtonDblClick)
        return true; // the second click of a double-click toggles again
    if (!toggles)
        return false;
    // The model is not written here. A cell holding 0 calls toggle_(index, true), and the handler
    // decides what to store.
    toggle_(index, !isChecked(index));
    return true;
}
