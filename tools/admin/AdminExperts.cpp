#include "AdminExperts.h"

#include "AdminSupport.h"
#include "DMsys.h"
#include "ExpertImport.h"
#include "Workbook.h"

int importExperts(const QStringList& arguments, QString* out, QString* err) {
    QString file;
    QString sheetName;
    bool sheetGiven = false;
    bool usage = true;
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

    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    const ExpertImport::Outcome outcome = ExpertImport(dm.ADOCon()).run(sheet);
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

int exportExperts(const QStringList&, QString*, QString* err) {
    *err += QStringLiteral("export-experts: not built yet\n");
    return 1;
}
