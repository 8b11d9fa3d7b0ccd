/*
 * Tints the background of each registered line edit while it has focus, and ties Return either to
 * moving focus onward or to a given callback. One navigator installs itself as the event filter on
 * many boxes.
 */
#include "EditNavigator.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QToolTip>

EditNavigator::EditNavigator(QObject* parent) : QObject(parent) {}

void EditNavigator::addBox(QLineEdit* box) {
    box->installEventFilter(this);
    // The box is the context object, so the connection goes away with the box.
    connect(box, &QLineEdit::returnPressed, box, [box] {
        // As Tab does: on to the next control that takes the focus, past
        // the labels between the boxes.
        for (QWidget* next = box->nextInFocusChain(); next && next != box;
             next = next->nextInFocusChain()) {
            // Skips controls that take no Tab focus, are hidden in the window or are disabled. If
            // the walk comes back to the box without finding one, the focus stays where it is.
            if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(box->window()) &&
                next->isEnabled()) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
}

void EditNavigator::addBox(QLineEdit* box, std::function<void()> onEnter) {
    box->installEventFilter(this);
    connect(box, &QLineEdit::returnPressed, box, std::move(onEnter));
}

void EditNavigator::highlight(QLineEdit* box, bool focused) {
    QPalette p = box->palette();
    // Focused boxes take the tooltip background. Unfocused boxes are set to white, whatever their
    // base colour was before.
    p.setColor(QPalette::Base,
               focused ? QToolTip::palette().color(QPalette::ToolTipBase) : QColor(Qt::white));
    box->setPalette(p);
}

bool EditNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            highlight(box, true);
        else if (event->type() == QEvent::FocusOut)
            highlight(box, false);
    }
    // The base result is returned, so the box still gets its own focus events.
    return QObject::eventFilter(watched, event);
}
