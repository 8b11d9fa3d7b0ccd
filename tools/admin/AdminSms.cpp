/*
 * The modem SMS commands. smsSend reads both files, opens the database, names the device through
 * an environment variable for the rest of the command, connects the modem, and prints each
 * number's result as progress arrives. smsLog prints the SmsLog rows as tab-separated lines.
 */
#include "AdminSms.h"

#include "AdminSupport.h"
#include "BulkMessage.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "ModemSender.h"
#include "SmsLogStore.h"

#include <QObject>

namespace {

constexpr char kSendUsage[] =
    "usage: panelpick-admin sms-send --device PATH --numbers FILE --text FILE\n"
    "  sends the text file's message to every line of the numbers file through the\n"
    "  GSM modem at PATH (a serial device such as /dev/ttyUSB0)\n";
constexpr char kLogUsage[] = "usage: panelpick-admin sms-log [BILLID]\n";

// The value after each named option; false when one is missing or anything
// else is on the line.
bool options(QStringList args, const QStringList& names, QStringList* values) {
    // Each name must appear with a value; names may come in any order, and nothing else may
    // remain. For example, "--text t --device d --numbers n" gives values d, n, t in the order of
    // names.
    values->clear();
    for (const QString& name : names) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size() || args[at + 1].startsWith("--"))
            return false;
        *values << args[at + 1];
        args.remove(at, 2);
    }
    return args.isEmpty();
}

// The modem library finds its device through SMSMODEM_DEVICE; the tool
// names it for the length of one command.
class NamedDevice {
public:
    // Records whether the variable was set, and its old value, so the destructor can restore it
    // exactly or unset it.
    explicit NamedDevice(const QString& path)
        : had_(qEnvironmentVariableIsSet("SMSMODEM_DEVICE")),
          previous_(qgetenv("SMSMODEM_DEVICE")) {
        qputenv("SMSMODEM_DEVICE", path.toLocal8Bit());
    }
    ~NamedDevice() {
        // The modem is disconnected before the variable is restored. This happens on every return
        // after construction, including a failed connect.
        ModemSender::disconnectModem();
        if (had_)
            qputenv("SMSMODEM_DEVICE", previous_);
        else
            qunsetenv("SMSMODEM_DEVICE");
    }
    // A copy would disconnect the modem and restore the variable a second time.
    NamedDevice(const NamedDevice&) = delete;
    NamedDevice& operator=(const NamedDevice&) = delete;

private:
    bool had_;
    QByteArray previous_;
};

} // namespace

int smsSend(const QStringList& arguments, QString* out, QString* err) {
    QStringList values;
    if (!options(arguments, {"--device", "--numbers", "--text"}, &values)) {
        *err += kSendUsage;
        return 2;
    }
    QStringList numbers, textLines;
    QString error;
    if (!BulkMessage::readLines(values[1], &numbers, &error) ||
        !BulkMessage::readLines(values[2], &textLines, &error)) {
        *err += error + "\n";
        return 1;
    }
    // An empty number list is refused before the database or the modem is touched.
    if (numbers.isEmpty()) {
        *err += QStringLiteral("电话列表中没有电话号码\n");
        return 1;
    }
    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    // Constructed only after the database opened, so a database failure leaves the variable
    // untouched.
    NamedDevice device(values[0]);
    // Port and rate are fixed here. The service centre comes from COMSET/TEL in Config.Ini, empty
    // when absent.
    const ModemSender::Connection connection = ModemSender::connectModem(
        {.port = 1,
         .rate = 9600,
         .serviceCentre = ConfigIni::readString("COMSET", "TEL", QString())});
    if (!connection.ok) {
        *err += QStringLiteral("短信猫连接失败，请检查硬件或端口：%1（%2）\n")
                    .arg(ModemSender::reason(connection.code), values[0]);
        return 1;
    }
    ModemSender sender(dm.ADOCon(), QString());
    // Each progress signal appends "number TAB result", with the failure reason wrapped by
    // SmsLogEntry::failed.
    QObject::connect(&sender, &ModemSender::progress,
                     [out](int, const QString& number, bool ok, const QString& reason) {
                         *out += number + '\t' +
                                 (ok ? SmsLogEntry::kSent : SmsLogEntry::failed(reason)) + '\n';
                     });
    ModemSender::Summary summary;
    // The text file's lines are joined with newlines and passed through withLineBreaks, so the
    // modem sends the same message the window would.
    if (!sender.sendAll(numbers, BulkMessage::withLineBreaks(textLines.join('\n')), &summary,
                        &error)) {
        *err += error + "\n";
        return 1;
    }
    *out +=
        QStringLiteral("sent %1, failed %2\n").arg(summary.sent.size()).arg(summary.failed.size());
    if (!summary.logError.isEmpty())
        *err += summary.logError + "\n";
    // The counts are printed either way. The exit code is 1 when any number failed or the log
    // could not be written, even if other numbers were sent.
    return summary.failed.isEmpty() && summary.logError.isEmpty() ? 0 : 1;
}

int smsLog(const QStringList& arguments, QString* out, QString* err) {
    // At most one argument, and it must not be a flag.
    if (arguments.size() > 1 || (!arguments.isEmpty() && arguments.first().startsWith("--"))) {
        *err += kLogUsage;
        return 2;
    }
    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    QList<SmsLogEntry> rows;
    QString error;
    if (!SmsLogStore::list(dm.ADOCon(), arguments.value(0), &rows, &error)) {
        *err += error + "\n";
        return 1;
    }
    for (const SmsLogEntry& row : rows)
        *out += QStringList{row.sentAt.toString("yyyy-MM-dd hh:mm:ss"),
                            row.billid,
                            row.mobile,
                            row.way,
                            row.result,
                            row.reply}
                    .join('\t') +
                '\n';
    return 0;
}
