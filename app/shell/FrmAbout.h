#pragma once

#include <QDialog>

class QLabel;

// "关于": the program's name and version and where to get help.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* lblProduct;
    QLabel* lblVersion;
    QLabel* lblContact;

    static QString version();
};
