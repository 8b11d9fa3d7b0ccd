#pragma once

#include "RecordState.h"

#include <QObject>
#include <QString>
#include <functional>

class BoundTableModel;
class QDataWidgetMapper;
class QWidget;

// The record editing that every editor window shares: the boxes are mapped to
// the fields of the current row of a table model, typing in a box puts the
// record into edit, and 保存 writes it in a transaction of its own. A failure
// keeps the record and what was typed.
class RecordEditor : public QObject {
    Q_OBJECT
public:
    RecordEditor(QObject* parent, BoundTableModel* model);

    BoundTableModel* model() const { return model_; }
    QDataWidgetMapper* mapper() const { return mapper_; }
    RecordState state() const { return state_; }
    bool editing() const { return state_ != RecordState::Browse; }
    int currentRow() const;

    // Maps a box to a field; a user's change to the box starts an edit.
    void mapField(QWidget* box, const QString& field);
    // Its key field: after a save the record is found again by it.
    void setKeyField(const QString& field) { keyField_ = field; }

    // Checks before the boxes are written to the row (false stops the save);
    // derivations after, on the row itself (false stops the save too).
    void setValidate(std::function<bool()> check) { validate_ = std::move(check); }
    void setDerive(std::function<bool(int row)> derive) { derive_ = std::move(derive); }

    void setCurrentRow(int row);
    void append();
    // False when there is no record to edit.
    bool edit();
    // Writes the record; false after showing why not (the edit stays).
    bool post();
    void cancel();
    // Deletes the current record; false after showing why not.
    bool remove();
    void first();
    void prior();
    void next();
    void last();
    // Reads the record set again, staying on the key of the current record.
    bool reload();

    // The question when a window with an unsaved record is closed: true when
    // the window may close (saved, or the user chose not to save).
    bool confirmClose();

    // Marks the record edited, as a box changed by program code on the
    // user's behalf (a picker's choice) does.
    void markEdited();

    // The message a failed database write shows, then the reason.
    static QString saveFailedText(const QString& reason);

signals:
    void stateChanged(RecordState state);
    // The current record changed (scrolling, a save, a reload).
    void currentChanged(int row);
    // A record was written; it is the current one.
    void posted(int row);

private:
    void setState(RecordState state);
    bool submitInTransaction(QString* error);
    void showRow(int row);

    BoundTableModel* model_;
    QDataWidgetMapper* mapper_;
    RecordState state_ = RecordState::Browse;
    QString keyField_;
    std::function<bool()> validate_;
    std::function<bool(int)> derive_;
    bool loading_ = false;
};
