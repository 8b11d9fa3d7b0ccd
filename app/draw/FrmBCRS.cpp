/*
 * Builds the supplementary-draw dialog: a class choice, a read-only specialty box that only the
 * specialty picker fills, and a head-count typed or entered on the on-screen keypad. The event
 * filter on the specialty box turns a double-click into the picker and refuses typed keys with a
 * prompt. On 确定, btnOKClick checks that a technical-class request has a specialty and that the
 * count is a positive integer, then stores class, count, specialty id and label text and accepts.
 * The caller reads these through the accessors, which mean something only once confirmed() is
 * true.
 */
#include "FrmBCRS.h"

#include "FrmSelect.h"
#include "PromptService.h"
#include "Services.h"
#include "WindowDragger.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFormBCRS::TFormBCRS(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("请输入补抽人数"));
    resize(460, 420);
    // The dialog and every child that takes its font are drawn four points larger than the
    // parent's font, to suit the large controls.
    QFont large = font();
    large.setPointSize(large.pointSize() + 4);
    setFont(large);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 10);
    pnlTitle = new QLabel(QStringLiteral("专家补抽"), this);
    pnlTitle->setAlignment(Qt::AlignCenter);
    pnlTitle->setStyleSheet(QStringLiteral("background:#1f5fa8;color:white;padding:8px;"));
    body->addWidget(pnlTitle);
    (new WindowDragger(this))->addHandle(pnlTitle);

    auto* classes = new QHBoxLayout;
    classes->setContentsMargins(14, 6, 14, 0);
    rbTechnical = new QRadioButton(QStringLiteral("技术类"), this);
    rbEconomic = new QRadioButton(QStringLiteral("经济类"), this);
    rbCost = new QRadioButton(QStringLiteral("造价类"), this);
    // Technical is checked at start, so btnOKClick asks for a specialty unless the user switches
    // to another class.
    rbTechnical->setChecked(true);
    for (QRadioButton* rb : {rbTechnical, rbEconomic, rbCost})
        classes->addWidget(rb);
    classes->addStretch(1);
    body->addLayout(classes);

    auto* specialty = new QHBoxLayout;
    specialty->setContentsMargins(14, 0, 14, 0);
    edtSpecialty = new QLineEdit(this);
    edtSpecialty->setReadOnly(true);
    edtSpecialty->setMaximumWidth(90);
    edtSpecialty->setToolTip(QStringLiteral("请在文本框中双击选择"));
    // The dialog sees this box's events first; eventFilter decides what gets through.
    edtSpecialty->installEventFilter(this);
    btnSpecialty = new QPushButton(QStringLiteral("..."), this);
    btnSpecialty->setAutoDefault(false);
    lblSpecialty = new QLabel(this);
    specialty->addWidget(edtSpecialty);
    specialty->addWidget(btnSpecialty);
    specialty->addWidget(lblSpecialty, 1);
    body->addLayout(specialty);

    auto* countRow = new QHBoxLayout;
    countRow->setContentsMargins(14, 0, 14, 0);
    edtCount = new QLineEdit(this);
    edtCount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    countRow->addWidget(new QLabel(QStringLiteral("补抽"), this));
    countRow->addWidget(edtCount, 1);
    countRow->addWidget(new QLabel(QStringLiteral("人"), this));
    body->addLayout(countRow);

    auto* keypad = new QGridLayout;
    keypad->setContentsMargins(14, 0, 14, 0);
    // Keys 1..10 are labelled by digit % 10, so the tenth key reads "0". Row (digit-1)/3 and
    // column (digit-1)%3 put 1..9 in a 3x3 grid, and digit 10 lands at row 3, column 0, beside 清空
    // and 退格.
    for (int digit = 1; digit <= 10; ++digit) {
        const QString text = QString::number(digit % 10);
        auto* key = new QPushButton(text, this);
        // With autoDefault off, a focused keypad key never becomes the default button, so Enter
        // stays with 确定.
        key->setAutoDefault(false);
        key->setMinimumHeight(44);
        connect(key, &QPushButton::clicked, this,
                [this, text] { edtCount->setText(edtCount->text() + text); });
        btnDigits << key;
        keypad->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    }
    btnClear = new QPushButton(QStringLiteral("清空"), this);
    btnBackspace = new QPushButton(QStringLiteral("退格"), this);
    for (QPushButton* key : {btnClear, btnBackspace}) {
        key->setAutoDefault(false);
        key->setMinimumHeight(44);
    }
    keypad->addWidget(btnClear, 3, 1);
    keypad->addWidget(btnBackspace, 3, 2);
    body->addLayout(keypad);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setDefault(true);
    btnOK->setMinimumHeight(44);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 0, 14, 0);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    body->addLayout(buttons);

    connect(btnSpecialty, &QPushButton::clicked, this, &TFormBCRS::pickSpecialty);
    connect(btnClear, &QPushButton::clicked, edtCount, &QLineEdit::clear);
    connect(btnBackspace, &QPushButton::clicked, this, [this] { edtCount->backspace(); });
    connect(btnOK, &QPushButton::clicked, this, &TFormBCRS::btnOKClick);
}

bool TFormBCRS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtSpecialty) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            pickSpecialty();
            return true;
        }
        // The number must name a node of the tree: only the picker sets it.
        // Tab still moves on and a modifier alone is no input.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift ||
                key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
                return false;
            // Every other key, Delete and Backspace included, is swallowed after the prompt, so
            // the number cannot be edited or cleared by hand.
            Services::prompt().info(kOnlyByPicker);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormBCRS::pickSpecialty() {
    TSelectForm::pickInto(this, edtSpecialty, lblSpecialty);
}

// Anything other than the economic or cost button counts as class 0, the technical class.
int TFormBCRS::checkedClass() const {
    if (rbEconomic->isChecked())
        return 1;
    if (rbCost->isChecked())
        return 2;
    return 0;
}

void TFormBCRS::btnOKClick() {
    const int cls = checkedClass();
    // Only class 0 needs a specialty; the other classes go on without one.
    if (cls == 0 && edtSpecialty->text().isEmpty()) {
        Services::prompt().info(kNeedsSpecialty);
        edtSpecialty->setFocus();
        return;
    }
    // A head-count of 0 asks for nobody: it is no request.
    bool isNumber = false;
    // toInt fails on empty text and on a number beyond int's range, e.g. "99999999999", so both
    // cases get the bad-count prompt.
    const int n = edtCount->text().toInt(&isNumber);
    if (!isNumber || n <= 0) {
        Services::prompt().info(kBadCount);
        edtCount->clear();
        edtCount->setFocus();
        return;
    }
    count_ = n;
    classIndex_ = cls;
    // Other classes store an empty typeName even if a specialty was picked earlier, while typeText
    // below copies the label whatever the class.
    typeName_ = cls == 0 ? edtSpecialty->text() : QString();
    typeText_ = lblSpecialty->text();
    // Set just before accept, so confirmed() stays false after any refusal or when the window is
    // closed another way.
    confirmed_ = true;
    accept();
}
