/*
 * Builds the toolbar's controls once and keeps them in step with the model and its connection
 * controller. Clicks and typing call the model; its signals, and the controller's, lead to the
 * show methods, which read the state back and restyle the controls, so a control does not set its
 * own look when clicked. The constructor must build both sides before it runs the show methods,
 * since these use the button pointers without a null check. Three text buttons also have their
 * full titles stored in a list, from which they are refitted whenever the bar is resized or a
 * stored title changes.
 */
#include "TopBar.h"

#include "BadgeButton.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/chrome/TopBarText.h"
#include "views/kit/BareLineEdit.h"
#include "views/kit/IconButton.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {
// The tint defaults to the accent colour; callers pass another one only where a button should
// stand apart, as the monitor and the clear button do.
IconButton *iconButton(const QString &symbol, const QString &help, std::function<void()> action,
    QWidget *parent, const QColor &tint = Theme::accent())
{
    auto *button = new IconButton(symbol, std::move(action), parent);
    button->setHelpText(help);
    button->setTint(tint);
    return button;
}

TextButton *textButton(const QString &title, const QString &symbol, const QString &help,
    std::function<void()> action, QWidget *parent)
{
    auto *button = new TextButton(title, std::move(action), parent);
    button->setSymbol(symbol);
    button->setToolTip(PlainText::toolTip(help));
    return button;
}

// The search field's rounded frame.
class SearchFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The pen stays off for both shapes, since the border is painted as a filled outline path. It
    // is inset by half a pixel on each side, so in a frame 100 wide it runs from 0.5 to 99.5 and
    // keeps within the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitPaint::white(0.05));
        painter.drawPath(KitPaint::roundedRect(rect(), 5));
        painter.setBrush(KitPaint::white(0.08));
        painter.drawPath(KitPaint::outline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5));
    }
};

// One entry of the new route menu. A null french pointer marks a separator, and the other fields
// of that row are then ignored.
struct QuickRouteItem {
    const char *french;
    const char *english;
    const char *symbol;
    SourceKind kind;
};
} // namespace

TopBar::TopBar(AppModel &model, QWidget *parent)
    : ChromeBar(40, Theme::header(), Edge::bottom, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("TopBar"));
    buildLeft();
    // The stretch takes the spare width and pushes the right group to the edge. The fixed 6 keeps
    // the two groups apart even when the stretch has shrunk to nothing.
    row()->addStretch(1);
    row()->addSpacing(6);
    buildRight();
    connectModel();
    // First display of the current state, since the signals connected above report only later
    // changes. showRig also puts the rig button's title into the list made by buildLeft, so it
    // cannot run before that.
    showPanels();
    showRouting();
    showPalette();
    showDocument();
    showHistory();
    showRig();
    showEnergySaver();
    showSearch();
}

