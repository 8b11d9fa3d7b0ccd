#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

class HeadlessNotification;

// The call engine on the voice card through liblinecard, libtonecheck and
// libsayline, with the two timers of the notification window: the dialling
// timer's EngineTick and the card service (PUSH_PLAY, FeedSigFunc), both
// every 200 ms of the card's clock. Used by panelpick-admin notify and the
// end-to-end tests; the card is the software card of SOFTCARD.INI.
class CardNotification {
public:
    struct Options {
        // The card's clock runs as fast as the work allows instead of in real
        // time: a call sounds the same, only sooner.
        bool virtualClock = false;
        // The exchange's scenario file instead of the one SOFTCARD.INI names.
        QString scenarioFile;
        // Runs until the host closes itself (polarity mode's idle close)
        // rather than as soon as the queue is empty and every line idle.
        bool untilClosed = false;
        // Line time after which the run gives up; 0 runs without a limit.
        qint64 limitMs = 0;
        // Asked once a tick: true ends the run as closing the window would.
        // Polarity mode queues a busy number again without limit, so only
        // this ends a run with a number that is always busy.
        std::function<bool()> stopRequested;
    };

    CardNotification(HeadlessNotification& host, QSqlDatabase db, Options options);

    // Starts the card, runs the engine and shuts the card down. False with
    // the reason when the card could not be started or the limit was reached.
    bool run(QString* error);
    // Line time the run took, in milliseconds.
    qint64 lineMs() const { return lineMs_; }

    static constexpr qint64 kTickMs = 200;

private:
    bool installCard(QString* error);

    HeadlessNotification& host_;
    QSqlDatabase db_;
    Options options_;
    qint64 lineMs_ = 0;
};
