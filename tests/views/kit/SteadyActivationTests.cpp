// A list does not repaint when its window loses or regains activation unless that changes how it
// looks: a sheet opening over the main window repainted the inspector's whole parameter list. A
// container marked steady is not told of either, nor of a sheet blocking its window.
#include "views/kit/ApplicationLook.h"
#include "views/kit/SteadyActivation.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        ++painted;
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable int painted = 0;
};

// How many rows `list` paints while another window takes the activation and gives it back. The
// focus is in a field beside it, as it is elsewhere than the list when a sheet opens.
int paintsAcrossAnotherWindow(QListWidget &list, CountingDelegate &delegate)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    column->addWidget(field);
    column->addWidget(&list);
    field->setFocus();
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(50);

    const int before = delegate.painted;
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::qWait(50);
    other.hide();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(50);
    const int during = delegate.painted - before;
    column->removeWidget(&list);
    list.setParent(nullptr);
    return during;
}
} // namespace

TEST(SteadyActivation, AListRepaintsOnActivationOnlyWhenItsLookChanges)
{
    ApplicationLook::apply(*qApp);
    const auto listOf = [](CountingDelegate &delegate) {
        auto list = std::make_unique<QListWidget>();
        for (int row = 0; row < 5; ++row)
            list->addItem(QStringLiteral("/layer/%1/opacity").arg(row));
        list->setItemDelegate(&delegate);
        return list;
    };

    CountingDelegate steady;
    const auto steadyList = listOf(steady);
    EXPECT_EQ(paintsAcrossAnotherWindow(*steadyList, steady), 0)
        << "the application's palette is the same active and inactive";

    // A list whose selection dims in an inactive window still shows it.
    CountingDelegate dimming;
    const auto dimmingList = listOf(dimming);
    QPalette palette = dimmingList->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::darkGray);
    dimmingList->setPalette(palette);
    EXPECT_GT(paintsAcrossAnotherWindow(*dimmingList, dimming), 0);
}

namespace {
// Counts the activation and modal-blocking events a widget receives.
class WindowStateEvents : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            ++counts[event->type()];
            break;
        default:
            break;
        }
        return false;
    }
    std::map<QEvent::Type, int> counts;
};
} // namespace

// A sheet opening over the main window and closing again walks every widget of it four times
// (deactivated, blocked, unblocked, activated); the routes table's rows are marked steady and the
// walks stop at them, while the keyboard focus inside still comes back.
TEST(SteadyActivation, AMarkedContainerIsNotWalkedWhenASheetComesAndGoes)
{
    ApplicationLook::apply(*qApp);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *steady = new QWidget;
    auto *plain = new QWidget;
    column->addWidget(steady);
    column->addWidget(plain);
    auto *steadyField = new QLineEdit(steady);
    auto *plainField = new QLineEdit(plain);
    SteadyActivation::markSteady(*steady);
    WindowStateEvents insideSteady;
    WindowStateEvents insidePlain;
    steadyField->installEventFilter(&insideSteady);
    plainField->installEventFilter(&insidePlain);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    steadyField->setFocus();
    insideSteady.counts.clear();
    insidePlain.counts.clear();

    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(200, 100);
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    sheet.reject();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(20);

    for (const QEvent::Type type : { QEvent::WindowDeactivate, QEvent::WindowBlocked,
             QEvent::WindowUnblocked, QEvent::WindowActivate }) {
        EXPECT_GT(insidePlain.counts[type], 0) << "an unmarked widget is told: " << type;
        EXPECT_EQ(insideSteady.counts[type], 0) << "a marked container's widget is not: " << type;
    }
    EXPECT_TRUE(steadyField->hasFocus()) << "the focus comes back into the marked container";
}