void TopBar::buildLeft()
{
    // A local reference lets the click actions capture the model itself instead of the bar. It
    // refers to the caller's object, so it stays valid after this method returns.
    AppModel &model = m_model;
    m_sidebar = iconButton(
        QStringLiteral("sidebar.left"),
        L(QStringLiteral("Afficher ou masquer la barre latérale (Ctrl+Alt+S)"),
            QStringLiteral("Show or hide sidebar (Ctrl+Alt+S)")),
        [&model] { model.setShowSidebar(!model.showSidebar()); }, this);
    m_routing = new BadgeButton(
        [&model] {
            // The state is read after the toggle, so the flash names the new state: pausing a
            // running engine reports the pause.
            model.toggleRouting();
            const bool on = model.controller().document().oscInputEnabled;
            model.flash(on
                    ? L(QStringLiteral("Routage repris"), QStringLiteral("Routing resumed"))
                    : L(QStringLiteral("Routage en pause"), QStringLiteral("Routing paused")));
        },
        this);
    m_routing->setObjectName(QStringLiteral("routingSwitch"));
    m_routing->setToolTip(
        L(QStringLiteral("Activer ou mettre en pause le moteur de routage OSC/MIDI"),
            QStringLiteral("Resume or pause the OSC/MIDI routing engine")));
    // The title is empty here because showPalette sets it from the learning state.
    m_palette = textButton(
        QString(), QStringLiteral("sparkle.magnifyingglass"),
        L(QStringLiteral("Ouvrir la popup OSCQuery (style Partivo) avec analyse en direct du canal "
                         "qui bouge, filtre par mots-clés et choix multiple (Ctrl+K ou Ctrl+L)"),
            QStringLiteral("Open OSCQuery popup (Partivo style) with live moving channel analysis, "
                           "word filter and multi-selection (Ctrl+K or Ctrl+L)")),
        [&model] { model.toggleOSCQueryPalette(); }, this);
    m_palette->setTint(Theme::accent());
    // "Learn: " and what was learned last: cut before it pushes the bar's other buttons out.
    m_palette->setElides(true);
    m_inputs = textButton(
        L(QStringLiteral("Entrées & Capteurs"), QStringLiteral("Inputs & Sensors")),
        QStringLiteral("waveform.badge.mic"),
        L(QStringLiteral("Choisir et associer les entrées complémentaires au MIDI/OSC : Audio "
                         "(style Millumin), Manettes Xbox/PlayStation/Switch, Leap Motion et "
                         "MediaPipe (Ctrl+I)"),
            QStringLiteral("Choose and bind additional inputs alongside MIDI/OSC: Audio (Millumin "
                           "style), Xbox/PlayStation/Switch Gamepads, Leap Motion, and MediaPipe "
                           "(Ctrl+I)")),
        [&model] { model.showSheet(AppModel::Sheet::inputsConfig); }, this);
    auto *open = textButton(
        L(QStringLiteral("Ouvrir / .osc3…"), QStringLiteral("Open / .osc3…")),
        QStringLiteral("folder"),
        L(QStringLiteral("Ouvrir une configuration .wirloom ou importer un fichier OSCulator .osc3 "
                         "(Ctrl+O)"),
            QStringLiteral("Open a .wirloom configuration or import an OSCulator .osc3 file "
                           "(Ctrl+O)")),
        [&model] { model.openFilePanel(false); }, this);
    m_rig = textButton(
        QString(), QStringLiteral("slider.vertical.3"),
        L(QStringLiteral("Charger la configuration Velisse avec 2 Korg et les arbres OSCQuery "
                         "Kinevo, Millumin & LiDAR"),
            QStringLiteral("Load Velisse configuration with 2 Korg controllers and Kinevo, "
                           "Millumin & LiDAR OSCQuery trees")),
        [&model] { model.toggleSimulatedRig(); }, this);
    m_rig->setCompact(true);
    // The order is the order in which titles are dropped: the rig first, then the open button, the
    // inputs last. The rig's entry is empty until showRig fills it. The other two are copied from
    // the buttons now, while they still show their full text.
    m_titles = { { m_rig, QString() }, { open, open->title() }, { m_inputs, m_inputs->title() } };

    // A braced list is evaluated from left to right, so the dividers and the menu button are
    // created in the order in which they are shown.
    for (QWidget *widget : std::initializer_list<QWidget *> { m_sidebar, divider(16, this),
             m_routing, m_palette, m_inputs, divider(16, this), buildNewRouteMenu(), open, m_rig })
        row()->addWidget(widget);
}

