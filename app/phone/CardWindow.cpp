/*
 * A dialog around the voice card returned by VoiceCard::ports(), showing the card's state grid, a
 * list of phone numbers waiting to be called, a read-only log, a notification text box and the
 * card serial. Timer2 starts at construction and pumps the card every kTickMs through PUSH_PLAY
 * and FeedSigFunc. Timer1 has the same interval and runs Timer1Timer once it is started. FormShow
 * runs only on the first show. Closing through closeWindow or done stops both timers, and
 * FormClose runs at most once, guarded by closed_; terminate sets closed_ before rejecting, so
 * FormClose does not run on that path.
 */
#include "CardWindow.h"

#include "Clock.h"
#include "LinecardPort.h"
#include "PromptService.h"
#include "Services.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <memory>

// ports_ is filled before the body starts the timer that uses its card.
CardWindow::CardWindow(QWidget* parent) : QDialog(parent), ports_(VoiceCard::ports()) {
    setWindowTitle(kCaption);
    stategrid = new QTableWidget(this);
    stategrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stategrid->verticalHeader()->hide();
    stategrid->horizontalHeader()->hide();
    telebox = new QListWidget(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    mmoText = new QPlainTextEdit(this);
    label3 = new QLabel(this);

    // Timer1 is only created and connected here, not started.
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(kTickMs);
    connect(Timer2, &QTimer::timeout, this, &CardWindow::Timer2Timer);
    Timer2->start();
}

CardWindow::~CardWindow() = default;

// The waiting numbers in list order, first to be called first.
QStringList CardWindow::queue() const {
    QStringList numbers;
    for (int i = 0; i < telebox->count(); ++i)
        numbers << telebox->item(i)->text();
    return numbers;
}

void CardWindow::setQueue(const QStringList& numbers) {
    telebox->clear();
    telebox->addItems(numbers);
}

QStringList CardWindow::logLines() const {
    const QString text = Memo1->toPlainText();
    // An empty log gives an empty list rather than one empty line.
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void CardWindow::Timer2Timer() {
    ports_.card->PUSH_PLAY();
    ports_.card->FeedSigFunc();
}

qint64 CardWindow::nowMs() {
    return Services::clock().now().toMSecsSinceEpoch();
}

int CardWindow::queueCount() const {
    return telebox->count();
}

QString CardWindow::takeFirst() {
    // takeItem hands the removed item to the caller, which the unique_ptr then deletes; on an
    // empty list it returns null and an empty string comes back.
    std::unique_ptr<QListWidgetItem> first(telebox->takeItem(0));
    return first ? first->text() : QString();
}

void CardWindow::append(const QString& number) {
    telebox->addItem(number);
}

void CardWindow::writeLog(const QString& line) {
    Memo1->appendPlainText(line);
}

// As the engine speaks it: every line, the last too, ended by a line break.
QString CardWindow::notificationText() const {
    QString text = mmoText->toPlainText();
    // Removing carriage returns first keeps CRLF input from doubling them: "a\r\nb" becomes
    // "a\r\nb\r\n". An empty box stays empty, with no line break.
    text.remove('\r');
    if (text.isEmpty())
        return text;
    QString lines;
    for (const QString& line : text.split('\n'))
        lines += line + QStringLiteral("\r\n");
    return lines;
}

void CardWindow::setUpGrid(int rows, const QStringList& headers, const QList<int>& widths) {
    // clear drops every item, so setCell creates each cell anew.
    stategrid->clear();
    stategrid->setRowCount(rows);
    stategrid->setColumnCount(static_cast<int>(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        // Headers are hidden, so the header texts go into row 0 as ordinary cells.
        setCell(0, c, headers[c]);
        // Only given, positive widths are applied; other columns keep their width.
        if (c < widths.size() && widths[c] > 0)
            stategrid->setColumnWidth(c, widths[c]);
    }
    // The last column carries the call's progress text ("拨打电话：… 对方已摘机"),
    // which outgrows its width: it takes what the window has left.
    stategrid->horizontalHeader()->setStretchLastSection(true);
}

void CardWindow::setCell(int row, int column, const QString& text) {
    // An existing item is reused and only its text is changed.
    if (QTableWidgetItem* item = stategrid->item(row, column))
        item->setText(text);
    else
        stategrid->setItem(row, column, new QTableWidgetItem(text));
}

QString CardWindow::cell(int row, int column) const {
    const QTableWidgetItem* item = stategrid->item(row, column);
    return item ? item->text() : QString();
}

void CardWindow::setCardSerial(const QString& serial) {
    label3->setText(serial);
}

// The reject reaches done with closed_ still false, so FormClose runs.
void CardWindow::closeWindow() {
    Timer1->stop();
    Timer2->stop();
    reject();
}

void CardWindow::showMessage(const QString& text, const QString& caption) {
    Services::prompt().message(text, caption, PromptService::Icon::None);
}

// The card cannot be worked: the program ends, as it would without a card.
void CardWindow::terminate(const QString& text) {
    Services::prompt().message(text, QCoreApplication::applicationName(),
                               PromptService::Icon::Error);
    Timer1->stop();
    Timer2->stop();
    // Set before reject, so done skips FormClose on this path.
    closed_ = true;
    reject();
    // Ending the program marks the thread's event loops to return at once,
    // for good; with none running (a window driven by hand) it is left be.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(1);
}

void CardWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows, e.g. after a hide, do not run FormShow again.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void CardWindow::done(int result) {
    // The closed_ guard keeps FormClose to a single run however often done is reached; the timers
    // are stopped before it runs.
    if (!closed_) {
        closed_ = true;
        Timer1->stop();
        Timer2->stop();
        FormClose();
    }
    QDialog::done(result);
}
