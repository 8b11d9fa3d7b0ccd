/*
 * Maximises a window on its own screen, after first setting its geometry to the screen's available
 * area.
 */
#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

void MaximiseOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}
