/*
 * Builds the message windows' push buttons, each named and never the dialog default.
 */
#include "SmsButton.h"

#include <QPushButton>

QPushButton* SmsButton::make(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
