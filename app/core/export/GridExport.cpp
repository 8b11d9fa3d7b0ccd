#include "GridExport.h"

#include "SqlRun.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <xlsxwriter.h>

namespace {

// A value as both formats write it: its kind decides the Excel cell, text is
// what the CSV file holds (and a workbook, for Text).
struct Cell {
    enum class Kind { Empty, Text, Number, Date, DateTime };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
    QDateTime time;
};

// Excel keeps 15 significant digits: a longer integer (an ID card number in an
// integer column) would come back with its last digits turned to zeros, so it
// is written as the text of its digits instead.
constexpr double kExactInExcel = 1e15;

Cell textCell(const QString& text) {
    return {Cell::Kind::Text, text, 0, {}};
}

Cell numberCell(double number, const QString& text) {
    return {Cell::Kind::Number, text, number, {}};
}

Cell integerCell(qlonglong value) {
    if (std::abs(static_cast<double>(value)) >= kExactInExcel)
        return textCell(QString::number(value));
    return numberCell(static_cast<double>(value), QString::number(value));
}

Cell timeCell(const QDateTime& time) {
    if (!time.isValid())
        return {};
    if (time.time() == QTime(0, 0))
        return {Cell::Kind::Date, time.toString(QStringLiteral("yyyy-MM-dd")), 0, time};
    return {Cell::Kind::DateTime, time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), 0, time};
}

// Text that is a date as SQLite keeps one: "2026-05-10", "2026-05-10 09:30",
// "2026-05-10 09:30:00", "2026-05-10T09:30:00.000". Anything else (a space
// around it, a word after it, no such day) stays text as it is. Read by hand:
// QDateTime::fromString() took most of an export's time on SQLite.
Cell fromText(const QString& text) {
    const qsizetype n = text.size();
    // The value of count digits from at, or -1.
    auto number = [&](qsizetype at, qsizetype count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return -1;
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    // A date, with minutes, with seconds, with a fraction of a second.
    if (!(n == 10 || n == 16 || n == 19 || (n >= 21 && n <= 26)) || text[4] != u'-' ||
        text[7] != u'-' ||
        (n > 10 && ((text[10] != u' ' && text[10] != u'T') || text[13] != u':')) ||
        (n > 16 && text[16] != u':') || (n > 19 && (text[19] != u'.' || number(20, n - 20) < 0)))
        return textCell(text);
    int msec = 0;
    if (n > 19) {
        const qsizetype kept = std::min<qsizetype>(n - 20, 3);
        msec = number(20, kept) * (kept == 1 ? 100 : kept == 2 ? 10 : 1);
    }
    const int year = number(0, 4), hour = n > 10 ? number(11, 2) : 0,
              minute = n > 10 ? number(14, 2) : 0, second = n > 16 ? number(17, 2) : 0;
    const QDate date(year, number(5, 2), number(8, 2));
    const QTime time(hour, minute, second, msec);
    if (year < 0 || !date.isValid() || !time.isValid())
        return textCell(text);
    return timeCell(QDateTime(date, time));
}

Cell cellOf(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return integerCell(value.toBool() ? 1 : 0);
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return integerCell(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (static_cast<double>(v) >= kExactInExcel)
            return textCell(QString::number(v));
        return numberCell(static_cast<double>(v), QString::number(v));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double v = value.toDouble();
        // Excel has no NaN or infinity; PostgreSQL does.
        if (!std::isfinite(v))
            return textCell(QString::number(v));
        return numberCell(v, QString::number(v, 'g', QLocale::FloatingPointShortest));
    }
    case QMetaType::QDate:
        return timeCell(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return timeCell(value.toDateTime());
    case QMetaType::QTime:
        return textCell(value.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QByteArray:
        return textCell(QString::fromUtf8(value.toByteArray()));
    case QMetaType::QString:
        return fromText(value.toString());
    default:
        return textCell(value.toString());
    }
}

// A file being written: open() writes the title row, commit() puts the
// finished file in place. Destroyed without commit(), it leaves nothing behind.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool open(const QStringList& titles, QString* error) = 0;
    virtual bool writeRow(const QList<Cell>& cells, QString* error) = 0;
    virtual bool commit(QString* error) = 0;
};

QString cannotWrite(const QString& path, const QString& why) {
    return QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), why);
}

