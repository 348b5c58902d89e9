/*
 * Shows the user guide in a panel of fixed size: a header with the version, a list of sections
 * beside a scrolling text, and a footer with the shortcuts and OK buttons. The constructor builds
 * these parts once and then selects the first section. From there a click on a row runs select,
 * which updates the checked rows and calls showContent to replace the text box with one built from
 * content. The order given by sections is also the order of m_sectionButtons, and lookups rely on
 * the two matching. makeBody must run before select, because it fills m_sectionButtons and
 * m_content.
 */
#include "HelpManualSheet.h"

#include "SheetView.h"
#include "model/Localization.h"
#include "shell/AppVersion.h"
#include "views/kit/KitFont.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
using Section = HelpManualSheet::Section;
using Item = HelpManualSheet::Item;

// Takes the French text first and the English second; swapped arguments would still compile. The
// literals hold accents and signs such as « and …, so they are decoded as UTF-8 and this source
// has to stay in that encoding.
QString text(const char *french, const char *english)
{
    return L(QString::fromUtf8(french), QString::fromUtf8(english));
}

QString sectionIcon(Section section)
{
    // There is no default label, so a compiler with switch warnings on can point out a section
    // added without an icon.
    switch (section) {
    case Section::quickStart:
        return QStringLiteral("play.circle");
    case Section::oscQueryAndLearn:
        return QStringLiteral("bolt.horizontal.circle");
    case Section::multiDeviceMIDI:
        return QStringLiteral("slider.vertical.3");
    case Section::setlistAndPresets:
        return QStringLiteral("rectangle.stack");
    case Section::osculatorMigration:
        return QStringLiteral("arrow.down.doc");
    case Section::oscAndMCP:
        return QStringLiteral("antenna.radiowaves.left.and.right");
    }
    return {};
}

// Gives a widget a plain background through its palette. A child widget does not paint its Window
// colour unless autoFillBackground is set, so both steps are needed. The palette is changed as a
// copy and set back, which leaves its other roles as they were.
void fill(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
}

