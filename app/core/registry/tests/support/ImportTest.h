#pragma once

#include "EngineTest.h"

#include <QList>
#include <QString>
#include <QStringList>

// The import's tests on every engine: a fresh register whose specialty tree
// is 工程 (1) > 土建 (2) > 房屋 (3), 货物 (4) > 电脑 (5), and a node added
// without a name (6).
class ImportTest : public EngineTest {
protected:
    // A test that writes its workbooks with openpyxl is skipped without it.
    explicit ImportTest(bool writesWorkbooks = false) : writesWorkbooks_(writesWorkbooks) {}
    void SetUp() override;

    // "number name" of every expert, by number.
    QStringList experts();
    // The expert's links as pr_id, ascending.
    QList<int> links(const QString& number);

private:
    bool writesWorkbooks_;
};
