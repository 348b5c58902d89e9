/*
 * Lays out and paints one card, with a tinted symbol square on the left and a title above a detail
 * text on the right. The constructor builds the child widgets once and keeps no copy of the
 * Feature, so a changed feature needs a new card. The card's paintEvent draws only the background;
 * Qt paints children after their parent, so the square and the labels land on top.
 */
#include "FeatureCard.h"

#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The symbol centred in a 24 px square of its tint.
class SymbolSquare : public QWidget {
public:
    SymbolSquare(const QString &icon, const QColor &tint, QWidget *parent)
        : QWidget(parent)
        , m_symbol(SymbolIcon::get(icon, 13, tint))
        , m_tint(tint)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitPaint::withOpacity(m_tint, 0.14));
        painter.drawPath(KitPaint::roundedRect(QRectF(rect()), 6));
        // The 24 px square less the 13 px symbol leaves 11, so 5.5 on each side centres it.
        painter.drawPixmap(QRectF(5.5, 5.5, 13, 13), m_symbol, QRectF(m_symbol.rect()));
    }

private:
    QPixmap m_symbol;
    QColor m_tint;
};

} // namespace

FeatureCard::FeatureCard(const Feature &feature, QWidget *parent)
    : QWidget(parent)
{
    // Cards side by side share the row equally, whatever their titles ask for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // Aligned to the top so that the square stays beside the title when the detail wraps over
    // several lines.
    row->addWidget(new SymbolSquare(feature.icon, feature.tint, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    QLabel *title = PlainText::label(
        feature.title, KitFont::make(11.5, QFont::DemiBold), Theme::text(), this);
    // A long title on a half-width card takes a second line rather than losing its end.
    title->setWordWrap(true);
    texts->addWidget(title);
    QLabel *detail = PlainText::label(feature.detail, KitFont::make(10.5), Theme::textDim(), this);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    // Takes up spare height, so the texts stay at the top when a neighbouring card is taller.
    texts->addStretch(1);
    row->addLayout(texts, 1);
}

void FeatureCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(0.04));
    painter.drawPath(KitPaint::roundedRect(QRectF(rect()), 8));
}
