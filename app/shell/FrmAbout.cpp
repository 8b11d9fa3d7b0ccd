/*
 * Builds a small about dialog with three labels: the product name in bold at one and a half times
 * the default font size, the program's build version next to the running Qt version, and a
 * mouse-selectable contact line that takes its site from the main window. A single relabelled OK
 * button accepts the dialog.
 */
#include "FrmAbout.h"

#include "FrmMain.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString TAboutForm::version() {
    // The version is fixed at compile time from a macro.
    return QStringLiteral(PANELPICK_VERSION);
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 16);
    layout->setSpacing(10);
    lblProduct = new QLabel(QStringLiteral("Panelpick 评标专家抽取系统"), this);
    QFont big = lblProduct->font();
    // The size scales whatever default the label has; for example, a 9pt default becomes 13.5pt.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblProduct->setFont(big);
    lblVersion = new QLabel(QStringLiteral("版本 %1（Qt %2）").arg(version(), qVersion()), this);
    lblContact = new QLabel(QStringLiteral("专家库管理、随机抽取、电话语音与短信通知。\n"
                                           "技术支持与使用帮助：%1")
                                .arg(TMainForm::makerSite()),
                            this);
    lblContact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblProduct);
    layout->addWidget(lblVersion);
    layout->addWidget(lblContact);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
