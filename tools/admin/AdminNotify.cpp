/*
 * Runs the voice-card notification without a window. It loads the message text and call queue
 * through HeadlessNotification, snapshots the project's CallLog, and runs CardNotification. It
 * then reads CallLog again and prints the states written by the new rows. The stop flag is shared
 * between the signal connection and the stopRequested callback.
 */
#include "AdminNotify.h"

#include "AdminSupport.h"
#include "CallLogStore.h"
#include "CardNotification.h"
#include "DMsys.h"
#include "HeadlessNotification.h"
#include "StopSignals.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr char kUsage[] =
    "usage: panelpick-admin notify BILLID [--pending] [--scenario FILE] [--virtual-clock]\n"
    "  calls the project's experts on the voice card until nobody is left to call;\n"
    "  --pending calls only those still \"待联系\", --scenario names the exchange's\n"
    "  scenario file, --virtual-clock runs the card's clock as fast as the work allows;\n"
    "  SIGINT or SIGTERM hangs up and stops.\n";

// Each log line is flushed to stderr as it arrives, kept apart from the answers collected in out.
void printLog(const QString& line) {
    fputs((line + '\n').toUtf8().constData(), stderr);
    fflush(stderr);
}

// args is a copy, so removing flags leaves the caller's list intact. Flags may appear anywhere,
// and --scenario needs a value that does not start with "--". For example, "12 --pending
// --scenario s.txt" gives billID 12, pending true and scenarioFile s.txt.
bool parse(QStringList args, QString* billID, bool* pending, CardNotification::Options* options) {
    *pending = args.removeAll("--pending") > 0;
    options->virtualClock = args.removeAll("--virtual-clock") > 0;
    const qsizetype at = args.indexOf("--scenario");
    if (at >= 0) {
        if (at + 1 >= args.size() || args[at + 1].startsWith("--"))
            return false;
        options->scenarioFile = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() != 1 || args.first().startsWith("--"))
        return false;
    *billID = args.first();
    return true;
}

} // namespace

int notify(const QStringList& arguments, QString* out, QString* err) {
    QString billID;
    bool pending = false;
    CardNotification::Options options;
    if (!parse(arguments, &billID, &pending, &options)) {
        *err += kUsage;
        return 2;
    }
    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    dm.setCurrentUser(toolUser());
    QString text, error;
    QStringList queue;
    QList<CallLogEntry> before;
    // Both reads must succeed before any call is placed. The snapshot's size marks where this
    // run's CallLog rows begin.
    if (!HeadlessNotification::load(dm.context(), billID, pending, &text, &queue, &error) ||
        !CallLogStore::list(dm.ADOCon(), billID, &before, &error)) {
        *err += error + "\n";
        return 1;
    }
    // SIGINT or SIGTERM hangs up and shuts the card down as closing the
    // window does; the answers recorded so far are printed.
    StopSignals stopSignals;
    bool stop = false;
    QObject::connect(&stopSignals, &StopSignals::received, [&stop] { stop = true; });
    // Each poll processes pending events before reading the flag, which gives the received
    // connection above a chance to set stop.
    options.stopRequested = [&stop] {
        QCoreApplication::processEvents();
        return stop;
    };
    HeadlessNotification host(dm.context(), dm.drawEngine(), billID, text, queue, &printLog);
    CardNotification run(host, dm.ADOCon(), options);
    const bool ran = run.run(&error);
    // The answers are the states the calls of this run wrote, in the order
    // the calls ended; a call that wrote none left its number for later.
    QList<CallLogEntry> after;
    QString listError;
    // CallLog is read again even when the run failed, so answers recorded before the failure are
    // still printed.
    if (!CallLogStore::list(dm.ADOCon(), billID, &after, &listError)) {
        *err += listError + "\n";
        return 1;
    }
    // Only rows past the snapshot belong to this run. For example, 5 rows before and 8 after means
    // indexes 5 to 7 are checked, and only rows with a written state are printed.
    for (qsizetype i = before.size(); i < after.size(); ++i)
        if (!after[i].stateWritten.isEmpty())
            *out += after[i].mobile + '\t' + after[i].stateWritten + '\n';
    // A failed run is reported after its answers, with code 1.
    if (!ran) {
        *err += error + "\n";
        return 1;
    }
    return 0;
}
