#pragma once

#include "../../workbook/tests/QStringPrinter.h"
#include "CallEngine.h"
#include "CallLogEntry.h"
#include "Clock.h"
#include "FakeExchange.h"
#include "RecordingHost.h"
#include "TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The call engine on a fake exchange and a recording window, over a fresh
// SQLite database, ticked every 200 ms of the test's clock.
class PhoneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void setPolarity(bool on);
    void setSetting(const QString& key, int value);
    // A card of the given channels; InitCard's result.
    bool start(int channels = 1);
    void tick(int n = 1);
    // Ticks until done() holds, at most limit ticks.
    bool tickUntil(const std::function<bool()>& done, int limit = 1000);

    void resultRow(const QString& mobile, const QVariant& dialcount = 1);
    QString stateOf(const QString& mobile);
    int dialCountOf(const QString& mobile);
    QList<CallLogEntry> callLog();
    QString twice(const QString& separator) const { return host.text + separator + host.text; }

    static inline const QString kA = QStringLiteral("13800000001");
    static inline const QString kB = QStringLiteral("13800000002");
    static inline const QString kC = QStringLiteral("13800000003");

    std::unique_ptr<TestDatabase> db;
    FakeExchange ex;
    RecordingHost host;
    std::unique_ptr<CallEngine> engine;

private:
    // Wall time moves with the test's clock.
    class TestClock : public Clock {
    public:
        explicit TestClock(const FakeExchange& ex) : ex_(ex) {}
        QDateTime now() const override {
            return QDateTime(QDate(2026, 12, 13), QTime(9, 0)).addMSecs(ex_.now);
        }

    private:
        const FakeExchange& ex_;
    };
    TestClock clock_{ex};
};
