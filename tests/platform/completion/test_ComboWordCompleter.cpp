#include "platform/completion/ComboWordCompleter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList items(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out.append(combo.itemText(i));
    return out;
}

class ComboCompletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        combo = new QComboBox(&window);
        combo->setEditable(true);
        other = new QLineEdit(&window);
        other->move(0, 100);
        completer = new ComboWordCompleter(&words, combo);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QStringList words{QStringLiteral("apple"), QStringLiteral("apply"), QStringLiteral("Äpfel"), QStringLiteral("map")};
    QWidget window;
    QComboBox* combo = nullptr;
    QLineEdit* other = nullptr;
    ComboWordCompleter* completer = nullptr;
};

TEST_F(ComboCompletion, EveryChangeRefillsTheItems)
{
    combo->setFocus();
    struct Case {
        const char* typed;
        QStringList items;
        bool shown;
    } const cases[] = {
        {"ap", {QStringLiteral("apple"), QStringLiteral("apply")}, true},
        {"AP", {QStringLiteral("apple"), QStringLiteral("apply")}, true},
        // Only a to z change case; a text that matches nothing opens an
        // empty list.
        {"äp", {}, true},
        {"m", {QStringLiteral("map")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        combo->setEditText(QString());
        combo->lineEdit()->insert(QString::fromUtf8(c.typed));
        EXPECT_EQ(items(*combo), c.items);
        EXPECT_EQ(completer->isPopupVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(completer->popup()->model()->rowCount(), c.items.size());
            EXPECT_GT(completer->popup()->height(), 0);
        }
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.typed));
        EXPECT_FALSE(combo->lineEdit()->hasSelectedText());
    }
    // Emptying closes the list and keeps its items.
    combo->setEditText(QString());
    EXPECT_FALSE(completer->isPopupVisible());
    EXPECT_EQ(items(*combo), QStringList{QStringLiteral("map")});
    // A word added to the list later is offered.
    words.append(QStringLiteral("maple"));
    QTest::keyClicks(combo, QStringLiteral("ma"));
    EXPECT_EQ(items(*combo), (QStringList{QStringLiteral("map"), QStringLiteral("maple")}));
}

TEST_F(ComboCompletion, QuietTextsAndTextsSetElsewhere)
{
    SetTextQuietly(completer, QStringLiteral("ap"));
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(completer->isConnected());
    // Set while the pupil is in another field: the items follow and the list
    // opens; a key still goes to the field the pupil is in, and the list goes.
    other->setFocus();
    combo->setEditText(QStringLiteral("app"));
    EXPECT_EQ(items(*combo), (QStringList{QStringLiteral("apple"), QStringLiteral("apply")}));
    EXPECT_TRUE(completer->isPopupVisible());
    QTest::keyClick(completer->popup(), Qt::Key_X);
    EXPECT_FALSE(completer->isPopupVisible());
    EXPECT_EQ(combo->currentText(), QStringLiteral("app"));
    EXPECT_EQ(other->text(), QStringLiteral("x"));
}

} // namespace
