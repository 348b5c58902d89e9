/*
 * Fills the left column from the model and its controller, and keeps it current by rebuilding it
 * whole. Their signals lead to scheduleRefresh(), whose one timer calls refresh(); that flattens
 * what the rows show into a string list and calls rebuild() only if the list differs from the last
 * one. rebuild() discards the old sections and asks the section methods for new ones, which read
 * the document, the devices and the filter afresh. Row callbacks only call the model, and a
 * changed filter, for one, comes back through the same signals. So whatever a row displays must be
 * represented in shownState(), or the row goes stale.
 */
#include "SidebarView.h"

#include "ChromeBar.h"
#include "SidebarRows.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/chrome/SidebarSummary.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Puts a header over the rows, in list order, and returns the box that holds them. `trailing` may
// be null, for a header without a button, and `rows` may be empty, which leaves the header alone.
// The rows must not be null, as each is given a new parent.
QWidget *section(QWidget *parent, const QString &title, QWidget *trailing, int spacing,
    const QList<QWidget *> &rows)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    auto *header = new SectionHeader(title, box);
    // A long title gives way to the column's width rather than widening it.
    header->titleLabel()->setMinimumWidth(1);
    if (trailing)
        header->setTrailing(trailing);
    layout->addWidget(header);
    for (QWidget *row : rows) {
        // The rows are made with the sidebar as parent. Under the box they are hidden and deleted
        // with it, which is all that rebuild() does to get rid of a section.
        row->setParent(box);
        layout->addWidget(row);
    }
    return box;
}

// The look shared by the device and destination rows. Unlike a filter row, which is transparent
// until selected, these keep a faint fill when unselected.
BadgeButton::Look deviceRowLook(bool selected)
{
    BadgeButton::Look look;
    look.fill = selected ? Theme::laneSelected() : KitPaint::white(0.025);
    look.padding = { 8, 5, 8, 5 };
    look.spacing = 7;
    return look;
}

// The route count at the end of a device or destination row; zero is shown as 0, not left out.
BadgeButton::Part countPart(int count, bool selected)
{
    return BadgeButton::label(QString::number(count), KitFont::make(10, QFont::DemiBold, true),
        selected ? Theme::accent() : Theme::textDim());
}

// A title with a smaller subtitle in one part, so the dot or index before it and the count after
// it each stand beside the pair as a whole. It is the part marked to elide, which leaves the count
// its room.
BadgeButton::Part stack(const QString &title, const QString &subtitle, bool selected)
{
    BadgeButton::Part part = BadgeButton::label(
        title, KitFont::make(11.5, selected ? QFont::DemiBold : QFont::Medium), Theme::text());
    part.subtitle = subtitle;
    part.subtitleFont = KitFont::make(9.5, QFont::Normal, true);
    part.subtitleColour = Theme::textFaint();
    part.elides = true;
    return part;
}

// A fill that paints the panel colour behind the sections.
class SidebarContent : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::panel());
    }
};
} // namespace

