/*
 * Implements the calls command. It takes exactly one project id, opens the database the way the
 * other tool commands do, and prints each row from CallLogStore::list as one tab-separated line,
 * in the order the list returns them.
 */
#include "AdminCalls.h"

#include "AdminSupport.h"
#include "CallLogStore.h"
#include "DMsys.h"

namespace {

constexpr char kUsage[] = "usage: panelpick-admin calls BILLID\n";

} // namespace

int callLog(const QStringList& arguments, QString* out, QString* err) {
    // Any argument count other than one, or a flag where the id belongs, is a usage error with
    // code 2. Failures after parsing return 1.
    if (arguments.size() != 1 || arguments.first().startsWith("--")) {
        *err += kUsage;
        return 2;
    }
    // Declared before dm so it is destroyed after it.
    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    QList<CallLogEntry> rows;
    QString error;
    if (!CallLogStore::list(dm.ADOCon(), arguments.first(), &rows, &error)) {
        *err += error + "\n";
        return 1;
    }
    // Start and end share one 24-hour pattern with seconds.
    const QString time = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    for (const CallLogEntry& row : rows)
        *out += QStringList{row.startedAt.toString(time),
                            row.endedAt.toString(time),
                            QString::number(row.line),
                            row.mobile,
                            row.toneResult,
                            row.keyPressed,
                            row.stateWritten,
                            row.recording,
                            row.sipResponse}
                    .join('\t') +
                "\n";
    return 0;
}