// A row of the section list: icon and title on a rounded highlight when chosen.
class SectionRow : public QAbstractButton {
public:
    SectionRow(Section section, QWidget *parent)
        : QAbstractButton(parent)
        , m_section(section)
    {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // The title is read once, here, and stored as the button's own text; the icon, font and
        // colours are looked up again at each paint.
        setText(HelpManualSheet::title(section));
        setFixedHeight(30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        // The keyboard's place shows as a ring on the rows it has not chosen yet.
        const bool ring = hasFocus() && !selected;
        if (selected || ring) {
            // The two cases exclude each other: a chosen row is a fill without an outline, a
            // focused one an outline without a fill.
            painter.setPen(ring ? QPen(Theme::accent(), 1) : Qt::NoPen);
            painter.setBrush(selected ? Theme::laneSelected() : Qt::transparent);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        const qreal box = SymbolIcon::boxFor(12);
        const QPixmap symbol = SymbolIcon::get(
            sectionIcon(m_section), box, selected ? Theme::accent() : Theme::textDim());
        // Centres the icon in a 16 px slot that begins 10 px from the left edge. A box of 14 would
        // be drawn at 10 + 1 = 11, and the title keeps its place whatever the box measures.
        painter.drawPixmap(QPointF(10 + (16 - box) / 2, (height() - box) / 2), symbol);
        painter.setFont(KitFont::make(12, selected ? QFont::DemiBold : QFont::Normal));
        painter.setPen(selected ? Theme::text() : Theme::textDim());
        // The title starts at 35, after the margin, the icon slot and a 9 px gap, and taking 45
        // off the width leaves 10 free on the right. A row 184 px wide thus gives its title 139.
        // sectionListWidth counts on these numbers, so change them together. The text() call below
        // is the button's own, which hides the helper of that name.
        painter.drawText(QRectF(10 + 16 + 9, 0, width() - 45, height()),
            Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    Section m_section;
};

// 204 px, or wider when a title would not fit beside its icon in the interface's font.
int sectionListWidth()
{
    // Measured in the demi-bold that paintEvent uses for the chosen row, so that a title still
    // fits once its row is selected.
    const QFontMetrics metrics(KitFont::make(12, QFont::DemiBold));
    int widest = 0;
    for (Section section : HelpManualSheet::sections())
        widest = std::max(widest, metrics.horizontalAdvance(HelpManualSheet::title(section)));
    // The sum is the list's margins, the icon slot with its gap, the row's margins and 2 px to
    // spare, 67 in all. Titles up to 137 px wide therefore keep the list at 204. A title of 150
    // gives 217: the list's margins leave a 197 px row, whose text area is 152.
    return std::max(204, 10 + 10 + 16 + 9 + widest + 10 + 10 + 2);
}

// Makes the accent-coloured dot before an item. The widget is 11 px high with the 5 px dot at its
// bottom, so a row aligned to the top shows the dot beside the heading's first line and not above
// it. It is returned without a parent; the layout it is added to gives it one.
QWidget *bullet()
{
    auto *dot = new QWidget;
    dot->setFixedSize(5, 11);
    dot->setAttribute(Qt::WA_TranslucentBackground);
    // An event filter does the painting, which saves a QWidget subclass for a single shape. It is
    // installed on the dot alone, so the cast below holds.
    struct Painter : QObject {
        using QObject::QObject;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() != QEvent::Paint)
                return false;
            QPainter painter(static_cast<QWidget *>(object));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::accent());
            painter.drawEllipse(QRectF(0, 6, 5, 5));
            // Returning true ends the paint event here; the widget's own handler does not run.
            return true;
        }
    };
    // The filter is a child of the dot, so it lives exactly as long as the widget it paints.
    dot->installEventFilter(new Painter(dot));
    return dot;
}

// Builds the rounded panel with a bullet, a heading and a body for each item, in the order given.
// The result has no parent until the caller adds it to a layout. An empty list gives a panel with
// margins only.
QWidget *itemPanel(const QList<Item> &items)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("items"));
    struct Rounded : QObject {
        using QObject::QObject;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                auto *widget = static_cast<QWidget *>(object);
                QPainter painter(widget);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(Theme::lane());
                painter.drawRoundedRect(QRectF(widget->rect()), 8, 8);
            }
            // Unlike the bullet's filter, this one lets the event go on to the panel. A plain
            // QWidget draws nothing in its paint event, so the fill stays visible, and the labels
            // are painted over it afterwards.
            return false;
        }
    };
    panel->installEventFilter(new Rounded(panel));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    for (const Item &item : items) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(bullet(), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *heading = SheetView::label(item.heading, 12, Theme::text());
        heading->setObjectName(QStringLiteral("heading"));
        // Set after SheetView::label, so this demi-bold font is the one the heading ends up with.
        heading->setFont(KitFont::make(12, QFont::DemiBold));
        heading->setWordWrap(true);
        QLabel *body = SheetView::label(item.body, 11.5, Theme::textDim());
        body->setObjectName(QStringLiteral("body"));
        body->setWordWrap(true);
        texts->addWidget(heading);
        texts->addWidget(body);
        // The stretch gives the texts all the width the bullet leaves, and the wrapped labels
        // break their lines at that width.
        row->addLayout(texts, 1);
        layout->addLayout(row);
    }
    return panel;
}
} // namespace

// Sets the order of the rows in the list. A section left out here gets no row, even if title and
// content know it, and sectionButton returns null for it.
QList<Section> HelpManualSheet::sections()
{
    return { Section::quickStart, Section::oscQueryAndLearn, Section::multiDeviceMIDI,
        Section::setlistAndPresets, Section::osculatorMigration, Section::oscAndMCP };
}

// Gives the short title for the list, which sectionListWidth also measures. The longer title above
// the text comes from content.
QString HelpManualSheet::title(Section section)
{
    switch (section) {
    case Section::quickStart:
        return text("Démarrage rapide", "Quick Start");
    case Section::oscQueryAndLearn:
        return text("OSCQuery & Learn 1-clic", "OSCQuery & 1-Click Learn");
    case Section::multiDeviceMIDI:
        return text("Multi-Devices MIDI", "Multi-Device MIDI");
    case Section::setlistAndPresets:
        // The words are the same in both languages, so no choice is needed.
        return QStringLiteral("Setlist & Presets");
    case Section::osculatorMigration:
        return text("Import OSCulator (.osc3)", "OSCulator (.osc3) Import");
    case Section::oscAndMCP:
        return text("OSC, API HTTP & MCP", "OSC, HTTP API & MCP");
    }
    return {};
}

