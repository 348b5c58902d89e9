/*
 * Draws a section's bar: a collapse button that paints the whole label itself, and a group button
 * at the right. The header stores none of the section's state, so the owner must call setSection
 * after each change to the section, its collapse or its selection; until the first call both
 * buttons are blank and the bar is transparent. One colour, derived from the section's title,
 * tints the bar, chevron and badge. Clicks only run the callbacks given at construction.
 */
#include "DestinationSectionHeader.h"

#include "LabelButton.h"
#include "model/Localization.h"
#include "views/kit/Chip.h"
#include "views/kit/ElisionToolTip.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

// The section's label, drawn in one piece so that all of it is one click target.
class SectionCollapseButton : public KitButton {
public:
    // Preferred width lets the layout shrink the label below its hint, down to the minimum, when
    // the bar is narrow; the height stays fixed.
    explicit SectionCollapseButton(std::function<void()> action, QWidget *parent)
        : KitButton(std::move(action), parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setContent(const RouteDestinationSection &section, bool collapsed)
    {
        m_title = section.title;
        m_count = QStringLiteral("%1 routes").arg(section.routes.size());
        m_collapsed = collapsed;
        m_colour = DestinationSectionHeader::colourOf(section.title);
        setAccessibleName(section.title.title);
        // Both calls are needed: a new title or count can change the preferred width, while a
        // flipped chevron or new colour at the same width needs only the repaint.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        return { qCeil(contentWidth()), DestinationSectionHeader::headerHeight - 2 };
    }
    // The width of 12 equals chevronFrame, so at its narrowest the button still has room for the
    // chevron and remains clickable.
    QSize minimumSizeHint() const override { return { 12, sizeHint().height() }; }

protected:
    // Paints from left to right, with `x` holding the start of the next item. The width for the
    // count is reserved before any text is drawn. At 300 wide, with a 20-wide badge and a 60-wide
    // count pill, the title starts at 12 + 7 + 20 + 7 = 46 and may use 300 − 60 − 7 − 46 = 187.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = height() / 2.0;
        const qreal chevron = SymbolIcon::boxFor(9.5);
        painter.drawPixmap(QPointF((chevronFrame - chevron) / 2, middle - chevron / 2),
            SymbolIcon::get(
                m_collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"),
                chevron, m_colour));
        qreal x = chevronFrame + gap;
        const QSize badge = Chip::sizeFor(m_title.badge);
        Chip::paint(painter,
            QRectF(x, middle - badge.height() / 2.0, badge.width(), badge.height()), m_title.badge,
            m_colour, 1.0);
        x += badge.width() + gap;
        // Too narrow, the name and then the address give way; the count keeps its pill.
        const QFontMetricsF metrics(countFont());
        const qreal countWidth = metrics.horizontalAdvance(m_count) + 12;
        // Shared by both drawText calls, which only ever set it, so a cut title is still known
        // after a subtitle that fits.
        bool cut = false;
        x = drawText(painter, x, m_title.title, titleFont(), Theme::text(),
            width() - countWidth - gap - x, cut);
        // The subtitle gets only what the title left. In the example above, a title 100 wide moves
        // `x` to 153, leaving the subtitle 80.
        if (!m_title.subtitle.isEmpty())
            x = drawText(painter, x, m_title.subtitle, subtitleFont(), Theme::textDim(),
                width() - countWidth - gap - x, cut);
        // Done on each paint because only here is it known whether the text fits the current
        // width; the tooltip text is the full, uncut one.
        ElisionToolTip::follow(*this,
            m_title.title
                + (m_title.subtitle.isEmpty() ? QString()
                                              : QStringLiteral("  ") + m_title.subtitle),
            cut);
        // A text that fills its room ends a gap before the reserved space, so the pill starts at
        // 240 in the example and ends exactly at 300.
        const QRectF pill(x, middle - (metrics.height() + 3) / 2,
            metrics.horizontalAdvance(m_count) + 12, metrics.height() + 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitPaint::white(0.06));
        painter.drawPath(KitPaint::roundedRect(pill, 3.5));
        painter.setFont(countFont());
        painter.setPen(Theme::textDim());
        painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, m_count);
    }

