#pragma once

#include "NumberFormat.h"
#include "Workbook.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class ZipPackage;

// An Office Open XML workbook (.xlsx): the package's relationships lead to
// the workbook part, which lists the sheets in order and names the shared
// strings and styles; each worksheet part holds its cells.
class XlsxWorkbook : public Workbook {
public:
    ~XlsxWorkbook() override;

    // Null with the reason when the package holds no readable workbook.
    static std::unique_ptr<Workbook> open(std::unique_ptr<ZipPackage> package, QString* reason);

    QStringList sheetNames() const override;
    bool readSheet(const QString& name, SheetTable* table, QString* error) override;

private:
    struct Sheet {
        QString name;
        QString part;
    };

    explicit XlsxWorkbook(std::unique_ptr<ZipPackage> package);
    bool readStructure(QString* reason);
    // The shared strings and styles, read with the first sheet.
    bool readShared(QString* reason);
    bool readSharedStrings(QString* reason);
    bool readStyles(QString* reason);

    std::unique_ptr<ZipPackage> package_;
    QList<Sheet> sheets_;
    bool date1904_ = false;
    QString stringsPart_;
    QString stylesPart_;
    bool sharedRead_ = false;
    QStringList sharedStrings_;
    QList<NumberFormat::Kind> styleKinds_;
};
