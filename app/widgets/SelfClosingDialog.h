#pragma once

#include <QDialog>

// A window without a close box that closes only itself: neither Escape nor
// the window system can close it while a draw in it is half done. Its
// opener may still close it.
class SelfClosingDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelfClosingDialog(QWidget* parent = nullptr);

    // Whether the window has closed itself (or was closed by its opener).
    bool isFinished() const { return finished_; }

public slots:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool finished_ = false;
};
