/*
 * Turns each named worksheet row into one expert record plus links to the evaluation specialties
 * its specialty cell names. run reads the specialty paths once and maps headings to column
 * positions through Columns. It then hands each row to writeRow, which opens a transaction, takes
 * a number from nextNumber and inserts the expert and its links. next_ carries the number
 * predicted for the following row from writeRow to nextNumber, and the three prepared statements
 * are created on first use and reused for every row.
 */
#include "ExpertImport.h"

#include "DMExpert.h"
#include "PinyinInitials.h"
#include "SheetTable.h"
#include "SqlRun.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// The headings copied as typed into the expert columns, in the order the
// insert statement names those columns.
const QStringList kCopiedHeadings{QStringLiteral("工作单位"), QStringLiteral("性别"),
                                  QStringLiteral("职称"),     QStringLiteral("职务"),
                                  QStringLiteral("城市"),     QStringLiteral("身份证号码")};

// Thirteen placeholders, filled by writeRow in this order: number, name, initials, the six copied
// headings, tel, mobile, the class cell and the industry cell, which goes into column specialty.
const QString kInsertExpert = QStringLiteral(
    "INSERT INTO expert (expertID, expertName, PY, Employer, sex, title, duty, City, IDCard, "
    "TEL, Mobile, specialtyClass, specialty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertLink =
    QStringLiteral("INSERT INTO expertSpecialtyType (eid, tid) VALUES (?, ?)");
const QString kNumberTaken = QStringLiteral("SELECT 1 FROM expert WHERE expertID = ?");

// A heading the sheet lacks has column -1, and a row shorter than the headings ends early; both
// read as an empty cell.
QVariant cellAt(const QList<QVariant>& row, int column) {
    return column >= 0 && column < row.size() ? row[column] : QVariant();
}

QString textAt(const QList<QVariant>& row, int column) {
    return cellText(cellAt(row, column));
}

// A telephone number as it was typed: text, or a whole number that a
// spreadsheet keeps as a number cell. A date, a yes/no or a fraction is no
// telephone number anyone typed; false for those. Every capital N goes: it
// is how users keep a number a text cell.
bool telephoneText(const QVariant& cell, QString* text) {
    // Only empty, text and integer cells pass as they are; a double passes only when whole and
    // below 1e15, so 13800000000.0 becomes "13800000000" while 1.5 is refused.
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        break;
    case QMetaType::Double: {
        // Beyond 15 digits a double no longer holds every digit typed.
        const double v = cell.toDouble();
        if (std::floor(v) != v || std::fabs(v) >= 1e15)
            return false;
        break;
    }
    default:
        return false;
    }
    *text = cellText(cell).remove(QChar('N'));
    return true;
}

} // namespace

// Column positions looked up once per run. complete is true only when every required heading is
// found; the telephone columns are looked up but may be missing.
struct ExpertImport::Columns {
    int name = -1;
    QList<int> copied;
    int tel = -1;
    int mobile = -1;
    int specialtyClass = -1;
    int industry = -1;
    int specialties = -1;
    bool complete = false;

    explicit Columns(const SheetTable& sheet) {
        name = sheet.column(kName);
        for (const QString& heading : kCopiedHeadings)
            copied << sheet.column(heading);
        tel = sheet.column(kTel);
        mobile = sheet.column(kMobile);
        specialtyClass = sheet.column(kClass);
        industry = sheet.column(kIndustry);
        specialties = sheet.column(kSpecialties);
        complete = true;
        for (const QString& heading : requiredHeadings())
            complete = complete && sheet.column(heading) >= 0;
    }
};

ExpertImport::ExpertImport(QSqlDatabase db) : db_(std::move(db)) {}

ExpertImport::~ExpertImport() = default;

QStringList ExpertImport::requiredHeadings() {
    return QStringList{kName} + kCopiedHeadings + QStringList{kClass, kIndustry, kSpecialties};
}

// The counts line lists experts written, links written and refused rows; a cancelled import also
// reports how many of all rows were reached.
QString ExpertImport::summary(const Outcome& outcome) {
    const QString counts = QStringLiteral("导入专家%1名，参评专业%2条，失败%3行")
                               .arg(outcome.experts)
                               .arg(outcome.links)
                               .arg(outcome.refused);
    if (outcome.cancelled)
        return kDone + "\n" +
               QStringLiteral("导入已取消：共%1行，已处理%2行，")
                   .arg(outcome.rows)
                   .arg(outcome.rowsDone) +
               counts;
    return kDone + "\n" + QStringLiteral("共%1行已全部处理，").arg(outcome.rows) + counts;
}

