/*
 * Dispatches the admin tool's command line. Help, project, draw and audit are handled here; every
 * other named command gets the remaining arguments and parses them itself. Commands that touch the
 * database construct ToolServices, open the database through openToolDatabase, and only then do
 * their work. Draw and audit also set the tool user on TSysDM first. Every path returns 0, 1 or 2
 * and appends its text to out or err.
 */
#include "AdminCommand.h"

#include "AdminCalls.h"
#include "AdminExperts.h"
#include "AdminInitData.h"
#include "AdminNotify.h"
#include "AdminReports.h"
#include "AdminSms.h"
#include "AdminSmsRelay.h"
#include "AdminSupport.h"
#include "DMsys.h"
#include "DrawAudit.h"
#include "DrawEngine.h"
#include "ProjectDraw.h"
#include "ProjectOverview.h"

namespace {

constexpr char kUsage[] =
    "usage: panelpick-admin draw BILLID [--redraw]\n"
    "       panelpick-admin audit BILLID\n"
    "       panelpick-admin project list\n"
    "       panelpick-admin project show BILLID\n"
    "       panelpick-admin import-experts FILE [--sheet NAME]\n"
    "       panelpick-admin export-experts FILE.xlsx [--query TEXT]\n"
    "       panelpick-admin report BILLID --pdf FILE [--agreed] [--sign-in]\n"
    "       panelpick-admin expert-card EXPERTID --pdf FILE\n"
    "       panelpick-admin init-data --yes\n"
    "       panelpick-admin sms-send --device PATH --numbers FILE --text FILE\n"
    "       panelpick-admin sms-log [BILLID]\n"
    "       panelpick-admin sms-relay --numbers FILE --text FILE\n"
    "                                 [--port N]\n"
    "       panelpick-admin calls BILLID\n"
    "       panelpick-admin notify BILLID [--pending] [--scenario FILE]\n"
    "                                 [--virtual-clock]\n";

// The outcome only decides success or failure. The printed lines come from a second read,
// result(), as one tab-separated line per drawn expert.
int draw(TSysDM& dm, const QString& billID, bool redraw, QString* out, QString* err) {
    ProjectDraw actions(dm.context(), dm.drawEngine());
    const DrawEngine::Outcome outcome =
        redraw ? actions.redraw(billID) : actions.initialDraw(billID);
    if (!outcome.ok()) {
        *err += outcome.message + "\n";
        return 1;
    }
    QList<ProjectDraw::ResultLine> lines;
    QString error;
    if (!actions.result(billID, &lines, &error)) {
        *err += error + "\n";
        return 1;
    }
    for (const auto& l : lines)
        *out +=
            QStringList{l.expertID, l.specialtyClass, l.icno, l.employer.toString()}.join('\t') +
            "\n";
    return 0;
}

// A failed verification prints only its failure and returns 1. Otherwise the pick count is always
// printed, the agency count only when above zero, and the chain head only when it is non-empty.
int audit(TSysDM& dm, const QString& billID, QString* out, QString* err) {
    const DrawAudit::Report report = DrawAudit::verify(dm.context(), billID);
    if (!report.ok) {
        *err += report.failure + "\n";
        return 1;
    }
    *out += QStringLiteral("verified %1 picks\n").arg(report.picks);
    // The project's agency is drawn too; it picks no expert.
    if (report.agencyDraws > 0)
        *out += QStringLiteral("verified %1 agency draws\n").arg(report.agencyDraws);
    if (!report.projectHead.isEmpty())
        *out += QStringLiteral("chain head %1\n").arg(report.projectHead);
    return 0;
}

// rest has already passed projectUsage, so its first word is "list" or "show", and rest.value(1)
// is the id for show. found starts true, so list, which never sets it, cannot report an unknown
// project.
int project(TSysDM& dm, const QStringList& rest, QString* out, QString* err) {
    QStringList lines;
    QString error;
    bool found = true;
    const bool ok = rest.first() == "list"
                        ? ProjectOverview::list(dm.ADOCon(), &lines, &error)
                        : ProjectOverview::show(dm.ADOCon(), rest.value(1), &found, &lines, &error);
    if (!ok) {
        *err += error + "\n";
        return 1;
    }
    // A show that reads cleanly but finds no row is reported as an unknown project with code 1.
    if (!found) {
        *err += ProjectDraw::unknownProject(rest.value(1)) + "\n";
        return 1;
    }
    for (const QString& line : lines)
        *out += line + "\n";
    return 0;
}

// Accepts exactly "list" or "show ID". For example, "list x" and "show --x" both fail.
bool projectUsage(const QStringList& rest) {
    return (rest.size() == 1 && rest.first() == "list") ||
           (rest.size() == 2 && rest.first() == "show" && !rest.last().startsWith("--"));
}

} // namespace

int runAdmin(const QStringList& arguments, QString* out, QString* err) {
    const QString command = arguments.value(0);
    QStringList rest = arguments.mid(1);
    // Help goes to out with code 0. Usage errors go to err with code 2.
    if (command == "--help" || command == "-h") {
        *out += kUsage;
        return 0;
    }
    if (command == "project") {
        if (!projectUsage(rest)) {
            *err += kUsage;
            return 2;
        }
        ToolServices services(err);
        TSysDM dm;
        if (!openToolDatabase(dm, err))
            return 1;
        return project(dm, rest, out, err);
    }
    // These commands validate and open the database on their own, so they receive rest untouched.
    if (command == "import-experts")
        return importExperts(rest, out, err);
    if (command == "export-experts")
        return exportExperts(rest, out, err);
    if (command == "init-data")
        return initData(rest, out, err);
    if (command == "report")
        return reportPdf(rest, out, err);
    if (command == "expert-card")
        return expertCardPdf(rest, out, err);
    if (command == "sms-send")
        return smsSend(rest, out, err);
    if (command == "sms-log")
        return smsLog(rest, out, err);
    if (command == "sms-relay")
        return smsRelay(rest, out, err);
    if (command == "calls")
        return callLog(rest, out, err);
    if (command == "notify")
        return notify(rest, out, err);
    // removeAll takes out every --redraw wherever it stands, so "draw --redraw 7" works. For audit
    // the flag is left in rest, so "audit 7 --redraw" has two items and fails the check below.
    bool redraw = false;
    if (command == "draw" && rest.removeAll("--redraw") > 0)
        redraw = true;
    // Unknown commands also end up here and get the usage text with code 2.
    if ((command != "draw" && command != "audit") || rest.size() != 1 ||
        rest.first().startsWith("--")) {
        *err += kUsage;
        return 2;
    }
    const QString billID = rest.first();

    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    // Draw and audit run as the tool user; project only reads and does not set one.
    dm.setCurrentUser(toolUser());
    return command == "draw" ? draw(dm, billID, redraw, out, err) : audit(dm, billID, out, err);
}
