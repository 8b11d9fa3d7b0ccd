#include "ReportSettings.h"

#include "ConfigIni.h"

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("COMSET");
// The parameter dialog offers 0..1000 pixels; a hand-edited file may hold
// anything, and a margin past a third of the page leaves no room to print.
constexpr int kMaxMargin = 300;
} // namespace

ReportSettings ReportSettings::read() {
    ReportSettings s;
    s.print = ConfigIni::readBool(kSection, "print", s.print);
    s.printLeft = std::clamp(ConfigIni::readInt(kSection, "PrintLeft", s.printLeft), 0, kMaxMargin);
    s.printTop = std::clamp(ConfigIni::readInt(kSection, "PrintTop", s.printTop), 0, kMaxMargin);
    s.title = ConfigIni::readString(kSection, "PinrtTitle", s.title);
    s.footerFirst = ConfigIni::readString(kSection, "PrintPageO", s.footerFirst);
    s.footerSecond = ConfigIni::readString(kSection, "PrintPageT", s.footerSecond);
    s.footerThird = ConfigIni::readString(kSection, "PrintThree", s.footerThird);
    return s;
}
