#include "CardNotification.h"

#include "CallEngine.h"
#include "Clock.h"
#include "HeadlessNotification.h"
#include "LinecardBinding.h"
#include "SaylineBinding.h"
#include "Services.h"
#include "TonecheckBinding.h"

#include <carddriver/CardDevices.h>
#include <carddriver/ClockService.h>
#include <carddriver/VirtualClock.h>

#include <algorithm>
#include <memory>

namespace {

qint64 cardMs() {
    return carddriver::ClockService::nowMicros() / 1000;
}

// The call record's times follow the card's clock, so that a run on the
// virtual clock keeps the durations the lines saw.
class CardTimeClock : public Clock {
public:
    CardTimeClock() : wallStart_(QDateTime::currentDateTime()), cardStart_(cardMs()) {}
    QDateTime now() const override { return wallStart_.addMSecs(cardMs() - cardStart_); }

private:
    QDateTime wallStart_;
    qint64 cardStart_;
};

// Puts back what the run changed in the process, however it ends.
class RunScope {
public:
    RunScope(bool virtualClock) : previousClock_(&Services::clock()) {
        if (virtualClock)
            carddriver::ClockService::install(std::make_shared<carddriver::VirtualClock>());
        clock_ = std::make_unique<CardTimeClock>();
        Services::setClock(clock_.get());
    }
    ~RunScope() {
        Services::setClock(previousClock_);
        carddriver::CardDevices::install(nullptr);
        carddriver::ClockService::install(nullptr);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    Clock* previousClock_;
    std::unique_ptr<CardTimeClock> clock_;
};

bool allIdle(const std::vector<channel_structure>& table) {
    return std::all_of(table.begin(), table.end(),
                       [](const channel_structure& ch) { return ch.Phone.isEmpty(); });
}

} // namespace

CardNotification::CardNotification(HeadlessNotification& host, QSqlDatabase db, Options options)
    : host_(host), db_(db), options_(std::move(options)) {}

// The software card as the card library builds it from its files, with
// another scenario for its simulated exchange when one is named.
bool CardNotification::installCard(QString* error) {
    auto card = carddriver::CardDevices::build(options_.scenarioFile.toStdString());
    if (std::string fault = card->fault(); !fault.empty()) {
        *error = QString::fromStdString(fault);
        return false;
    }
    if (options_.virtualClock && card->realTimeTrunks()) {
        *error = QStringLiteral("SIP 线路只能按真实时间拨打，不能使用 --virtual-clock");
        return false;
    }
    carddriver::CardDevices::install(card);
    return true;
}

bool CardNotification::run(QString* error) {
    RunScope scope(options_.virtualClock);
    if (!installCard(error))
        return false;
    LinecardBinding card;
    TonecheckBinding tone;
    SaylineBinding speech;
    CallEngine engine(card, tone, speech, host_, db_);
    const qint64 startMs = cardMs();
    lineMs_ = 0;
    if (!engine.InitCard()) {
        *error = host_.failure();
        return false;
    }
    bool limited = false;
    qint64 nextMs = cardMs();
    for (;;) {
        engine.EngineTick(cardMs());
        if (host_.closed() || engine.table().empty())
            break;
        lineMs_ = cardMs() - startMs;
        if (options_.limitMs > 0 && lineMs_ >= options_.limitMs) {
            limited = true;
            break;
        }
        if (!options_.untilClosed && host_.queueCount() == 0 && allIdle(engine.table()))
            break;
        if (options_.stopRequested && options_.stopRequested())
            break;
        // A tick that overran is not made up for, as the window's timer
        // does not queue the ticks it missed.
        nextMs = std::max(nextMs + kTickMs, cardMs());
        carddriver::ClockService::waitMillis(nextMs - cardMs());
        card.PUSH_PLAY();
        card.FeedSigFunc();
    }
    // The last lines hung up in the final tick; the card service runs on
    // through their rest, as the window's second timer would, so that the
    // exchange sees every call end before the card is shut down.
    for (qint64 restMs = 0; restMs < ModeSteps::kRestMs; restMs += kTickMs) {
        carddriver::ClockService::waitMillis(kTickMs);
        card.PUSH_PLAY();
        card.FeedSigFunc();
    }
    engine.CloseCard();
    lineMs_ = cardMs() - startMs;
    if (limited) {
        *error = QStringLiteral("在%1秒内未能通知完").arg(options_.limitMs / 1000);
        return false;
    }
    return true;
}