QToolButton *TopBar::buildNewRouteMenu()
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("newRouteMenu"));
    button->setText(L(QStringLiteral("Nouvelle route"), QStringLiteral("New Route")));
    button->setIcon(SymbolIcon::get(QStringLiteral("plus"), 12, Theme::text()));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once, as the button has no action of its own. The style sheet
    // below hides the arrow that Qt would draw for it.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFont(KitFont::make(11.5, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Ajouter une interaction MIDI, OSC, Audio (style Millumin), Manette, Leap "
                         "Motion ou MediaPipe (Ctrl+N)"),
            QStringLiteral("Add a MIDI, OSC, Audio (Millumin style), Gamepad, Leap Motion, or "
                           "MediaPipe interaction (Ctrl+N)"))));
    button->setStyleSheet(QStringLiteral(
        "QToolButton { color: %1; background: rgba(255,255,255,15); border: 1px solid "
        "rgba(255,255,255,23); border-radius: 5px; padding: 3px 9px; }"
        "QToolButton:hover { background: rgba(255,255,255,28); }"
        "QToolButton::menu-indicator { image: none; width: 0; }")
                              .arg(Theme::text().name()));

    // The button is the menu's parent because setMenu does not take ownership; the menu goes when
    // the button goes.
    auto *menu = new QMenu(button);
    AppModel &model = m_model;
    const QuickRouteItem items[] = {
        { "MIDI (Control Change / Note)", "MIDI (Control Change / Note)", "pianokeys",
            SourceKind::midiCC },
        { "OSC (/adresse)", "OSC (/adresse)", "network", SourceKind::osc },
        { nullptr, nullptr, nullptr, SourceKind::osc },
        { "Spectre Audio FFT (style Millumin)", "Audio Spectrum FFT (Millumin style)",
            "waveform.badge.mic", SourceKind::audio },
        { "Beat Detector (Tempo & Mesure 4/4)", "Beat Detector (Tempo & 4/4 Bar)", "metronome.fill",
            SourceKind::beatDetector },
        { "Leap Motion 3D (Simple ou Triple Float fff)",
            "Leap Motion 3D (Single or Triple Float fff)", "hand.raised.fill",
            SourceKind::leapMotion },
        { "Manette Console (PS / Xbox / Switch)", "Console Gamepad (PS / Xbox / Switch)",
            "gamecontroller.fill", SourceKind::gamepad },
        { "MediaPipe / Skeleton Tracker", "MediaPipe / Skeleton Tracker", "figure.arms.open",
            SourceKind::mediaPipe },
    };
    for (const QuickRouteItem &item : items) {
        // The separator row must be caught before the strings are converted, as its symbol and
        // titles are null.
        if (!item.french) {
            menu->addSeparator();
            continue;
        }
        const QString title = L(QString::fromUtf8(item.french), QString::fromUtf8(item.english));
        // Copied out of the table so that the action can hold it by value. The table is local and
        // is gone by the time an entry is clicked.
        const SourceKind kind = item.kind;
        // Qt reads a single ampersand in an action's text as a shortcut mark, so a title such as
        // Beat Detector (Tempo & 4/4 Bar) has to be escaped to show it.
        menu->addAction(SymbolIcon::get(QString::fromUtf8(item.symbol), 14, Theme::text()),
            PlainText::escapeAmpersands(title), this,
            [&model, kind] { model.addQuickRoute(kind); });
    }
    menu->addSeparator();
    menu->addAction(SymbolIcon::get(QStringLiteral("slider.horizontal.3"), 14, Theme::text()),
        L(QStringLiteral("Assistant Nouvelle route… (Ctrl+N)"),
            QStringLiteral("New Route Wizard… (Ctrl+N)")),
        this, [&model] { model.showSheet(AppModel::Sheet::addRoute); });
    button->setMenu(menu);
    return button;
}