// Builds the title and items of one section anew at each call. Each inner pair of braces is one
// item, heading first and body second, and each of these has a French and an English version.
// Neighbouring literals join without a separator, so a piece that ends between two words must
// carry the space itself, as in "ou " followed by "cliquer".
HelpManualSheet::Box HelpManualSheet::content(Section section)
{
    switch (section) {
    case Section::quickStart:
        // The count in the title and the numbers in the headings are typed by hand, so adding or
        // removing a step means renumbering them in both languages.
        return { text("Démarrage rapide en 3 gestes", "Quick Start in 3 Steps"),
            { { text("1. Ouvrir un fichier .osc3 ou activer Learn (Ctrl+L)",
                    "1. Open an .osc3 file or enable Learn (Ctrl+L)"),
                  text("Glisser un fichier OSCulator (.osc3) ou .wirloom dans la fenêtre, ou "
                       "cliquer sur « Learn MIDI/OSC » (Ctrl+L).",
                      "Drop an OSCulator (.osc3) or .wirloom file into the window, or click "
                      "\"Learn MIDI/OSC\" (Ctrl+L).") },
                { text("2. Bouger un fader puis cliquer un paramètre OSCQuery",
                      "2. Move a fader then click an OSCQuery parameter"),
                    text("Bouger un fader sur le Korg nanoKONTROL2 puis cliquer sur un paramètre "
                         "dans l'explorateur OSCQuery à droite : la route est créée avec ses "
                         "bornes [Out. min, Out. max] exactes.",
                        "Move a fader on the Korg nanoKONTROL2 then click a parameter in the "
                        "right-hand OSCQuery browser: the route is created with its exact [Out. "
                        "min, Out. max] range.") },
                { text("3. Basculer de configuration ou de preset en 1 clic",
                      "3. Switch configurations or presets in 1 click"),
                    text("Épingler les configurations de la journée dans la barre haute (Ctrl+1 … "
                         "Ctrl+5) et rappeler les presets (Nuit, Corvenne…) d'un clic, en OSC ou "
                         "via MCP.",
                        "Pin the day's configurations in the top bar (Ctrl+1 … Ctrl+5) and recall "
                        "presets (Nuit, Corvenne…) with one click, via OSC, or via MCP.") } } };
    // The range in the second item appears twice in each language, as [0…10] and as the minimum 0
    // and maximum 10 it fills in; keep the two in step.
    case Section::oscQueryAndLearn:
        return { text("Explorateur OSCQuery & Association rapide",
                     "OSCQuery Browser & Fast Pairing"),
            { { text("Découverte mDNS (Avahi) automatique (_oscjson._tcp)",
                    "Automatic mDNS (Avahi) discovery (_oscjson._tcp)"),
                  text("Wirloom détecte automatiquement les serveurs OSCQuery ouverts sur cet "
                       "ordinateur ou le réseau local (Kinevo, Millumin, Partivo, Sonnivar) et "
                       "télécharge leur arbre de paramètres.",
                      "Wirloom automatically discovers OSCQuery servers on this computer or "
                      "local network (Kinevo, Millumin, Partivo, Sonnivar) and downloads their "
                      "parameter trees.") },
                { text("Adoption automatique des plages RANGE", "Automatic RANGE adoption"),
                    text("Lorsqu'un paramètre OSCQuery annonce une plage (ex. /setCurrentToolSize "
                         "[0…10]), Wirloom remplit automatiquement Out. min = 0 et Out. max = 10.",
                        "When an OSCQuery parameter advertises a range (e.g. /setCurrentToolSize "
                        "[0…10]), Wirloom automatically fills Out. min = 0 and Out. max = 10.") },
                { text("Multi-cibles en Fan-Out (+)", "Multi-target Fan-Out (+)"),
                    text("Cliquer sur le bouton « + » d'un paramètre OSCQuery ajoute une seconde "
                         "cible à la route sélectionnée pour piloter simultanément plusieurs "
                         "logiciels avec un seul fader.",
                        "Clicking the \"+\" button on an OSCQuery parameter adds a second target "
                        "to the selected route so a single fader drives multiple softwares "
                        "simultaneously.") } } };
    // The key shortcut in the second heading is plain text, as are the others in this guide.
    // Rebinding a key does not change it here.
    case Section::multiDeviceMIDI:
        return { text("Gestion Multi-Devices MIDI (ALSA/JACK)",
                     "Multi-Device MIDI (ALSA/JACK) Management"),
            { { text("Identification par contrôleur physique", "Per-controller identification"),
                  text("Contrairement à OSCulator qui confond deux contrôleurs sur le même canal "
                       "MIDI, chaque contrôleur peut être filtré et nommé par son rôle (ex. « "
                       "Korg Plateau », « Korg Régie »).",
                      "Unlike OSCulator which merges controllers sharing a MIDI channel, each "
                      "controller can be filtered and named by role (e.g. \"Stage Korg\", \"FOH "
                      "Korg\").") },
                { text("Réassignation en 1 clic (Ctrl+Shift+M)",
                      "1-click controller reassignment (Ctrl+Shift+M)"),
                    text("En cas de changement de matériel en tournée, la fenêtre « Réassigner » "
                         "transfère toutes les routes d'un contrôleur vers le nouveau en un clic.",
                        "When swapping hardware on tour, the \"Reassign\" sheet transfers all "
                        "routes from one controller to another in a single click.") } } };
    // The commands and the tool name in the second item are what users will type or call, so they
    // stay identical in French and English. The same tool name appears again in the list under
    // oscAndMCP.
    case Section::setlistAndPresets:
        return { text("Setlist de la journée & Presets de scène", "Day Setlist & Scene Presets"),
            { { text("Bascule instantanée entre configurations (Ctrl+1 … Ctrl+5)",
                    "Instant configuration switching (Ctrl+1 … Ctrl+5)"),
                  text("Épingler plusieurs fichiers (.wirloom ou .osc3) dans la barre CONFIG : "
                       "basculer d'un spectacle à l'autre prend moins d'une milliseconde.",
                      "Pin multiple files (.wirloom or .osc3) in the CONFIG bar: switching from "
                      "one show to another takes less than one millisecond.") },
                { text("Presets / Snapshots déclenchables en OSC et MCP",
                      "OSC & MCP triggerable Presets / Snapshots"),
                    text("Envoyer /preset Nuit, /setPresetNuit ou appeler l'outil MCP "
                         "wirloom_recall_preset rappelle toutes les valeurs enregistrées du "
                         "tableau.",
                        "Sending /preset Nuit, /setPresetNuit, or calling the "
                        "wirloom_recall_preset MCP tool recalls all stored scene values.") } } };
    // This section has a single item; the extra pair of braces keeps it a list of one.
    case Section::osculatorMigration:
        return { text("Migration directe depuis OSCulator (.osc3)",
                     "Direct Migration from OSCulator (.osc3)"),
            { { text("Lecture native des archives .osc3", "Native .osc3 archive decoding"),
                text("Wirloom décode directement les fichiers binaires .osc3 : port UDP "
                     "LibloHandlerPort (:8020), cibles oscTargets (Kinevo, Millumin, Lidar…), "
                     "routes MIDI/OSC, inversions de plage et snapshots (Nuit, Corvenne).",
                    "Wirloom directly decodes binary .osc3 files: UDP LibloHandlerPort (:8020), "
                    "oscTargets (Kinevo, Millumin, Lidar…), MIDI/OSC routes, inverted ranges, and "
                    "snapshots (Nuit, Corvenne).") } } };
    // Ports and tool names are written out and not read from any setting, so a change to them has
    // to be repeated here. The second item states a count of 10 and then lists ten names: adding a
    // tool means editing both the count and the list, in each language.
    case Section::oscAndMCP:
        return { text("OSC, OSCQuery, API HTTP & Serveur MCP",
                     "OSC, OSCQuery, HTTP API & MCP Server"),
            { { text("Ports de la famille Tamsel (x = 7)", "Tamsel Family Ports (x = 7)"),
                  text("Port OSC de routage configurable (:8020 par défaut), port OSC de contrôle "
                       ":9170, retour :9171, API HTTP JSON et serveur OSCQuery sur "
                       "127.0.0.1:17970.",
                      "Configurable routing OSC port (:8020 by default), control OSC port :9170, "
                      "feedback :9171, JSON HTTP API and OSCQuery server on 127.0.0.1:17970.") },
                { text("Serveur MCP embarqué (wirloom-mcp)", "Embedded MCP Server (wirloom-mcp)"),
                    text("Expose 10 outils MCP sur stdio : wirloom_state, wirloom_presets, "
                         "wirloom_recall_preset, wirloom_switch_config, wirloom_routes, "
                         "wirloom_trigger_route, wirloom_upsert_route, wirloom_oscquery, "
                         "wirloom_devices, wirloom_snapshot.",
                        "Exposes 10 MCP tools over stdio: wirloom_state, wirloom_presets, "
                        "wirloom_recall_preset, wirloom_switch_config, wirloom_routes, "
                        "wirloom_trigger_route, wirloom_upsert_route, wirloom_oscquery, "
                        "wirloom_devices, wirloom_snapshot.") } } };
    }
    return {};
}

