// The full editor with every bar, drawn offscreen at its opening size in both languages (PNGs
// chrome-*.png beside the build), probed by pixels; and the bars under a stream of analysis
// frames, with their paint events counted.
#include "ChromeWidgetSupport.h"
#include "views/chrome/ConsoleDrawer.h"
#include "views/chrome/ModularTriageBar.h"
#include "views/chrome/PresetAndSetlistBar.h"
#include "views/chrome/SidebarRows.h"
#include "views/chrome/SidebarView.h"
#include "views/chrome/StatusBar.h"
#include "views/chrome/TopBar.h"
#include "views/chrome/TriageLiveViews.h"
#include "views/kit/Theme.h"

#include <QFontDatabase>
#include <QTimer>

namespace {
// Fills the controller with a complete show before there is a window, so the bars have content
// from their first drawing. Each test then opens the window itself, with the routes on or, through
// openQuietWindow, off.
struct ChromeRenderFixture : WindowFixture {
    ChromeRenderFixture()
    {
        const OSCTarget millumin = localTarget(9100, "Millumin");
        const OSCTarget lights = localTarget(9200, "Lights");
        ConnectionDocument document = documentWith({ millumin, lights }, {});
        document.oscInputPort = 8020;
        const QList<std::pair<ConnectionSource, QString>> routes {
            { ccSource(1, 7, "nanoKONTROL2"), "Master #FOH" },
            { ccSource(1, 8), "Wash #Live" },
            { oscSource("/fader/3"), "Fader #live" },
            { ConnectionSource::make(SourceKind::audio, "*", 1, 0, "/audio"), "Kick" },
            { ConnectionSource::make(SourceKind::beatDetector, "*", 1, 0, "/beat"), "Beat" },
        };
        for (const auto &[source, label] : routes) {
            ConnectionRoute route = makeRoute(source, { oscDestination(millumin, "/layer/1") });
            route.label = label;
            document.routes.append(route);
        }
        // The ampersand in the last name matters because Qt buttons normally take it as the mark
        // of a shortcut letter instead of text.
        for (const char *name : { "Nuit", "Aube", "Orage & Pluie" }) {
            ConnectionSnapshot preset;
            preset.name = QString::fromUtf8(name);
            document.snapshots.append(preset);
        }
        document.snapshots.last().oscTriggerAddress = QStringLiteral("/cue/3");
        // Each slot takes a copy of the document, so the routes and presets have to be complete by
        // now; later additions wouldn't reach the setlist.
        QList<ConfigurationSlot> setlist;
        for (const char *title : { "Ouverture", "Velisse — Acte II", "Final" }) {
            ConfigurationSlot slot;
            slot.title = QString::fromUtf8(title);
            slot.document = document;
            slot.document.name = slot.title;
            setlist.append(slot);
        }
        controller().setSetlist(setlist);
        // The document isn't set directly here: the active slot stands for the show. It is the
        // second one, which is why the test of the full editor looks for the chip reading "Acte
        // II".
        controller().setActiveSlotID(setlist.at(1).id);
        MIDIDeviceDescriptor korg;
        korg.id = korg.name = QStringLiteral("nanoKONTROL2");
        korg.isOnline = true;
        // The name holds markup and an ampersand that have to be handled as plain text. Its online
        // flag is left at the default, and the status summary is still expected to count two MIDI
        // devices.
        MIDIDeviceDescriptor odd;
        odd.id = odd.name = QStringLiteral("<b>Korg</b> & Co");
        controller().setMIDIDevices({ korg, odd });
        controller().setOSCQueryServers({ OSCQueryServer::make(std::nullopt,
            QStringLiteral("Millumin Stage"), QStringLiteral("127.0.0.1"), 8080,
            QStringLiteral("127.0.0.1"), 9100, {}, false, std::nullopt) });
        model->setShowConsoleDrawer(true);
        // Gives the open console drawer one line to draw.
        controller().appendExchange(unassigned());
    }
    static ConnectionExchange unassigned()
    {
        ConnectionExchange line;
        line.timestamp = QDateTime::currentDateTime();
        line.sourceLabel = QStringLiteral("nanoKONTROL2 Ch 1");
        line.addressOrControl = QStringLiteral("/midi/cc9/1");
        line.valueSummary = QStringLiteral("64");
        line.targetSummary = QStringLiteral("—");
        return line;
    }
    // The window over the show with every route off: routes that send would fill the monitor,
    // where only the bars' own reading of the analysis frames is watched.
    void openQuietWindow()
    {
        ConnectionDocument quiet = controller().document();
        // The reference is needed, since a loop over copies would leave the routes on. The changed
        // document is handed over before the window opens.
        for (ConnectionRoute &route : quiet.routes)
            route.isEnabled = false;
        controller().setDocument(quiet);
        openWindow();
    }
    QImage renderWindow(const QString &file)
    {
        settle();
        const QImage image = KitTest::render(*window, Theme::background());
        // An EXPECT, because gtest's fatal ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/") + file));
        return image;
    }
    QRect areaOf(const QWidget &widget) const
    {
        // Maps to the window's coordinates, which are also those of the rendered image, so the
        // result can be used for pixel probes directly.
        return QRect(widget.mapTo(window.get(), QPoint(0, 0)), widget.size());
    }
    template <typename Bar> Bar &bar()
    {
        Bar *found = window->findChild<Bar *>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // A blank spot of a bar: halfway between two of its widgets.
    QColor between(const QImage &image, const QWidget &left, const QWidget &right) const
    {
        const QRect a = areaOf(left);
        const QRect b = areaOf(right);
        return image.pixelColor((a.right() + b.left()) / 2, a.center().y());
    }
};

// Starts at the widget itself and climbs through its parents, so a label deep inside a bar counts
// as well as the bar. A null widget gives false.
bool isChrome(const QWidget *widget)
{
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (qobject_cast<const TopBar *>(up) || qobject_cast<const PresetAndSetlistBar *>(up)
            || qobject_cast<const ModularTriageBar *>(up) || qobject_cast<const SidebarView *>(up)
            || qobject_cast<const ConsoleDrawer *>(up) || qobject_cast<const StatusBar *>(up))
            return true;
    }
    return false;
}

// The class names of the chrome's widgets that received paint events, with their counts.
class ChromePaints : public QObject {
public:
    // A filter on the application object sees the events of its widgets without a filter on each
    // one. Counting starts here, so tests create this object after the window has settled.
    ChromePaints() { qApp->installEventFilter(this); }
    ~ChromePaints() override { qApp->removeEventFilter(this); }
    QMap<QString, int> byClass;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && isChrome(widget))
            ++byClass[QString::fromLatin1(widget->metaObject()->className())];
        // Returning false passes the event on, so counting leaves the painting as it was.
        return false;
    }
};

