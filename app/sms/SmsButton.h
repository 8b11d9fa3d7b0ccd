#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A push button of the message windows: named for the tests and never the
// dialog's default, so that Enter in a text box sends nothing.
class SmsButton {
public:
    static QPushButton* make(const QString& name, const QString& caption, QWidget* parent);
};