// m_close is stored before the body runs, since makeFooter hands it to the OK button. The
// shortcuts callback is not kept in a member; it moves on into the footer's button.
HelpManualSheet::HelpManualSheet(
    std::function<void()> close, std::function<void()> openShortcuts, QWidget *parent)
    : QWidget(parent)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("HelpManualSheet"));
    setFixedSize(760, 520);
    fill(this, Theme::panel());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The parts are created without a parent, and adding them to this layout makes the sheet their
    // owner.
    layout->addWidget(makeHeader());
    layout->addWidget(SheetView::divider(Qt::Horizontal));
    // The body alone has a stretch, so it takes the height that the header, footer and dividers
    // leave of the 520 px.
    layout->addWidget(makeBody(), 1);
    layout->addWidget(SheetView::divider(Qt::Horizontal));
    layout->addWidget(makeFooter(std::move(openShortcuts)));
    // Comes last because select needs the rows and the content layout that makeBody creates. It
    // also fills the text area, which is empty until then.
    select(Section::quickStart);
}

QWidget *HelpManualSheet::makeHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    fill(header, Theme::header());
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(10);
    auto *book = new QLabel;
    book->setPixmap(
        SymbolIcon::get(QStringLiteral("book.closed"), SymbolIcon::boxFor(14), Theme::accent()));
    row->addWidget(book);
    QLabel *title = SheetView::label(
        text("Guide d’utilisation — Wirloom", "User Guide — Wirloom"), 15, Theme::text());
    title->setObjectName(QStringLiteral("title"));
    title->setFont(KitFont::make(15, QFont::DemiBold));
    row->addWidget(title);
    row->addStretch(1);
    const AppVersion &version = AppVersion::current();
    QString versionText = QStringLiteral("v") + version.version;
    // The build is optional and is read only after this check. Version 1.2 with build 34 shows as
    // "v1.2 (34)", and without a build as "v1.2".
    if (version.build)
        versionText += QStringLiteral(" (") + *version.build + u')';
    QLabel *versionLabel = SheetView::label(versionText, 11, Theme::textFaint());
    versionLabel->setObjectName(QStringLiteral("version"));
    row->addWidget(versionLabel);
    return header;
}

