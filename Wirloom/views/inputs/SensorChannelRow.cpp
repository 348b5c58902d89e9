/*
 * Builds one row of widgets for a sensor channel and keeps it in step with the document and the
 * live values. User actions (scrubbing, choosing a target, an address or a send rate, removing the
 * binding) go to the sheet's state, and the row changes none of its own fields for them. The
 * result comes back through refresh, which looks the bound route up again and stores it in
 * m_bound. refreshValue then reads that route for the live value, so refresh has to run first
 * after a change of binding.
 */
#include "SensorChannelRow.h"

#include "SheetWidgets.h"
#include "controller/ConnectionController.h"
#include "model/Format.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "shell/inputs/SensorChannelBinding.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/IconButton.h"
#include "views/kit/InteractiveMiniFader.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A borderless menu button whose label sits on a rounded, faintly filled shape. Never a default
// button: Return in the sheet's fields must not open its menu.
QPushButton *menuButton(QWidget *parent)
{
    // The menu is given the button as parent because setMenu does not take ownership; this way it
    // is deleted with the button.
    auto *button = new QPushButton(parent);
    button->setAutoDefault(false);
    button->setMenu(new QMenu(button));
    return button;
}

void styleMenuButton(QPushButton *button, const QColor &text, const QColor &fill, qreal radius,
    const QString &padding)
{
    // HexArgb writes the alpha into the colour, so a translucent fill stays translucent in the
    // style sheet. The menu indicator is hidden to leave just the label on the shape.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                         " border-radius: %3px; padding: %4; text-align: left; }"
                                         " QPushButton::menu-indicator { image: none; width: 0; }")
                              .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb))
                              .arg(radius)
                              .arg(padding));
}

class Dot : public QWidget {
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(7, 7);
    }
    void setColour(const QColor &colour)
    {
        // Each refresh of the row sets the colour again, so an unchanged one returns here without
        // a repaint.
        if (colour == m_colour)
            return;
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_colour;
};
} // namespace

// Lays the columns out from left to right. retranslate comes last because it writes to the address
// field and the remove button, which makeBindingColumn creates.
SensorChannelRow::SensorChannelRow(InputsConfigSheetState &state,
    const SensorChannelDescriptor &channel, bool isAlternate, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_channel(channel)
    , m_isAlternate(isAlternate)
{
    setObjectName(QStringLiteral("SensorChannelRow:") + channel.path);
    // The side margins of 20, the spacing of 10 and the column widths of 240, 150 and 130 are
    // repeated in SensorChannelTable::makeColumnHeader. Change them in both places, or the
    // headings no longer stand over their columns.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 6, 20, 6);
    row->setSpacing(10);
    row->addWidget(makeChannelColumn());
    row->addWidget(makeSignalColumn());
    makeTargetButton();
    row->addWidget(m_target);
    makeBindingColumn(row);
    retranslate();
}

QWidget *SensorChannelRow::makeChannelColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(240);
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    m_dot = new Dot(column);
    titleRow->addWidget(m_dot);
    QLabel *title
        = SheetWidgets::plainLabel(KitFont::make(11.5, QFont::DemiBold), Theme::text(), column);
    title->setText(m_channel.title);
    titleRow->addWidget(title, 1);
    lines->addLayout(titleRow);
    QLabel *path = SheetWidgets::plainLabel(
        KitFont::make(9.5, QFont::Normal, true), Theme::textFaint(), column);
    path->setText(m_channel.path + QStringLiteral(" · ") + m_channel.subtitle);
    lines->addWidget(path);
    return column;
}

QWidget *SensorChannelRow::makeSignalColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(150);
    auto *row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_fader = new InteractiveMiniFader(0.0, QString(), Theme::textDim(), column);
    m_fader->setFixedSize(110, 18);
    // The fraction goes straight to the state together with the channel; the number beside the
    // fader changes when refreshValue next runs.
    m_fader->setOnScrub([this](qreal fraction) { m_state.scrubChannel(m_channel, fraction); });
    row->addWidget(m_fader);
    m_value = SheetWidgets::plainLabel(
        KitFont::make(10, QFont::DemiBold, true), Theme::textDim(), column);
    m_value->setFixedWidth(34);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value);
    return column;
}

void SensorChannelRow::makeTargetButton()
{
    m_target = menuButton(this);
    m_target->setFixedWidth(130);
    m_target->setFont(KitFont::make(10.5, QFont::DemiBold, true));
    // The menu is filled each time it opens, so it lists the targets the document holds at that
    // moment and refresh need not maintain it.
    connect(m_target->menu(), &QMenu::aboutToShow, this, &SensorChannelRow::fillTargetMenu);
}

