#pragma once

class QWidget;

// Maximises a window on its screen. The window is also given the screen's
// whole work area, as a desktop without a window manager ignores the
// maximised state alone.
void MaximiseOnScreen(QWidget* window);
