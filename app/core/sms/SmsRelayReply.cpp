/*
 * Builds the JSON bytes a phone receives. escaped walks the string once and collects runs of
 * non-ASCII characters for appendNonAscii. That function tries GBK for a whole run and falls back
 * to one character at a time. ASCII characters get JSON escapes or pass through as they are.
 * assemble wraps two escaped values in the fixed tel/msg object, and compose and empty are built
 * on it.
 */
#include "SmsRelayReply.h"

#include "GbkCodec.h"

namespace {

void appendUnicodeEscape(QByteArray* out, char16_t unit) {
    out->append(QStringLiteral("\\u%1").arg(unit, 4, 16, QChar('0')).toLatin1());
}

// A run of non-ASCII characters: as GBK when GBK holds all of them (its
// trail bytes never include '?', so a '?' marks a character it lacks),
// else character by character, escaping the ones it lacks.
void appendNonAscii(QByteArray* out, QStringView run) {
    const QByteArray gbk = GbkCodec::fromUnicode(run.toString());
    if (!gbk.contains('?')) {
        out->append(gbk);
        return;
    }
    qsizetype i = 0;
    while (i < run.size()) {
        // A high surrogate with a unit after it is taken as a pair, so a character outside the BMP
        // becomes two escapes, one per unit, rather than half a character; a surrogate at the end
        // of the run is taken alone.
        const qsizetype width = run[i].isHighSurrogate() && i + 1 < run.size() ? 2 : 1;
        const QStringView one = run.mid(i, width);
        const QByteArray bytes = GbkCodec::fromUnicode(one.toString());
        if (bytes.contains('?')) {
            for (const QChar unit : one)
                appendUnicodeEscape(out, unit.unicode());
        } else {
            out->append(bytes);
        }
        i += width;
    }
}

} // namespace

QByteArray SmsRelayReply::escaped(const QString& value) {
    QByteArray out;
    out.reserve(value.size() * 2);
    qsizetype runStart = -1;
    // Runs one past the end, which counts as ASCII, so a non-ASCII run at the end is still
    // flushed. Example "a中b": '中' opens a run at 1, and 'b' at 2 flushes it as GBK before 'b' is
    // appended.
    for (qsizetype i = 0; i <= value.size(); ++i) {
        const bool ascii = i == value.size() || value[i].unicode() < 0x80;
        if (!ascii) {
            if (runStart < 0)
                runStart = i;
            continue;
        }
        if (runStart >= 0) {
            appendNonAscii(&out, QStringView(value).mid(runStart, i - runStart));
            runStart = -1;
        }
        if (i == value.size())
            break;
        // Only ASCII reaches here, so the cast to char keeps the value.
        const char c = static_cast<char>(value[i].unicode());
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                appendUnicodeEscape(&out, static_cast<char16_t>(c));
            else
                out.append(c);
        }
    }
    return out;
}

QByteArray SmsRelayReply::assemble(const QByteArray& escapedNumber, const QByteArray& escapedText) {
    QByteArray out;
    // The 20 covers the 19 fixed bytes of {"tel":"","msg":""}.
    out.reserve(escapedNumber.size() + escapedText.size() + 20);
    out.append("{\"tel\":\"");
    out.append(escapedNumber);
    out.append("\",\"msg\":\"");
    out.append(escapedText);
    out.append("\"}");
    return out;
}

QByteArray SmsRelayReply::compose(const QString& number, const QString& text) {
    return assemble(escaped(number), escaped(text));
}

QByteArray SmsRelayReply::empty() {
    return assemble({}, {});
}
