/*
 * Lays out a column of header, command list, server lines and buttons once, then keeps just the
 * port-dependent texts current. The subtitle, the chips and the endpoint line start out empty;
 * showPorts fills them from the controller, first from the constructor and later on two controller
 * signals, so the widgets it writes to must exist before it runs. The command list goes from the
 * examples table through makeExampleList to one row per entry, and each row's actions hold their
 * own copies of that entry's data. Results leave through the model: texts go to the clipboard with
 * a flash message, test messages to the controller.
 */
#include "OSCGuideSheet.h"

#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/kit/Chip.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitButton.h"
#include "views/kit/KitFont.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
using Value = OSCCodec::Value;

// Changes its by-value copy, so the theme or constant colour handed in keeps its own alpha.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// A flat button of the guide: its own background and content, a focus ring for the keyboard.
class GuideButton : public KitButton {
public:
    GuideButton(QColor fill, qreal radius, std::function<void()> action)
        : KitButton(std::move(action))
        , m_fill(fill)
        , m_radius(radius)
    {
        // Strong focus accepts both Tab and a click, which makes the rows and their test buttons
        // stops in the tab order.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_fill;
        // Hovering strengthens the fill in proportion to its own alpha: a row at 0.04 reaches 0.08
        // when hoverAmount is 1, the test button goes from 0.15 to 0.30. The cap matters for fills
        // above one half, since an alpha must not exceed 1.
        fill.setAlphaF(std::min(1.0, fill.alphaF() * (1 + hoverAmount())));
        paintBody(painter, fill, m_radius);
    }

private:
    QColor m_fill;
    qreal m_radius;
};

// A label for a column inside a row button. It ignores the mouse so that a click on the text
// reaches the button underneath, and its width is fixed so that the column starts at the same
// place in each row.
QLabel *fixedLabel(const QString &text, qreal size, QFont::Weight weight, bool monospaced,
    const QColor &colour, int width)
{
    QLabel *label = SheetView::label(text, size, colour, nullptr, monospaced);
    // The label helper is given a size but no weight, so the font is set again here with the
    // weight included.
    label->setFont(KitFont::make(size, weight, monospaced));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFixedWidth(width);
    return label;
}

// A one-line text that ends in an ellipsis when its column is too narrow for it.
ElidedLabel *elided(const QString &text, qreal size, bool monospaced, const QColor &colour)
{
    auto *label = new ElidedLabel(KitFont::make(size, QFont::Normal, monospaced), colour);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Returns the text as a quoted and escaped JSON string. A QJsonDocument holds an array or an
// object at its root, not a bare string, so the text is wrapped in a one-element array and the
// brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b". Each bracket is one byte in
// UTF-8, so cutting bytes cannot split a character.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
} // namespace

