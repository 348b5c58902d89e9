/*
 * Shows a symbol, a changing title and a fixed hint on a tinted rounded panel, and is visible only
 * while the controller is learning. It stores no learn state: the controller's signal calls
 * refresh, which reads everything again.
 */
#include "OSCQueryLearnBanner.h"

#include "InspectorParts.h"
#include "controller/ConnectionController.h"
#include "model/Localization.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The title starts empty because refresh, called at the end of the constructor, writes its text.
OSCQueryLearnBanner::OSCQueryLearnBanner(ConnectionController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_title(InspectorParts::label(QString(), KitFont::make(11, QFont::DemiBold), Theme::text()))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto *symbol = new QLabel;
    symbol->setPixmap(SymbolIcon::get(QStringLiteral("scope"), 13, Theme::accent()));
    row->addWidget(symbol);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_title);
    m_title->setWordWrap(true);
    QLabel *hint = InspectorParts::label(QString(), KitFont::make(10), Theme::textDim());
    hint->setWordWrap(true);
    hint->setText(
        L(QStringLiteral("Cliquer sur un paramètre ci-dessous pour l'associer en 1 clic."),
            QStringLiteral("Click any parameter below to bind in 1 click.")));
    texts->addWidget(hint);
    // The labels went into a layout that had no parent yet; adding it to the row makes them
    // children of the banner.
    row->addLayout(texts, 1);
    connect(
        &controller, &ConnectionController::learnStateChanged, this, &OSCQueryLearnBanner::refresh);
    refresh();
}

void OSCQueryLearnBanner::refresh()
{
    setVisible(m_controller.isLearning());
    // Empty until a source has been captured, which selects the waiting text. The title is set
    // even when the banner is hidden, so it is current as soon as it appears.
    const std::optional<ConnectionSource> source = m_controller.lastLearnedSource();
    m_title->setText(source ? L(QStringLiteral("Source capturée : "), QStringLiteral("Captured: "))
                + source->displayTitle({})
                            : L(QStringLiteral("En attente d'un fader MIDI ou message OSC…"),
                                QStringLiteral("Waiting for MIDI fader or OSC message…")));
}

// Paints only the background; Qt draws the child labels afterwards, on top of it.
void OSCQueryLearnBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent();
    fill.setAlphaF(0.14);
    QColor edge = Theme::accent();
    edge.setAlphaF(0.45);
    painter.fillPath(KitPaint::roundedRect(QRectF(rect()), 6), fill);
    // Drawn after the fill so that the stronger edge, 0.45 against 0.14 opacity, lies over it.
    painter.fillPath(KitPaint::outline(QRectF(rect()), 6), edge);
}