void TopBar::buildRight()
{
    AppModel &model = m_model;
    m_undo = iconButton(
        QStringLiteral("arrow.uturn.backward"),
        L(QStringLiteral("Annuler la dernière modification (Ctrl+Z)"),
            QStringLiteral("Undo last change (Ctrl+Z)")),
        [&model] { model.undo(); }, this);
    m_redo = iconButton(
        QStringLiteral("arrow.uturn.forward"),
        L(QStringLiteral("Rétablir la modification annulée (Ctrl+Shift+Z)"),
            QStringLiteral("Redo change (Ctrl+Shift+Z)")),
        [&model] { model.redo(); }, this);
    auto *reset = iconButton(
        QStringLiteral("arrow.counterclockwise"),
        L(QStringLiteral("Réinitialiser la vue et les filtres (Z)"),
            QStringLiteral("Reset view and filters (Z)")),
        [&model] { model.resetViewToDefault(); }, this);
    // Local to this method, like the reset button: neither has a state to show later, so no member
    // is kept.
    auto *frame = iconButton(
        QStringLiteral("arrow.up.left.and.arrow.down.right"),
        L(QStringLiteral("Cadrer toutes les routes et afficher les panneaux (Shift+Z / F)"),
            QStringLiteral("Frame all routes and show panels (Shift+Z / F)")),
        [&model] { model.zoomToFitAll(); }, this);
    m_export = iconButton(
        QStringLiteral("square.and.arrow.up"),
        L(QStringLiteral("Exporter la fiche de routage (Ctrl+E)"),
            QStringLiteral("Export routing sheet (Ctrl+E)")),
        [&model] { model.showSheet(AppModel::Sheet::exportRoutes); }, this);
    m_energySaver = new BadgeButton([&model] { model.toggleEnergySaverMode(); }, this);
    m_energySaver->setObjectName(QStringLiteral("energySaverSwitch"));
    m_energySaver->setToolTip(TopBarText::energySaverToolTip());
    m_monitor = iconButton(
        QStringLiteral("terminal"),
        L(QStringLiteral("Afficher ou masquer le moniteur MIDI / OSC (Ctrl+Alt+L)"),
            QStringLiteral("Show or hide MIDI / OSC monitor (Ctrl+Alt+L)")),
        [&model] { model.setShowConsoleDrawer(!model.showConsoleDrawer()); }, this, Theme::osc());
    m_inspector = iconButton(
        QStringLiteral("sidebar.right"),
        L(QStringLiteral("Afficher ou masquer l'explorateur OSCQuery & l'inspecteur (Ctrl+Alt+I)"),
            QStringLiteral("Show or hide OSCQuery browser & inspector (Ctrl+Alt+I)")),
        [&model] { model.setShowInspector(!model.showInspector()); }, this);

    // buildSearch runs inside this list, so the search field exists from here on, before
    // showSearch needs it.
    for (QWidget *widget :
        std::initializer_list<QWidget *> { m_undo, m_redo, divider(16, this), reset, frame,
            buildSearch(), m_export, m_energySaver, divider(16, this), m_monitor, m_inspector })
        row()->addWidget(widget);
}

// Builds the frame with the magnifier, the field and the clear button. The model holds the search
// text: typing writes to it, and showSearch copies it back to the field and decides whether the
// clear button is visible.
QWidget *TopBar::buildSearch()
{
    auto *frame = new SearchFrame(this);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(5);
    auto *glass = new QLabel(frame);
    glass->setPixmap(SymbolIcon::get(
        QStringLiteral("magnifyingglass"), SymbolIcon::boxFor(11), Theme::textFaint()));
    m_search = new QLineEdit(frame);
    m_search->setObjectName(QStringLiteral("routeSearch"));
    BareLineEdit::apply(*m_search);
    m_search->setFont(KitFont::make(11.5));
    m_search->setFixedWidth(118);
    m_search->setPlaceholderText(
        L(QStringLiteral("Filtrer routes, CC, OSC…"), QStringLiteral("Filter routes, CC, OSC…")));
    AppModel &model = m_model;
    // textEdited fires for the user's edits only, not for setText. showSearch can therefore write
    // the model's text into the field without sending it back to the model.
    connect(m_search, &QLineEdit::textEdited, this,
        [&model](const QString &text) { model.setSearchText(text); });
    // Clears the model's text, not the field. The field follows through showSearch when the model
    // reports the change.
    m_clearSearch = iconButton(
        QStringLiteral("xmark.circle.fill"), QString(),
        [&model] { model.setSearchText(QString()); }, frame, Theme::textFaint());
    m_clearSearch->setObjectName(QStringLiteral("clearSearch"));
    m_clearSearch->setFixedSize(16, 16);
    layout->addWidget(glass);
    layout->addWidget(m_search);
    layout->addWidget(m_clearSearch);
    return frame;
}