// Builds the table anew on each call, because L picks the language while the entries are made. The
// argument text is for reading and may show several forms; testArguments is what the test button
// really sends. For /preset the text offers two names or the number 2, while the test sends
// "Nuit".
QList<OSCGuideSheet::Example> OSCGuideSheet::examples()
{
    // The literals hold accented letters, so they are decoded as UTF-8; reading them as Latin-1
    // would garble words such as "numéro".
    const auto pair = [](const char *french, const char *english) {
        return L(QString::fromUtf8(french), QString::fromUtf8(english));
    };
    const QString noneOrOne = pair("(aucun ou 1)", "(none or 1)");
    const QString oneOrZero = pair("1 ou 0", "1 or 0");
    const QString none = pair("(aucun)", "(none)");
    return {
        { "/preset", pair("\"Nuit\" ou \"Corvenne\" ou 2", "\"Nuit\" or \"Corvenne\" or 2"),
            pair("Rappeler un preset / snapshot par nom ou numéro (aussi /wirloom/preset)",
                "Recall a preset / snapshot by name or index (also /wirloom/preset)"),
            { Value("Nuit") } },
        { "/setPresetNuit", noneOrOne,
            pair("Trigger OSC direct compatible avec les fichiers OSCulator (.osc3)",
                "Direct OSC trigger compatible with OSCulator (.osc3) files"),
            { Value(qint32(1)) } },
        { "/setPresetCorvenne", noneOrOne,
            pair("Rappeler le preset Corvenne et envoyer ses valeurs aux cibles OSC",
                "Recall preset Corvenne and transmit its values to OSC targets"),
            { Value(qint32(1)) } },
        { "/setPresetReglageLum", noneOrOne,
            pair("Activer les 9 faders lumière DMX Millumin et couper les CCs Kinevo",
                "Enable the 9 Millumin DMX light faders and mute conflicting Kinevo CCs"),
            { Value(qint32(1)) } },
        { "/group/reglagelum", oneOrZero,
            pair("Activer (1) ou couper (0) toutes les routes d'un groupe #tag",
                "Enable (1) or mute (0) all routes matching a #tag"),
            { Value(qint32(1)) } },
        { "/config", pair("\"Dovetone\" ou 1", "\"Dovetone\" or 1"),
            pair("Changer de configuration dans la setlist en < 1 ms (aussi /wirloom/config)",
                "Switch active configuration in the setlist in < 1 ms (also /wirloom/config)"),
            { Value(qint32(1)) } },
        { "/preset/capture", none,
            pair("Capturer les positions actuelles des faders dans le preset actif",
                "Capture current fader values into the active preset"),
            {} },
        { "/wirloom/eco/toggle", none,
            pair("Basculer le mode Économie d'Énergie Minimaliste (Alt+Tab / Ctrl+Shift+E) ou "
                 "affichage 120 Hz",
                "Toggle Minimalist Energy-Saver Mode (Alt+Tab / Ctrl+Shift+E) or 120 Hz display"),
            {} },
        { "/wirloom/route/1/rate", "1|10|20|30|60|120|240",
            pair("Choisir la fréquence d'envoi OSC (Hz) de la route #1",
                "Set OSC output send frequency (Hz) for route #1"),
            { Value(qint32(120)) } },
        { "/wirloom/beat/algorithm", "neural_pll | spectral_flux",
            pair("Choisir l'algorithme Beat Detector (classifieur spectral + PLL ou Flux "
                 "Spectral)",
                "Set Beat Detector algorithm (spectral classifier + PLL or Spectral Flux)"),
            { Value("neural_pll") } },
        { "/learn", oneOrZero,
            pair("Activer ou couper le mode Learn MIDI / OSC (Ctrl+L)",
                "Enable or disable MIDI / OSC Learn mode (Ctrl+L)"),
            { Value(qint32(1)) } },
        { "/mute", oneOrZero,
            pair("Mettre en pause (1) ou reprendre (0) le moteur de routage",
                "Pause (1) or resume (0) the routing engine"),
            { Value(qint32(0)) } },
    };
}

// Joins the program's directory and the server's file name without checking that such a file
// exists. The application object must have been created first, since applicationDirPath depends on
// it.
QString OSCGuideSheet::mcpServerPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wirloom-mcp"));
}

// The fixed text is written out with two-space steps, where Qt's own indented JSON output uses
// four. The path is the one part that varies, so it alone goes through jsonString, which adds the
// quotes and escapes any quote or backslash in it. A change to the fixed text has to keep the
// three closing braces matched with the three opened.
QString OSCGuideSheet::mcpConfiguration()
{
    return QStringLiteral("{\n  \"mcpServers\": {\n    \"wirloom\": {\n      \"command\": ")
        + jsonString(mcpServerPath()) + QStringLiteral("\n    }\n  }\n}");
}

