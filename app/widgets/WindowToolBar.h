#pragma once

#include <QString>

class QAction;
class QToolBar;
class QWidget;

// The tool bar of the office's windows: a row of captioned buttons.
class WindowToolBar {
public:
    static QToolBar* create(QWidget* window);
    // A button with its caption (and hint); the action is its handle.
    static QAction* add(QToolBar* bar, const QString& caption, const QString& hint = {});
};