// Ties each signal to the show methods that read the state behind it. The controls themselves are
// looked up when a signal arrives, not here.
void TopBar::connectModel()
{
    ConnectionController &controller = m_model.controller();
    // The three signals can share a loop because their member pointers have one type. A signal
    // with other parameters would need its own connect.
    for (auto signal : { &AppModel::showSidebarChanged, &AppModel::showInspectorChanged,
             &AppModel::showConsoleDrawerChanged })
        connect(&m_model, signal, this, &TopBar::showPanels);
    connect(&m_model, &AppModel::searchTextChanged, this, &TopBar::showSearch);
    // Selecting the whole text lets the next key typed replace the previous filter.
    connect(&m_model, &AppModel::searchFocusRequestChanged, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    // Both methods read the document: one for the routing state, the other for the audio input and
    // the routes.
    connect(&controller, &ConnectionController::setlistChanged, this, [this] {
        showRouting();
        showDocument();
    });
    connect(&controller, &ConnectionController::servicesChanged, this, &TopBar::showRouting);
    connect(&controller, &ConnectionController::historyChanged, this, &TopBar::showHistory);
    connect(&controller, &ConnectionController::learnStateChanged, this, &TopBar::showPalette);
    connect(&controller, &ConnectionController::demoRigActiveChanged, this, &TopBar::showRig);
    connect(
        &controller, &ConnectionController::energySaverModeChanged, this, &TopBar::showEnergySaver);
}

// Refreshes all three toggles whichever panel changed, so one method serves three signals.
void TopBar::showPanels()
{
    m_sidebar->setActive(m_model.showSidebar());
    m_monitor->setActive(m_model.showConsoleDrawer());
    m_inspector->setActive(m_model.showInspector());
}

// The symbol shows what a click will do, the colour what is going on: a running engine has the
// pause symbol in the alive colour, a paused one the play symbol in the warning colour. The label
// is the port after a colon, so port 9000 reads :9000.
void TopBar::showRouting()
{
    const ConnectionController &controller = m_model.controller();
    const bool on = controller.document().oscInputEnabled;
    const QColor tint = on ? Theme::alive() : Theme::warning();
    m_routing->setParts(
        { BadgeButton::symbol(
              on ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), 10, tint),
            BadgeButton::label(QLatin1Char(':') + QString::number(controller.routingPort()),
                KitFont::make(11.5, QFont::DemiBold, true), Theme::text()) });
    BadgeButton::Look look;
    look.padding = { 9, 4, 9, 4 };
    look.spacing = 5;
    look.fill = KitPaint::withOpacity(tint, on ? 0.14 : 0.18);
    look.border = KitPaint::withOpacity(tint, on ? 0.35 : 0.45);
    m_routing->setLook(look);
    // Taken last, with the new parts and look in place, and used as a floor so that a crowded row
    // cannot squeeze the port number.
    m_routing->setMinimumWidth(m_routing->sizeHint().width());
}

// The button is made prominent only while learning; the title depends on that state and on the
// source learned last.
void TopBar::showPalette()
{
    const ConnectionController &controller = m_model.controller();
    m_palette->setTitle(
        TopBarText::paletteTitle(controller.isLearning(), controller.lastLearnedSource()));
    m_palette->setProminent(controller.isLearning());
}

