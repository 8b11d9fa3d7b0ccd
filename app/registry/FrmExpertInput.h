#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class SheetTableModel;
class Workbook;

// "导入专家": loads experts from a workbook. The user chooses the file, then
// one of its sheets, sees its rows and imports them; the memo collects one
// line per problem. A long import shows its progress and can be cancelled
// between rows.
class TFormExpertInput : public QDialog {
    Q_OBJECT
public:
    explicit TFormExpertInput(QWidget* parent = nullptr);
    ~TFormExpertInput() override;

    QLabel* pnlTitle;
    QLineEdit* edtFile;      // 1、选择文件, read-only
    QPushButton* btnBrowse;  // 浏览
    QComboBox* cbbSheet;     // 2、选择表
    QTableView* dbgrdSheet;  // the chosen sheet's rows
    QPushButton* btnImport;  // 导入
    QPlainTextEdit* mmoMemo; // one line per problem
    QProgressBar* pbImport;  // rows gone through, during an import
    QPushButton* btnCancel;  // 取消, during an import

    SheetTableModel* sheet() const { return sheet_; }
    bool isImporting() const { return importing_; }
    // How often an import lets the window repaint and read the cancel
    // button; a few times a second, as painting after every row would cost
    // more than the rows themselves.
    void setProgressIntervalMs(qint64 ms) { progressIntervalMs_ = ms; }

    static inline const QString kCannotOpenSheet = QStringLiteral("打开表失败，请重新选择");
    static inline const QString kNoSheet = QStringLiteral("没有打开表");
    static inline const QString kNoRows = QStringLiteral("表中没有记录");
    static inline const QString kFilter = QStringLiteral("EXCEL文件 (*.xls *.xlsx)");

public slots:
    void btnBrowseClick();
    // Opens the sheet the user chose in the combo box.
    void cbbSheetSelect(int index);
    void btnImportClick();
    void btnCancelClick();
    // Closing during an import cancels it instead: the window goes once the
    // row being written is done.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    qint64 progressIntervalMs_ = 50;
    void setImporting(bool on);

    std::unique_ptr<Workbook> workbook_;
    SheetTableModel* sheet_;
    bool sheetOpen_ = false;
    bool importing_ = false;
    bool cancelRequested_ = false;
};
