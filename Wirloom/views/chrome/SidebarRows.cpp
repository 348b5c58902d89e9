/*
 * Makes the widgets that fill the sidebar's sections. The free functions set up buttons and a
 * plain label, ModuleRow joins a clickable label to a switch, and BeatSubtitleView can stand in
 * for the plain subtitle inside such a row. A ModuleRow takes its state, colours and callbacks
 * when it is built and has no setter for them, so a new state needs a new row. The beat line alone
 * follows live data: it compares the current text with the text last painted and asks for a
 * repaint when they differ.
 */
#include "SidebarRows.h"

#include "ChromeBar.h"
#include "controller/ConnectionController.h"
#include "shell/chrome/SidebarSummary.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/MiniSwitch.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Shared by the fixed subtitle and by the beat line, which both measures and paints with it, so
// the two kinds of second line match.
QFont subtitleFont()
{
    return KitFont::make(9, QFont::Normal, true);
}

// A module row's label: its whole rectangle opens the module's panel.
class RowLabel : public KitButton {
public:
    using KitButton::KitButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintBody(painter, KitPaint::white(0.04 * hoverAmount()), 4);
    }
};

} // namespace

namespace SidebarRows {
BadgeButton *filterRow(const QString &icon, const QColor &tint, const QString &title,
    const QString &badge, bool selected, std::function<void()> action, QWidget *parent)
{
    auto *row = new BadgeButton(std::move(action), parent);
    BadgeButton::Part name
        = BadgeButton::label(title, KitFont::make(11.5, selected ? QFont::DemiBold : QFont::Normal),
            selected ? Theme::text() : Theme::textDim());
    // Only the name is marked to elide, so a long title gives up its room before the badge does.
    name.elides = true;
    row->setParts({ BadgeButton::symbol(icon, 11, selected ? tint : Theme::textDim(), 15), name,
        BadgeButton::gap(4),
        BadgeButton::label(badge, KitFont::make(10, QFont::DemiBold, true),
            selected ? Theme::accent() : Theme::textFaint()) });
    BadgeButton::Look look;
    look.fill = selected ? Theme::laneSelected() : QColor(Qt::transparent);
    look.padding = { 8, 5, 8, 5 };
    look.spacing = 8;
    row->setLook(look);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return row;
}

QWidget *subtitle(const QString &text, QWidget *parent)
{
    QLabel *label = ChromeBar::plainLabel(text, subtitleFont(), Theme::textFaint(), parent);
    // With an Ignored width the layout disregards the label's size hints, so a long subtitle is
    // cut at the row's edge instead of widening the column.
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

BadgeButton *headerButton(const QString &symbol, const QString &text, const QString &help,
    std::function<void()> action, QWidget *parent)
{
    auto *button = new BadgeButton(std::move(action), parent);
    QList<BadgeButton::Part> parts { BadgeButton::symbol(symbol, 9.5, Theme::accent()) };
    // With an empty text the button is the symbol alone, with no empty label part and no spacing
    // for one.
    if (!text.isEmpty())
        parts.append(
            BadgeButton::label(text, KitFont::make(9.5, QFont::DemiBold), Theme::accent()));
    button->setParts(parts);
    BadgeButton::Look look;
    look.padding = { 2, 1, 2, 1 };
    look.spacing = 3;
    button->setLook(look);
    button->setToolTip(PlainText::toolTip(help));
    return button;
}
} // namespace SidebarRows

BeatSubtitleView::BeatSubtitleView(ConnectionController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_repaint(this)
{
    // Opaque over the module row's fill, so that a frame repaints this line alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The line reads the audio analysis alone: routing's live notices leave it be, and a frame
    // that reads the same repaints nothing.
    connect(&controller, &ConnectionController::audioLevelsChanged, this, [this] {
        // A hidden line asks for nothing; when it is shown again, paintEvent() reads the newest
        // text anyway.
        if (isVisible() && text() != m_paintedText)
            m_repaint.mark();
    });
}

QString BeatSubtitleView::text() const
{
    return SidebarSummary::beatSubtitle(m_controller.audioLevels());
}

QSize BeatSubtitleView::sizeHint() const
{
    const QFontMetricsF metrics(subtitleFont());
    // The sample has three-digit tempo figures as a wide case. The height is rounded up because
    // the cast alone would drop a fraction: 11.3 would give 11 and could clip the line. The width
    // is only a hint, as the size policy ignores it.
    return QSize(
        static_cast<int>(metrics.horizontalAdvance(QStringLiteral("888 BPM · 4/4 · /beat/tap"))),
        static_cast<int>(std::ceil(metrics.height())));
}

void BeatSubtitleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The beat row shows this line only while its module is on.
    painter.fillRect(rect(), KitPaint::mix(Theme::panel(), Qt::white, ModuleRow::onFill));
    painter.setFont(subtitleFont());
    painter.setPen(Theme::textFaint());
    // The full text is kept, not the elided one. In a narrow column the elided text would differ
    // from text() on each frame, and each frame would then repaint.
    m_paintedText = text();
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(painter.font()).elidedText(m_paintedText, Qt::ElideRight, width()));
}

// Takes over `subtitle`, which must not be null. The state is set on the switch before its
// callback is installed, so this first setOn() can't reach onToggle.
ModuleRow::ModuleRow(const QString &icon, const QString &title, QWidget *subtitle,
    const QColor &tint, bool isEnabled, std::function<void(bool)> onToggle,
    std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent)
    , m_isEnabled(isEnabled)
    , m_label(new RowLabel(std::move(onOpen), this))
    , m_switch(new MiniSwitch(this))
{
    m_switch->setOn(isEnabled);
    m_switch->setOnToggle(std::move(onToggle));
    auto *symbol = new QLabel(m_label);
    symbol->setPixmap(
        SymbolIcon::get(icon, SymbolIcon::boxFor(10.5), isEnabled ? tint : Theme::textFaint()));
    symbol->setFixedWidth(15);
    symbol->setAlignment(Qt::AlignCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->setContentsMargins(0, 0, 0, 0);
    QLabel *name = ChromeBar::plainLabel(title, KitFont::make(11, QFont::Medium),
        isEnabled ? Theme::text() : Theme::textDim(), m_label);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(name);
    // The subtitle arrives with another parent; moving it under the label makes it go away with
    // this row.
    subtitle->setParent(m_label);
    lines->addWidget(subtitle);
    auto *labelRow = new QHBoxLayout(m_label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(7);
    labelRow->addWidget(symbol);
    labelRow->addLayout(lines, 1);
    labelRow->addSpacing(2);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(m_label, 1);
    row->addWidget(m_switch);
}

void ModuleRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The beat line mixes the same onFill into the panel colour to look seamless here, so both
    // must use the one constant.
    painter.setBrush(KitPaint::white(m_isEnabled ? onFill : offFill));
    painter.drawPath(KitPaint::roundedRect(rect(), 5));
}
