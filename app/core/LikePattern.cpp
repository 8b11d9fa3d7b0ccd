#include "LikePattern.h"

QString LikePattern::escaped(const QString& text) {
    QString pattern = text;
    pattern.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return pattern;
}

QString LikePattern::contains(const QString& text) {
    return '%' + escaped(text) + '%';
}

QString LikePattern::startsWith(const QString& text) {
    return escaped(text) + '%';
}