SidebarView::SidebarView(AppModel &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("SidebarView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's width. As the horizontal scroll bar is off, rows have to
    // shrink or elide to fit: anything wider could not be reached.
    setWidgetResizable(true);
    auto *content = new SidebarContent(this);
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(12, 12, 12, 12);
    m_sections->setSpacing(15);
    setWidget(content);
    // The viewport gets the panel colour as well, so an area the content doesn't cover has no
    // other shade.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Theme::panel());
    viewport()->setPalette(palette);

    // One single-shot timer gathers the requests. Even a delay of 0 waits for the event loop, so
    // several signals sent in one go cost one refresh, and a row's click handler has returned
    // before its row is replaced.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SidebarView::refresh);
    const auto soon = [this] { scheduleRefresh(0); };
    ConnectionController &controller = model.controller();
    connect(&model, &AppModel::sidebarFilterChanged, this, soon);
    // The three signals share one loop because their member pointers have the same type; a signal
    // with other parameters needs its own connect().
    for (auto signal :
        { &ConnectionController::setlistChanged, &ConnectionController::servicesChanged,
            &ConnectionController::oscQueryServersChanged })
        connect(&controller, signal, this, soon);
    // Every MIDI message counts on its device: its traffic is looked at a few times a second.
    connect(&controller, &ConnectionController::midiDevicesChanged, this,
        [this] { scheduleRefresh(trafficRefreshMs); });
    // Analysis frames come with this signal too; only the two names it may bring are compared.
    connect(&controller, &ConnectionController::liveStateChanged, this, [this] {
        if (firstDeviceNames() != m_deviceNames)
            scheduleRefresh(0);
    });
    // Called directly, so the sections exist as soon as the view does. m_shown is still empty and
    // shownState() never is, so this first call is sure to build.
    refresh();
}

// Gives two entries in a fixed order, the first audio device and then the first gamepad, with an
// empty string where there is none. Because the places are fixed, a name that moves from one kind
// to the other still counts as a change.
QStringList SidebarView::firstDeviceNames() const
{
    const ConnectionController &controller = m_model.controller();
    return { controller.audioDevices().isEmpty() ? QString()
                                                 : controller.audioDevices().first().name,
        controller.connectedGamepads().isEmpty() ? QString()
                                                 : controller.connectedGamepads().first().name };
}

void SidebarView::scheduleRefresh(int delayMs)
{
    // A pending refresh may be brought forward but never put back. With 100 ms left, a request for
    // 150 changes nothing, while a request for 0 restarts the timer at 0. If each message
    // restarted the 150 ms, steady MIDI traffic would hold the refresh off for as long as it
    // lasted.
    if (!m_refreshTimer.isActive() || m_refreshTimer.remainingTime() > delayMs)
        m_refreshTimer.start(delayMs);
}

QStringList SidebarView::shownState() const
{
    // Everything the rows show, so that a signal that changed none of it costs no rebuild (MIDI
    // traffic and analysis frames signal many times a second).
    const ConnectionController &controller = m_model.controller();
    // A local copy, which `input` and the loops below refer into, so it has to outlive them.
    const ConnectionDocument document = controller.document();
    const SidebarFilter &filter = m_model.sidebarFilter();
    // The filter's fields decide which row is highlighted. The two ports are separate values:
    // routingPort() appears in the MediaPipe line and oscInputPort in the OSC row's title. The
    // number of routes stands for the first row's count.
    QStringList shown { QString::number(static_cast<int>(filter.which())), filter.text(),
        filter.targetID().toString(), QString::number(static_cast<int>(filter.sourceKind())),
        QString::number(controller.routingPort()), QString::number(document.oscInputPort),
        QString::number(document.routes.size()) };
    const InputSourcesConfiguration &input = document.inputConfig;
    // The switches in a fixed order, each as 0 or 1. They also decide the colours of the module
    // rows and whether the beat row has its live line.
    for (bool on : { input.enableAudio, input.enableBeatDetector, input.enableLeapMotion,
             input.enableGamepads, input.enableMediaPipe })
        shown << QString::number(on);
    shown << firstDeviceNames();
    // Each device adds five entries, so one that is added, removed or moved changes the list.
    // isOnline stands for the colour of its dot.
    for (const MIDIDeviceDescriptor &device : controller.midiDevices())
        shown << device.id << device.displayTitle() << device.subtitle()
              << QString::number(device.isOnline)
              << QString::number(
                     SidebarSummary::deviceRouteCount(document, device, controller.midiDevices()));
    // No matching server becomes an empty string. A server that appears or goes away thus changes
    // the list, and with it the index's colour, the OSCQuery tag and what a click selects.
    for (const OSCTarget &target : document.targets)
        shown << target.id.toString() << target.displayTitle() << target.endpointLabel()
              << QString::number(target.index)
              << SidebarSummary::matchingServer(target, controller.oscQueryServers())
                     .value_or(QString())
              << QString::number(SidebarSummary::targetRouteCount(document, target.id));
    // The tags come last, in the summary's order, with their counts; a change of order alone is
    // enough for a rebuild.
    const SidebarSummary summary = SidebarSummary::of(document);
    shown << QString::number(summary.midiRoutes) << QString::number(summary.sensorRoutes)
          << QString::number(summary.oscRoutes);
    for (const SidebarSummary::TagCount &tag : summary.tags)
        shown << tag.tag << QString::number(tag.count);
    return shown;
}

void SidebarView::refresh()
{
    // Stored before the early return, so the names that liveStateChanged is compared with are
    // current even when nothing is rebuilt. Otherwise each further frame could find the same
    // difference and schedule another refresh.
    m_deviceNames = firstDeviceNames();
    QStringList shown = shownState();
    if (shown == m_shown)
        return;
    // Recorded before the rebuild, so later refreshes are compared with the state being built now.
    m_shown = std::move(shown);
    rebuild();
}

void SidebarView::rebuild()
{
    // A focused row that is hidden hands focus on, and the scroll area would scroll to the next
    // focusable row: a click on a module switch would move the whole sidebar under the pointer.
    if (QWidget *focused = QApplication::focusWidget(); focused && widget()->isAncestorOf(focused))
        focused->clearFocus();
    // Later: the row being pressed may be the one that asked for the change.
    while (QLayoutItem *item = m_sections->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() leaves the widget in place until the event loop runs, so it is hidden
            // at once; otherwise the old section would be seen together with the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting the item does not delete its
        // widget. The stretch at the end has an item but no widget, and goes here too.
        delete item;
    }
    // The list's order is the order on screen, as a braced list is evaluated from left to right.
    for (QWidget *built : { streamsSection(), midiDevicesSection(), nativeSensorsSection(),
             targetsSection(), tagsSection() }) {
        if (built)
            m_sections->addWidget(built);
    }
    // Takes up the spare height, so a short list of sections stays at the top instead of spreading
    // over the column. The loop above removes it on the next rebuild.
    m_sections->addStretch(1);
}

// The input stream rows, which set their filter outright instead of toggling it: a second click on
// a selected row keeps it, and the first row is the way back to all routes.
QWidget *SidebarView::streamsSection()
{
    const SidebarSummary summary = SidebarSummary::of(m_model.controller().document());
    const quint16 port = m_model.controller().document().oscInputPort;
    const SidebarFilter current = m_model.sidebarFilter();
    AppModel &model = m_model;
    // The helper captures by reference because it is used only within this call. The action it
    // stores lives on in the button, so it holds a copy of the filter and a reference to the model
    // itself, not to a local.
    const auto row = [&](const QString &icon, const QColor &tint, const QString &title, int count,
                         const SidebarFilter &filter) -> QWidget * {
        return SidebarRows::filterRow(
            icon, tint, title, QString::number(count), current == filter,
            [&model, filter] { model.setSidebarFilter(filter); }, this);
    };
    const QString portText = QString::number(port);
    return section(widget(), L(QStringLiteral("Flux d'entrée"), QStringLiteral("Input Streams")),
        nullptr, 3,
        { row(QStringLiteral("arrow.triangle.branch"), Theme::accent(),
              L(QStringLiteral("Toutes les routes"), QStringLiteral("All Routes")),
              summary.allRoutes, SidebarFilter::all()),
            row(QStringLiteral("slider.vertical.3"), Theme::tcp(),
                L(QStringLiteral("Signaux MIDI"), QStringLiteral("MIDI Signals")),
                summary.midiRoutes, SidebarFilter::midiOnly()),
            row(QStringLiteral("gamecontroller.fill"), Theme::alive(),
                L(QStringLiteral("Manettes, Leap & MediaPipe"),
                    QStringLiteral("Gamepads, Leap & MediaPipe")),
                summary.sensorRoutes, SidebarFilter::sensorsOnly()),
            row(QStringLiteral("waveform.path"), Theme::osc(),
                L(QStringLiteral("Signaux OSC (:") + portText + QLatin1Char(')'),
                    QStringLiteral("OSC Signals (:") + portText + QLatin1Char(')')),
                summary.oscRoutes, SidebarFilter::oscOnly()) });
}

// One row per MIDI device, or a line of help if there is none. The header's button is there in
// both cases.
QWidget *SidebarView::midiDevicesSection()
{
    AppModel &model = m_model;
    const ConnectionController &controller = model.controller();
    const ConnectionDocument document = controller.document();
    QList<QWidget *> rows;
    if (controller.midiDevices().isEmpty()) {
        auto *empty
            = new QLabel(L(QStringLiteral("Aucun contrôleur MIDI détecté — brancher un Korg "
                                          "ou activer le plateau simulé."),
                             QStringLiteral("No MIDI controller detected — plug in a Korg or "
                                            "enable simulated rig.")),
                this);
        PlainText::makePlain(empty);
        // The help text wraps, as the column can't scroll sideways to show the end of a long line.
        empty->setWordWrap(true);
        empty->setFont(KitFont::make(10.5));
        empty->setContentsMargins(0, 4, 0, 4);
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, Theme::textFaint());
        empty->setPalette(palette);
        rows.append(empty);
    }
    for (const MIDIDeviceDescriptor &device : controller.midiDevices()) {
        const SidebarFilter filter = SidebarFilter::device(device.id);
        const bool selected = model.sidebarFilter() == filter;
        auto *row = new BadgeButton(
            [&model, filter] {
                // The filter in force is read at the click, not captured when the row is built, so
                // toggled() works from the current one.
                model.setSidebarFilter(SidebarFilter::toggled(model.sidebarFilter(), filter));
            },
            this);
        // A part with no text: only the dot, 6.5 across, in the alive colour when the device is
        // online and faint otherwise.
        BadgeButton::Part dot;
        dot.dot = 6.5;
        dot.colour = device.isOnline ? Theme::alive() : Theme::textFaint();
        row->setParts({ dot, stack(device.displayTitle(), device.subtitle(), selected),
            BadgeButton::gap(2),
            countPart(SidebarSummary::deviceRouteCount(document, device, controller.midiDevices()),
                selected) });
        row->setLook(deviceRowLook(selected));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setToolTip(PlainText::toolTip(device.displayTitle()));
        rows.append(row);
    }
    return section(widget(),
        L(QStringLiteral("Périphériques MIDI"), QStringLiteral("MIDI Devices")),
        SidebarRows::headerButton(
            QStringLiteral("arrow.left.arrow.right"),
            L(QStringLiteral("Réassigner"), QStringLiteral("Reassign")),
            L(QStringLiteral("Réassigner en 1 clic toutes les routes d'un contrôleur MIDI vers un "
                             "autre"),
                QStringLiteral("1-click reassign all routes from one MIDI controller to another")),
            [&model] { model.showSheet(AppModel::Sheet::reassignDevice); }, this),
        4, rows);
}

