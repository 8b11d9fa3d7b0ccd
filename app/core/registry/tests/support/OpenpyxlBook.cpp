/*
 * Writes .xlsx test workbooks by piping a JSON description of the sheets to a short Python script
 * run under the system interpreter. write converts each cell with jsonCell, starts the script with
 * the target path as its argument and waits for it. available probes once whether openpyxl can be
 * imported.
 */
#include "OpenpyxlBook.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Debian's python3-openpyxl belongs to the system's interpreter; a python3
// found first on the PATH may lack it.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Reads the spec from standard input and removes the default sheet, so the workbook has only the
// given sheets. It turns each {"date": ...} object back into a date and appends every other value
// unchanged.
const char* const kWrite = R"(
import datetime, json, sys, openpyxl
spec = json.load(sys.stdin)
wb = openpyxl.Workbook()
wb.remove(wb.active)
for sheet in spec['sheets']:
    ws = wb.create_sheet(sheet['name'])
    for row in sheet['rows']:
        ws.append([datetime.date.fromisoformat(c['date']) if isinstance(c, dict) else c
                   for c in row])
wb.save(sys.argv[1])
)";

QJsonValue jsonCell(const QVariant& cell) {
    if (!cell.isValid())
        return QJsonValue::Null;
    if (cell.typeId() == QMetaType::QDate)
        return QJsonObject{{"date", cell.toDate().toString(Qt::ISODate)}};
    if (cell.typeId() == QMetaType::QString)
        return cell.toString();
    // Any other type is written as a whole number.
    return cell.toLongLong();
}

} // namespace

bool OpenpyxlBook::available() {
    // A static local, so the probe runs once per test process however many tests ask.
    static const bool found = [] {
        QProcess p;
        p.start(kPython, {"-c", "import openpyxl"});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }();
    return found;
}

bool OpenpyxlBook::write(const QString& path, const QList<Sheet>& sheets, QString* error) {
    QJsonArray list;
    for (const Sheet& sheet : sheets) {
        QJsonArray rows;
        for (const QVariantList& row : sheet.rows) {
            QJsonArray cells;
            for (const QVariant& cell : row)
                cells << jsonCell(cell);
            rows << cells;
        }
        list << QJsonObject{{"name", sheet.name}, {"rows", rows}};
    }
    QProcess p;
    p.start(kPython, {"-c", kWrite, path});
    p.write(QJsonDocument(QJsonObject{{"sheets", list}}).toJson(QJsonDocument::Compact));
    // Closing stdin gives json.load its end of input; without it, the script would wait until the
    // timeout.
    p.closeWriteChannel();
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    *error = QString::fromUtf8(p.readAllStandardError());
    return false;
}
