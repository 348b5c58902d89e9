/*
 * Lays out a section's title row: the title label, a stretch that takes the free width, then the
 * trailing widget if there is one. setTrailing() appends after the stretch, which is what holds
 * that widget at the right end.
 */
#include "SectionHeader.h"

#include "FitLabel.h"
#include "KitFont.h"
#include "PlainText.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int spacing = 8;
constexpr int bottomPadding = 2;

QFont titleFont()
{
    QFont font = KitFont::make(10.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}
} // namespace

SectionHeader::SectionHeader(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_title(new FitLabel(QString(), this))
{
    m_layout->setContentsMargins(0, 0, 0, bottomPadding);
    m_layout->setSpacing(spacing);
    m_title->setFont(titleFont());
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Theme::textDim());
    m_title->setPalette(palette);
    m_layout->addWidget(m_title, 0, Qt::AlignVCenter);
    m_layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTitle(title);
}

void SectionHeader::setTitle(const QString &title)
{
    m_title->setText(title.toUpper());
    // Keeps the title's own case, as the capitals are only for display.
    setAccessibleName(title);
}

void SectionHeader::setTrailing(QWidget *trailing)
{
    // Deleting a widget also takes it out of the layout, so the row never holds two; passing null
    // just empties the place.
    delete m_trailing;
    m_trailing = trailing;
    if (trailing)
        m_layout->addWidget(trailing, 0, Qt::AlignVCenter);
}