// Cleared first so that a second run on the same object does not hold every path twice.
bool ExpertImport::loadSpecialties(QString* error) {
    specialties_.clear();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!RunBound(q, "SELECT pr_id, pr_full FROM ClassRoot2", {}, error))
        return false;
    while (q.next()) {
        // A node without a name has an empty path, which every cell would
        // contain.
        const QString path = q.value(1).toString();
        if (!path.isEmpty())
            specialties_.append({q.value(0).toInt(), path});
    }
    return true;
}

// A predicted number is checked against the register before use; only when it is taken, or nothing
// was predicted yet, is the full numbering asked again. An empty result means failure and makes
// writeRow refuse the row.
QString ExpertImport::nextNumber(QString* error) {
    if (!next_.isEmpty()) {
        // Someone else may have added experts meanwhile: a number taken
        // sends us back to the numbering itself.
        if (!PrepareOnce(numberTaken_, db_, kNumberTaken, error) ||
            !RunPrepared(*numberTaken_, {next_}, error))
            return {};
        const bool taken = numberTaken_->next();
        numberTaken_->finish();
        if (!taken)
            return next_;
    }
    next_ = TDataModuleExpert(db_).NextExpertNumber(error);
    return next_;
}

// The telephone notes go to notes even when the row later fails; run only keeps them when the row
// was written.
bool ExpertImport::writeRow(const QList<QVariant>& row, const Columns& columns, const QString& name,
                            QStringList* notes, int* links, QString* error) {
    QVariant tel = nullText();
    QVariant mobile = nullText();
    QString text;
    // A missing telephone column or a refused cell stores NULL and adds a memo line, but the row
    // is still written.
    if (columns.tel >= 0 && telephoneText(cellAt(row, columns.tel), &text))
        tel = text;
    else
        *notes << name + kTelProblem;
    if (columns.mobile >= 0 && telephoneText(cellAt(row, columns.mobile), &text))
        mobile = text;
    else
        *notes << name + kMobileProblem;
    const QString specialtyText = textAt(row, columns.specialties).trimmed();

    if (!BeginTransaction(db_, error))
        return false;
    // Taken inside the transaction, so the check and the insert see the same state.
    const QString number = nextNumber(error);
    QVariantList values{number, name, PinyinInitials(name)};
    for (int column : columns.copied)
        values << textAt(row, column);
    values << tel << mobile << textAt(row, columns.specialtyClass).trimmed()
           << textAt(row, columns.industry).trimmed();
    // Each step runs only if the previous one succeeded; an empty number stops the chain before
    // anything is inserted.
    bool ok = !number.isEmpty() && PrepareOnce(insertExpert_, db_, kInsertExpert, error) &&
              RunPrepared(*insertExpert_, values, error) &&
              PrepareOnce(insertLink_, db_, kInsertLink, error);
    *links = 0;
    for (const auto& [key, path] : specialties_) {
        if (!ok)
            break;
        // Plain substring test: a cell "A；B" links to the paths "A" and "B", and to any other path
        // that occurs anywhere in the text.
        if (!specialtyText.contains(path))
            continue;
        ok = RunPrepared(*insertLink_, {number, key}, error);
        // Counts the link just attempted; the count is only added to the outcome when the whole
        // row succeeds.
        ++*links;
    }
    if (!FinishTransaction(db_, ok, error))
        return false;
    // Predicts the following row's number from the one just used, so nextNumber need not rescan
    // the register.
    next_ = TDataModuleExpert::ExpertNumberAfter(number);
    return true;
}

// Without the specialty paths nothing is imported and out.error holds the reason; rows stays set
// so the summary can still report the sheet size.
ExpertImport::Outcome ExpertImport::run(const SheetTable& sheet, const Progress& progress) {
    Outcome out;
    out.rows = static_cast<int>(sheet.rows.size());
    if (!loadSpecialties(&out.error))
        return out;
    const Columns columns(sheet);
    // A new run never trusts a number predicted by an earlier one.
    next_.clear();

    for (const QList<QVariant>& row : sheet.rows) {
        const QString name = textAt(row, columns.name);
        // When the name column exists, a row with a blank name is skipped silently, yet it still
        // counts as gone through. When the name column is missing, the row falls through and is
        // refused as incomplete.
        if (columns.name >= 0 && name.trimmed().isEmpty()) {
            // No name, no expert.
        } else if (!columns.complete) {
            out.memo << name + kRowFailed;
            ++out.refused;
        } else {
            QStringList notes;
            int links = 0;
            QString error;
            if (writeRow(row, columns, name, &notes, &links, &error)) {
                out.memo << notes;
                ++out.experts;
                out.links += links;
            } else {
                out.memo << name + kRowFailed;
                out.lastRowError = error;
                ++out.refused;
            }
        }
        ++out.rowsDone;
        if (progress && !progress(out.rowsDone, out.rows)) {
            // Stopping after the last row is not a cancellation: with 10 rows, false at 10 of 10
            // leaves cancelled false.
            out.cancelled = out.rowsDone < out.rows;
            break;
        }
    }
    return out;
}
