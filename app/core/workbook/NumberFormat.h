#pragma once

#include <QString>

// What a cell's number format makes of the number it holds. Excel keeps dates
// and times as numbers (days since an epoch); only the format tells a date
// cell from a number cell.
class NumberFormat {
public:
    enum class Kind { Number, Date, DateTime, Time };

    // A format built into Excel, known by its id alone (the workbook does not
    // spell it out), among them the Chinese-locale dates 27-36 and 50-58.
    static Kind builtin(int id);
    // A format code the workbook spells out, such as "yyyy-mm-dd hh:mm" or
    // "0.00": its date and time letters outside quoted text, escapes and
    // [colour]/[$-locale] brackets decide.
    static Kind custom(const QString& code);
};
