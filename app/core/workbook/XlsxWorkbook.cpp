#include "XlsxWorkbook.h"

#include "SheetGrid.h"
#include "WorkbookMessage.h"
#include "XlsxSheetReader.h"
#include "XlsxXml.h"
#include "ZipPackage.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

struct Relationship {
    QString type;
    QString part;
};

// Where a relationship's target lies in the package: relative to the folder
// of the part that names it, or from the package's root when it starts with
// "/". ".." and "." are resolved; a target that climbs out of the package is
// no part ("").
QString resolveTarget(const QString& folder, const QString& target) {
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString joined = decoded.startsWith(u'/') ? decoded : folder + u'/' + decoded;
    QStringList segments;
    for (const QString& segment : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            if (segments.isEmpty())
                return QString();
            segments.removeLast();
            continue;
        }
        segments << segment;
    }
    return segments.join(u'/');
}

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships part of a part: "xl/workbook.xml" has "xl/_rels/workbook.xml.rels".
QString relationshipsOf(const QString& part) {
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

// The type's last segment ("worksheet", "sharedStrings"): the transitional
// and the strict schemas differ only before it.
QString typeName(QStringView type) {
    return type.mid(type.lastIndexOf(u'/') + 1).toString();
}

bool parseRelationships(const QByteArray& bytes, const QString& part, const QString& folder,
                        QHash<QString, Relationship>* relationships, QString* reason) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QLatin1String("TargetMode")) == u"External")
            continue;
        relationships->insert(a.value(QLatin1String("Id")).toString(),
                              {typeName(a.value(QLatin1String("Type"))),
                               resolveTarget(folder, a.value(QLatin1String("Target")).toString())});
    }
    if (xml.hasError()) {
        *reason = XlsxXml::failure(xml, part);
        return false;
    }
    return true;
}

// The relationship id of a <sheet>: r:id in whichever namespace the schema uses.
QString relationshipId(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return QString();
}

bool isTrue(QStringView flag) {
    return flag == u"1" || flag == u"true";
}

} // namespace

XlsxWorkbook::XlsxWorkbook(std::unique_ptr<ZipPackage> package) : package_(std::move(package)) {}

XlsxWorkbook::~XlsxWorkbook() = default;

std::unique_ptr<Workbook> XlsxWorkbook::open(std::unique_ptr<ZipPackage> package, QString* reason) {
    std::unique_ptr<XlsxWorkbook> workbook(new XlsxWorkbook(std::move(package)));
    if (!workbook->readStructure(reason))
        return nullptr;
    return workbook;
}

QStringList XlsxWorkbook::sheetNames() const {
    QStringList names;
    for (const Sheet& sheet : sheets_)
        names << sheet.name;
    return names;
}

bool XlsxWorkbook::readSheet(const QString& name, SheetTable* table, QString* error) {
    const auto found = std::find_if(sheets_.cbegin(), sheets_.cend(),
                                    [&](const Sheet& sheet) { return sheet.name == name; });
    if (found == sheets_.cend()) {
        *error = WorkbookMessage::noSuchSheet(name);
        return false;
    }
    QString reason;
    QByteArray bytes;
    SheetGrid grid;
    if (!readShared(&reason) || !package_->read(found->part, &bytes, &reason) ||
        !XlsxSheetReader(sharedStrings_, styleKinds_, date1904_)
             .read(bytes, found->part, &grid, &reason)) {
        *error = WorkbookMessage::onSheet(reason, name);
        return false;
    }
    *table = grid.table();
    return true;
}

bool XlsxWorkbook::readStructure(QString* reason) {
    // The package's own relationships name its main part; xl/workbook.xml
    // when a writer left them out.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray bytes;
    const QString packageRels = QStringLiteral("_rels/.rels");
    if (package_->contains(packageRels)) {
        QHash<QString, Relationship> relationships;
        if (!package_->read(packageRels, &bytes, reason) ||
            !parseRelationships(bytes, packageRels, QString(), &relationships, reason))
            return false;
        for (const Relationship& r : std::as_const(relationships)) {
            if (r.type == u"officeDocument" && !r.part.isEmpty())
                workbookPart = r.part;
        }
    }
    if (!package_->contains(workbookPart)) {
        *reason = WorkbookMessage::notWorkbook(QStringLiteral("压缩包中没有工作簿"));
        return false;
    }

    const QString workbookRels = relationshipsOf(workbookPart);
    QHash<QString, Relationship> relationships;
    if (!package_->read(workbookRels, &bytes, reason) ||
        !parseRelationships(bytes, workbookRels, folderOf(workbookPart), &relationships, reason))
        return false;
    for (const Relationship& r : std::as_const(relationships)) {
        if (r.type == u"sharedStrings")
            stringsPart_ = r.part;
        else if (r.type == u"styles")
            stylesPart_ = r.part;
    }

    if (!package_->read(workbookPart, &bytes, reason))
        return false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            date1904_ = isTrue(a.value(QLatin1String("date1904")));
        } else if (xml.name() == u"sheet") {
            // Chart, dialog and macro sheets hold no table; a "very hidden"
            // sheet is the workbook's own, never shown to the user.
            const Relationship r = relationships.value(relationshipId(a));
            if (r.type != u"worksheet" || a.value(QLatin1String("state")) == u"veryHidden")
                continue;
            if (r.part.isEmpty()) {
                *reason = WorkbookMessage::corrupt(workbookRels);
                return false;
            }
            sheets_ << Sheet{a.value(QLatin1String("name")).toString(), r.part};
        }
    }
    if (xml.hasError()) {
        *reason = XlsxXml::failure(xml, workbookPart);
        return false;
    }
    if (sheets_.isEmpty()) {
        *reason = WorkbookMessage::noSheets();
        return false;
    }
    return true;
}

bool XlsxWorkbook::readShared(QString* reason) {
    if (sharedRead_)
        return true;
    if (!readSharedStrings(reason) || !readStyles(reason))
        return false;
    sharedRead_ = true;
    return true;
}

bool XlsxWorkbook::readSharedStrings(QString* reason) {
    sharedStrings_.clear();
    // A workbook of numbers alone may have no shared strings.
    if (stringsPart_.isEmpty())
        return true;
    QByteArray bytes;
    if (!package_->read(stringsPart_, &bytes, reason))
        return false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            sharedStrings_ << XlsxXml::richText(xml);
    }
    if (xml.hasError()) {
        *reason = XlsxXml::failure(xml, stringsPart_);
        return false;
    }
    return true;
}

bool XlsxWorkbook::readStyles(QString* reason) {
    styleKinds_.clear();
    if (stylesPart_.isEmpty())
        return true;
    QByteArray bytes;
    if (!package_->read(stylesPart_, &bytes, reason))
        return false;
    QHash<int, NumberFormat::Kind> custom;
    QList<int> formatIds;
    bool inCellXfs = false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"numFmt") {
            custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                          NumberFormat::custom(a.value(QLatin1String("formatCode")).toString()));
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            formatIds << a.value(QLatin1String("numFmtId")).toInt();
        }
    }
    if (xml.hasError()) {
        *reason = XlsxXml::failure(xml, stylesPart_);
        return false;
    }
    for (const int id : std::as_const(formatIds))
        styleKinds_ << custom.value(id, NumberFormat::builtin(id));
    return true;
}