QWidget *HelpManualSheet::makeBody()
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("sections"));
    // The width is fixed when the sheet is built; the scrolling text beside it takes the rest of
    // the 760 px.
    list->setFixedWidth(sectionListWidth());
    fill(list, Theme::background());
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setSpacing(3);
    for (Section section : sections()) {
        auto *button = new SectionRow(section, list);
        // A click toggles a checkable button before this runs, so clicking the chosen row unchecks
        // it for a moment. select then checks it again, and one row stays chosen.
        connect(button, &QAbstractButton::clicked, this, [this, section] { select(section); });
        rows->addWidget(button);
        // Appended in the order of sections, which select and sectionButton use to match a row
        // with its section.
        m_sectionButtons.append(button);
    }
    rows->addStretch(1);
    row->addWidget(list);
    row->addWidget(SheetView::divider(Qt::Vertical));

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("content"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the pane follow the width of the visible area, so long texts wrap. With the horizontal
    // bar off, there would be no way to scroll to text that ran past the edge.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *pane = new QWidget;
    fill(pane, Theme::panel());
    m_content = new QVBoxLayout(pane);
    m_content->setContentsMargins(22, 22, 22, 22);
    m_content->setSpacing(16);
    // The stretch stays at the end of the layout for good. showContent inserts its box before it,
    // which keeps a short section at the top of the pane.
    m_content->addStretch(1);
    // The scroll area takes ownership of the pane. The layout is set on the pane beforehand, as
    // QScrollArea asks for.
    scroll->setWidget(pane);
    row->addWidget(scroll, 1);
    return body;
}

