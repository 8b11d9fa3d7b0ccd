/*
 * Writes a callee's answered state to the project's result row and, for any state but agreement,
 * tries an automatic supplementary draw whose replacement is appended to the host's dial queue;
 * database errors and draw outcomes go to the host's log.
 */
#include "CallAnswerRecorder.h"

#include "CalleeStore.h"
#include "ConfigIni.h"
#include "DbContext.h"
#include "DrawEngine.h"
#include "EngineHost.h"

bool CallAnswerRecorder::updateState(EngineHost& host, const QString& state,
                                     const QString& number) {
    QString error;
    if (!CalleeStore::writeState(db_.connection(), host.billID(), number, state, &error)) {
        host.writeLog(QStringLiteral("数据库错误：") + error);
        return false;
    }
    // Every other state, whatever its text, counts as not coming.
    if (state != kAgreed)
        supplement(host, number);
    return true;
}

void CallAnswerRecorder::supplement(EngineHost& host, const QString& number) {
    if (!ConfigIni::readBool("COMSET", "AutoBC", false)) {
        host.writeLog(kAutoOff);
        return;
    }
    QString replacement;
    const DrawEngine::Outcome outcome = draw_.drawReplacement(number, host.billID(), &replacement);
    // A refused or failed draw leaves the queue as it is; the office draws by
    // hand once it reads why.
    if (!outcome.ok()) {
        host.writeLog(outcome.message);
        return;
    }
    // The kShortOfExperts marker is logged with a request to redraw by hand; an empty replacement
    // adds nothing to the queue.
    if (replacement == DrawEngine::kShortOfExperts)
        host.writeLog(replacement + QStringLiteral(",请通知结果后更改条件进行人工补抽"));
    else if (!replacement.isEmpty())
        host.append(replacement);
}
