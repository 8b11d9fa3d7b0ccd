/*
 * Two expert-register commands. importExperts parses its line and reads one worksheet from the
 * workbook before the database is opened, then hands the sheet to ExpertImport. exportExperts runs
 * the search box's query with the expertID order appended, and writes the rows through GridExport
 * in the format its path selects.
 */
#include "AdminExperts.h"

#include "AdminSupport.h"
#include "DMsys.h"
#include "ExpertImport.h"
#include "ExpertQuery.h"
#include "GridExport.h"
#include "Workbook.h"

int importExperts(const QStringList& arguments, QString* out, QString* err) {
    QString file;
    QString sheetName;
    bool sheetGiven = false;
    bool usage = true;
    // Accepts one file and at most one "--sheet NAME", in either order. A second file, a second
    // --sheet, a --sheet without a value, or any other flag stops parsing with usage set. usage
    // starts true, so an empty line is a usage error. For example, "a.xlsx --sheet S" gives file
    // a.xlsx, sheet S and usage false.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == "--sheet" && !sheetGiven && i + 1 < arguments.size()) {
            sheetName = arguments[++i];
            sheetGiven = true;
        } else if (!a.startsWith("--") && file.isEmpty()) {
            file = a;
            usage = false;
        } else {
            usage = true;
            break;
        }
    }
    if (usage) {
        *err += QStringLiteral("usage: panelpick-admin import-experts FILE [--sheet NAME]\n");
        return 2;
    }

    QString error;
    const std::unique_ptr<Workbook> workbook = Workbook::open(file, &error);
    if (!workbook) {
        *err += error + "\n";
        return 1;
    }
    const QStringList names = workbook->sheetNames();
    // Without --sheet the first sheet is used. For a workbook with no sheets, names is empty and
    // the check below reports "no worksheet".
    if (!sheetGiven)
        sheetName = names.value(0);
    if (!names.contains(sheetName)) {
        *err += names.isEmpty() ? QStringLiteral("%1: no worksheet\n").arg(file)
                                : QStringLiteral("%1: no sheet named \"%2\"; its sheets: %3\n")
                                      .arg(file, sheetName, names.join(", "));
        return 1;
    }
    SheetTable sheet;
    if (!workbook->readSheet(sheetName, &sheet, &error)) {
        *err += error + "\n";
        return 1;
    }

    // The file is fully read before this point, so a bad workbook fails without opening a
    // connection.
    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    const ExpertImport::Outcome outcome = ExpertImport(dm.ADOCon()).run(sheet);
    // Only an import error fails the command. Refused rows are counted and still return 0.
    if (!outcome.error.isEmpty()) {
        *err += outcome.error + "\n";
        return 1;
    }
    for (const QString& line : outcome.memo)
        *out += line + "\n";
    *out += QStringLiteral("imported %1 experts, %2 links, %3 rows refused\n")
                .arg(outcome.experts)
                .arg(outcome.links)
                .arg(outcome.refused);
    return 0;
}

int exportExperts(const QStringList& arguments, QString* out, QString* err) {
    QStringList rest = arguments;
    QString text;
    // "--query TEXT" may stand anywhere and both words are removed. A --query with no value after
    // it stays in rest and makes the line a usage error.
    const qsizetype at = rest.indexOf("--query");
    if (at >= 0 && at + 1 < rest.size()) {
        text = rest[at + 1];
        rest.remove(at, 2);
    }
    if (rest.size() != 1 || rest.first().startsWith("--")) {
        *err += QStringLiteral("usage: panelpick-admin export-experts FILE.xlsx [--query TEXT]\n");
        return 2;
    }

    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    // In the order the search grid lists them before a title is clicked.
    const BoundSql found = ExpertQuery::search({.text = text}) + BoundSql(" ORDER BY expertID");
    const QString path = GridExport::pathFor(rest.first());
    QString error;
    qint64 rows = 0;
    // rows receives the number of rows written, which the success line reports.
    if (!GridExport::write(dm.ADOCon(), found, ExpertQuery::columns(), path,
                           GridExport::formatFor(path), &error, {}, &rows)) {
        *err += error + "\n";
        return 1;
    }
    *out += QStringLiteral("exported %1 experts to %2\n").arg(rows).arg(path);
    return 0;
}
