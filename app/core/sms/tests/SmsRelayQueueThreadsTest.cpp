// The relay's number list taken from by many threads at once, without Qt's
// event loop, so that ThreadSanitizer sees every lock involved.
#include "RelayLog.h"
#include "SmsRelayQueue.h"
#include "TempHome.h"

#include <QSet>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(RelayQueueThreads, EveryNumberGoesToOneThreadAndIsLoggedInTakeOrder) {
    TempHome home;
    RelayLog log;
    SmsRelayQueue queue(&log);
    QStringList numbers;
    for (int i = 0; i < 3000; ++i)
        numbers << QStringLiteral("139%1").arg(i, 8, 10, QChar('0'));
    queue.reset(numbers, QStringLiteral("开标通知"));

    constexpr int kThreads = 8;
    std::vector<QStringList> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&queue, &taken, t] {
            while (const auto handout = queue.take())
                taken[t] << handout->number;
        });
    for (std::thread& thread : threads)
        thread.join();

    QSet<QString> seen;
    qsizetype total = 0;
    for (const QStringList& mine : taken) {
        total += mine.size();
        for (const QString& number : mine) {
            EXPECT_FALSE(seen.contains(number)) << "twice: " << number.toStdString();
            seen.insert(number);
        }
    }
    EXPECT_EQ(total, numbers.size());
    EXPECT_EQ(seen.size(), numbers.size());
    EXPECT_EQ(queue.count(), 0);

    // Taken from the end under the lock that also writes the log line: the
    // log names the numbers last line first, whatever thread took them.
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), numbers.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].endsWith(SmsRelayQueue::takenText(numbers[numbers.size() - 1 - i])))
            << i << ": " << lines[i].toStdString();
}

} // namespace
