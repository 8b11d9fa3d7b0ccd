/*
 * Imports experts from a workbook sheet in three steps. Browsing opens a Workbook and lists its
 * sheets, choosing a sheet loads it into the SheetTableModel shown in the grid, and Import passes
 * that sheet to ExpertImport with a progress callback. While importing_ is set, the browse, sheet
 * and import controls are disabled and the progress bar and cancel button shown. Cancel, Escape
 * and closing the window then only set cancelRequested_, which the callback returns to stop the
 * import. Afterwards either the error is shown, or the import's memo lines and summary are added
 * to the memo box and shown in a message.
 */
#include "FrmExpertInput.h"

#include "DMsys.h"
#include "ExpertImport.h"
#include "PromptService.h"
#include "Services.h"
#include "SheetTableModel.h"
#include "WindowDragger.h"
#include "Workbook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormExpertInput::TFormExpertInput(QWidget* parent)
    : QDialog(parent), sheet_(new SheetTableModel(this)) {
    setWindowTitle(QStringLiteral("导入专家"));
    resize(820, 600);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 10);
    pnlTitle = new QLabel(QStringLiteral("导入专家"), this);
    pnlTitle->setAlignment(Qt::AlignCenter);
    pnlTitle->setStyleSheet(QStringLiteral("background:#1f5fa8;color:white;padding:8px;"));
    body->addWidget(pnlTitle);
    (new WindowDragger(this))->addHandle(pnlTitle);

    auto* steps = new QGridLayout;
    steps->setContentsMargins(14, 6, 14, 0);
    edtFile = new QLineEdit(this);
    edtFile->setReadOnly(true);
    btnBrowse = new QPushButton(QStringLiteral("浏览"), this);
    cbbSheet = new QComboBox(this);
    cbbSheet->setMinimumWidth(220);
    steps->addWidget(new QLabel(QStringLiteral("1、选择文件"), this), 0, 0);
    steps->addWidget(edtFile, 0, 1);
    steps->addWidget(btnBrowse, 0, 2);
    steps->addWidget(new QLabel(QStringLiteral("2、选择表"), this), 1, 0);
    steps->addWidget(cbbSheet, 1, 1, Qt::AlignLeft);
    steps->setColumnStretch(1, 1);
    body->addLayout(steps);

    auto* notes = new QVBoxLayout;
    notes->setContentsMargins(14, 0, 14, 0);
    for (const QString& note :
         {QStringLiteral("如果发生数值溢出等错误，请保证电话号码为文本型"),
          QStringLiteral("您可以在电话前面加N保证为文本，导入时系统将替换掉")}) {
        auto* label = new QLabel(note, this);
        label->setStyleSheet(QStringLiteral("color:#c00000;"));
        notes->addWidget(label);
    }
    body->addLayout(notes);

    dbgrdSheet = new QTableView(this);
    dbgrdSheet->setModel(sheet_);
    dbgrdSheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdSheet->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(dbgrdSheet, 3);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(14, 0, 14, 0);
    btnImport = new QPushButton(QStringLiteral("导入"), this);
    pbImport = new QProgressBar(this);
    pbImport->setFormat(QStringLiteral("%v/%m"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    actions->addWidget(btnImport);
    actions->addWidget(pbImport, 1);
    actions->addWidget(btnCancel);
    body->addLayout(actions);

    mmoMemo = new QPlainTextEdit(this);
    mmoMemo->setReadOnly(true);
    auto* memo = new QHBoxLayout;
    memo->setContentsMargins(14, 0, 14, 0);
    memo->addWidget(mmoMemo);
    body->addLayout(memo, 1);

    // Turned off so pressing Enter in the dialog does not trigger any of these buttons.
    for (QPushButton* b : {btnBrowse, btnImport, btnCancel})
        b->setAutoDefault(false);
    // Starts idle: progress bar and cancel button hidden, input controls enabled.
    setImporting(false);

    connect(btnBrowse, &QPushButton::clicked, this, &TFormExpertInput::btnBrowseClick);
    // activated fires on a user's choice, not on the programmatic index change made after
    // browsing.
    connect(cbbSheet, &QComboBox::activated, this, &TFormExpertInput::cbbSheetSelect);
    connect(btnImport, &QPushButton::clicked, this, &TFormExpertInput::btnImportClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormExpertInput::btnCancelClick);
}

TFormExpertInput::~TFormExpertInput() = default;

void TFormExpertInput::setImporting(bool on) {
    importing_ = on;
    btnBrowse->setEnabled(!on);
    cbbSheet->setEnabled(!on);
    btnImport->setEnabled(!on);
    pbImport->setVisible(on);
    btnCancel->setVisible(on);
}

// All earlier state is cleared before the new file is opened, so a failed open leaves no stale
// sheet or sheet list.
void TFormExpertInput::btnBrowseClick() {
    const QString path = Services::prompt().openFileName(QStringLiteral("选择文件"), kFilter);
    if (path.isEmpty())
        return;
    edtFile->setText(path);
    workbook_.reset();
    sheet_->setSheet({});
    sheetOpen_ = false;
    cbbSheet->clear();
    QString error;
    workbook_ = Workbook::open(path, &error);
    if (!workbook_) {
        Services::prompt().error(error);
        return;
    }
    cbbSheet->addItems(workbook_->sheetNames());
    // Nothing is open until the user chooses a sheet.
    cbbSheet->setCurrentIndex(-1);
}

void TFormExpertInput::cbbSheetSelect(int index) {
    // The previous sheet is dropped first, so a failed read leaves sheetOpen_ false and Import
    // refuses to run.
    sheet_->setSheet({});
    sheetOpen_ = false;
    SheetTable table;
    QString error;
    if (!workbook_ || index < 0 ||
        !workbook_->readSheet(cbbSheet->itemText(index), &table, &error)) {
        Services::prompt().info(kCannotOpenSheet);
        return;
    }
    sheet_->setSheet(std::move(table));
    sheetOpen_ = true;
    dbgrdSheet->resizeColumnsToContents();
}

void TFormExpertInput::btnImportClick() {
    if (!sheetOpen_) {
        Services::prompt().info(kNoSheet);
        return;
    }
    if (sheet_->rowCount() == 0) {
        Services::prompt().info(kNoRows);
        return;
    }
    // A cancel left over from an earlier run is cleared before starting.
    cancelRequested_ = false;
    setImporting(true);
    pbImport->setRange(0, sheet_->rowCount());
    pbImport->setValue(0);
    ExpertImport importer(SysDM->ADOCon());
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Returning false stops the import. Except for the final call (done == total), updates within
    // progressIntervalMs_ of the last one are skipped. Otherwise the bar is moved and events are
    // processed, so clicks on cancel and close requests are handled during the run.
    const ExpertImport::Outcome out = importer.run(sheet_->sheet(), [&](int done, int total) {
        if (done < total && sinceEvents.elapsed() < progressIntervalMs_)
            return !cancelRequested_;
        sinceEvents.restart();
        pbImport->setValue(done);
        QApplication::processEvents();
        return !cancelRequested_;
    });
    // The controls are restored before any result is shown, including after an error.
    setImporting(false);
    if (!out.error.isEmpty()) {
        Services::prompt().error(out.error);
        return;
    }
    const QString summary = ExpertImport::summary(out);
    for (const QString& line : out.memo)
        mmoMemo->appendPlainText(line);
    // Only the text after the summary's first line goes into the memo; for example "A\nB\nC" adds
    // "B\nC". The whole summary appears in the message box.
    mmoMemo->appendPlainText(summary.section('\n', 1));
    Services::prompt().info(summary);
}

void TFormExpertInput::btnCancelClick() {
    cancelRequested_ = true;
}

// Escape during an import requests a cancel and leaves the dialog open.
void TFormExpertInput::reject() {
    if (importing_) {
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}

// Closing the window during an import is refused and requests a cancel instead.
void TFormExpertInput::closeEvent(QCloseEvent* event) {
    if (importing_) {
        cancelRequested_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
