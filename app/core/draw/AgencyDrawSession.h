#pragma once

#include <QString>
#include <QStringList>

class DbContext;

// The draw of a project's bidding agency: the agencies listed under one
// project category spin (a random one is shown at every step) until the user
// takes the one shown. The pick goes on the audit trail with the list it was
// made from (stored as a pool snapshot), the index shown and the agency, in
// one transaction; only a recorded pick is a result.
class AgencyDrawSession {
public:
    // billID as the caller has it, empty for a project not yet saved.
    AgencyDrawSession(const DbContext& db, const QString& billID);

    // Reads the agencies listed under the category in any of their three
    // category columns, in name order; agencies without a name are left out.
    // False with the database's reason.
    bool chooseCategory(const QString& category, QString* error);
    const QString& category() const { return category_; }
    const QStringList& agencies() const { return agencies_; }

    // "开始随机": the message to show when there is no category, else empty
    // and the spin begins.
    QString start();
    bool isSpinning() const { return spinning_; }
    // One step of the spin: a uniformly chosen agency, empty when the list is.
    QString step();
    // The agency shown now.
    QString shown() const;
    // "抽取代理": the spin ends and the agency shown is recorded as the
    // result. False with the database's reason; the result is then empty. An
    // empty list records nothing and gives an empty result.
    bool pick(QString* error);
    bool picked() const { return picked_; }
    QString result() const { return result_; }

    static inline const QString kNoCategory = QStringLiteral("请先选择项目类别!");
    static inline const QString kNoAgency =
        QStringLiteral("该类别下没有对应的代理机构，请重新选择");

private:
    QString rulesText() const;

    const DbContext& db_;
    QString billID_;
    QString category_;
    QStringList agencies_;
    int current_ = -1;
    bool spinning_ = false;
    bool picked_ = false;
    QString result_;
};