// 120 analysis frames a second (the synthetic test frame, which moves the spectrum and the beat).
void streamFrames(ConnectionController &controller, int milliseconds)
{
    // The timer lives on the stack, so the stream ends when the function returns and no frame
    // arrives during later checks.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { controller.triggerAudioTestPulse(); });
    // The integer division gives 8 ms, which is up to 125 frames a second; a run of 5000 ms sends
    // about 625.
    timer.start(1000 / 120);
    runEventLoopFor(milliseconds);
}
} // namespace

TEST_F(ChromeRenderFixture, FullEditorInBothLanguages)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    openWindow();
    controller().setLearning(false);
    ConnectionDocument paused = controller().document();
    // OSC input is off in this picture, and the status message is expected in the warning colour
    // further down.
    paused.oscInputEnabled = false;
    controller().setDocument(paused);
    const QImage image = renderWindow("chrome-en.png");
    ASSERT_EQ(image.size(), QSize(1380, 820));

    const QWidget &top = bar<TopBar>();
    const QWidget &presets = bar<PresetAndSetlistBar>();
    const QWidget &status = bar<StatusBar>();
    EXPECT_EQ(areaOf(top).height(), 40);
    // QRect's bottom() is the last row inside the rectangle, hence the 1: a bar 40 pixels high
    // that starts at 0 ends at 39, and the next one starts at 40. In the same way the status bar
    // ends at 819 in an image 820 pixels high.
    EXPECT_EQ(areaOf(presets).top(), areaOf(top).bottom() + 1);
    EXPECT_EQ(image.pixelColor(areaOf(top).left() + 3, areaOf(top).top() + 3), Theme::header());
    EXPECT_EQ(areaOf(presets).height(), 32);
    EXPECT_EQ(areaOf(status).height(), 24);
    EXPECT_EQ(areaOf(status).bottom(), 819);
    // The separators lie inside the bars: on the last pixel row of the top bar and on the first of
    // the status bar.
    EXPECT_EQ(image.pixelColor(areaOf(top).center().x(), areaOf(top).bottom()), Theme::separator());
    EXPECT_EQ(
        image.pixelColor(areaOf(status).left() + 300, areaOf(status).top()), Theme::separator());

    EXPECT_EQ(image.pixelColor(areaOf(top).left() + 3, areaOf(top).center().y()), Theme::header());
    EXPECT_EQ(image.pixelColor(areaOf(presets).right() - 20, areaOf(presets).center().y()),
        Theme::panel());
    EXPECT_EQ(image.pixelColor(areaOf(*bar<StatusBar>().message()).right() + 20,
                  areaOf(status).center().y() + 2),
        Theme::panel());

    const QList<BadgeButton *> chips = buttonsReading(bar<PresetAndSetlistBar>(), "Acte II");
    ASSERT_EQ(chips.size(), 1);
    const BadgeButton &active = *chips.first();
    // Probes just inside the left edge, at mid height, where the chip's fill shows rather than its
    // text.
    EXPECT_EQ(
        image.pixelColor(areaOf(active).left() + 4, areaOf(active).center().y()), Theme::accent());
    const BadgeButton &triage = *bar<ModularTriageBar>().triageButton();
    EXPECT_EQ(
        image.pixelColor(areaOf(triage).left() + 3, areaOf(triage).center().y()), Theme::accent());
    const BadgeButton &message = *bar<StatusBar>().message();
    EXPECT_LE(KitTest::distance(
                  image.pixelColor(areaOf(message).left() + 3, areaOf(message).center().y()),
                  Theme::warning()),
        8);
    // All five routes count as active, since only the OSC input was turned off and no route was.
    EXPECT_TRUE(bar<StatusBar>().summaryText().startsWith(
        QStringLiteral("5/5 active routes · 2 MIDI · 1 OSCQuery")));

    Localization::setCurrent(AppLanguage::fr);
    model->setLanguage(AppLanguage::fr);
    renderWindow("chrome-fr.png");
    EXPECT_FALSE(buttonsReading(bar<SidebarView>(), QStringLiteral("Toutes les routes")).isEmpty());
    // The language held by Localization is not part of the fixture's model, so it is put back for
    // the tests that run after this one.
    model->setLanguage(AppLanguage::en);
    Localization::setCurrent(AppLanguage::en);
}

