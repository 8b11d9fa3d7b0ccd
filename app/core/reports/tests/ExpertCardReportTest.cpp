/*
 * Prints an expert's archive card from the expert register as a PDF, and reads it back with
 * Poppler's tools. SetUp fills every column of one expert. write loads ExpertCardData for an id
 * and writes the report into the test's home. The tests check the captions and values in order,
 * wrapping of a long address inside its cell, the photograph's place and shape, empty cells for a
 * bare expert, and the error for an unknown id.
 */
#include "ExpertCardReport.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "PdfReader.h"
#include "TempHome.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

namespace {

// A solid single-colour PNG of the given size, held in memory so it can be stored in the PIC
// column.
QByteArray png(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The box of the pixels that are clearly red.
QRect redBox(const QImage& page) {
    // Joining 1x1 rects grows the box to the bounding box of every strongly red pixel. The
    // thresholds let a lightly shaded edge pixel still count. The box stays empty when no pixel is
    // red.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

class ExpertCardReportTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Twenty-five columns, each given a value. This is the full card the order test reads
        // back.
        ASSERT_TRUE(db->exec(
            "insert into expert (expertID, expertName, IDCard, birthday, sex, xl, title, school, "
            "Employer, TEL, Mobile, TEL2, Email, address, specialty, City, specialtyClass, year, "
            "certified1, certified1NO, certified2, certified2NO, certified3, certified3NO, "
            "enabled) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?)",
            {"0007",
             "周明",
             "320102197003041234",
             QDateTime(QDate(1970, 3, 4), QTime(0, 0)),
             "男",
             "研究生",
             "高级工程师",
             "东南大学",
             "市设计院",
             "025-84001234",
             "13905170007",
             "025-86001234",
             "zhou@example.cn",
             kAddress,
             "市政",
             "南京",
             "技术类",
             "25",
             "注册结构工程师",
             "S-001",
             "注册造价工程师",
             "Z-002",
             "注册监理工程师",
             "J-003",
             true}));
    }
    QString write(const QString& id, const QString& name) {
        ExpertCardData d;
        QString error;
        EXPECT_TRUE(ExpertCardData::load(db->dm().context(), id, &d, &error))
            << error.toStdString();
        const QString file = db->home().path(name);
        EXPECT_TRUE(ExpertCardReport(d).writePdf(file, &error)) << error.toStdString();
        return file;
    }
    // Long enough to wrap inside its cell.
    static inline const QString kAddress = QStringLiteral(
        "江苏省南京市玄武区中山路一百二十八号金陵小区十二幢三单元五〇二室，邮编二一〇〇〇五，"
        "白天可寄单位");
};

TEST_P(ExpertCardReportTest, PrintsEveryCaptionWithItsValueInOrderOnA4Portrait) {
    const QString file = write("0007", "card.pdf");
    EXPECT_EQ(PdfReader::pages(file), 1);
    EXPECT_EQ(PdfReader::pageSize(file), QSize(595, 842));
    EXPECT_TRUE(PdfReader::inOrder(PdfReader::text(file), {"专 家 档 案",
                                                           "专家编号",
                                                           "0007",
                                                           "专家姓名",
                                                           "周明",
                                                           "证件号",
                                                           "320102197003041234",
                                                           "出生日期",
                                                           "1970-03-04",
                                                           "性别",
                                                           "男",
                                                           "学历",
                                                           "研究生",
                                                           "专家职称",
                                                           "高级工程师",
                                                           "毕业院校",
                                                           "东南大学",
                                                           "工作单位",
                                                           "市设计院",
                                                           "住宅电话",
                                                           "025-84001234",
                                                           "移动电话",
                                                           "13905170007",
                                                           "单位电话",
                                                           "025-86001234",
                                                           "电子邮件",
                                                           "zhou@example.cn",
                                                           "家庭住址",
                                                           "所属行业",
                                                           "市政",
                                                           "所在城市",
                                                           "南京",
                                                           "专业类别",
                                                           "技术类",
                                                           "专业年限",
                                                           "25",
                                                           "执业资格一",
                                                           "注册结构工程师",
                                                           "证件号码",
                                                           "S-001",
                                                           "执业资格二",
                                                           "注册造价工程师",
                                                           "证件号码",
                                                           "Z-002",
                                                           "执业资格三",
                                                           "注册监理工程师",
                                                           "证件号码",
                                                           "J-003"}));
}

// A value too long for its cell wraps inside it, the caption standing in the
// middle of the grown row: the address is read back whole around it.
TEST_P(ExpertCardReportTest, ALongValueWrapsInsideItsCell) {
    // Removing all white space joins the address's wrapped lines and drops the layout's column
    // gaps.
    const QString text =
        PdfReader::text(write("0007", "address.pdf")).remove(QRegularExpression("\\s"));
    // The span runs from just after the e-mail value to the next caption. It holds the address
    // pieces with the address caption between them, so removing the caption leaves the address.
    const qsizetype from = text.indexOf("zhou@example.cn") + QString("zhou@example.cn").size();
    const qsizetype to = text.indexOf("所属行业");
    ASSERT_LT(from, to);
    QString cell = text.mid(from, to - from);
    EXPECT_EQ(cell.remove("家庭住址"), kAddress);
}

// The photograph sits at the upper right of the form, scaled into its cell
// without being stretched, whatever its shape.
TEST_P(ExpertCardReportTest, ThePhotographSitsAtTheUpperRightKeepingItsShape) {
    struct Case {
        const char* name;
        QSize size;
    };
    // Shapes of 3:4 and 4:1, so scaling must keep the ratio both ways.
    for (const Case& c : {Case{"tall", {300, 400}}, Case{"wide", {800, 200}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->exec("update expert set PIC = ? where expertID = ?",
                             {png(c.size, Qt::red), "0007"}));
        const QString file = write("0007", QString("photo-%1.pdf").arg(c.name));
        EXPECT_EQ(PdfReader::images(file), 1);
        // Rendering at 72 dpi makes one pixel one point, so the page image is about 595 x 842.
        const QImage page = PdfReader::render(file, 1, 72);
        ASSERT_FALSE(page.isNull());
        const QRect box = redBox(page);
        ASSERT_FALSE(box.isEmpty());
        // At 72 dpi the picture must start right of about 387 px and end above about 379 px.
        EXPECT_GT(box.left(), page.width() * 0.65);
        EXPECT_LT(box.bottom(), page.height() * 0.45);
        // The tolerance is 10% of the expected ratio: 4 ± 0.4 for the wide case and 0.75 ± 0.075
        // for the tall one.
        EXPECT_NEAR(qreal(box.width()) / box.height(), qreal(c.size.width()) / c.size.height(),
                    0.1 * c.size.width() / c.size.height());
    }
}

TEST_P(ExpertCardReportTest, AnExpertWithoutPhotoOrValuesPrintsEmptyCells) {
    // PIC holds bytes that are not an image. The card must print without a picture rather than
    // fail.
    ASSERT_TRUE(db->exec("insert into expert (expertID, expertName, Mobile, PIC) values (?, ?, "
                         "?, ?)",
                         {"0008", "空白", "13900000008", QByteArray("not a picture")}));
    const QString file = write("0008", "bare.pdf");
    EXPECT_EQ(PdfReader::images(file), 0);
    const QString text = PdfReader::text(file);
    EXPECT_FALSE(text.contains("null", Qt::CaseInsensitive)) << text.toStdString();
    // Captions with empty values still print, so each caption follows the previous one directly.
    EXPECT_TRUE(PdfReader::inOrder(text, {"专家编号", "0008", "专家姓名", "空白", "出生日期",
                                          "性别", "移动电话", "13900000008", "证件号码"}));

    ExpertCardData d;
    QString error;
    // An id with no expert fails the load, and the message quotes the id.
    EXPECT_FALSE(ExpertCardData::load(db->dm().context(), "9999", &d, &error));
    EXPECT_EQ(error, "找不到编号为“9999”的专家。");
}

PANELPICK_ON_EVERY_ENGINE(ExpertCardReportTest);
