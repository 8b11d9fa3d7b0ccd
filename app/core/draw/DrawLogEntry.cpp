/*
 * Converts audit rows between their in-memory form, the values bound into DrawLog, the canonical
 * hash and a stored record read back. insertValues() and columns() are paired by index:
 * computeHash() walks both in step, so the two lists must change together. stamped() starts a
 * fresh row from the clock service and the enum texts, describePool() copies a pool's current
 * state into it, and fromRecord() reads a stored row back by column name. Because the hash is
 * built from insertValues(), any change to how a value is converted there also changes the hash of
 * every row written afterwards.
 */
#include "DrawLogEntry.h"

#include "CandidatePool.h"
#include "CanonicalRecord.h"
#include "Clock.h"
#include "Services.h"
#include "SqlDateTime.h"
#include "SqlRun.h"

namespace {

// An absent value is bound as a typed null rather than 0, so the column stays NULL and intOf()
// reads it back as absent.
QVariant optionalInt(const std::optional<int>& v) {
    return v ? QVariant(*v) : nullInt();
}
QVariant optionalLong(const std::optional<qlonglong>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<qlonglong>());
}
std::optional<int> intOf(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}
std::optional<qlonglong> longOf(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<qlonglong>(v.toLongLong());
}

} // namespace

void DrawLogEntry::describePool(const CandidatePool& pool) {
    // Only a pool whose snapshot has been stored supplies poolID and its hash; otherwise those two
    // fields keep what they held. Removed IDs, size and fingerprint are taken from the pool in
    // every case.
    if (pool.snapshotRow()) {
        poolID = *pool.snapshotRow();
        poolSnapshotHash = pool.snapshotHash();
    }
    poolRemoved = pool.removedIDs();
    poolSize = pool.size();
    poolFingerprint = pool.fingerprint();
}

const QStringList& DrawLogEntry::columns() {
    static const QStringList c{"drawTime",         "userName",    "billid",   "drawKind",
                               "outcome",          "demandRow",   "demandID", "poolID",
                               "poolSnapshotHash", "poolRemoved", "poolSize", "poolFingerprint",
                               "randomIndex",      "expertID",    "note",     "prevHash",
                               "rowHash"};
    return c;
}

// Must stay in the order of columns(): computeHash() pairs each value with the name at the same
// index.
QVariantList DrawLogEntry::insertValues() const {
    // Texts are never stored missing: the hash reads a missing text and an
    // empty one alike, and so must the table.
    return {SqlDateTime::toSeconds(drawTime),
            textValue(userName),
            textValue(billID),
            textValue(kind),
            textValue(outcome),
            textValue(demandRow),
            optionalLong(demandID),
            optionalLong(poolID),
            textValue(poolSnapshotHash),
            textValue(CanonicalRecord::joinList(poolRemoved)),
            optionalInt(poolSize),
            textValue(poolFingerprint),
            optionalInt(randomIndex),
            textValue(expertID),
            textValue(note),
            textValue(prevHash),
            textValue(rowHash)};
}

QString DrawLogEntry::computeHash() const {
    const QVariantList values = insertValues();
    const QStringList& names = columns();
    CanonicalRecord record;
    // Everything but the row's own hash; the time to the second, numbers
    // missing or given, every text as text.
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        // With 17 columns, i runs from 0 to 15, so rowHash at index 16 is left out while prevHash
        // is included, which ties each row's hash to the row before it.
        const QByteArray name = names[i].toLatin1();
        const QVariant& v = values[i];
        // Index 0 is drawTime: it is hashed from the QDateTime itself through addTime(), not from
        // the seconds value bound into the table.
        if (i == 0)
            record.addTime(name.constData(), drawTime);
        else if (v.typeId() == QMetaType::QString)
            record.addText(name.constData(), v.toString());
        else
            record.add(name.constData(), v);
    }
    return record.sha256();
}

DrawLogEntry DrawLogEntry::stamped(const QString& userName, const QString& billID, DrawKind kind,
                                   DrawOutcome outcome) {
    DrawLogEntry e;
    // The time comes from the clock service, not straight from the system clock.
    e.drawTime = Services::clock().now();
    e.userName = userName;
    e.billID = billID;
    e.kind = drawKindText(kind);
    e.outcome = drawOutcomeText(outcome);
    return e;
}

// Nullable number columns come back absent through longOf() and intOf(). Null texts become empty
// strings, matching insertValues(), which never writes a text as missing.
DrawLogEntry DrawLogEntry::fromRecord(const QSqlRecord& r) {
    DrawLogEntry e;
    auto v = [&](const char* column) { return r.value(column); };
    e.id = v("id").toLongLong();
    e.drawTime = SqlDateTime::parse(v("drawTime"));
    e.userName = v("userName").toString();
    e.billID = v("billid").toString();
    e.kind = v("drawKind").toString();
    e.outcome = v("outcome").toString();
    e.demandRow = v("demandRow").toString();
    e.demandID = longOf(v("demandID"));
    e.poolID = longOf(v("poolID"));
    e.poolSnapshotHash = v("poolSnapshotHash").toString();
    e.poolRemoved = CanonicalRecord::splitList(v("poolRemoved"));
    e.poolSize = intOf(v("poolSize"));
    e.poolFingerprint = v("poolFingerprint").toString();
    e.randomIndex = intOf(v("randomIndex"));
    e.expertID = v("expertID").toString();
    e.note = v("note").toString();
    e.prevHash = v("prevHash").toString();
    e.rowHash = v("rowHash").toString();
    return e;
}