// RFC 4180, as Excel and WPS read it: UTF-8 with a byte order mark (without it
// both take the file for the system's GBK), CRLF after every record, a field
// quoted when it holds a comma, a quote or a line break, its quotes doubled.
class CsvSink : public Sink {
public:
    explicit CsvSink(const QString& path) : file_(path) {}

    bool open(const QStringList& titles, QString* error) override {
        if (!file_.open(QIODevice::WriteOnly)) {
            *error = cannotWrite(file_.fileName(), file_.errorString());
            return false;
        }
        QByteArray line("\xEF\xBB\xBF");
        for (qsizetype i = 0; i < titles.size(); ++i)
            field(line, i, titles[i]);
        return put(line, error);
    }

    bool writeRow(const QList<Cell>& cells, QString* error) override {
        QByteArray line;
        for (qsizetype i = 0; i < cells.size(); ++i)
            field(line, i, cells[i].text);
        return put(line, error);
    }

    bool commit(QString* error) override {
        if (file_.commit())
            return true;
        *error = cannotWrite(file_.fileName(), file_.errorString());
        return false;
    }

private:
    static void field(QByteArray& line, qsizetype index, const QString& text) {
        if (index > 0)
            line += ',';
        QByteArray utf8 = text.toUtf8();
        if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\r') ||
            utf8.contains('\n')) {
            line += '"';
            line += utf8.replace("\"", "\"\"");
            line += '"';
        } else {
            line += utf8;
        }
    }

    bool put(QByteArray& line, QString* error) {
        line += "\r\n";
        if (file_.write(line) == line.size())
            return true;
        *error = cannotWrite(file_.fileName(), file_.errorString());
        return false;
    }

    QSaveFile file_;
};

