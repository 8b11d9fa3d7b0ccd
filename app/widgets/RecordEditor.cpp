/*
 * Binds a window's boxes to the current row of a BoundTableModel through a QDataWidgetMapper that
 * writes only when asked, and keeps the Browse, Edit and Insert state that the window's tool bar
 * follows. A file-local delegate turns values into what each kind of box shows and back into the
 * row's forms. mapField hooks each box's user-change signal to markEdited, while the loading_ flag
 * mutes those signals when the program itself fills the boxes. Each move to another record, an
 * append or a close first posts an edited record and stays put if that fails. post checks the
 * boxes, writes them to the row, derives values, saves in a transaction and then finds the record
 * again by its key field.
 */
#include "RecordEditor.h"

#include "BoundTableModel.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlDateTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDateEdit>
#include <QItemDelegate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// Moves values between the boxes and the row in the forms the database
// keeps: a check box as true/false, an empty date box as no date, a date stored as
// text in any of its forms, a fixed drop-down empty for no value.
class RecordDelegate : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;

    // A check box is checked only for the text "1" or "true" in any case: "TRUE" checks it, while
    // "0", "false" or an empty value clears it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QVariant value = index.data(Qt::EditRole);
        if (auto* check = qobject_cast<QCheckBox*>(editor)) {
            check->setChecked(value.toString() == "1" || value.toString().toLower() == "true");
        } else if (auto* dateBox = qobject_cast<QDateEdit*>(editor)) {
            // A value that does not parse, such as a null date, shows the box's minimum date,
            // which setModelData reads back as no date.
            const QDateTime when = SqlDateTime::parse(value);
            dateBox->setDate(when.isValid() ? when.date() : dateBox->minimumDate());
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const QString text = value.toString();
            // An editable drop-down takes any stored text as typed text.
            if (combo->isEditable()) {
                combo->setEditText(text);
            } else {
                // A stored value the list does not offer (an import's, an
                // older program's) is offered too, so that saving the record
                // keeps it instead of blanking it.
                if (!text.isEmpty() && combo->findText(text) < 0)
                    combo->addItem(text);
                // After the add above, only an empty value can fail to be found; index -1 then
                // shows no choice.
                combo->setCurrentIndex(combo->findText(text));
            }
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(value.toString());
        } else {
            // Other boxes, line edits among them, use QItemDelegate's usual transfer through the
            // box's user property.
            QItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* check = qobject_cast<QCheckBox*>(editor)) {
            // A true/false value: an integer column takes 1/0, a boolean column it.
            model->setData(index, check->isChecked());
        } else if (auto* dateBox = qobject_cast<QDateEdit*>(editor)) {
            // The box's lowest date stands for "none".
            model->setData(index, dateBox->date() == dateBox->minimumDate()
                                      ? QVariant(QMetaType(QMetaType::QDate))
                                      : QVariant(dateBox->date()));
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A listed value, an unlisted value added in setEditorData, or an empty string when
            // nothing is chosen goes back to the row unchanged.
            model->setData(index, combo->currentText());
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            model->setData(index, memo->toPlainText());
        } else {
            QItemDelegate::setModelData(editor, model, index);
        }
    }
};

} // namespace

// The mapper is owned by this object and the delegate by the mapper.
RecordEditor::RecordEditor(QObject* parent, BoundTableModel* model)
    : QObject(parent), model_(model), mapper_(new QDataWidgetMapper(this)) {
    mapper_->setModel(model_);
    mapper_->setItemDelegate(new RecordDelegate(mapper_));
    // With manual submit, box changes reach the row only when post calls submit, so a change of
    // focus cannot put a half-typed value into the model.
    mapper_->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
}

QString RecordEditor::saveFailedText(const QString& reason) {
    return QStringLiteral("数据保存失败：") + reason;
}

// The mapper's index is checked against the row count, so a row that has been removed or an empty
// mapper gives -1.
int RecordEditor::currentRow() const {
    const int row = mapper_->currentIndex();
    return row >= 0 && row < model_->rowCount() ? row : -1;
}