// The module rows are always all there, on or off; the document's settings decide each one's
// switch and colours. Names and subtitles come from the first connected device where there is one,
// and from fixed text otherwise.
QWidget *SidebarView::nativeSensorsSection()
{
    AppModel &model = m_model;
    ConnectionController &controller = model.controller();
    const ConnectionDocument document = controller.document();
    const InputSourcesConfiguration &input = document.inputConfig;
    // Makes the switch callback for one module. The inner lambda keeps its own copy of `module`,
    // since the argument is gone by the time the switch is used.
    const auto toggle = [&model](SourceKind module) {
        return [&model, module](bool on) { model.setInputModuleEnabled(module, on); };
    };
    const auto open = [&model](InputTab tab) {
        return [&model, tab] {
            // The tab is chosen before the sheet is shown, so that the sheet finds it already set
            // when it opens.
            model.setSelectedInputTab(tab);
            model.showSheet(AppModel::Sheet::inputsConfig);
        };
    };
    // The fallback is only for display. firstDeviceNames() holds an empty string in this case, so
    // a first device with even this very name still causes a rebuild.
    const QString audioName = controller.audioDevices().isEmpty()
        ? QStringLiteral("Microphone MacBook Pro")
        : controller.audioDevices().first().name;
    // The live line is made only for a detector that is on, which is what its opaque background
    // assumes. Turning the detector on or off changes shownState(), and the rebuild swaps one kind
    // of line for the other.
    QWidget *beatLine = input.enableBeatDetector
        ? static_cast<QWidget *>(new BeatSubtitleView(controller, this))
        : SidebarRows::subtitle(L(QStringLiteral("Tempo 4/4 · /wirloom/beat/tap"),
                                    QStringLiteral("4/4 Tempo · /wirloom/beat/tap")),
            this);
    const QString gamepadName = controller.connectedGamepads().isEmpty()
        ? L(QStringLiteral("Manettes PS / Xbox / Switch"),
            QStringLiteral("PS / Xbox / Switch Gamepads"))
        : controller.connectedGamepads().first().name;
    const QString port = QString::number(controller.routingPort());

    // Each ModuleRow moves its subtitle under its own label, and section() then moves the row into
    // its box; the sidebar given as parent here is only a first owner.
    const QList<QWidget *> rows {
        new ModuleRow(QStringLiteral("waveform.badge.mic"),
            L(QStringLiteral("Spectre Audio (FFT)"), QStringLiteral("Audio Spectrum (FFT)")),
            SidebarRows::subtitle(audioName, this), ChromeBar::audioOrange(), input.enableAudio,
            toggle(SourceKind::audio), open(InputTab::audio), this),
        new ModuleRow(QStringLiteral("metronome.fill"), QStringLiteral("Beat Detector"), beatLine,
            Theme::accent(), input.enableBeatDetector, toggle(SourceKind::beatDetector),
            open(InputTab::beatDetector), this),
        new ModuleRow(QStringLiteral("hand.raised.fill"), QStringLiteral("Leap Motion 3D"),
            SidebarRows::subtitle(L(QStringLiteral("Mains 3D · Simple & Triple Float (fff)"),
                                      QStringLiteral("3D Hands · Single & Triple Float (fff)")),
                this),
            Theme::alive(), input.enableLeapMotion, toggle(SourceKind::leapMotion),
            open(InputTab::leapMotion), this),
        new ModuleRow(QStringLiteral("gamecontroller.fill"), gamepadName,
            SidebarRows::subtitle(QStringLiteral("SDL USB / Bluetooth (16 axes)"), this),
            Theme::standby(), input.enableGamepads, toggle(SourceKind::gamepad),
            open(InputTab::gamepad), this),
        new ModuleRow(QStringLiteral("figure.arms.open"), QStringLiteral("MediaPipe"),
            SidebarRows::subtitle(
                L(QStringLiteral("OSC :") + port + QStringLiteral(" · Mains, Corps, Visage"),
                    QStringLiteral("OSC :") + port + QStringLiteral(" · Hands, Pose, Face")),
                this),
            Theme::osc(), input.enableMediaPipe, toggle(SourceKind::mediaPipe),
            open(InputTab::mediaPipe), this),
    };
    return section(widget(),
        L(QStringLiteral("Modules & Détecteurs"), QStringLiteral("Modules & Detectors")),
        SidebarRows::headerButton(
            QStringLiteral("slider.horizontal.3"),
            L(QStringLiteral("Ouvrir…"), QStringLiteral("Open…")),
            L(QStringLiteral("Ouvrir la fenêtre des modules (Spectre Audio, Beat Detector, Leap "
                             "Motion 3D, Manettes, MediaPipe) (Ctrl+I)"),
                QStringLiteral(
                    "Open modules window (Audio Spectrum, Beat Detector, Leap Motion 3D, "
                    "Gamepads, MediaPipe) (Ctrl+I)")),
            [&model] { model.showSheet(AppModel::Sheet::inputsConfig); }, this),
        4, rows);
}

