#include "LikePattern.h"

QString LikePattern::contains(const QString& text) {
    QString pattern = text;
    pattern.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return '%' + pattern + '%';
}