TEST_F(ChromeRenderFixture, AnalysisFramesRepaintOnlyTheLiveParts)
{
    openQuietWindow();
    settle();
    // Repaints left over from opening the window get time to finish, so they aren't counted
    // against the frames.
    runEventLoopFor(300);
    // Frames must update the widgets that exist; a changed number would mean that some were
    // created or removed along the way.
    const qsizetype widgets = window->findChildren<QWidget *>().size();
    ChromePaints paints;
    streamFrames(controller(), 5000);
    settle();

    EXPECT_EQ(window->findChildren<QWidget *>().size(), widgets);
    const QSet<QString> live { "TriageLiveBadgeView", "TriagePowerIconView", "BeatSubtitleView" };
    // The check runs both ways: nothing outside the set may paint, and each name in the set must.
    // Without the second half, a stream that reached no bar at all would pass.
    for (auto it = paints.byClass.cbegin(); it != paints.byClass.cend(); ++it)
        EXPECT_TRUE(live.contains(it.key())) << it.key().toStdString() << " painted " << it.value();
    for (const QString &name : live)
        EXPECT_GT(paints.byClass.value(name), 0) << name.toStdString();
}

// Routing tells of live changes hundreds of times a second; the live parts repaint only when
// their reading changed, not for every notice.
TEST_F(ChromeRenderFixture, LiveNoticesThatChangeNoReadingRepaintNothing)
{
    openQuietWindow();
    // Real frames first give the live parts a reading. With the stream stopped, that reading has
    // to hold still while the notices below arrive.
    streamFrames(controller(), 500);
    settle();
    runEventLoopFor(100);

    ChromePaints paints;
    for (int notice = 0; notice < 100; ++notice) {
        emit controller().liveStateChanged();
        // Qt merges repaint requests that are made before the event loop runs. Letting it run
        // after each notice gives every unneeded request the chance to show up as a paint.
        runEventLoopFor(2);
    }
    settle();
    for (const char *name : { "TriageLiveBadgeView", "TriagePowerIconView", "BeatSubtitleView" })
        EXPECT_EQ(paints.byClass.value(QString::fromLatin1(name)), 0) << name;
}

TEST_F(ChromeRenderFixture, EnergySaverModePaintsNoChrome)
{
    openWindow();
    model->toggleEnergySaverMode();
    settle();
    // The bar must be gone from the window's children, not merely hidden.
    EXPECT_EQ(window->findChild<TopBar *>(), nullptr);
    ChromePaints paints;
    streamFrames(controller(), 1000);
    // Console lines are a second source of updates beside the frames, and they mustn't cause a
    // paint in this mode either.
    for (int index = 0; index < 200; ++index)
        controller().appendExchange(unassigned());
    settle();
    EXPECT_TRUE(paints.byClass.isEmpty());
}
