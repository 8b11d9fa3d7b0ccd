#pragma once

#include "BoundTableModel.h"

#include <QStringList>

// One project's draw result as a grid edits it: the ProjectList rows in the
// order they were drawn, of which only the contact state and the texts the
// office keeps by hand may be changed. Changes are written when the user
// leaves the row (or when a window posts them before acting on the result).
class ResultListModel : public BoundTableModel {
    Q_OBJECT
public:
    ResultListModel(QObject* parent, const QSqlDatabase& db, const QString& billID);

    QString billID() const { return billID_; }
    // Fields a user may change; every other one is read-only.
    void setEditableFields(const QStringList& fields) { editable_ = fields; }

    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A value of the row by field name (matched without regard to case).
    QVariant value(int row, const QString& field) const;
    int fieldColumn(const QString& field) const;

    // Writes pending edits; false with the database's reason.
    bool post(QString* error);

    // The states a user may choose by hand, in the order the grids offer them.
    static QStringList manualStates();
    // A state other than agreement or "not contacted yet" is a failed
    // contact, for which the office may want a replacement drawn.
    static bool isFailedContact(const QString& state);

private:
    QString billID_;
    QStringList editable_;
};
