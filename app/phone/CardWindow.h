#pragma once

#include "EngineHost.h"
#include "VoiceCard.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTimer;

// What the two telephone windows share: the parts the card's engine works
// through (the dial queue, the channel grid, the call log, the text to speak
// and the card serial) and the two 200 ms timers, the first stepping the
// engine once started, the second running the card's service pass from the
// window's creation. Each window lays the parts out its own way.
class CardWindow : public QDialog, public EngineHost {
    Q_OBJECT
public:
    explicit CardWindow(QWidget* parent);
    ~CardWindow() override;

    QTableWidget* stategrid;
    QListWidget* telebox;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* mmoText;
    QLabel* label3;
    QTimer* Timer1;
    QTimer* Timer2;

    // The queue's numbers, first to be called first.
    QStringList queue() const;
    void setQueue(const QStringList& numbers);
    QStringList logLines() const;

    virtual void Timer1Timer() = 0;
    void Timer2Timer();

    int queueCount() const override;
    QString takeFirst() override;
    void append(const QString& number) override;
    void writeLog(const QString& line) override;
    QString notificationText() const override;
    void setUpGrid(int rows, const QStringList& headers, const QList<int>& widths) override;
    void setCell(int row, int column, const QString& text) override;
    QString cell(int row, int column) const override;
    void setCardSerial(const QString& serial) override;
    void closeWindow() override;
    void showMessage(const QString& text, const QString& caption) override;
    void terminate(const QString& text) override;

    static constexpr int kTickMs = 200;
    static inline const QString kCaption = QStringLiteral("电话通知");

protected:
    // The engine's clock: the program's clock in milliseconds.
    static qint64 nowMs();
    // Once, when the window is first shown.
    virtual void FormShow() = 0;
    // Once, when the window goes.
    virtual void FormClose() = 0;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    VoiceCard::Ports ports_;

private:
    bool shown_ = false;
    bool closed_ = false;
};
