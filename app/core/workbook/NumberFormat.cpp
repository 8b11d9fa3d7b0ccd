#include "NumberFormat.h"

NumberFormat::Kind NumberFormat::builtin(int id) {
    switch (id) {
    case 14: // m/d/yyyy
    case 15: // d-mmm-yy
    case 16: // d-mmm
    case 17: // mmm-yy
    case 27: // yyyy"年"m"月" and the other Chinese dates
    case 28:
    case 29:
    case 30:
    case 31: // yyyy"年"m"月"d"日"
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58:
        return Kind::Date;
    case 22: // m/d/yyyy h:mm
        return Kind::DateTime;
    case 18: // h:mm AM/PM
    case 19:
    case 20: // h:mm
    case 21:
    case 32: // h"时"mm"分" and the other Chinese times
    case 33:
    case 34:
    case 35:
    case 45: // mm:ss
    case 46: // [h]:mm:ss
    case 47:
    case 55:
    case 56:
        return Kind::Time;
    default:
        return Kind::Number;
    }
}

NumberFormat::Kind NumberFormat::custom(const QString& code) {
    bool date = false;  // y or d
    bool time = false;  // h or s
    bool month = false; // m: a month, or minutes beside h or s
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is literal (or a padding width)
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time; anything else is a colour, a
            // condition or a locale.
            if (!inside.isEmpty() &&
                (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size() ||
                 inside.count(u's') == inside.size()))
                time = true;
            i = close < 0 ? code.size() : close;
        } else if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            i += 4;
        } else if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            i += 2;
        } else {
            switch (c.toLower().unicode()) {
            case u'y':
            case u'd':
                date = true;
                break;
            case u'h':
            case u's':
                time = true;
                break;
            case u'm':
                month = true;
                break;
            default:
                break;
            }
        }
    }
    if (date && time)
        return Kind::DateTime;
    if (date || (month && !time))
        return Kind::Date;
    return time ? Kind::Time : Kind::Number;
}
