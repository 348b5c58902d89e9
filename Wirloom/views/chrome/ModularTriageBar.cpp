/*
 * Builds the bar that switches input modules on and off and filters the route table by module. The
 * constructor makes one view per pill; from then on showState() recomputes the whole pill list
 * from the document, the MIDI devices, the routing port and the sidebar filter, and hands each
 * entry to the view at the same index. Clicks go the other way: they change the model or its
 * controller and leave the view alone, so what is drawn follows from the signals that come back.
 * Each view keeps its latest pill in m_pill, which painting and the click handlers read.
 */
#include "ModularTriageBar.h"

#include "BadgeButton.h"
#include "ChromeBar.h"
#include "TriageLiveViews.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
using Module = TriagePill::Module;

// OSC and MediaPipe share one colour, so the tint alone does not tell those two pills apart. The
// switch has no default, which lets a compiler warn when a module is added; the return after it
// covers a value outside the enum.
QColor tintOf(Module module)
{
    switch (module) {
    case Module::midi:
        return Theme::tcp();
    case Module::osc:
    case Module::mediaPipe:
        return Theme::osc();
    case Module::audio:
        return ChromeBar::audioOrange();
    case Module::beat:
        return Theme::accent();
    case Module::leap:
        return Theme::alive();
    case Module::gamepad:
        return Theme::standby();
    }
    return Theme::accent();
}

BadgeButton *smallSymbolButton(
    const QString &symbol, std::function<void()> action, const QString &help, QWidget *parent)
{
    auto *button = new BadgeButton(std::move(action), parent);
    button->setParts({ BadgeButton::symbol(symbol, 9.5, Theme::textDim()) });
    BadgeButton::Look look;
    look.padding = { 1, 1, 1, 1 };
    look.radius = 3;
    button->setLook(look);
    button->setToolTip(PlainText::toolTip(help));
    return button;
}

// The strip's fill: the header colour at 85 % over the window background.
QColor stripColour()
{
    return KitPaint::mix(Theme::background(), Theme::header(), 0.85);
}

class TriageStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), stripColour());
        painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::separator());
    }
};
} // namespace

TriagePillView::TriagePillView(AppModel &model, const TriagePill &pill, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pill(pill)
{
    ConnectionController &controller = model.controller();
    // The lambda reads m_pill at click time, so after a present() it asks for the opposite of the
    // latest state, not of the one at construction.
    m_power = new TriagePowerIconView(
        controller, [this] { toggleModule(!m_pill.isEnabled); }, this);
    m_name = new BadgeButton([this] { selectFilter(); }, this);
    BadgeButton::Look plain;
    plain.padding = {};
    plain.spacing = 5;
    m_name->setLook(plain);
    m_badge = new TriageLiveBadgeView(
        controller, [this] { selectFilter(); }, this);
    // A module without a panel tab gets no panel button: m_panel stays null, and the layout step
    // below and callers of panel() must allow for that.
    if (pill.panelTab) {
        const InputTab tab = *pill.panelTab;
        m_panel = smallSymbolButton(
            QStringLiteral("slider.horizontal.3"),
            [&model, tab] {
                // The tab is chosen before the sheet is shown, so the sheet finds it already
                // selected.
                model.setSelectedInputTab(tab);
                model.showSheet(AppModel::Sheet::inputsConfig);
            },
            L(QStringLiteral("Ouvrir le panneau dédié du module ") + title(),
                QStringLiteral("Open dedicated ") + title() + QStringLiteral(" module panel")),
            this);
    }
    // The kind, and the title in the tooltips of the panel and quick-add buttons, are taken once
    // here; present() does not renew them. The view must therefore keep receiving pills of the
    // same module.
    const SourceKind kind = pill.quickAddKind;
    m_quickAdd = smallSymbolButton(
        QStringLiteral("plus"), [&model, kind] { model.addQuickRoute(kind); },
        L(QStringLiteral("Créer une nouvelle route pour le module ") + title(),
            QStringLiteral("Create a new route for ") + title() + QStringLiteral(" module")),
        this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(5);
    for (QWidget *widget : std::initializer_list<QWidget *> { m_power, m_name, m_badge })
        layout->addWidget(widget);
    if (m_panel)
        layout->addWidget(m_panel);
    layout->addWidget(m_quickAdd);
    present(pill);
}

QString TriagePillView::title() const
{
    return m_pill.title;
}

void TriagePillView::present(const TriagePill &pill)
{
    // Compared before m_pill is overwritten. These two fields, with the module's tint, decide the
    // body that paintEvent() draws; a new count or title goes to the child widgets and needs no
    // repaint of the body. In the constructor's call both sides are equal, and the first showing
    // paints the body anyway.
    const bool changed = pill.isEnabled != m_pill.isEnabled || pill.isFiltered != m_pill.isFiltered;
    // fill() works from m_pill, so the copy must come before the backdrop is computed.
    m_pill = pill;
    const QColor tint = tintOf(pill.module);
    const QString hint = pill.oscControlHint;
    // The live parts paint opaque: the pill's fill over the strip, as one colour.
    const QColor translucent = fill();
    const QColor backdrop = KitPaint::mix(stripColour(),
        QColor(translucent.red(), translucent.green(), translucent.blue()), translucent.alphaF());
    m_power->present(pill.isEnabled, pill.module == Module::beat, tint, backdrop);
    m_power->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Activer / désactiver ce module (OSC : ") + hint + QLatin1Char(')'),
            QStringLiteral("Enable / disable this module (OSC: ") + hint + QLatin1Char(')'))));
    m_name->setParts(
        { BadgeButton::symbol(pill.icon, 10, pill.isEnabled ? tint : Theme::textFaint()),
            BadgeButton::label(pill.title,
                KitFont::make(11, pill.isFiltered ? QFont::Bold : QFont::Medium),
                pill.isEnabled ? Theme::text() : Theme::textDim()) });
    const QString filterHelp = L(QStringLiteral("Filtrer la table sur le module ") + pill.title
            + QStringLiteral(" (OSC : ") + hint + QLatin1Char(')'),
        QStringLiteral("Filter table by ") + pill.title + QStringLiteral(" module (OSC: ") + hint
            + QLatin1Char(')'));
    m_name->setToolTip(PlainText::toolTip(filterHelp));
    m_badge->setToolTip(PlainText::toolTip(filterHelp));
    m_badge->present(pill.live, pill.count, pill.badge, pill.isEnabled, tint, backdrop);
    if (changed)
        update();
}

