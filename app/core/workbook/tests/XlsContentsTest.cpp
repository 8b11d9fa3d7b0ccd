// The transfer from the .xls reader process: what the program takes from a
// reader that died half-way or wrote something else.
#include "XlsContents.h"
#include "QStringPrinter.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

XlsContents sample() {
    XlsContents contents;
    contents.names = {"专家名单", "空表", "坏表"};
    XlsContents::Sheet register_;
    register_.table.headings = {"专家姓名", "移动电话", "出生日期"};
    register_.table.rows = {{QString("张三"), qint64(13800138000), QDate(1970, 1, 2)},
                            {QVariant(), QVariant(), QVariant()},
                            {QString("李四"), 1.5, true}};
    XlsContents::Sheet broken;
    broken.error = "文件已损坏或不完整";
    contents.sheets = {register_, XlsContents::Sheet(), broken};
    return contents;
}

TEST(XlsContents, ReadsBackWhatTheReaderWrote) {
    const XlsContents sent = sample();
    XlsContents got;
    ASSERT_TRUE(XlsContents::fromBytes(sent.toBytes(), &got));
    EXPECT_EQ(got.names, sent.names);
    ASSERT_EQ(got.sheets.size(), 3);
    EXPECT_EQ(got.sheets.at(0).table.headings, sent.sheets.at(0).table.headings);
    EXPECT_EQ(got.sheets.at(0).table.rows, sent.sheets.at(0).table.rows);
    EXPECT_EQ(got.sheets.at(0).table.rows.at(0).at(1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(got.sheets.at(2).error, sent.sheets.at(2).error);
}

TEST(XlsContents, RefusesATransferCutAnywhereOrSpoilt) {
    const QByteArray bytes = sample().toBytes();
    XlsContents got;
    for (qsizetype size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(XlsContents::fromBytes(bytes.left(size), &got)) << "cut at " << size;
    EXPECT_FALSE(XlsContents::fromBytes(bytes + '\0', &got)) << "trailing byte";
    QByteArray otherMagic = bytes;
    otherMagic[0] = 'Y';
    EXPECT_FALSE(XlsContents::fromBytes(otherMagic, &got));
    EXPECT_FALSE(XlsContents::fromBytes("usage: panelpick-xlsread FILE\n", &got));
}

TEST(XlsContents, RefusesRowsOfAnotherWidthThanTheHeadings) {
    XlsContents contents = sample();
    contents.sheets[0].table.rows[1].removeLast();
    XlsContents got;
    EXPECT_FALSE(XlsContents::fromBytes(contents.toBytes(), &got));
}

} // namespace
