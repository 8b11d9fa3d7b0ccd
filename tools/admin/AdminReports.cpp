/*
 * The PDF commands report and expert-card. Both use parse for the command line and write for the
 * output; each loads its data for the project or expert before building the report. adminWritesPdf
 * lets the caller look at the command before running it.
 */
#include "AdminReports.h"

#include "AdminSupport.h"
#include "Clock.h"
#include "DMsys.h"
#include "DrawRecordReport.h"
#include "ExpertCardReport.h"
#include "ReportData.h"
#include "ReportSettings.h"
#include "Services.h"
#include "SignInReport.h"

namespace {

constexpr char kReportUsage[] =
    "usage: panelpick-admin report BILLID --pdf FILE [--agreed] [--sign-in]\n"
    "  the draw record (every result row, or --agreed: only the experts who agreed to\n"
    "  attend) or, with --sign-in, the sign-in sheet. Unlike the windows, which print\n"
    "  only from two hours before the evaluation, the tool prints at any time: it is\n"
    "  the office's own record-keeping.\n";
constexpr char kCardUsage[] = "usage: panelpick-admin expert-card EXPERTID --pdf FILE\n";

// The one free argument and the --pdf file; the flags named are taken out
// and set. False when anything else is there or something is missing.
bool parse(QStringList args, const QStringList& flagNames, QString* subject, QString* file,
           QList<bool*> flags) {
    // flags needs one pointer per name. Each flag is true when its name appears at least once, and
    // every copy of it is removed. For example, with {"--agreed", "--sign-in"} and "7 --pdf a.pdf
    // --agreed", agreed is true, signIn is false, file is a.pdf and subject is 7.
    for (int i = 0; i < flagNames.size(); ++i)
        *flags[i] = args.removeAll(flagNames[i]) > 0;
    const qsizetype at = args.indexOf("--pdf");
    if (at < 0 || at + 1 >= args.size() || args[at + 1].startsWith("--"))
        return false;
    *file = args[at + 1];
    args.remove(at, 2);
    if (args.size() != 1 || args.first().startsWith("--"))
        return false;
    *subject = args.first();
    return true;
}

// On success, prints what was written with the report's page count. If the PDF cannot be written,
// prints the report's error and returns 1.
int write(const Report& report, const QString& file, const QString& what, QString* out,
          QString* err) {
    QString error;
    if (!report.writePdf(file, &error)) {
        *err += error + "\n";
        return 1;
    }
    *out +=
        QStringLiteral("wrote %1, %2 page(s), to %3\n").arg(what).arg(report.pageCount()).arg(file);
    return 0;
}

} // namespace

// Looks only at the first word, so it can answer before any parsing.
bool adminWritesPdf(const QStringList& arguments) {
    const QString command = arguments.value(0);
    return command == "report" || command == "expert-card";
}

int reportPdf(const QStringList& arguments, QString* out, QString* err) {
    QString billID, file;
    bool agreed = false, signIn = false;
    if (!parse(arguments, {"--agreed", "--sign-in"}, &billID, &file, {&agreed, &signIn})) {
        *err += kReportUsage;
        return 2;
    }
    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    QString error;
    // --agreed reaches both loaders: the sign-in data here, and the draw record below.
    if (signIn) {
        SignInData data;
        if (!SignInData::load(dm.context(), billID, agreed, &data, &error)) {
            *err += error + "\n";
            return 1;
        }
        return write(SignInReport(data), file, QStringLiteral("the sign-in sheet"), out, err);
    }
    DrawRecordData data;
    // The draw record also takes the current report settings and today's date from the services
    // clock.
    if (!DrawRecordData::load(dm.context(), billID, agreed, ReportSettings::read(),
                              Services::clock().now().date(), &data, &error)) {
        *err += error + "\n";
        return 1;
    }
    return write(DrawRecordReport(data), file, QStringLiteral("the draw record"), out, err);
}

int expertCardPdf(const QStringList& arguments, QString* out, QString* err) {
    QString expertID, file;
    if (!parse(arguments, {}, &expertID, &file, {})) {
        *err += kCardUsage;
        return 2;
    }
    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    ExpertCardData data;
    QString error;
    if (!ExpertCardData::load(dm.context(), expertID, &data, &error)) {
        *err += error + "\n";
        return 1;
    }
    return write(ExpertCardReport(data), file, QStringLiteral("the expert card"), out, err);
}