// Adds the parts from top to bottom. The callback in close is used twice, by the Close button and
// by Return, so it must not be moved away at the first use.
OSCGuideSheet::OSCGuideSheet(AppModel &model, std::function<void()> close, QWidget *parent)
    : SheetView(QStringLiteral("OSCGuideSheet"), 760, 14, parent)
    , m_model(model)
{
    column().addWidget(makeHeader());
    addDivider();
    column().addWidget(new SectionHeader(
        L(QStringLiteral("Commandes OSC entrantes (cliquer pour copier, ▶ pour tester)"),
            QStringLiteral("Incoming OSC Commands (click to copy, ▶ to test)"))));
    column().addWidget(makeExampleList());
    column().addWidget(
        new SectionHeader(L(QStringLiteral("Serveur MCP (wirloom-mcp), OSCQuery & API HTTP"),
            QStringLiteral("MCP Server (wirloom-mcp), OSCQuery & HTTP API"))));

    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    QLabel *mcpLine = label(QStringLiteral("MCP (stdio) : ") + mcpServerPath()
            + QStringLiteral("  (wirloom_recall_preset, wirloom_switch_config…)"),
        10.5, Theme::tcp(), this, true);
    mcpLine->setObjectName(QStringLiteral("mcpLine"));
    // Created empty and kept in a member, unlike the MCP line above, because its text contains the
    // HTTP port and is rewritten by showPorts. The path in the MCP line does not depend on the
    // ports.
    m_endpointLine = label(QString(), 10.5, Theme::textDim(), this, true);
    m_endpointLine->setObjectName(QStringLiteral("endpointLine"));
    for (QLabel *line : { mcpLine, m_endpointLine }) {
        line->setWordWrap(true);
        // Lets the user mark and copy a part of the line, such as the path or one URL, with the
        // mouse or the keyboard.
        line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        lines->addWidget(line);
    }
    column().addLayout(lines);

    auto *copy = new TextButton(
        L(QStringLiteral("Copier config MCP JSON"), QStringLiteral("Copy MCP JSON Config")),
        [this] {
            // The configuration is put together at the click, not when the sheet is built.
            m_model.shellServices().setClipboardText(mcpConfiguration());
            m_model.flash(L(QStringLiteral("Configuration MCP copiée"),
                QStringLiteral("MCP configuration copied")));
        });
    copy->setObjectName(QStringLiteral("copyMCP"));
    copy->setSymbol(QStringLiteral("doc.on.doc"));
    copy->setCompact(true);
    QPushButton *closeButton
        = plainButton(L(QStringLiteral("Fermer"), QStringLiteral("Close")), close);
    closeButton->setObjectName(QStringLiteral("close"));
    addButtonRow(copy, { closeButton });
    setReturnAction(close);

    // Both signals lead to the same full refresh, so it does not matter which comes first or
    // whether both come for one change. With the sheet as receiver, the connections end when it is
    // destroyed.
    connect(&model.controller(), &ConnectionController::servicesChanged, this,
        &OSCGuideSheet::showPorts);
    connect(&model.controller(), &ConnectionController::setlistChanged, this,
        &OSCGuideSheet::showPorts);
    // The first fill has to come before the height is fitted: the subtitle and the endpoint line
    // wrap, and while they are empty they would count for less height than their real text needs.
    showPorts();
    fitHeightToWidth();
}

// Creates the subtitle and the three chips without text and keeps pointers to them for showPorts.
// Calling showPorts before this method would go through null pointers.
QWidget *OSCGuideSheet::makeHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    QLabel *title = label(L(QStringLiteral("Pilotage OSC, OSCQuery, API HTTP & MCP — Wirloom"),
                              QStringLiteral("OSC Control, OSCQuery, HTTP API & MCP — Wirloom")),
        16, Theme::text(), header);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(KitFont::make(16, QFont::DemiBold));
    title->setWordWrap(true);
    m_subtitle = label(QString(), 11.5, Theme::textDim(), header);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setWordWrap(true);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    // The stretch gives the titles the width the chips leave over, and the wrapped texts adapt to
    // it.
    row->addLayout(titles, 1);
    m_routingChip = new Chip(QString(), header);
    m_routingChip->setTint(Theme::osc());
    m_routingChip->setFilled(true);
    m_controlChip = new Chip(QString(), header);
    m_controlChip->setTint(Theme::accent());
    m_httpChip = new Chip(QString(), header);
    m_httpChip->setTint(Theme::tcp());
    for (Chip *chip : { m_routingChip, m_controlChip, m_httpChip })
        row->addWidget(chip, 0, Qt::AlignVCenter);
    return header;
}