void SensorChannelRow::makeBindingColumn(QHBoxLayout *row)
{
    m_address = new OSCAddressField(m_state.model(), false, this);
    m_address->setFontSize(11);
    // An empty address is an ordinary state here: refresh puts one in the field while the channel
    // has no route.
    m_address->setAllowEmpty(true);
    m_address->setShowPaletteButton(true);
    // The field reports in two ways: a parameter picked from a server arrives with that server's
    // name, while a committed address arrives as text alone.
    m_address->setOnSelectParameter([this](const QString &server, const OSCQueryParameter &param) {
        m_state.pickChannelParameter(m_channel, server, param);
    });
    m_address->setOnCommitAddress(
        [this](const QString &address) { m_state.commitChannelAddress(m_channel, address); });
    row->addWidget(m_address, 1);
    m_sendRate = menuButton(this);
    m_sendRate->setFont(KitFont::make(9.5, QFont::Bold, true));
    styleMenuButton(m_sendRate, Theme::alive(), KitPaint::withOpacity(Theme::alive(), 0.14), 4,
        QStringLiteral("3px 6px"));
    connect(m_sendRate->menu(), &QMenu::aboutToShow, this, &SensorChannelRow::fillSendRateMenu);
    row->addWidget(m_sendRate);
    m_remove = new IconButton(
        QStringLiteral("xmark.circle.fill"), [this] { m_state.removeChannelBinding(m_channel); },
        this);
    row->addWidget(m_remove);
}

void SensorChannelRow::fillTargetMenu()
{
    QMenu *menu = m_target->menu();
    // Without this, each opening would add the whole list again below the previous one.
    menu->clear();
    for (const OSCTarget &target : m_state.controller().document().targets) {
        // The action fires after the loop has ended, so it captures a copy of the id and not the
        // reference to the target.
        const QUuid id = target.id;
        // A menu reads a single ampersand as the mark of a shortcut letter, so those in the badge
        // are escaped to be shown as written.
        menu->addAction(PlainText::escapeAmpersands(target.numberedBadge()), this,
            [this, id] { m_state.pickChannelTarget(m_channel, id); });
    }
}

void SensorChannelRow::fillSendRateMenu()
{
    QMenu *menu = m_sendRate->menu();
    menu->clear();
    for (const SendFrequencyHz rate : allCases<SendFrequencyHz>()) {
        menu->addAction(
            label(rate), this, [this, rate] { m_state.setChannelSendRate(m_channel, rate); });
    }
}

void SensorChannelRow::refresh(const ConnectionDocument &document)
{
    // The row keeps its own copy of the route, which isBound and refreshValue use until the next
    // refresh.
    m_bound = SensorChannelBinding::boundRoute(document, m_channel);
    const bool bound = m_bound.has_value();
    // A bound row takes a faint tint of the alive colour whatever its position; an unbound one
    // keeps the alternating stripes.
    const QColor background = bound ? KitPaint::mix(Theme::panel(), Theme::alive(), 0.06)
                                    : (m_isAlternate ? Theme::laneAlt() : Theme::lane());
    // paintEvent fills the row with m_background, so a repaint is asked for just when the colour
    // differs.
    if (background != m_background) {
        m_background = background;
        update();
    }
    // The header holds m_dot as a plain QWidget because Dot is local to this source file. The cast
    // holds as long as makeChannelColumn creates a Dot there.
    static_cast<Dot *>(m_dot)->setColour(bound ? Theme::alive() : KitPaint::white(0.14));
    m_fader->setTint(bound ? Theme::alive() : Theme::textDim());
    m_target->setText(SensorChannelBinding::targetLabel(document, m_bound));
    // Restyling repolishes the button: only when the binding comes or goes.
    if (m_styledAsBound != bound) {
        // The optional starts empty, which differs from both true and false, so the first refresh
        // styles the button even for an unbound channel.
        m_styledAsBound = bound;
        styleMenuButton(m_target, bound ? Theme::osc() : Theme::textDim(), KitPaint::white(0.05),
            4.5, QStringLiteral("4px 8px"));
    }
    m_address->setTargetId(SensorChannelBinding::fieldTarget(document, m_bound));
    m_address->setAddress(bound ? m_bound->primaryDestination().address : QString());
    // The send rate and the remove button act on a route, so they are hidden without one. Hidden
    // widgets take no room in the layout, and the address field widens into the space.
    m_sendRate->setVisible(bound);
    m_remove->setVisible(bound);
    if (bound) {
        const QString rate = label(m_bound->sendRateHz);
        m_sendRate->setText(rate);
        m_sendRate->setToolTip(
            PlainText::toolTip(L(QStringLiteral("Fréquence d'envoi de cette donnée OSC : "),
                                   QStringLiteral("Output send frequency for this OSC data: "))
                + rate));
    }
}

void SensorChannelRow::refreshValue(const QHash<QString, double> &sensorValues)
{
    // The fader is positioned by the value normalised for this channel, while its label and the
    // number beside it are made from the raw value.
    const double raw = SensorChannelBinding::rawValue(m_bound, sensorValues, m_channel);
    m_fader->setFraction(SensorChannelBinding::normalisedValue(raw, m_channel));
    m_fader->setValueLabel(SensorChannelBinding::faderLabel(raw));
    const QString text = Format::number(raw);
    // Live values arrive often; an unchanged text is not set again.
    if (m_value->text() != text)
        m_value->setText(text);
}

void SensorChannelRow::retranslate()
{
    // The send rate's tooltip is translated in refresh, so a change of language needs that call as
    // well.
    m_address->setPlaceholder(
        L(QStringLiteral("Cliquer pour choisir dans l'OSCQuery ou écrire une adresse OSC…"),
            QStringLiteral("Click to pick from OSCQuery or type an OSC address…")));
    m_remove->setHelpText(L(QStringLiteral("Supprimer cette association OSC"),
        QStringLiteral("Remove this OSC binding")));
}

void SensorChannelRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}
