/*
 * Builds the about sheet from a header, a grid of feature cards and a footer, each made by its own
 * method and stacked by the constructor. The texts are set once, except for the two port pills,
 * which refreshPorts() fills at the start and again on three of the controller's signals, and the
 * version pill, which changes when clicked. The sheet does not close itself or open the help: it
 * calls the two functions it was given. Work that follows a close therefore depends on the order
 * of the calls.
 */
#include "AboutSheet.h"

#include "AboutIconTile.h"
#include "CapsulePill.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/AppVersion.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
using PlainText::label;

// The line has no fixed width, so the layout stretches it across the sheet. Its colour shows only
// because the background is filled automatically.
QWidget *separator(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::separator());
    line->setPalette(palette);
    return line;
}

// A port or component on a capsule of its own tint.
CapsulePill *infoPill(const QString &icon, const QString &text, const QColor &tint, QWidget *parent)
{
    CapsulePill::Look look { KitFont::make(10, QFont::Medium), tint,
        KitPaint::withOpacity(tint, 0.12), QMarginsF(7, 3, 7, 3), 9 };
    // No action is passed, unlike in borderlessButton(): this pill is there to be read.
    auto *pill = new CapsulePill(text, look, {}, parent);
    pill->setSymbol(icon);
    return pill;
}

CapsulePill *borderlessButton(const QString &icon, const QString &text, const QColor &colour,
    std::function<void()> action, QWidget *parent)
{
    // The transparent fill leaves just the symbol and text visible, so these stand back beside the
    // prominent OK button.
    CapsulePill::Look look { KitFont::make(11.5), colour, Qt::transparent, QMarginsF(4, 3, 4, 3),
        12 };
    auto *button = new CapsulePill(text, look, std::move(action), parent);
    button->setSymbol(icon);
    return button;
}

QString updatesTitle()
{
    // No release is known until the application checks for one.
    return L(QStringLiteral("Mises à jour…"), QStringLiteral("Check for Updates…"));
}
} // namespace

AboutSheet::AboutSheet(
    AppModel &model, std::function<void()> openHelp, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_openHelp(std::move(openHelp))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("AboutSheet"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::panel());
    setPalette(palette);
    // The width is fixed, so only the height is left to work out; sizeHint() does that from the
    // wrapped text.
    setFixedWidth(sheetWidth);
    // Lets the sheet itself take the keyboard focus, which it needs for keyPressEvent() to see
    // Return.
    setFocusPolicy(Qt::StrongFocus);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(18);
    stack->addWidget(buildHeader());
    stack->addWidget(separator(this));
    stack->addWidget(buildHighlights());
    stack->addWidget(separator(this));
    stack->addWidget(buildFooter());
    const ConnectionController &controller = model.controller();
    // The sheet is the receiver, so Qt drops these connections when it is destroyed and no signal
    // reaches a sheet that is gone.
    connect(&controller, &ConnectionController::servicesChanged, this, &AboutSheet::refreshPorts);
    connect(&controller, &ConnectionController::setlistChanged, this, &AboutSheet::refreshPorts);
    connect(
        &controller, &ConnectionController::statusMessageChanged, this, &AboutSheet::refreshPorts);
    // Has to follow buildHeader(), which creates the two pills written here through
    // buildPortsRow().
    refreshPorts();
}