QColor TriagePillView::fill() const
{
    // The filter is tested first, so a module that is off but filtered still gets the tinted body.
    if (m_pill.isFiltered)
        return KitPaint::withOpacity(tintOf(m_pill.module), 0.18);
    return KitPaint::white(m_pill.isEnabled ? 0.05 : 0.02);
}

void TriagePillView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = tintOf(m_pill.module);
    const QColor fill = this->fill();
    QColor border = KitPaint::white(0.06);
    qreal width = 1;
    if (m_pill.isFiltered) {
        border = KitPaint::withOpacity(tint, 0.8);
        width = 1.4;
    } else if (m_pill.isEnabled) {
        border = KitPaint::withOpacity(tint, 0.28);
    }
    // Half the border width is taken off each side, 0.7 for the filtered 1.4, so that an edge
    // centred on this rectangle stays within the widget.
    const QRectF body = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(KitPaint::roundedRect(rect(), 6));
    painter.setBrush(border);
    painter.drawPath(KitPaint::outline(body, 6, width));
}

// `on` is a value settled at the click. Changing a device may come back through showState() and
// replace m_pill in mid-loop, and the remaining devices must still get the same state. The device
// list is copied so that the loop does not depend on the controller's own list staying unchanged.
void TriagePillView::toggleModule(bool on)
{
    ConnectionController &controller = m_model.controller();
    switch (m_pill.module) {
    case Module::midi:
        // In list order, each its own change; with no device known nothing changes.
        for (const MIDIDeviceDescriptor &device : QList(controller.midiDevices()))
            controller.setMIDIDeviceEnabled(device.id, on);
        return;
    case Module::osc:
        m_model.setRoutingEnabled(on);
        return;
    default:
        // The remaining modules are addressed by source kind, the same one the quick add uses.
        m_model.setInputModuleEnabled(m_pill.quickAddKind, on);
    }
}

void TriagePillView::selectFilter()
{
    // The next filter is worked out from the model's current one and this pill's own, not from the
    // isFiltered flag last presented.
    m_model.setSidebarFilter(SidebarFilter::toggled(m_model.sidebarFilter(), m_pill.filter));
}

ModularTriageBar::ModularTriageBar(AppModel &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("ModularTriageBar"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip widens to the viewport when the pills need less room, so its fill and bottom line
    // reach the right edge; when they need more, it scrolls.
    setWidgetResizable(true);
    auto *strip = new TriageStrip(this);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(12, 5, 12, 6);
    layout->setSpacing(6);

    m_triage = new BadgeButton([&model] { model.setSidebarFilter(SidebarFilter::all()); }, strip);
    m_triage->setObjectName(QStringLiteral("triageButton"));
    m_triage->setToolTip(
        PlainText::toolTip(L(QStringLiteral("Afficher toutes les routes de tous les modules"),
            QStringLiteral("Show all routes across all modules"))));
    layout->addWidget(m_triage);
    const ConnectionController &controller = model.controller();
    for (const TriagePill &pill : TriagePill::all(controller.document(), controller.midiDevices(),
             controller.routingPort(), model.sidebarFilter())) {
        auto *view = new TriagePillView(model, pill, strip);
        m_pills.append(view);
        layout->addWidget(view);
    }
    layout->addStretch(1);
    setWidget(strip);
    // Read once the pills are in the layout, since they count towards the height; it stays fixed
    // from here on.
    setFixedHeight(strip->sizeHint().height());

    connect(&model, &AppModel::sidebarFilterChanged, this, &ModularTriageBar::showState);
    for (auto signal : { &ConnectionController::setlistChanged,
             &ConnectionController::midiDevicesChanged, &ConnectionController::servicesChanged })
        connect(&model.controller(), signal, this, &ModularTriageBar::showState);
    showState();
}

void ModularTriageBar::showState()
{
    const ConnectionController &controller = m_model.controller();
    const ConnectionDocument document = controller.document();
    const bool all = m_model.sidebarFilter() == SidebarFilter::all();
    m_triage->setParts({ BadgeButton::symbol(
                             QStringLiteral("point.3.connected.trianglepath.dotted"), 10.5,
                             all ? Theme::background() : Theme::accent()),
        BadgeButton::label(
            QStringLiteral("TRIAGE (") + QString::number(document.routes.size()) + QLatin1Char(')'),
            KitFont::make(9.5, QFont::Bold, true), all ? Theme::background() : Theme::textDim()) });
    BadgeButton::Look look;
    look.fill = all ? Theme::accent() : KitPaint::white(0.05);
    look.padding = { 8, 5, 8, 5 };
    m_triage->setLook(look);
    const QList<TriagePill> pills = TriagePill::all(
        document, controller.midiDevices(), controller.routingPort(), m_model.sidebarFilter());
    // Pairs by position: all() must give the modules in the same order as at construction and no
    // more of them, as at() needs a valid index. Fewer would leave the last views as they were.
    for (qsizetype index = 0; index < pills.size(); ++index)
        m_pills.at(index)->present(pills.at(index));
}
