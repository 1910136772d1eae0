/*
 * Drives the dialog that asks for a cost price, through its own widgets, and checks what it
 * reports back. A typed price is confirmed with Enter, and the outcome is read from the confirmed
 * flag, the price and the recorded message. Closing the window must count as no answer.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "doc_fixture.h"
#include "documents/cost_price_prompt_dialog.h"

using qv::TFrmInputCostPrice;

namespace {

using CostPricePromptTest = qvtest::DocFixture;

TEST_F(CostPricePromptTest, OnlyAPriceAboveZeroIsAccepted) {
    struct Case {
        const char* typed;
        bool confirmed;
        QString message;
    } cases[] = {
        {"0", false, QStringLiteral("成本价必须大于零！")},
        {"-1", false, QStringLiteral("成本价必须大于零！")},
        {"", false, QStringLiteral("成本价必须大于零！")},
        {"0.0000001", false, QStringLiteral("成本价必须大于零！")},  // below the 6 decimals
        {"1元", false, QStringLiteral("'1元'不是有效的数值")},
        {"0.000001", true, QString()},
        {"12.5", true, QString()},
    };
    for (const auto& c : cases) {
        msgs().clear();
        // A new dialog for each case, so a confirmation cannot carry over to the next.
        TFrmInputCostPrice dlg;
        dlg.EditGoods->setText(QStringLiteral("G1/螺丝"));
        dlg.show();
        EXPECT_FALSE(dlg.Confirmed);
        dlg.EditPrice->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(dlg.EditPrice, Qt::Key_Return);  // Enter acts as OK
        EXPECT_EQ(dlg.Confirmed, c.confirmed) << c.typed;
        // A refused price keeps the dialog open for another try.
        EXPECT_EQ(dlg.isVisible(), !c.confirmed) << c.typed;
        EXPECT_EQ(msgs().lastText(), c.message) << c.typed;
        if (c.confirmed) EXPECT_DOUBLE_EQ(dlg.CostPrice, QString::fromUtf8(c.typed).toDouble()) << c.typed;
    }
}

TEST_F(CostPricePromptTest, TheTitleBarsCloseLeavesItUnconfirmed) {
    TFrmInputCostPrice dlg;
    // Queued before exec(), which blocks until the dialog closes; its event loop runs this. The 5
    // is a valid price, so only the way of closing can leave it unconfirmed.
    QTimer::singleShot(0, [&] {
        dlg.EditPrice->setText("5");
        dlg.close();
    });
    dlg.exec();
    EXPECT_FALSE(dlg.Confirmed);
    EXPECT_TRUE(msgs().texts().isEmpty());
}

}  // namespace