// Runs on each setlist change, so it has to stay cheap when neither the audio input nor the routes
// have changed.
void TopBar::showDocument()
{
    const ConnectionDocument document = m_model.controller().document();
    // Most document edits (live values among them) leave the tint as it is: no repaint then.
    if (document.inputConfig.enableAudio != m_inputsTinted) {
        m_inputsTinted = document.inputConfig.enableAudio;
        m_inputs->setTint(m_inputsTinted ? std::optional(Theme::alive()) : std::nullopt);
    }
    // A document without routes has nothing to export.
    m_export->setEnabled(!document.routes.isEmpty());
}

// Each button is enabled only while its stack holds something.
void TopBar::showHistory()
{
    m_undo->setEnabled(!m_model.controller().undoStack().isEmpty());
    m_redo->setEnabled(!m_model.controller().redoStack().isEmpty());
}

void TopBar::showRig()
{
    const bool active = m_model.controller().isSimulatedRigActive();
    // The title goes through the list and not straight to the button. fitTitles rewrites the
    // button from that list, so a title set directly would be lost at the next resize.
    setFittedTitle(m_rig,
        active ? L(QStringLiteral("Plateau simulé ✓"), QStringLiteral("Simulated Rig ✓"))
               : L(QStringLiteral("Simuler plateau"), QStringLiteral("Simulate Rig")));
    // An empty tint puts the button back to its untinted look when the rig is switched off.
    m_rig->setTint(active ? std::optional(Theme::alive()) : std::nullopt);
}

// The whole look is rebuilt from a fresh value each time, so fill and border cannot be left over
// from the other mode.
void TopBar::showEnergySaver()
{
    const bool saving = m_model.controller().isEnergySaverMode();
    const QColor tint = saving ? Theme::alive() : Theme::accent();
    m_energySaver->setParts(
        { BadgeButton::symbol(
              saving ? QStringLiteral("leaf.fill") : QStringLiteral("sparkles.tv"), 10, tint),
            BadgeButton::label(TopBarText::energySaverBadge(saving),
                KitFont::make(10.5, QFont::DemiBold, true), Theme::text()) });
    BadgeButton::Look look;
    look.fill = saving ? KitPaint::withOpacity(Theme::alive(), 0.16) : KitPaint::white(0.05);
    look.border = saving ? KitPaint::withOpacity(Theme::alive(), 0.45) : KitPaint::white(0.09);
    m_energySaver->setLook(look);
    // Its natural width, always.
    m_energySaver->setMinimumWidth(m_energySaver->sizeHint().width());
}

void TopBar::showSearch()
{
    // While the user types, the field already holds the model's text, and the comparison skips the
    // write. setText would move the cursor to the end, which would disturb an edit in the middle
    // of the text.
    if (m_search->text() != m_model.searchText())
        m_search->setText(m_model.searchText());
    m_clearSearch->setVisible(!m_model.searchText().isEmpty());
}

// The base class handles the resize first, then the titles are fitted to the new width.
void TopBar::resizeEvent(QResizeEvent *event)
{
    ChromeBar::resizeEvent(event);
    fitTitles();
}

// Stores the full title, then refits all the buttons, since a longer or shorter title can change
// which of them have room. A button that is not in the list is ignored.
void TopBar::setFittedTitle(TextButton *button, const QString &title)
{
    for (auto &[fitted, full] : m_titles) {
        if (fitted == button)
            full = title;
    }
    fitTitles();
}

// Starts from every full title, so that titles dropped earlier come back once there is room, then
// empties them one by one until the row's minimum width fits. In a bar 1000 wide that needs 1100,
// dropping the rig's title may leave 1040 and the open button's 990; the inputs button then keeps
// its title. If even three dropped titles are not enough, all three stay as symbols.
void TopBar::fitTitles()
{
    for (const auto &[button, title] : m_titles)
        button->setTitle(title);
    for (const auto &[button, title] : m_titles) {
        // The layout caches its sizes. Without this the check would measure the row as it was
        // before the last title changed.
        row()->invalidate();
        if (row()->minimumSize().width() <= width())
            return;
        button->setTitle(QString());
    }
}