private:
    static constexpr qreal chevronFrame = 12;
    static constexpr qreal gap = 7;
    static QFont titleFont() { return KitFont::make(11, QFont::Bold); }
    static QFont subtitleFont() { return KitFont::make(9.5, QFont::Normal, true); }
    static QFont countFont() { return KitFont::make(9.5, QFont::DemiBold, true); }

    // Draws `text` within `room`, cut with an ellipsis (and `cut` set) when it does not fit.
    qreal drawText(QPainter &painter, qreal x, const QString &text, const QFont &font,
        const QColor &colour, qreal room, bool &cut) const
    {
        const QFontMetricsF metrics(font);
        QString shown = text;
        // Half a pixel of tolerance keeps rounding in the measured widths from cutting a text that
        // in effect fits.
        if (metrics.horizontalAdvance(text) > room + 0.5) {
            shown = metrics.elidedText(text, Qt::ElideRight, qMax(0.0, room));
            cut = true;
        }
        const qreal width = metrics.horizontalAdvance(shown);
        painter.setFont(font);
        painter.setPen(colour);
        // The room can be too small even for an ellipsis, leaving nothing to draw; `x` still
        // advances by the gap.
        if (!shown.isEmpty())
            painter.drawText(QRectF(x, 0, width + 1, height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        return x + width + gap;
    }
    // Must add up the same parts as paintEvent, or the label would be cut at its own preferred
    // size. With a badge of 20, a title of 100, no subtitle and a count text of 48, the sum is
    // 213; painting at 213 leaves the title a room of exactly 100.
    qreal contentWidth() const
    {
        qreal width = chevronFrame + gap + Chip::sizeFor(m_title.badge).width() + gap
            + QFontMetricsF(titleFont()).horizontalAdvance(m_title.title) + gap;
        if (!m_title.subtitle.isEmpty())
            width += QFontMetricsF(subtitleFont()).horizontalAdvance(m_title.subtitle) + gap;
        return width + QFontMetricsF(countFont()).horizontalAdvance(m_count) + 12;
    }

    DestinationSectionTitle m_title;
    QString m_count;
    bool m_collapsed = false;
    QColor m_colour;
};

DestinationSectionHeader::DestinationSectionHeader(
    std::function<void()> toggleCollapsed, std::function<void()> toggleGroup, QWidget *parent)
    : TableBar(headerHeight, Qt::transparent, Qt::transparent, 8, 10, parent)
    , m_collapse(new SectionCollapseButton(std::move(toggleCollapsed), this))
    , m_group(new LabelButton({}, std::move(toggleGroup), this))
{
    items().addWidget(m_collapse);
    // The stretch takes the free width, keeping the group button at the right edge.
    items().addStretch(1);
    items().addSpacing(6);
    items().addWidget(m_group);
}

// Defined here rather than in the header because converting to KitButton needs the full class,
// which the header only declares.
KitButton &DestinationSectionHeader::collapseButton() const
{
    return *m_collapse;
}

QColor DestinationSectionHeader::colourOf(const DestinationSectionTitle &title)
{
    // Tested first, so a preset section keeps the standby colour even if its title contains
    // "kinevo".
    if (title.isPreset)
        return Theme::standby();
    if (title.title.contains(QStringLiteral("kinevo"), Qt::CaseInsensitive))
        return Theme::osc();
    return Theme::accent();
}

void DestinationSectionHeader::setSection(
    const RouteDestinationSection &section, bool collapsed, bool allSelected)
{
    const QColor colour = colourOf(section.title);
    setColours(KitPaint::withOpacity(colour, 0.09), KitPaint::withOpacity(colour, 0.28));
    m_collapse->setContent(section, collapsed);
    // The button shows what a click will do: with everything selected, a ticked box offers to
    // deselect; with some or no routes selected, an empty box offers to select.
    m_group->setLook(
        { allSelected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 10,
            allSelected ? L("Désélectionner groupe", "Deselect Group")
                        : L("Sélectionner groupe", "Select Group"),
            KitFont::make(9.5, QFont::Medium), allSelected ? Theme::accent() : Theme::textDim(),
            std::nullopt, std::nullopt, QMarginsF(2, 1, 2, 1), 3, 4 });
}