QWidget *HelpManualSheet::makeFooter(std::function<void()> openShortcuts)
{
    auto *footer = new QWidget;
    fill(footer, Theme::header());
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 12, 20, 12);
    // The sheet is closed first and the shortcuts are opened after it. openShortcuts is moved into
    // the button's callback, which then holds it.
    QPushButton *shortcuts
        = SheetView::plainButton(text("Raccourcis clavier (Ctrl+/)", "Keyboard Shortcuts (Ctrl+/)"),
            [this, openShortcuts = std::move(openShortcuts)] {
                m_close();
                openShortcuts();
            });
    shortcuts->setObjectName(QStringLiteral("shortcuts"));
    shortcuts->setFlat(true);
    shortcuts->setIcon(
        SymbolIcon::get(QStringLiteral("command"), SymbolIcon::boxFor(11.5), Theme::textDim()));
    shortcuts->setFont(KitFont::make(11.5));
    // Dims only the button's text and leaves the rest of its palette as it was.
    QPalette colours = shortcuts->palette();
    colours.setColor(QPalette::ButtonText, Theme::textDim());
    shortcuts->setPalette(colours);
    row->addWidget(shortcuts);
    row->addStretch(1);
    // m_close is passed without a move, because the shortcuts button and keyPressEvent call it
    // too.
    QPushButton *ok = SheetView::plainButton(QStringLiteral("OK"), m_close);
    ok->setObjectName(QStringLiteral("ok"));
    row->addWidget(ok);
    return footer;
}

// The single way to change section: it keeps m_selected, the checked rows and the shown text in
// agreement. Setting m_selected alone would leave the other two behind.
void HelpManualSheet::select(Section section)
{
    m_selected = section;
    for (int index = 0; index < m_sectionButtons.size(); ++index)
        m_sectionButtons[index]->setChecked(sections()[index] == section);
    showContent();
}

QAbstractButton *HelpManualSheet::sectionButton(Section section) const
{
    // A section that is not in the list gives index -1, for which value returns a null pointer, so
    // callers can test the result.
    return m_sectionButtons.value(sections().indexOf(section));
}

void HelpManualSheet::showContent()
{
    // Deleting the old box also takes it out of m_content and destroys its labels and panel, so
    // pointers to them must not be kept across a change of section. The first call needs m_box to
    // be null, for which delete does nothing.
    delete m_box;
    const Box box = content(m_selected);
    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("box"));
    auto *layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *boxTitle = SheetView::label(box.title, 16, Theme::text());
    boxTitle->setObjectName(QStringLiteral("boxTitle"));
    boxTitle->setFont(KitFont::make(16, QFont::DemiBold));
    boxTitle->setWordWrap(true);
    layout->addWidget(boxTitle);
    layout->addWidget(SheetView::divider(Qt::Horizontal));
    layout->addWidget(itemPanel(box.items));
    // Index 0 puts the box before the stretch added in makeBody. The layout also makes the pane
    // the owner of the box.
    m_content->insertWidget(0, m_box);
}

void HelpManualSheet::keyPressEvent(QKeyEvent *event)
{
    // The Enter key of the number pad arrives with KeypadModifier set, so that flag is masked out
    // before the test. Return with Shift, Ctrl or Alt does not close the sheet and goes to
    // QWidget.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // Nothing touches the sheet after this call, so the callback is free to end its life.
        m_close();
        return;
    }
    // Other keys keep Qt's usual handling: QWidget ignores them, so they pass on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}