// One row per destination of the document, in its order. With none, the section is just the header
// and its add button.
QWidget *SidebarView::targetsSection()
{
    AppModel &model = m_model;
    const ConnectionController &controller = model.controller();
    const ConnectionDocument document = controller.document();
    QList<QWidget *> rows;
    for (const OSCTarget &target : document.targets) {
        const SidebarFilter filter = SidebarFilter::target(target.id);
        const bool selected = model.sidebarFilter() == filter;
        // Empty if no known server matches. The click handler keeps a copy of the result, so it
        // doesn't depend on the server list, which may have changed by then.
        const std::optional<QString> server
            = SidebarSummary::matchingServer(target, controller.oscQueryServers());
        auto *row = new BadgeButton(
            [&model, filter, server] {
                model.setSidebarFilter(SidebarFilter::toggled(model.sidebarFilter(), filter));
                // Runs on each click of a matched row, including one that toggles the filter off:
                // the server stays selected either way.
                if (server)
                    model.setSelectedOSCQueryServer(*server);
            },
            this);
        BadgeButton::Part index = BadgeButton::label(QString::number(target.index),
            KitFont::make(9.5, QFont::Bold, true), Theme::background());
        // The index sits in a capsule whose colour tells a destination with a matching server from
        // one without.
        index.capsule = server ? Theme::osc() : Theme::standby();
        index.capsuleRadius = 3.5;
        index.minimumWidth = 16;
        index.capsulePadding = { 3, 1, 3, 1 };
        QList<BadgeButton::Part> parts { index,
            stack(target.displayTitle(), SidebarSummary::targetEndpoint(target), selected) };
        if (server) {
            BadgeButton::Part tag = BadgeButton::label(
                QStringLiteral("OSCQuery"), KitFont::make(8.5, QFont::Bold, true), Theme::osc());
            tag.capsule = KitPaint::withOpacity(Theme::osc(), 0.16);
            tag.capsuleRadius = 3;
            tag.capsulePadding = { 4, 1, 4, 1 };
            parts.append(tag);
        }
        // Added after the optional tag, so the count stays at the right end: index, title,
        // OSCQuery tag if there is one, gap, count.
        parts << BadgeButton::gap(2)
              << countPart(SidebarSummary::targetRouteCount(document, target.id), selected);
        row->setParts(parts);
        row->setLook(deviceRowLook(selected));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setToolTip(
            PlainText::toolTip(target.displayTitle() + QLatin1Char('\n') + target.endpointLabel()));
        rows.append(row);
    }
    auto *add = SidebarRows::headerButton(
        QStringLiteral("plus"), QString(),
        L(QStringLiteral("Ajouter un logiciel cible OSC / OSCQuery"),
            QStringLiteral("Add an OSC / OSCQuery target software")),
        [&model] { model.showSheet(AppModel::Sheet::addTarget); }, this);
    // Replaces the accent symbol that headerButton() made with a slightly larger one in the OSC
    // colour; the padding and tooltip set there stay.
    add->setParts({ BadgeButton::symbol(QStringLiteral("plus"), 10, Theme::osc()) });
    return section(widget(),
        L(QStringLiteral("Destinations OSC & OSCQuery"),
            QStringLiteral("OSC & OSCQuery Destinations")),
        add, 4, rows);
}

// Returns null when no route has a tag, and rebuild() then skips the section, header included. The
// check comes before any widget is made, so nothing is left behind.
QWidget *SidebarView::tagsSection()
{
    const SidebarSummary summary = SidebarSummary::of(m_model.controller().document());
    if (summary.tags.isEmpty())
        return nullptr;
    AppModel &model = m_model;
    QList<QWidget *> rows;
    for (const SidebarSummary::TagCount &tag : summary.tags) {
        // The filter gets the bare tag; the # is added only to the title shown.
        const SidebarFilter filter = SidebarFilter::tag(tag.tag);
        rows.append(SidebarRows::filterRow(
            QStringLiteral("number"), Theme::accent(), QLatin1Char('#') + tag.tag,
            QString::number(tag.count), model.sidebarFilter() == filter,
            [&model, filter] {
                model.setSidebarFilter(SidebarFilter::toggled(model.sidebarFilter(), filter));
            },
            this));
    }
    return section(widget(), L(QStringLiteral("Groupes #tags"), QStringLiteral("#tag Groups")),
        nullptr, 3, rows);
}