// Each entry holds a symbol, a tint, a title and a text, in the order of FeatureCard::Feature.
// Keep the number of entries even: buildHighlights() takes them two at a time and reads the second
// without a check.
QList<FeatureCard::Feature> AboutSheet::features()
{
    return {
        { QStringLiteral("bolt.horizontal.circle.fill"), Theme::osc(),
            L(QStringLiteral("OSCQuery natif & Learn en 1 clic"),
                QStringLiteral("Native OSCQuery & 1-Click Learn")),
            L(QStringLiteral(
                  "Découverte mDNS (Avahi, _oscjson._tcp) des arbres de paramètres (Kinevo, "
                  "Millumin, Partivo, Sonnivar) avec récupération automatique des "
                  "plages [min, max]."),
                QStringLiteral("mDNS discovery (Avahi, _oscjson._tcp) of parameter trees (Kinevo, "
                               "Millumin, Partivo, Sonnivar) with automatic [min, max] range "
                               "adoption.")) },
        { QStringLiteral("slider.vertical.3"), Theme::tcp(),
            L(QStringLiteral("Multi-Devices MIDI & Reconnexion"),
                QStringLiteral("Multi-Device MIDI & Hot-Plug")),
            L(QStringLiteral("Distinction native de plusieurs contrôleurs MIDI (Korg "
                             "nanoKONTROL2, claviers, pédales) avec alias par rôle, reconnexion "
                             "USB à chaud et réassignation en 1 clic."),
                QStringLiteral("Native separation of multiple MIDI controllers (Korg "
                               "nanoKONTROL2, keyboards, pedals) with role aliases, USB hot-plug, "
                               "and 1-click reassignment.")) },
        { QStringLiteral("rectangle.stack.fill"), Theme::accent(),
            L(QStringLiteral("Setlist de Configurations & Presets"),
                QStringLiteral("Configuration Setlist & Presets")),
            L(QStringLiteral("Bascule instantanée (< 1 ms) entre configurations de spectacle et "
                             "rappel de Presets / Snapshots (Nuit, Corvenne…) au clavier, en OSC "
                             "ou via MCP."),
                QStringLiteral("Sub-millisecond switching between show configurations and Preset "
                               "/ Snapshot recall (Nuit, Corvenne…) via keyboard, OSC, or "
                               "MCP.")) },
        { QStringLiteral("arrow.down.doc.fill"), Theme::alive(),
            L(QStringLiteral("Import direct OSCulator (.osc3)"),
                QStringLiteral("Direct OSCulator (.osc3) Import")),
            L(QStringLiteral("Lecture native des archives binaires .osc3 (cibles, routes, "
                             "courbes, plages d'entrée/sortie et snapshots) sans dépendance "
                             "externe."),
                QStringLiteral("Native decoding of .osc3 binary archives (targets, routes, "
                               "curves, input/output ranges, and snapshots) with zero external "
                               "dependencies.")) },
    };
}

QString AboutSheet::versionText()
{
    const AppVersion &version = AppVersion::current();
    QString text = QStringLiteral("v") + version.version;
    // The build number is optional. Version 1.2 with build 34 reads "v1.2 (34)", and without a
    // build just "v1.2".
    if (version.build)
        text += QStringLiteral(" (") + *version.build + QLatin1Char(')');
    return text;
}

QWidget *AboutSheet::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    row->addWidget(new AboutIconTile(header), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(buildTitleRow());
    QLabel *summary = label(
        L(QStringLiteral("Moteur de routage MIDI & OSC vers OSCQuery ultra-léger — multi-devices, "
                         "presets de scène, import .osc3 & MCP"),
            QStringLiteral("Ultra-lightweight MIDI & OSC to OSCQuery routing engine — "
                           "multi-device, scene presets, .osc3 import & MCP")),
        KitFont::make(12, QFont::Medium), Theme::textDim(), header);
    // With word wrap the height of the summary depends on its width, which is why sizeHint() asks
    // the layout for a height at the sheet's width.
    summary->setWordWrap(true);
    texts->addWidget(summary);
    texts->addSpacing(2);
    texts->addWidget(buildPortsRow());
    // The stretch gives the texts the width beside the icon tile, and with it the room the summary
    // wraps in.
    row->addLayout(texts, 1);
    return header;
}

