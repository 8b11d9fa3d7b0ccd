/*
 * A dialog that swallows Escape and ignores window-system close requests until done has set
 * finished_. A close() called from code is not spontaneous and always goes through.
 */
#include "SelfClosingDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

SelfClosingDialog::SelfClosingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

void SelfClosingDialog::done(int result) {
    finished_ = true;
    QDialog::done(result);
}

void SelfClosingDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SelfClosingDialog::closeEvent(QCloseEvent* event) {
    if (event->spontaneous() && !finished_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