// How wide a text shows in Excel's units (the width of a digit): a Chinese
// character takes about two. The widest line counts for text with line breaks.
int displayWidth(const QString& text) {
    int widest = 0, width = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\n') {
            widest = std::max(widest, width);
            width = 0;
        } else {
            const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                              (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                              (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                              (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
                              (c >= 0x20000 && c <= 0x3FFFD);
            width += wide ? 2 : 1;
        }
    }
    return std::max(widest, width);
}

// The text up to Excel's cell limit, cut before a surrogate pair that would
// straddle it (half a pair is no character and no valid UTF-8).
QByteArray excelText(const QString& text) {
    if (text.size() <= GridExport::kMaxXlsxText)
        return text.toUtf8();
    qsizetype end = GridExport::kMaxXlsxText;
    if (text[end - 1].isHighSurrogate())
        --end;
    return text.left(end).toUtf8();
}

QString excelError(lxw_error err) {
    return QString::fromUtf8(lxw_strerror(err));
}

// A workbook in libxlsxwriter's constant-memory mode: each row goes to a
// temporary file as soon as the next one starts, so a result of any length
// takes the memory of a few rows. The row data's temporary file lies in the
// target's folder, which has room for the result, where the system's temporary
// folder may be held in memory. The finished workbook is written under a
// temporary name there too and then copied into place through a QSaveFile.
class XlsxSink : public Sink {
public:
    explicit XlsxSink(const QString& path)
        : path_(path),
          temp_(QFileInfo(path).absolutePath() + "/." + QFileInfo(path).fileName() + ".XXXXXX") {}

    ~XlsxSink() override {
        if (!book_)
            return;
        // Discards the workbook without writing it out. Freeing it leaves the
        // row data's file open, one descriptor lost on every cancelled export.
        if (sheet_ && sheet_->optimize_tmpfile) {
            fclose(sheet_->optimize_tmpfile);
            sheet_->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(book_);
    }

    bool open(const QStringList& titles, QString* error) override {
        if (titles.size() > LXW_COL_MAX) {
            *error = QStringLiteral("要导出 %1 列，超过了 Excel 工作表的 %2 列。")
                         .arg(titles.size())
                         .arg(LXW_COL_MAX);
            return false;
        }
        if (!temp_.open()) {
            *error = cannotWrite(path_, temp_.errorString());
            return false;
        }
        temp_.close();
        tempDir_ = QFile::encodeName(QFileInfo(path_).absolutePath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tempDir_.data();
        book_ = workbook_new_opt(QFile::encodeName(temp_.fileName()).constData(), &options);
        if (book_)
            sheet_ = workbook_add_worksheet(book_, "导出结果");
        if (!sheet_) {
            *error = cannotWrite(path_, QStringLiteral("无法建立 Excel 工作簿"));
            return false;
        }
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        date_ = workbook_add_format(book_);
        format_set_num_format(date_, "yyyy-mm-dd");
        dateTime_ = workbook_add_format(book_);
        format_set_num_format(dateTime_, "yyyy-mm-dd hh:mm:ss");
        titles_ = titles;
        return true;
    }

    bool writeRow(const QList<Cell>& cells, QString* error) override {
        if (rows_ == GridExport::kMaxXlsxRows) {
            *error = QStringLiteral("结果超过 %1 行，一个 Excel 工作表容纳不下。"
                                    "请导出为 CSV 文件，或缩小查询范围后分批导出。")
                         .arg(GridExport::kMaxXlsxRows);
            return false;
        }
        ++rows_;
        if (sample_.size() < kSampleRows && !started_) {
            sample_.append(cells);
            return true;
        }
        if (!start(error) || !put(rows_, cells, error))
            return false;
        // A full disk is found within a few thousand rows, not after the last.
        return rows_ % GridExport::kProgressRows != 0 || rowDataKept(false, error);
    }

    bool commit(QString* error) override {
        if (!start(error) || !rowDataKept(true, error))
            return false;
        const lxw_error err = workbook_close(book_);
        book_ = nullptr;
        if (err != LXW_NO_ERROR) {
            *error = cannotWrite(path_, excelError(err));
            return false;
        }
        return copyIntoPlace(error);
    }

private:
    // Column widths are set before the first row is written; they come from
    // the titles and the first rows, which are held until then.
    static constexpr qsizetype kSampleRows = 100;
    static constexpr int kMinWidth = 6, kMaxWidth = 60;

    bool start(QString* error) {
        if (started_)
            return true;
        started_ = true;
        for (qsizetype c = 0; c < titles_.size(); ++c) {
            int width = displayWidth(titles_[c]) + 2;
            for (const QList<Cell>& row : sample_)
                width = std::max(width, displayWidth(row[c].text) + 1);
            const auto col = static_cast<lxw_col_t>(c);
            worksheet_set_column(sheet_, col, col, std::clamp(width, kMinWidth, kMaxWidth),
                                 nullptr);
        }
        for (qsizetype c = 0; c < titles_.size(); ++c) {
            const lxw_error err = worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c),
                                                         excelText(titles_[c]).constData(), bold_);
            if (err != LXW_NO_ERROR)
                return failed(err, error);
        }
        for (qsizetype r = 0; r < sample_.size(); ++r)
            if (!put(r + 1, sample_[r], error))
                return false;
        sample_.clear();
        return true;
    }

    bool put(qint64 row, const QList<Cell>& cells, QString* error) {
        const auto r = static_cast<lxw_row_t>(row);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            const auto col = static_cast<lxw_col_t>(c);
            lxw_error err = LXW_NO_ERROR;
            switch (cell.kind) {
            case Cell::Kind::Empty:
                break;
            case Cell::Kind::Number:
                err = worksheet_write_number(sheet_, r, col, cell.number, nullptr);
                break;
            case Cell::Kind::Date:
            case Cell::Kind::DateTime: {
                const QDate d = cell.time.date();
                // Excel's dates start in 1900 and end in 9999.
                if (d.year() < 1900 || d.year() > 9999) {
                    err = worksheet_write_string(sheet_, r, col, cell.text.toUtf8().constData(),
                                                 nullptr);
                    break;
                }
                const QTime t = cell.time.time();
                lxw_datetime when{d.year(), d.month(),  d.day(),
                                  t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                err = worksheet_write_datetime(sheet_, r, col, &when,
                                               cell.kind == Cell::Kind::Date ? date_ : dateTime_);
                break;
            }
            case Cell::Kind::Text:
                err = worksheet_write_string(sheet_, r, col, excelText(cell.text).constData(),
                                             nullptr);
                break;
            }
            if (err != LXW_NO_ERROR)
                return failed(err, error);
        }
        return true;
    }

    // libxlsxwriter does not look at what writing the row data returns: a
    // full disk would give a workbook whose sheet stops in the middle, and
    // workbook_close() would still succeed. The stream's error flag tells.
    bool rowDataKept(bool flush, QString* error) {
        FILE* data = sheet_->optimize_tmpfile;
        if (!data || ((!flush || fflush(data) == 0) && !ferror(data)))
            return true;
        *error = cannotWrite(path_, QStringLiteral("临时数据没有完整写入，磁盘空间可能已满"));
        return false;
    }

    bool failed(lxw_error err, QString* error) {
        *error = cannotWrite(path_, excelError(err));
        return false;
    }

    bool copyIntoPlace(QString* error) {
        QFile from(temp_.fileName());
        if (!from.open(QIODevice::ReadOnly)) {
            *error = cannotWrite(path_, from.errorString());
            return false;
        }
        QSaveFile to(path_);
        if (!to.open(QIODevice::WriteOnly)) {
            *error = cannotWrite(path_, to.errorString());
            return false;
        }
        for (;;) {
            const QByteArray block = from.read(1 << 20);
            if (block.isEmpty()) {
                if (from.error() == QFileDevice::NoError)
                    break;
                *error = cannotWrite(path_, from.errorString());
                return false;
            }
            if (to.write(block) != block.size()) {
                *error = cannotWrite(path_, to.errorString());
                return false;
            }
        }
        if (to.commit())
            return true;
        *error = cannotWrite(path_, to.errorString());
        return false;
    }

    QString path_;
    QTemporaryFile temp_;
    QByteArray tempDir_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    QStringList titles_;
    QList<QList<Cell>> sample_;
    bool started_ = false;
    qint64 rows_ = 0;
};

bool exportRows(const QSqlDatabase& db, const BoundSql& query, const QList<ExportColumn>& columns,
                const QString& path, GridExport::Format format, QString* error,
                const std::function<bool(qint64)>& progress, qint64& written) {
    if (columns.isEmpty()) {
        *error = QStringLiteral("没有要导出的列。");
        return false;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString why;
    if (!RunBound(q, query, &why)) {
        *error = QStringLiteral("查询要导出的数据失败：%1").arg(why);
        return false;
    }
    if (!q.isSelect()) {
        *error = QStringLiteral("导出的语句没有返回结果。");
        return false;
    }
    const QSqlRecord record = q.record();
    QList<int> fields;
    QStringList titles;
    for (const ExportColumn& column : columns) {
        int found = -1;
        for (int i = 0; i < record.count() && found < 0; ++i)
            if (record.fieldName(i).compare(column.field, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0) {
            *error = QStringLiteral("查询结果中没有“%1”一列（%2），无法导出。")
                         .arg(column.title, column.field);
            return false;
        }
        fields.append(found);
        titles.append(column.title);
    }

    std::unique_ptr<Sink> sink;
    if (format == GridExport::Format::Csv)
        sink = std::make_unique<CsvSink>(path);
    else
        sink = std::make_unique<XlsxSink>(path);
    if (!sink->open(titles, error))
        return false;
    QList<Cell> cells(fields.size());
    while (q.next()) {
        for (qsizetype c = 0; c < fields.size(); ++c)
            cells[c] = cellOf(q.value(fields[c]));
        if (!sink->writeRow(cells, error))
            return false;
        ++written;
        if (progress && written % GridExport::kProgressRows == 0 && !progress(written)) {
            *error = QStringLiteral("导出已取消，没有写入文件。");
            return false;
        }
    }
    if (q.lastError().isValid()) {
        *error = QStringLiteral("读取要导出的数据失败：%1").arg(q.lastError().text());
        return false;
    }
    return sink->commit(error);
}

} // namespace

QString GridExport::fileFilter() {
    return QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件（逗号分隔） (*.csv)");
}

GridExport::Format GridExport::formatFor(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Xlsx;
}

QString GridExport::pathFor(const QString& chosen) {
    const QString name = QFileInfo(chosen).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot starts a name (".报表"), a trailing one ends it without an extension.
    if (name.isEmpty() || (dot > 0 && dot < name.size() - 1))
        return chosen;
    return chosen + (name.endsWith(u'.') ? QStringLiteral("xlsx") : QStringLiteral(".xlsx"));
}

bool GridExport::write(const QSqlDatabase& db, const BoundSql& query,
                       const QList<ExportColumn>& columns, const QString& path, Format format,
                       QString* error, const std::function<bool(qint64)>& progress,
                       qint64* rowsWritten) {
    QString why;
    qint64 written = 0;
    const bool ok = exportRows(db, query, columns, path, format, &why, progress, written);
    if (rowsWritten)
        *rowsWritten = written;
    if (!ok && error)
        *error = why;
    return ok;
}