// Puts the rows in a scroll area of fixed height, so more entries in the table lengthen the
// scrolling and not the sheet.
QWidget *OSCGuideSheet::makeExampleList()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("examples"));
    scroll->setFixedHeight(225);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the viewport. As sideways scrolling is switched off below, a
    // row has to fit that width, which it does by shortening its description. The vertical bar is
    // always on, so the width available to the rows does not depend on their number.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    for (const Example &example : examples())
        rows->addWidget(makeExampleRow(example));
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Nests one button in another: the row copies the address, and the small button inside it fires
// the test. A click on the small button goes to it first because it is the child on top, while the
// labels and the copy mark let clicks through to the row.
QWidget *OSCGuideSheet::makeExampleRow(const Example &example)
{
    // The address is captured by value because example refers to an element of the temporary list
    // in makeExampleList, which is gone long before anyone clicks.
    auto *row = new GuideButton(withAlpha(Qt::white, 0.04), 5, [this, address = example.address] {
        m_model.shellServices().setClipboardText(address);
        m_model.flash(L(QStringLiteral("Copié : "), QStringLiteral("Copied: ")) + address);
    });
    row->setObjectName(example.address);
    // A button's own size is its minimum; a row may be narrower, its description gives way.
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->setSpacing(8);

    // Address and arguments are copied into the action for the same reason as above. An entry with
    // empty testArguments, such as /preset/capture, is sent as a message without arguments.
    auto *test = new GuideButton(withAlpha(Theme::osc(), 0.15), 4,
        [this, address = example.address, arguments = example.testArguments] {
            m_model.controller().handleIncomingOSCMessage(
                OSCCodec::Message { address, arguments }, true);
        });
    test->setObjectName(QStringLiteral("test"));
    test->setFixedSize(22, 22);
    auto *play = new QLabel(test);
    play->setPixmap(SymbolIcon::get(QStringLiteral("play.fill"), 9.5, Theme::osc()));
    play->setAttribute(Qt::WA_TransparentForMouseEvents);
    play->setAlignment(Qt::AlignCenter);
    // The button has no layout, so the icon label is stretched by hand over its full 22 by 22
    // pixels and centres the picture itself. If the button's size changes, this rectangle has to
    // change too.
    play->setGeometry(0, 0, 22, 22);
    layout->addWidget(test);

    // The address and argument columns are fixed at 165 and 150 px. With margins of 20, four gaps
    // of 8 and the 22 px test button, 389 px are taken before the copy mark, and the description
    // stretches over what is left.
    layout->addWidget(fixedLabel(example.address, 11.5, QFont::DemiBold, true, Theme::osc(), 165));
    ElidedLabel *argument = elided(example.argumentExample, 10.5, true, Theme::accent());
    argument->setFixedWidth(150);
    layout->addWidget(argument);
    layout->addWidget(elided(example.description, 11, false, Theme::textDim()), 1);
    auto *copyMark = new QLabel;
    copyMark->setPixmap(SymbolIcon::get(QStringLiteral("doc.on.doc"), 10, Theme::textFaint()));
    copyMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(copyMark);
    return row;
}

// Reads the three ports afresh and rewrites each text that shows one, so no port number is stored
// in the sheet and repeated calls are harmless.
void OSCGuideSheet::showPorts()
{
    const ConnectionController &controller = m_model.controller();
    const QString routing = QString::number(controller.routingPort());
    const QString control = QString::number(controller.controlOSCPort());
    const QString http = QString::number(controller.httpPort());
    // With ports 8020, 9170 and 17970 the English text reads "(ports :8020 and :9170), HTTP (/v1
    // :17970)". Both languages are filled in before L chooses, so their placeholders must keep the
    // same order.
    m_subtitle->setText(
        L(QStringLiteral("Déclencher les presets et changer de configuration en UDP "
                         "(ports :%1 et :%2), en HTTP (/v1 :%3) ou via MCP "
                         "(wirloom-mcp).")
                .arg(routing, control, http),
            QStringLiteral("Trigger presets and switch configurations via UDP (ports :%1 and :%2), "
                           "HTTP (/v1 :%3), or MCP (wirloom-mcp).")
                .arg(routing, control, http)));
    m_routingChip->setText(QStringLiteral("OSC :") + routing);
    m_controlChip->setText(QStringLiteral("Ctrl :") + control);
    m_httpChip->setText(QStringLiteral("HTTP/MCP :") + http);
    // One argument is enough for both URLs, because arg replaces each occurrence of the
    // lowest-numbered placeholder, here %1 twice.
    m_endpointLine->setText(QStringLiteral("OSCQuery : http://127.0.0.1:%1/?HOST_INFO   |   HTTP : "
                                           "POST http://127.0.0.1:%1/v1/preset "
                                           "{\"preset\":\"Nuit\"}")
                                .arg(http));
}
