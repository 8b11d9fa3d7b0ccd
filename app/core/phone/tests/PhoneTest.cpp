/*
 * Builds the ground every phone test stands on. SetUp drops the engine and database of any
 * previous run, resets the fake exchange and the recording host, opens a fresh SQLite test
 * database and points Services at a clock that reads ex.now. start then builds a CallEngine over
 * the exchange, the host and the database connection. tick moves ex.now forward 200 ms before each
 * EngineTick, and the query helpers read ProjectList and the call log back for assertions.
 */
#include "PhoneTest.h"

#include "CallLogStore.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "Services.h"

// The engine is reset before the exchange, host and database it was built over are replaced.
// Looped tests call SetUp again for each case, so this also clears the previous case's engine.
void PhoneTest::SetUp() {
    engine.reset();
    db.reset();
    ex = FakeExchange();
    host = RecordingHost();
    db = std::make_unique<TestDatabase>(DbEngine::Sqlite);
    ASSERT_TRUE(db->ok()) << db->error().toStdString();
    Services::setClock(&clock_);
}

void PhoneTest::TearDown() {
    engine.reset();
    Services::setClock(nullptr);
}

void PhoneTest::setPolarity(bool on) {
    ASSERT_TRUE(ConfigIni::writeBool("COMSET", "FJX", on));
}

void PhoneTest::setSetting(const QString& key, int value) {
    ASSERT_TRUE(ConfigIni::writeInt("COMSET", key, value));
}

// Must follow SetUp. ex.channels is set before the engine is built, so InitCard sees the requested
// count.
bool PhoneTest::start(int channels) {
    ex.channels = channels;
    engine = std::make_unique<CallEngine>(ex, ex, ex, host, db->dm().ADOCon());
    return engine->InitCard();
}

void PhoneTest::tick(int n) {
    for (int i = 0; i < n; ++i) {
        // Each tick is 200 ms of test time, so 5 ticks are one second and 300 ticks are the 60 s
        // dialling timeout.
        ex.now += 200;
        engine->EngineTick(ex.now);
    }
}

// done() is checked before every tick, so a condition that already holds returns true without
// ticking. The default limit of 1000 ticks is 200 s of test time.
bool PhoneTest::tickUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i)
        tick();
    return done();
}

// The expertID is the number's last four digits, so kA gives "0001". The row starts as "待联系", and
// its dialcount defaults to 1.
void PhoneTest::resultRow(const QString& mobile, const QVariant& dialcount) {
    db->exec("INSERT INTO ProjectList (billid, expertID, Mobile, state, dialcount) "
             "VALUES (?, ?, ?, ?, ?)",
             {host.bill, mobile.right(4), mobile, "待联系", dialcount});
}

// Both lookups match on Mobile alone, not on the bill, and read the first row found.
QString PhoneTest::stateOf(const QString& mobile) {
    return db->scalar("SELECT state FROM ProjectList WHERE Mobile = ?", {mobile}).toString();
}

int PhoneTest::dialCountOf(const QString& mobile) {
    return db->scalar("SELECT dialcount FROM ProjectList WHERE Mobile = ?", {mobile}).toInt();
}

QList<CallLogEntry> PhoneTest::callLog() {
    QList<CallLogEntry> rows;
    QString error;
    EXPECT_TRUE(CallLogStore::list(db->dm().ADOCon(), host.bill, &rows, &error))
        << error.toStdString();
    return rows;
}
