/*
 * Holds one service of each kind (prompts, desktop opening, clock, randomness, waiting) behind a
 * global accessor, with a built-in default used while no replacement is set. The setters store a
 * raw pointer without taking ownership, so a replacement must outlive every call made through it.
 * Passing nullptr brings the default back. The defaults need no window system: prompts go to the
 * log, opening a path fails, and programs still start detached.
 */
#include "Services.h"

#include "Clock.h"
#include "DesktopOpener.h"
#include "PromptService.h"
#include "SecureRandomSource.h"
#include "Waiter.h"

#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

// Without a window system nothing can be asked: the text goes to the log and
// every question is answered No.
class LoggingPrompt : public PromptService {
public:
    void message(const QString& text, const QString& title, Icon) override {
        qWarning().noquote() << title << ":" << text;
    }
    Answer question(const QString& text, const QString& title, bool, bool) override {
        qWarning().noquote() << title << ":" << text << "-> No";
        return Answer::No;
    }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

class NoDesktop : public DesktopOpener {
public:
    bool open(const QString& path) override {
        qWarning().noquote() << "cannot open" << path << "without a desktop";
        return false;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        // The working folder is derived from the program's path, so a relative program name runs
        // in its absolute containing folder.
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    }
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class EventLoopWaiter : public Waiter {
public:
    void wait(int ms) override {
        // A zero or negative delay returns at once, without running an event loop.
        if (ms <= 0)
            return;
        // Unlike a sleep, a local event loop keeps timers, signals and repaints running during the
        // wait; it quits when the single-shot timer fires.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// The defaults are namespace-scope objects that last the whole run, so the references handed out
// for them stay valid.
LoggingPrompt defaultPrompt;
NoDesktop defaultDesktop;
SystemClock defaultClock;
SecureRandomSource defaultRandom;
EventLoopWaiter defaultWaiter;

PromptService* promptService = nullptr;
DesktopOpener* desktopOpener = nullptr;
Clock* clockService = nullptr;
RandomSource* randomSource = nullptr;
Waiter* waiterService = nullptr;

} // namespace

PromptService& Services::prompt() {
    return promptService ? *promptService : defaultPrompt;
}
DesktopOpener& Services::desktop() {
    return desktopOpener ? *desktopOpener : defaultDesktop;
}
Clock& Services::clock() {
    return clockService ? *clockService : defaultClock;
}
RandomSource& Services::random() {
    return randomSource ? *randomSource : defaultRandom;
}
Waiter& Services::waiter() {
    return waiterService ? *waiterService : defaultWaiter;
}

void Services::setPrompt(PromptService* s) {
    promptService = s;
}
void Services::setDesktop(DesktopOpener* s) {
    desktopOpener = s;
}
void Services::setClock(Clock* s) {
    clockService = s;
}
void Services::setRandom(RandomSource* s) {
    randomSource = s;
}
void Services::setWaiter(Waiter* s) {
    waiterService = s;
}
