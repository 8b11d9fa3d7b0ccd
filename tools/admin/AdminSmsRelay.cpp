/*
 * Serves a list of numbers and a message to phones over the network until SIGINT or SIGTERM. It
 * reads both files, checks the SmsLog store and the signal watcher, then connects RelayLog,
 * SmsRelayQueue, SmsRelayRecorder and SmsRelayServer. It fills the queue, starts the server and
 * waits in an event loop. On stop, the server is stopped, the recorder flushed, and the remaining
 * count printed.
 */
#include "AdminSmsRelay.h"

#include "AdminSupport.h"
#include "BulkMessage.h"
#include "DMsys.h"
#include "RelayAddress.h"
#include "RelayLog.h"
#include "SmsLogStore.h"
#include "SmsRelayQueue.h"
#include "SmsRelayRecorder.h"
#include "SmsRelayServer.h"
#include "SmsRelayTexts.h"
#include "StopSignals.h"

#include <QEventLoop>
#include <cstdio>

namespace {

constexpr char kUsage[] =
    "usage: panelpick-admin sms-relay --numbers FILE --text FILE [--port N]\n"
    "  serves the numbers (one a line) and the message text (UTF-8, else GBK)\n"
    "  to the phones until SIGINT or SIGTERM; the port is 9999 unless given.\n";

void print(const QString& line) {
    fputs((line + '\n').toUtf8().constData(), stdout);
    fflush(stdout);
}

// --numbers and --text are required, and --port is optional, defaulting to SmsRelayServer::kPort.
// Each option is taken once, in any order, and nothing else may remain. The port must parse as an
// unsigned number no greater than 65535, so "--port x" and "--port 70000" are usage errors.
bool parse(QStringList args, QString* numbersFile, QString* textFile, quint16* port) {
    QString portText = QString::number(SmsRelayServer::kPort);
    for (auto [flag, value] : {std::pair{"--numbers", numbersFile}, std::pair{"--text", textFile},
                               std::pair{"--port", &portText}}) {
        const qsizetype at = args.indexOf(flag);
        if (at < 0) {
            // Only --port may be absent.
            if (QLatin1String(flag) == QLatin1String("--port"))
                continue;
            return false;
        }
        if (at + 1 >= args.size() || args[at + 1].startsWith("--"))
            return false;
        *value = args[at + 1];
        args.remove(at, 2);
    }
    bool ok = false;
    const uint number = portText.toUInt(&ok);
    if (!ok || number > 65535)
        return false;
    *port = static_cast<quint16>(number);
    return args.isEmpty();
}

} // namespace

int smsRelay(const QStringList& arguments, QString* out, QString* err) {
    // All progress goes straight to stdout through print, so out stays unused.
    Q_UNUSED(out);
    QString numbersFile, textFile;
    quint16 port = 0;
    if (!parse(arguments, &numbersFile, &textFile, &port)) {
        *err += kUsage;
        return 2;
    }
    // Files as the modem window loads them: UTF-8, else GBK; the text file's
    // last line break is not part of the message.
    QStringList numberFileLines, textLines;
    QString error;
    for (auto [path, lines] :
         {std::pair{&numbersFile, &numberFileLines}, std::pair{&textFile, &textLines}})
        if (!BulkMessage::readLines(*path, lines, &error)) {
            *err += error + "\n";
            return 1;
        }
    const QString text = textLines.join('\n');
    // The file's lines are rejoined and passed to numberLines, so the queue's own rules decide
    // which lines count as numbers.
    const QStringList numbers = SmsRelayQueue::numberLines(numberFileLines.join('\n'));
    if (numbers.isEmpty()) {
        *err += SmsRelayTexts::kNoNumbers + "\n";
        return 1;
    }
    // A message of only whitespace is refused.
    if (text.trimmed().isEmpty()) {
        *err += SmsRelayTexts::kNoText + "\n";
        return 1;
    }

    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    // The SmsLog store must be usable before anything is served.
    if (!SmsLogStore::available(dm.ADOCon(), &error)) {
        *err += error + "\n";
        return 1;
    }
    // The signal watcher must work before the server starts; otherwise nothing could end the event
    // loop below.
    StopSignals stopSignals;
    if (!stopSignals.ok()) {
        *err += QStringLiteral("cannot watch SIGINT and SIGTERM\n");
        return 1;
    }

    RelayLog log;
    // Lines from the serving thread are printed as they come, in order.
    QObject::connect(&log, &RelayLog::lineAdded, &log, &print, Qt::DirectConnection);
    // The queue logs to log, and the recorder and server share the queue. Locals are destroyed in
    // reverse order: server, recorder, queue, then log.
    SmsRelayQueue queue(&log);
    SmsRelayRecorder recorder(&queue, dm.ADOCon(), &log);
    SmsRelayServer server(&queue);
    log.add(SmsRelayTexts::count(numbers.size()));
    // The queue is filled before the server starts, so the first request already finds the
    // numbers.
    queue.reset(numbers, text);
    if (!server.start(port, &error)) {
        *err += SmsRelayTexts::kStartFailed + error + "\n";
        return 1;
    }
    print(QStringLiteral("%1 %2 端口：%3")
              .arg(SmsRelayTexts::kStarted, RelayAddress::caption(RelayAddress::localIPv4()))
              .arg(server.port()));

    QEventLoop loop;
    QObject::connect(&stopSignals, &StopSignals::received, &loop, &QEventLoop::quit);
    loop.exec();

    // Serving ends before the recorder is flushed. The remaining count is read afterwards.
    server.stop();
    recorder.flush();
    print(QStringLiteral("已停止，剩余号码 %1 个").arg(queue.count()));
    return 0;
}
