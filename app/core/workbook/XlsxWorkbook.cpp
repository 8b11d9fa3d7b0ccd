#include "XlsxWorkbook.h"

#include "SheetGrid.h"
#include "WorkbookMessage.h"
#include "XlsxSheetReader.h"
#include "XlsxXml.h"
#include "ZipPackage.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <functional>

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

// Reads a part and hands each of its tokens to visit, which may stop the
// reading with a reason (false); false with the reason also when the part
// is missing, damaged or no well-formed XML.
bool visitPart(const ZipPackage& package, const QString& part,
               const std::function<bool(QXmlStreamReader&)>& visit, QString* reason) {
    QByteArray bytes;
    if (!package.read(part, &bytes, reason))
        return false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!visit(xml))
            return false;
    }
    if (xml.hasError()) {
        *reason = XlsxXml::failure(xml, part);
        return false;
    }
    return true;
}

// The relationships a part names, by id, their targets resolved from the part's folder.
bool readRelationships(const ZipPackage& package, const QString& part,
                       QHash<QString, Relationship>* relationships, QString* reason) {
    const QString folder = folderOf(part);
    const QString relsPart = relationshipsOf(part);
    return visitPart(
        package, relsPart,
        [&](QXmlStreamReader& xml) {
            if (!xml.isStartElement() || xml.name() != u"Relationship")
                return true;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) != u"External")
                relationships->insert(
                    a.value(QLatin1String("Id")).toString(),
                    {typeName(a.value(QLatin1String("Type"))),
                     resolveTarget(folder, a.value(QLatin1String("Target")).toString())});
            return true;
        },
        reason);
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
    if (package_->contains(relationshipsOf(QString()))) {
        QHash<QString, Relationship> relationships;
        if (!readRelationships(*package_, QString(), &relationships, reason))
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

    QHash<QString, Relationship> relationships;
    if (!readRelationships(*package_, workbookPart, &relationships, reason))
        return false;
    for (const Relationship& r : std::as_const(relationships)) {
        if (r.type == u"sharedStrings")
            stringsPart_ = r.part;
        else if (r.type == u"styles")
            stylesPart_ = r.part;
    }

    const bool read = visitPart(
        *package_, workbookPart,
        [&](QXmlStreamReader& xml) {
            if (!xml.isStartElement())
                return true;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"workbookPr")
                date1904_ = isTrue(a.value(QLatin1String("date1904")));
            if (xml.name() != u"sheet")
                return true;
            // Chart, dialog and macro sheets hold no table; a "very hidden"
            // sheet is the workbook's own, never shown to the user.
            const Relationship r = relationships.value(relationshipId(a));
            if (r.type != u"worksheet" || a.value(QLatin1String("state")) == u"veryHidden")
                return true;
            if (r.part.isEmpty()) {
                *reason = WorkbookMessage::corrupt(relationshipsOf(workbookPart));
                return false;
            }
            sheets_ << Sheet{a.value(QLatin1String("name")).toString(), r.part};
            return true;
        },
        reason);
    if (!read)
        return false;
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
    return visitPart(
        *package_, stringsPart_,
        [&](QXmlStreamReader& xml) {
            if (xml.isStartElement() && xml.name() == u"si")
                sharedStrings_ << XlsxXml::richText(xml);
            return true;
        },
        reason);
}

bool XlsxWorkbook::readStyles(QString* reason) {
    styleKinds_.clear();
    if (stylesPart_.isEmpty())
        return true;
    QHash<int, NumberFormat::Kind> custom;
    QList<int> formatIds;
    bool inCellXfs = false; // not the <xf> of cellStyleXfs
    const bool read = visitPart(
        *package_, stylesPart_,
        [&](QXmlStreamReader& xml) {
            if (xml.isEndElement() && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (!xml.isStartElement())
                return true;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"numFmt")
                custom.insert(
                    a.value(QLatin1String("numFmtId")).toInt(),
                    NumberFormat::custom(a.value(QLatin1String("formatCode")).toString()));
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf")
                formatIds << a.value(QLatin1String("numFmtId")).toInt();
            return true;
        },
        reason);
    if (!read)
        return false;
    for (const int id : std::as_const(formatIds))
        styleKinds_ << custom.value(id, NumberFormat::builtin(id));
    return true;
}