QWidget *AboutSheet::buildTitleRow()
{
    auto *titleRow = new QWidget(this);
    auto *row = new QHBoxLayout(titleRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(label(QStringLiteral("Wirloom"), KitFont::make(22, QFont::DemiBold),
                       Theme::text(), titleRow),
        0, Qt::AlignBaseline);
    CapsulePill::Look look { KitFont::make(11, QFont::DemiBold, true), Theme::background(),
        Theme::accent(), QMarginsF(7, 2, 7, 2), 0 };
    // The pill doubles as a button: a click copies the version. It is kept in a member because
    // copyVersion() changes its text.
    m_versionPill = new CapsulePill(
        versionText(), look, [this] { copyVersion(); }, titleRow);
    row->addWidget(m_versionPill, 0, Qt::AlignVCenter);
    const QString buildDate = AppVersion::current().buildDateLabel();
    // Without a build date the label is left out, rather than added empty with the row's spacing
    // around it.
    if (!buildDate.isEmpty()) {
        QFont font = KitFont::make(11, QFont::Medium, true);
        row->addWidget(label(buildDate, font, Theme::textFaint(), titleRow), 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    return titleRow;
}

QWidget *AboutSheet::buildPortsRow()
{
    auto *ports = new QWidget(this);
    auto *row = new QHBoxLayout(ports);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(infoPill(QStringLiteral("slider.vertical.3"), QStringLiteral("MIDI + OSCQuery"),
        Theme::tcp(), ports));
    // This pill and the HTTP one start without text; refreshPorts() fills them before the
    // constructor returns.
    m_portsPill = infoPill(QStringLiteral("waveform.path"), QString(), Theme::osc(), ports);
    row->addWidget(m_portsPill);
    m_httpPill = infoPill(QStringLiteral("network"), QString(), Theme::accent(), ports);
    row->addWidget(m_httpPill);
    row->addStretch(1);
    return ports;
}

QWidget *AboutSheet::buildHighlights()
{
    auto *highlights = new QWidget(this);
    auto *stack = new QVBoxLayout(highlights);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    QLabel *title = label(L(QStringLiteral("POINTS FORTS"), QStringLiteral("HIGHLIGHTS")),
        KitFont::make(10, QFont::DemiBold), Theme::textFaint(), highlights);
    // QLabel hands out its font as read-only, so the spacing is set on a copy that is then given
    // back. The absolute spacing adds 0.8 pixel after each letter.
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    title->setFont(spaced);
    stack->addWidget(title);
    const QList<FeatureCard::Feature> cards = features();
    auto *grid = new QVBoxLayout;
    grid->setSpacing(10);
    // Four cards give two rows: first = 0 places cards 0 and 1, first = 2 places cards 2 and 3,
    // and 4 ends the loop. The equal stretch of 1 shares the width between both cards of a row.
    for (qsizetype first = 0; first < cards.size(); first += 2) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(10);
        pair->addWidget(new FeatureCard(cards.at(first), highlights), 1);
        pair->addWidget(new FeatureCard(cards.at(first + 1), highlights), 1);
        grid->addLayout(pair);
    }
    stack->addLayout(grid);
    return highlights;
}

QWidget *AboutSheet::buildFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    // Takes up the spare width, which pushes the three buttons to the right edge.
    row->addStretch(1);
    m_updatesButton = borderlessButton(
        QStringLiteral("arrow.down.circle"), updatesTitle(), Theme::textDim(),
        [this] { checkForUpdates(); }, footer);
    row->addWidget(m_updatesButton);
    m_guideButton = borderlessButton(
        QStringLiteral("book.closed"), QStringLiteral("Guide (Ctrl+?)"), Theme::textDim(),
        [this] {
            // Closes first, so that the help does not open over this sheet. The next line still
            // reads a member, so the close function must not delete the sheet on the spot; a
            // deferred delete is fine.
            m_close();
            m_openHelp();
        },
        footer);
    row->addWidget(m_guideButton);
    auto *ok = new TextButton(
        QStringLiteral("OK"), [this] { m_close(); }, footer);
    ok->setProminent(true);
    m_okButton = ok;
    row->addWidget(ok);
    return footer;
}

QSize AboutSheet::sizeHint() const
{
    // The height is what the whole layout, margins included, needs once the texts are wrapped at
    // the fixed width.
    return QSize(sheetWidth, layout()->totalHeightForWidth(sheetWidth));
}

void AboutSheet::keyPressEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the one on the keypad; both act like the OK button. Other
    // keys go to the base class, whose default leaves them to the parent widget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutSheet::copyVersion()
{
    // What is copied is the line from cliLine(), not the text shown on the pill. The pill then
    // shows "copied" in place of the version as the confirmation.
    m_model.shellServices().setClipboardText(AppVersion::current().cliLine());
    m_versionPill->setText(L(QStringLiteral("copié"), QStringLiteral("copied")));
}

// The update sheet opens once this one has closed, on a visible check.
void AboutSheet::checkForUpdates()
{
    m_close();
    // The queued call runs from the event loop, after the click has been handled. The model is its
    // context and the lambda captures the model instead of the sheet, so the check still runs if
    // the sheet has been deleted by then. m_model is read here after the close, so the sheet must
    // still exist at this point.
    QMetaObject::invokeMethod(
        &m_model, [model = &m_model] { model->checkForUpdates(); }, Qt::QueuedConnection);
}

void AboutSheet::refreshPorts()
{
    const ConnectionController &controller = m_model.controller();
    // Both ports are read anew each time, so it does not matter which signal led here. A routing
    // port of 9000 and a control port of 9001 give "OSC UDP :9000 / :9001".
    m_portsPill->setText(QStringLiteral("OSC UDP :%1 / :%2")
                             .arg(controller.routingPort())
                             .arg(controller.controlOSCPort()));
    m_httpPill->setText(QStringLiteral("HTTP / MCP :%1").arg(controller.httpPort()));
}
