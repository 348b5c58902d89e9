// The inspector of the built program on a real X server: a value typed into a destination's
// field while OSC traffic keeps the route's live values flushing reaches the document once, on
// Return, and the keys typed meanwhile all land in that field; the wheel over its controls edits
// nothing.
#include "../../app/appmodel/AppModelTestSupport.h"
#include "../../e2e_api/APITestSupport.h"
#include "OSCTools.h"
#include "ProgramUnderX11.h"
#include "views/inspector/DestinationCard.h"
#include "views/inspector/InspectorTabButton.h"
#include "views/inspector/InspectorView.h"
#include "views/inspector/RouteInspectorPane.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/CommitField.h"
#include "views/kit/MiniSwitch.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/window/MainWindow.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>

using namespace e2e;

namespace {
constexpr QSize windowSize { 1380, 960 };

// Where the first destination's minimum field lies in a window of the same size on this document,
// built offscreen with the same style and fonts.
struct InspectorLayout {
    InspectorLayout(const ConnectionDocument &document, QSize size)
        : model(ConnectionController::Options {}, false)
        , window(model)
    {
        ApplicationLook::apply(*qApp);
        model.controller().setDocument(document);
        window.resize(size);
        window.show();
        QCoreApplication::processEvents();
        InspectorView &inspector = *window.findChild<InspectorView *>();
        detailsTab = inside(*inspector.detailsTab());
        model.setInspectorTab(InspectorTab::routeDetails);
        QCoreApplication::processEvents();
        const DestinationCard &card = *inspector.details()->cards().first();
        minimumField = inside(*card.minimumField());
        actionPicker = inside(*card.actionPicker());
        // Every control of the details pane that shows in the window, in the pane's order.
        const QRect shown = window.rect();
        for (QWidget *control : inspector.details()->findChildren<QWidget *>()) {
            const bool isControl = qobject_cast<QComboBox *>(control)
                || qobject_cast<QCheckBox *>(control) || qobject_cast<CommitField *>(control)
                || qobject_cast<QAbstractSlider *>(control)
                || qobject_cast<SmoothParameterSlider *>(control)
                || qobject_cast<MiniSwitch *>(control);
            if (isControl && control->isVisible() && shown.contains(inside(*control)))
                controls.append(inside(*control));
        }
    }
    QPoint inside(const QWidget &part) const { return part.mapTo(&window, part.rect().center()); }

    EnglishInterface english;
    AppModel model;
    MainWindow window;
    QPoint detailsTab;
    QPoint minimumField;
    QPoint actionPicker;
    QList<QPoint> controls;
};

class InspectorUnderX11 : public ProgramUnderX11 {
protected:
    void SetUp() override
    {
        ProgramUnderX11::SetUp();
        if (!IsSkipped() && !::missingProgram({ "oscsend" }).isEmpty())
            GTEST_SKIP() << "oscsend is not installed";
    }
    // The window made taller, so that the first destination card shows whole.
    bool start(const ConnectionDocument &document)
    {
        if (!startOn({ document }))
            return false;
        display->xdotool({ "windowsize", "--sync", window, QString::number(windowSize.width()),
            QString::number(windowSize.height()) });
        runEventLoopFor(300);
        return display->xdotool({ "windowactivate", "--sync", window }).has_value();
    }
    void type(const QString &text) { display->xdotool({ "type", "--delay", "40", text }); }
    // Live values for the route, then time for the controller's flush (450 ms after the last).
    void playAndFlush()
    {
        for (int value = 1; value <= 5; ++value)
            oscsend(wirloom.routingPort, { "/in", "f", QString::number(value / 5.0) });
        runEventLoopFor(700);
    }
    // Wheel notches at a point of the window: 4 turns up, 5 down.
    void wheel(QPoint where, const char *button, int notches)
    {
        display->xdotool({ "mousemove", "--window", window, QString::number(where.x()),
            QString::number(where.y()), "click", "--repeat", QString::number(notches), "--delay",
            "30", button });
        runEventLoopFor(150);
    }
    QString title()
    {
        return display->xdotool({ "getwindowname", window }).value_or(QString()).trimmed();
    }
    // The routes as the API gives them, as text for a readable comparison.
    std::string routesText()
    {
        return QJsonDocument(
            curl(wirloom.httpPort, "GET", "/v1/routes").json().value("routes").toArray())
            .toJson(QJsonDocument::Compact)
            .toStdString();
    }
    double storedMinimum()
    {
        const QJsonArray routes
            = curl(wirloom.httpPort, "GET", "/v1/routes").json().value("routes").toArray();
        return routes.isEmpty() ? -1 : routes.first().toObject().value("outMin").toDouble(-1);
    }
};
} // namespace

TEST_F(InspectorUnderX11, TypingThroughLiveFlushesStoresOnceOnReturn)
{
    const ConnectionDocument document = showDocument("Inspected", 0, 9, { "/in" });
    ASSERT_TRUE(start(document));
    const QSize size = clientSize();
    ASSERT_TRUE(size.height() > 900) << size.width() << "x" << size.height();
    InspectorLayout layout(document, size);

    click(layout.detailsTab);
    display->xdotool({ "mousemove", "--window", window, QString::number(layout.minimumField.x()),
        QString::number(layout.minimumField.y()), "click", "--repeat", "3", "1" });
    runEventLoopFor(300);
    type("0.2");
    playAndFlush();
    EXPECT_EQ(storedMinimum(), 0.0) << "nothing stored while typing";
    type("5");
    playAndFlush();
    display->xdotool({ "key", "Return" });
    EXPECT_TRUE(waitUntil([&] { return storedMinimum() == 0.25; })) << storedMinimum();
    playAndFlush();
    EXPECT_EQ(storedMinimum(), 0.25);
}

// Scrolling the inspector over its cards, a focused combo box among them, leaves every route as
// it was and the title without its unsaved-edits mark: the wheel scrolls, it never picks an
// action or steps a value.
TEST_F(InspectorUnderX11, TheWheelOverItsControlsEditsNothing)
{
    const ConnectionDocument document = showDocument("Wheeled", 0, 9, { "/in" });
    ASSERT_TRUE(start(document));
    InspectorLayout layout(document, clientSize());
    click(layout.detailsTab);
    runEventLoopFor(300);
    const std::string before = routesText();
    ASSERT_NE(before, "[]");
    const QString unedited = title();
    ASSERT_TRUE(unedited.startsWith("Wirloom — Wheeled ›")) << unedited.toStdString();
    ASSERT_GE(layout.controls.size(), 6);

    for (const QPoint &control : layout.controls) {
        wheel(control, "5", 3);
        wheel(control, "4", 6);
    }
    // The action picker with the keyboard focus: opened by a click, closed with Escape.
    click(layout.actionPicker);
    keys("Escape");
    runEventLoopFor(200);
    wheel(layout.actionPicker, "5", 3);
    wheel(layout.actionPicker, "4", 3);
    runEventLoopFor(500);

    EXPECT_EQ(routesText(), before);
    EXPECT_EQ(title(), unedited);
}
