/*
 * Tests the supplementary head-count window once per draw engine: its keypad and typed input, the
 * specialty picker it opens, and the checks made when the count is confirmed. SetUp seeds a
 * two-level specialty tree, 工程 over 土建 with key 2, so the picker has something to choose. pick
 * runs an action under ModalProbe, selects a key in the TSelectForm it opens and returns that
 * window's caption. press clicks the keypad button with the matching text, or the clear or
 * backspace button, and fails the test for any other key.
 */
#include "DMsys.h"
#include "EngineTest.h"
#include "FrmBCRS.h"
#include "FrmSelect.h"
#include "ModalProbe.h"
#include "ScriptedPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

class BCRSFormTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A base setup that skipped or failed leaves nothing to seed, so the inserts are not
        // attempted.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db->exec("insert into SpecialityClass (pr_ID, Pr_parent, pr_name) values "
                             "(1, null, '工程'), (2, 1, '土建')"));
    }
    // Runs the action and picks the specialty in the picker it opens.
    static QString pick(const std::function<void()>& action, int key) {
        return ModalProbe::captionOpenedBy(action, [key](QWidget* w) {
            auto* picker = qobject_cast<TSelectForm*>(w);
            // These ASSERTs return only from the lambda, so a wrong window or a missing key stops
            // the picking, not the test.
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(picker->setCurrentKey(key));
            picker->btnSelectClick();
        });
    }
    static void press(TFormBCRS& form, const QString& key) {
        // Digit buttons are matched by their text first; 清空 and 退格 are tried only when no digit
        // button carries that text.
        for (QPushButton* b : form.btnDigits)
            if (b->text() == key)
                return b->click();
        if (key == "清空")
            return form.btnClear->click();
        if (key == "退格")
            return form.btnBackspace->click();
        ADD_FAILURE() << "no key " << qPrintable(key);
    }
    ScriptedPrompt prompt;
};

TEST_P(BCRSFormTest, KeypadEditsTheHeadCount) {
    TFormBCRS form;
    EXPECT_EQ(form.windowTitle(), "请输入补抽人数");
    EXPECT_EQ(form.pnlTitle->text(), "专家补抽");
    ASSERT_EQ(form.btnDigits.size(), 10);
    struct Case {
        QStringList keys;
        QString count;
    };
    // Each case starts from an empty box. A backspace on an empty box changes nothing, so 退格 then
    // 5 gives 5.
    for (const Case& c : QList<Case>{{{"1", "2", "退格"}, "1"},
                                     {{"9", "0", "3"}, "903"},
                                     {{"4", "清空"}, ""},
                                     {{"退格", "5"}, "5"}}) {
        form.edtCount->clear();
        for (const QString& key : c.keys)
            press(form, key);
        EXPECT_EQ(form.edtCount->text(), c.count) << qPrintable(c.keys.join(','));
    }
    // Typed by hand, only digits go in.
    form.edtCount->clear();
    // Four key events are sent; a and - are dropped, leaving 12.
    QTest::keyClicks(form.edtCount, "1a-2");
    EXPECT_EQ(form.edtCount->text(), "12");
}

TEST_P(BCRSFormTest, ConfirmingChecksSpecialtyThenCount) {
    TFormBCRS form;
    press(form, "2");
    // The specialty is checked before the count, so a count of 2 still gets only the specialty
    // prompt.
    form.btnOK->click();
    EXPECT_EQ(prompt.texts(), QStringList{"请选择评标专业或行业!"});
    EXPECT_EQ(prompt.shown.last().title, "提示");
    EXPECT_FALSE(form.confirmed());

    EXPECT_EQ(pick([&] { form.btnSpecialty->click(); }, 2), "参评专业选择");
    EXPECT_EQ(form.edtSpecialty->text(), "2");
    // The label shows the picked node's path, parent before child.
    EXPECT_EQ(form.lblSpecialty->text(), "工程/土建");

    // An empty count, one beyond the integer range and 0 are no request.
    for (const QString& count : {QString(), QString("99999999999"), QString("0")}) {
        prompt.shown.clear();
        form.edtCount->setText(count);
        form.btnOK->click();
        EXPECT_EQ(prompt.texts(), QStringList{"数字不符合规范，请重新输入!"}) << qPrintable(count);
        EXPECT_TRUE(form.edtCount->text().isEmpty());
        EXPECT_FALSE(form.confirmed());
        EXPECT_NE(form.result(), QDialog::Accepted);
    }

    // The loop left the box empty, so pressing 3 confirms a count of 3 in class 0 with specialty
    // number 2.
    press(form, "3");
    form.btnOK->click();
    EXPECT_TRUE(form.confirmed());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.count(), 3);
    EXPECT_EQ(form.classIndex(), 0);
    EXPECT_EQ(form.typeName(), "2");
    EXPECT_EQ(form.typeText(), "工程/土建");
}

TEST_P(BCRSFormTest, OtherClassesReturnNoSpecialtyNumber) {
    // For class 1 (经济类) and class 2 (造价类), the specialty is picked before the class is switched.
    // Confirming then keeps its text but returns no number.
    for (int cls : {1, 2}) {
        TFormBCRS form;
        // Picked by a double-click in the box before the class changed.
        EXPECT_EQ(pick([&] { QTest::mouseDClick(form.edtSpecialty, Qt::LeftButton); }, 2),
                  "参评专业选择");
        EXPECT_EQ(form.edtSpecialty->text(), "2");
        (cls == 1 ? form.rbEconomic : form.rbCost)->setChecked(true);
        press(form, "1");
        form.btnOK->click();
        ASSERT_TRUE(form.confirmed()) << cls;
        EXPECT_EQ(form.classIndex(), cls);
        EXPECT_TRUE(form.typeName().isEmpty());
        EXPECT_EQ(form.typeText(), "工程/土建");
        EXPECT_EQ(form.count(), 1);
    }
    // Neither class needs a specialty at all.
    TFormBCRS form;
    // A fresh form with no specialty confirms for the cost class without any prompt.
    form.rbCost->setChecked(true);
    press(form, "4");
    form.btnOK->click();
    EXPECT_TRUE(form.confirmed());
    EXPECT_TRUE(prompt.shown.isEmpty()) << qPrintable(prompt.texts().join('\n'));
}

TEST_P(BCRSFormTest, TheSpecialtyBoxTakesNoKeysAndClosingConfirmsNothing) {
    TFormBCRS form;
    // A typed 7 and a backspace are each refused with the same prompt, and the box stays empty.
    QTest::keyClicks(form.edtSpecialty, "7");
    QTest::keyClick(form.edtSpecialty, Qt::Key_Backspace);
    EXPECT_EQ(prompt.texts(), (QStringList{"只能通过双击输入框选择对应的专业",
                                           "只能通过双击输入框选择对应的专业"}));
    EXPECT_TRUE(form.edtSpecialty->text().isEmpty());

    press(form, "5");
    // reject closes the window unconfirmed even with 5 keyed in.
    form.reject();
    EXPECT_FALSE(form.confirmed());
}

PANELPICK_ON_EVERY_ENGINE(BCRSFormTest);
