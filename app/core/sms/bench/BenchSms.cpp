// The text messages' figures, one function each, one line or more per figure.
//   relay: 20 000 numbers fetched by 64 phones at once from the relay server
//          on 127.0.0.1, hand-outs per second (target: at least 2 000), with
//          every number checked to have come out exactly once.
//   pdu:   10 000 messages of a 200-character Chinese text coded into their
//          SMS-SUBMIT PDUs as the modem library gives them to the modem,
//          messages per second.
//   bench_sms [--numbers N] [--phones P] [--messages M]
#include "RelayClient.h"
#include "RelayLog.h"
#include "SmsRelayQueue.h"
#include "SmsRelayServer.h"
#include "SubmitPdu.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

struct Options {
    int numbers = 20000;
    int phones = 64;
    int messages = 10000;
};

// Each phone fetches until the list is used up; the figure counts the
// numbers handed out over the time from the first connection to the last
// phone's empty reply.
bool relayFigure(const Options& options) {
    TempHome home; // the log's saved files land here
    RelayLog log;
    SmsRelayQueue queue(&log);
    SmsRelayServer server(&queue);
    QStringList numbers;
    for (int i = 0; i < options.numbers; ++i)
        numbers << QStringLiteral("1%1").arg(3800000000LL + i);
    queue.reset(numbers,
                QStringLiteral("尊敬的专家，您好，您被评标专家系统抽取为评标专家，请准时参加！"));
    QString error;
    if (!server.start(0, &error)) {
        fprintf(stderr, "relay: cannot listen: %s\n", qPrintable(error));
        return false;
    }
    const quint16 port = server.port();
    std::vector<QStringList> got(options.phones);
    std::vector<int> failures(options.phones, 0);
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> phones;
    for (int p = 0; p < options.phones; ++p)
        phones.emplace_back([&, p] {
            for (;;) {
                const RelayClient::Reply r = RelayClient::fetch(port);
                if (!r.ok || !r.isJson) {
                    ++failures[p];
                    if (failures[p] > 10)
                        return;
                    continue;
                }
                if (r.tel.isEmpty())
                    return;
                got[p] << r.tel;
            }
        });
    for (auto& t : phones)
        t.join();
    const qint64 ms = timer.elapsed();
    server.stop();

    QHash<QString, int> seen;
    int failed = 0;
    for (int p = 0; p < options.phones; ++p) {
        failed += failures[p];
        for (const QString& tel : got[p])
            ++seen[tel];
    }
    int twice = 0, missing = 0;
    for (const QString& n : numbers) {
        const int times = seen.value(n);
        twice += times > 1;
        missing += times == 0;
    }
    const double perSecond = ms > 0 ? options.numbers * 1000.0 / ms : 0.0;
    printf("relay: %d numbers to %d phones in %lld ms: %.0f hand-outs/s (target >= 2000)\n",
           options.numbers, options.phones, static_cast<long long>(ms), perSecond);
    printf("relay: handed out twice %d, missing %d, failed connections %d\n", twice, missing,
           failed);
    return twice == 0 && missing == 0 && seen.size() == options.numbers;
}

// Each message is coded from its UTF-8 text, as Sms_Send does; the
// reference changes with every message, as it does between long messages.
bool pduFigure(const Options& options) {
    QString chinese;
    const QString phrase = QStringLiteral("尊敬的专家您好您被抽取为评标专家请准时参加");
    while (chinese.size() < 200)
        chinese += phrase;
    chinese.truncate(200);
    const QByteArray utf8 = chinese.toUtf8();
    QElapsedTimer timer;
    timer.start();
    std::size_t parts = 0, hexBytes = 0;
    for (int i = 0; i < options.messages; ++i) {
        const auto text =
            smsmodem::MessageText::fromUtf8({utf8.constData(), std::size_t(utf8.size())});
        if (!text)
            return false;
        const auto pdus =
            smsmodem::SubmitPdu::build("+8613912345678", *text, static_cast<std::uint8_t>(i));
        if (!pdus)
            return false;
        parts += pdus->size();
        for (const auto& part : *pdus)
            hexBytes += part.hex.size();
    }
    const qint64 ns = timer.nsecsElapsed();
    printf("pdu: %d messages of 200 Chinese characters (%zu parts, %zu hex bytes) coded in "
           "%.1f ms: %.0f messages/s, %.2f us each\n",
           options.messages, parts, hexBytes, ns / 1e6, ns > 0 ? options.messages * 1e9 / ns : 0.0,
           ns / 1e3 / options.messages);
    return true;
}

bool parse(const QStringList& args, Options* options) {
    for (int i = 0; i < args.size(); i += 2) {
        bool ok = false;
        const int value = args.value(i + 1).toInt(&ok);
        if (!ok || value < 1)
            return false;
        if (args[i] == "--numbers")
            options->numbers = value;
        else if (args[i] == "--phones")
            options->phones = value;
        else if (args[i] == "--messages")
            options->messages = value;
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments().mid(1), &options)) {
        fprintf(stderr, "usage: bench_sms [--numbers N] [--phones P] [--messages M]\n");
        return 2;
    }
    bool ok = true;
    ok = relayFigure(options) && ok;
    ok = pduFigure(options) && ok;
    return ok ? 0 : 1;
}
