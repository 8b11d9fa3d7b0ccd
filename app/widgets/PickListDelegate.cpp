#include "PickListDelegate.h"

#include <QComboBox>
#include <QTimer>

PickListDelegate::PickListDelegate(QObject* parent, QStringList choices)
    : QStyledItemDelegate(parent), choices_(std::move(choices)) {}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->addItems(choices_);
    // A choice made in the list is the edit: it needs no click elsewhere.
    auto* self = const_cast<PickListDelegate*>(this);
    connect(box, &QComboBox::activated, self, [self, box] {
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    return box;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    const QString value = index.data(Qt::EditRole).toString();
    // A stored value the list does not offer stays shown until a choice is made.
    if (box->findText(value) < 0)
        box->insertItem(0, value);
    box->setCurrentText(value);
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    const QString value = static_cast<QComboBox*>(editor)->currentText();
    if (value == index.data(Qt::EditRole).toString())
        return;
    if (!onChosen) {
        model->setData(index, value, Qt::EditRole);
        return;
    }
    // The window may ask questions and read the list again; it does so once
    // the grid has closed its editor.
    const QPersistentModelIndex at(index);
    auto chosen = onChosen;
    QTimer::singleShot(0, const_cast<PickListDelegate*>(this), [at, value, chosen] {
        if (at.isValid())
            chosen(at, value);
    });
}
