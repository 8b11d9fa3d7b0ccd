/*
 * Builds the fixed, text-only tool bar of the office's windows and adds captioned actions to it.
 */
#include "WindowToolBar.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

QToolBar* WindowToolBar::create(QWidget* window) {
    auto* bar = new QToolBar(window);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Gives each button a minimum width of 56 pixels plus padding.
    bar->setStyleSheet(QStringLiteral("QToolButton { min-width: 56px; padding: 6px 8px; }"));
    return bar;
}

QAction* WindowToolBar::add(QToolBar* bar, const QString& caption, const QString& hint) {
    QAction* action = bar->addAction(caption);
    // An empty hint leaves the tool tip unset.
    if (!hint.isEmpty())
        action->setToolTip(hint);
    return action;
}
