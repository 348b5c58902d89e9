/*
 * Shows a rounded card with an info icon, a wrapping message and a prominent button that runs the
 * callback given at construction. Both texts are set in retranslate, which the constructor runs
 * for the initial audio kind and setKind runs again once another module is stored. The card's
 * frame is drawn in paintEvent, with the child widgets on top of it.
 */
#include "NoRouteNotice.h"

#include "model/Localization.h"
#include "shell/inputs/InputsSheetTexts.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

NoRouteNotice::NoRouteNotice(std::function<void()> addRoute, QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_add(new TextButton(QString(), std::move(addRoute), this))
{
    setObjectName(QStringLiteral("NoRouteNotice"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(
        SymbolIcon::get(QStringLiteral("info.circle"), SymbolIcon::boxFor(12), Theme::textDim()));
    row->addWidget(icon);
    PlainText::makePlain(m_text);
    m_text->setFont(KitFont::make(11.5));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, Theme::textDim());
    m_text->setPalette(palette);
    m_text->setWordWrap(true);
    // The stretch gives the message the spare width, so it wraps between an icon and a button that
    // keep their own sizes.
    row->addWidget(m_text, 1);
    m_add->setSymbol(QStringLiteral("plus"));
    m_add->setProminent(true);
    row->addWidget(m_add);
    retranslate();
}

void NoRouteNotice::setKind(SourceKind kind)
{
    m_kind = kind;
    retranslate();
}

void NoRouteNotice::retranslate()
{
    // The message is the same for each module; only the button's title depends on m_kind.
    m_text->setText(
        L(QStringLiteral("Aucune route active pour ce module dans le document courant."),
            QStringLiteral("No active route for this module in the current document.")));
    m_add->setTitle(InputsSheetTexts::addRouteTitle(m_kind));
}

void NoRouteNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // The fill comes first so that the outline is painted over it.
    painter.fillPath(KitPaint::roundedRect(bounds, 6), KitPaint::white(0.03));
    painter.fillPath(KitPaint::outline(bounds, 6), KitPaint::white(0.08));
}