void RecordEditor::mapField(QWidget* box, const QString& field) {
    // An unknown field is only logged and the box stays unmapped.
    const int column = model_->fieldIndex(field);
    if (column < 0) {
        qWarning("RecordEditor: no field %s", qPrintable(field));
        return;
    }
    mapper_->addMapping(box, column);
    // dateChanged and the memo's textChanged also fire when the mapper fills a box, so changes
    // made while loading_ is set do not count as edits.
    auto edited = [this] {
        if (!loading_)
            markEdited();
    };
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        connect(line, &QLineEdit::textEdited, this, edited);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        connect(combo, &QComboBox::activated, this, edited);
        // Typing in an editable drop-down comes through its line edit, not through activated.
        if (combo->isEditable())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, edited);
    } else if (auto* check = qobject_cast<QCheckBox*>(box)) {
        connect(check, &QCheckBox::clicked, this, edited);
    } else if (auto* dateBox = qobject_cast<QDateEdit*>(box)) {
        connect(dateBox, &QDateEdit::dateChanged, this, edited);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
        connect(memo, &QPlainTextEdit::textChanged, this, edited);
    }
}

void RecordEditor::setState(RecordState state) {
    // stateChanged fires only on a real change.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state_);
}

void RecordEditor::showRow(int row) {
    // While the mapper fills the boxes, their change signals must not start an edit.
    loading_ = true;
    if (row >= 0 && row < model_->rowCount())
        mapper_->setCurrentIndex(row);
    else
        mapper_->setCurrentModelIndex({});
    loading_ = false;
    // currentChanged is emitted even when the row stays the same, for example after a save.
    emit currentChanged(currentRow());
}

void RecordEditor::markEdited() {
    // Only Browse becomes Edit; an inserted record stays Insert, so post still treats it as new.
    if (state_ == RecordState::Browse && currentRow() >= 0)
        setState(RecordState::Edit);
}

void RecordEditor::setCurrentRow(int row) {
    if (row == currentRow())
        return;
    // Moving on from an edited record stores it first, as the office's
    // forms always did.
    if (editing() && !post())
        return;
    showRow(row);
}

void RecordEditor::append() {
    if (editing() && !post())
        return;
    // After the rows fetched so far: a large register is not read through.
    const int row = model_->rowCount();
    if (!model_->insertRow(row))
        return;
    // The state is set before showRow, so a listener of currentChanged already sees Insert.
    setState(RecordState::Insert);
    showRow(row);
}

bool RecordEditor::edit() {
    if (currentRow() < 0)
        return false;
    if (state_ == RecordState::Browse)
        setState(RecordState::Edit);
    return true;
}

bool RecordEditor::submitInTransaction(QString* error) {
    return model_->submitAllInTransaction(error);
}

bool RecordEditor::post() {
    if (!editing())
        return true;
    const int row = currentRow();
    if (row < 0)
        return false;
    // The check runs before the boxes are written, so a refusal leaves the row as it was.
    if (validate_ && !validate_())
        return false;
    mapper_->submit();
    // derive works on the row itself; if it refuses, the row keeps the box values unsaved and the
    // edit continues.
    if (derive_ && !derive_(row))
        return false;
    const bool inserted = state_ == RecordState::Insert;
    QVariant key;
    // The key is read before the write because the row number may no longer point at the record
    // afterwards. For example, key "0005" at row 2 is looked up again wherever it ends up.
    if (!keyField_.isEmpty())
        key = model_->data(model_->index(row, model_->fieldIndex(keyField_)));
    QString error;
    if (!submitInTransaction(&error)) {
        Services::prompt().error(saveFailedText(error));
        // The state stays Edit or Insert and the boxes keep what was typed.
        return false;
    }
    setState(RecordState::Browse);
    int found = row;
    if (!keyField_.isEmpty() && !key.toString().isEmpty()) {
        found = model_->findRow(keyField_, key);
    } else if (inserted) {
        // Without a key, a new record is taken to be the last row, so every row is fetched first.
        while (model_->canFetchMore())
            model_->fetchMore();
        found = model_->rowCount() - 1;
    }
    showRow(found >= 0 ? found : std::min(row, model_->rowCount() - 1));
    emit posted(currentRow());
    return true;
}

