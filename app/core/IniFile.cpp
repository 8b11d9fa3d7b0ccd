/*
 * Keeps an INI file as its list of text lines, so a load, a change and a save leave comments,
 * blank lines and the order of everything else as they were. Sections and keys match without
 * regard to letter case, and a section runs from its header to the next header line. fromBytes
 * decodes UTF-8 or GBK and evens out the line ends, and setValue edits the line list in place.
 * text joins the lines with CRLF, and save writes that as UTF-8 through a save file that replaces
 * the target only on commit.
 */
#include "IniFile.h"

#include "GbkCodec.h"

#include <QFile>
#include <QSaveFile>
#include <utility>

namespace {

// A header is a trimmed line of at least two characters in brackets: '[]' counts, with an empty
// name, and '[ Main ]' gives 'Main'.
bool isSectionLine(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Comment lines (';' or '#') are not key lines, and neither are lines with no '=' or with '='
// first. 'a = b = c' gives key 'a' and value 'b = c'.
bool splitKeyLine(const QString& line, QString* key, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniFile IniFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return IniFile();
    return fromBytes(f.readAll());
}

IniFile IniFile::fromBytes(QByteArray bytes) {
    IniFile ini;
    // Every leading byte order mark goes, or the first section's name would
    // carry the rest and a second reading (after one more is dropped) would
    // see a different first section.
    QString text = GbkCodec::decodeText(std::move(bytes));
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    ini.lines_ = text.split('\n');
    // Splitting on LF and then chopping one trailing CR reads both LF and CRLF files. The empty
    // piece after the final line end is dropped, so each save does not add another blank line.
    for (QString& l : ini.lines_)
        if (l.endsWith('\r'))
            l.chop(1);
    if (!ini.lines_.isEmpty() && ini.lines_.last().isEmpty())
        ini.lines_.removeLast();
    return ini;
}

int IniFile::findSection(const QString& section) const {
    QString name;
    // The first matching header wins; a later section of the same name is never read or written.
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const int start = findSection(section);
    if (start < 0)
        return std::nullopt;
    QString k, v;
    // Only the first matching key in the section counts.
    for (int i = start + 1; i < lines_.size(); ++i) {
        if (isSectionLine(lines_[i], nullptr))
            break;
        if (splitKeyLine(lines_[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    // A value cannot span lines in this format; keep the first line only.
    const QString v = value.section('\n', 0, 0).remove('\r');
    int start = findSection(section);
    if (start < 0) {
        // A new section gets a blank line before it, unless the file is empty or already ends with
        // a blank line.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append('[' + section + ']');
        lines_.append(key + '=' + v);
        return;
    }
    int end = start + 1;
    QString k;
    for (; end < lines_.size(); ++end) {
        if (isSectionLine(lines_[end], nullptr))
            break;
        if (splitKeyLine(lines_[end], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) {
            // The key keeps its present spelling and only its value changes; any spacing around
            // '=' is lost.
            lines_[end] = k + '=' + v;
            return;
        }
    }
    // Append after the section's last non-blank line.
    int at = end;
    // Blank lines at the end of the section stay between it and the next section. With 'a=1', '',
    // '[Next]', the new key goes before the blank line.
    while (at > start + 1 && lines_[at - 1].trimmed().isEmpty())
        --at;
    lines_.insert(at, key + '=' + v);
}

QString IniFile::text() const {
    QString out;
    for (const QString& l : lines_)
        out += l + "\r\n";
    return out;
}

bool IniFile::save(const QString& path, QString* error) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(text().toUtf8());
    // commit replaces the target only when every write succeeded; on failure the old file remains
    // as it was.
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
