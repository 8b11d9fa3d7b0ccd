#pragma once

// A project of drawn experts in a test database and the notification run on
// the software card of a SoftCardHome, as panelpick-admin notify runs it.
// A failure prints the card's log of the calls, keeps their recordings and
// prints the engine's log.
#include "CallLogStore.h"
#include "CardNotification.h"
#include "ConfigIni.h"
#include "DrawTest.h"
#include "HeadlessNotification.h"
#include "SoftCardHome.h"

#include <QStringList>
#include <memory>

inline const QString kBill = QStringLiteral("PRJ00000001");
inline const QString kAgreed = QStringLiteral("同意参加评标");

inline QString mobile(const QString& id) {
    return DrawScenario::mobileOf(id);
}

struct Settings {
    bool polarity = false;
    int callCount = 3;
    bool autoReplacement = false;
    // Tone mode dials on every outside line, not only the first.
    bool allLines = false;
};

template <class Param> class NotifyOn : public DrawTestOn<Param> {
protected:
    void SetUp() override {
        DrawTestOn<Param>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->s->project(kBill, QDateTime(QDate(2026, 12, 20), QTime(9, 30)));
    }
    void TearDown() override {
        if (this->HasFailure() && card_) {
            card_->keep();
            ADD_FAILURE() << "calls on the lines (A-law WAV, left: heard by the callee, right: "
                             "sent by the callee) in "
                          << card_->path("calls").toStdString() << ":\n"
                          << card_->callsLog().toStdString() << "call log:\n"
                          << log_.join('\n').toStdString();
        }
        card_.reset();
    }

    void experts(const QStringList& ids) {
        for (const QString& id : ids) {
            this->s->expert({.id = id, .cls = "经济类"});
            this->s->drawn(kBill, id, "经济类", "", "", "经济类");
        }
    }
    // An expert of the same class, free to be drawn as a replacement.
    void freeExpert(const QString& id) { this->s->expert({.id = id, .cls = "经济类"}); }

    void settings(const Settings& set) {
        ASSERT_TRUE(ConfigIni::writeBool("COMSET", "FJX", set.polarity));
        ASSERT_TRUE(ConfigIni::writeInt("COMSET", "CallCount", set.callCount));
        ASSERT_TRUE(ConfigIni::writeBool("COMSET", "AutoBC", set.autoReplacement));
        ASSERT_TRUE(ConfigIni::writeBool("COMSET", "ToneAllLines", set.allLines));
    }

    // Calls the project's experts on the card of card_ until nobody is left
    // to call, or until the options' limit. A run expected to be refused
    // passes `refusal`, which gets the reason.
    bool run(const CardNotification::Options& options, bool pending = false,
             QString* refusal = nullptr) {
        TSysDM& dm = this->dm();
        QString text, error;
        QStringList queue;
        EXPECT_TRUE(HeadlessNotification::load(dm.context(), kBill, pending, &text, &queue, &error))
            << error.toStdString();
        host_ = std::make_unique<HeadlessNotification>(
            dm.context(), dm.drawEngine(), kBill, text, queue,
            [this](const QString& line) { log_ << line; });
        CardNotification run(*host_, dm.ADOCon(), options);
        const bool ok = run.run(&error);
        if (refusal)
            *refusal = error;
        else
            EXPECT_TRUE(ok) << error.toStdString();
        lineMs_ = run.lineMs();
        return ok;
    }

    QString stateOf(const QString& id) {
        return this->s
            ->scalar("select state from ProjectList where billid = ? and Mobile = ?",
                     {kBill, mobile(id)})
            .toString();
    }
    QList<CallLogEntry> callsTo(const QString& id) {
        QList<CallLogEntry> rows, out;
        QString error;
        EXPECT_TRUE(CallLogStore::list(this->dm().ADOCon(), kBill, &rows, &error))
            << error.toStdString();
        for (const CallLogEntry& row : rows)
            if (row.mobile == mobile(id))
                out << row;
        return out;
    }

    std::unique_ptr<SoftCardHome> card_;
    std::unique_ptr<HeadlessNotification> host_;
    QStringList log_;
    qint64 lineMs_ = 0;
};
