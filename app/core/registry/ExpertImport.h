#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class QSqlQuery;
struct SheetTable;

// Loads experts in bulk from a worksheet whose first row holds the fixed
// Chinese headings. Every row with a name becomes a new expert with the next
// expert number and, where its "专家专业" cell names evaluation specialties by
// their full path, links to them. Rows are never matched against the
// register: the same sheet imported twice gives every expert twice.
//
// Each row is written in a transaction of its own, expert and links
// together: a row that fails leaves nothing behind and the rows before it
// stay. Problems are collected as memo lines, prefixed with the expert's
// name.
class ExpertImport {
public:
    static inline const QString kName = QStringLiteral("专家姓名");
    static inline const QString kTel = QStringLiteral("固定电话");
    static inline const QString kMobile = QStringLiteral("移动电话");
    static inline const QString kClass = QStringLiteral("专家类别");
    static inline const QString kIndustry = QStringLiteral("专家行业");
    static inline const QString kSpecialties = QStringLiteral("专家专业");

    static inline const QString kTelProblem =
        QStringLiteral("固定电话号码存在问题,导入完成后请维护");
    static inline const QString kMobileProblem =
        QStringLiteral("移动电话号码存在问题,导入完成后请维护");
    static inline const QString kRowFailed =
        QStringLiteral("导入失败,请检查是否使用我们的模块，或者包括了相关字段名。");
    static inline const QString kDone = QStringLiteral("导入完成,请维护专家参评专业及其他信息");

    struct Outcome {
        int rows = 0;     // data rows of the sheet
        int rowsDone = 0; // rows gone through, skipped and refused ones included
        int experts = 0;  // experts written
        int links = 0;    // specialty links written
        int refused = 0;  // rows that failed and left nothing behind
        bool cancelled = false;
        QStringList memo;
        // Why the import could not start (the specialty paths could not be
        // read); nothing was written then.
        QString error;
        // The database's reason for the last refused row, for a log.
        QString lastRowError;
    };

    // Called after every row with the rows gone through and all rows;
    // answering false stops the import before the next row.
    using Progress = std::function<bool(int done, int total)>;

    explicit ExpertImport(QSqlDatabase db);
    ~ExpertImport();
    ExpertImport(const ExpertImport&) = delete;
    ExpertImport& operator=(const ExpertImport&) = delete;

    Outcome run(const SheetTable& sheet, const Progress& progress = {});

    // The headings every row needs; the telephone headings are not among
    // them: without one the row is imported with a memo line.
    static QStringList requiredHeadings();
    // The closing words: kDone, then how far the import went.
    static QString summary(const Outcome& outcome);

private:
    struct Columns;

    // One named row, in its own transaction; false with the reason when
    // nothing of it was kept.
    bool writeRow(const QList<QVariant>& row, const Columns& columns, const QString& name,
                  QStringList* notes, int* links, QString* error);
    // The number the next expert gets: as the numbering gives it, without
    // reading every number of the register again for every row.
    QString nextNumber(QString* error);
    bool loadSpecialties(QString* error);

    QSqlDatabase db_;
    // pr_id and pr_full of every node ClassRoot2 lists with a path.
    QList<std::pair<int, QString>> specialties_;
    QString next_;
    std::unique_ptr<QSqlQuery> numberTaken_;
    std::unique_ptr<QSqlQuery> insertExpert_;
    std::unique_ptr<QSqlQuery> insertLink_;
};