void RecordEditor::cancel() {
    if (!editing())
        return;
    const int row = currentRow();
    const bool inserted = state_ == RecordState::Insert;
    // revertAll drops every pending change, including an inserted row.
    model_->revertAll();
    setState(RecordState::Browse);
    // After cancelling an insert the record before it is shown: an insert at row 5 shows row 4. In
    // an empty model, min(max(-1, 0), -1) gives -1, so no record is shown.
    const int back = inserted ? row - 1 : row;
    showRow(std::min(std::max(back, 0), model_->rowCount() - 1));
}

bool RecordEditor::remove() {
    const int row = currentRow();
    if (row < 0)
        return false;
    if (state_ == RecordState::Insert) {
        cancel();
        return true;
    }
    // Pending changes are dropped first, so the transaction writes only this deletion.
    model_->revertAll();
    setState(RecordState::Browse);
    QString error;
    if (!model_->removeRow(row) || !submitInTransaction(&error)) {
        // A removeRow failure leaves error empty, so the model's last error is shown instead.
        if (error.isEmpty())
            error = model_->lastError().text();
        // The failed deletion is undone, so the record stays visible.
        model_->revertAll();
        Services::prompt().error(QStringLiteral("删除失败：") + error);
        showRow(row);
        return false;
    }
    showRow(std::min(row, model_->rowCount() - 1));
    return true;
}

void RecordEditor::first() {
    if (!editing() || post())
        showRow(model_->rowCount() > 0 ? 0 : -1);
}

void RecordEditor::prior() {
    if ((!editing() || post()) && currentRow() > 0)
        showRow(currentRow() - 1);
}

void RecordEditor::next() {
    if (!editing() || post()) {
        // At the last fetched row the next batch is read, so next walks a large register without
        // reading it all.
        if (currentRow() + 1 >= model_->rowCount() && model_->canFetchMore())
            model_->fetchMore();
        if (currentRow() + 1 < model_->rowCount())
            showRow(currentRow() + 1);
    }
}

void RecordEditor::last() {
    if (editing() && !post())
        return;
    // Every row is fetched so that the last row of the whole register is shown.
    while (model_->canFetchMore())
        model_->fetchMore();
    showRow(model_->rowCount() - 1);
}

bool RecordEditor::reload() {
    const int row = currentRow();
    QVariant key;
    // The key is read before revertAll and select, which discard the rows.
    if (!keyField_.isEmpty() && row >= 0)
        key = model_->data(model_->index(row, model_->fieldIndex(keyField_)));
    model_->revertAll();
    setState(RecordState::Browse);
    // select resets the model and the mapper refills the boxes, which must not start an edit.
    loading_ = true;
    const bool ok = model_->select();
    loading_ = false;
    if (!ok) {
        Services::prompt().error(model_->lastError().text());
        showRow(-1);
        return false;
    }
    // Without a key the same row number is kept; a key that is gone falls back to that row number,
    // limited to the last row.
    int found = key.isValid() ? model_->findRow(keyField_, key) : row;
    showRow(found >= 0 ? found : std::min(row, model_->rowCount() - 1));
    return true;
}

bool RecordEditor::confirmClose() {
    if (!editing())
        return true;
    switch (Services::prompt().question(QStringLiteral("有未保存的数据，是否保存后再退出?"),
                                        QStringLiteral("保存提示"), false, true)) {
    case PromptService::Answer::Yes:
        // The window closes only if the save succeeds.
        return post();
    case PromptService::Answer::No:
        cancel();
        return true;
    case PromptService::Answer::Cancel:
        // Cancel keeps both the window and the unsaved edit.
        break;
    }
    return false;
}
