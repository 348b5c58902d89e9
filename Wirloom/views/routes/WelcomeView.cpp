/*
 * Lays out the start screen once: a symbol, the titles and a row of three buttons, centred in the
 * window. It keeps no state of its own and listens to no signal; each button passes its click
 * straight to a command of the model.
 */
#include "WelcomeView.h"

#include "TableLabel.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel *centredLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    QLabel *label = TableLabel::make(text, font, colour, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

WelcomeView::WelcomeView(AppModel &model, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomeView"));
    // Needed for the window colour set below to be painted, as a plain QWidget leaves its
    // background alone.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::background());
    setPalette(palette);

    auto *symbol = new QLabel(this);
    const qreal box = SymbolIcon::boxFor(40);
    symbol->setPixmap(SymbolIcon::get(
        QStringLiteral("slider.horizontal.below.square.and.square.filled"), box, Theme::accent()));
    symbol->setAlignment(Qt::AlignCenter);

    // The titles have a layout of their own so that they stand 6 apart, closer than the 18 between
    // the blocks of the screen.
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(centredLabel(
        QStringLiteral("Wirloom"), KitFont::make(20, QFont::Bold), Theme::text(), this));
    titles->addWidget(centredLabel(
        L("Pont MIDI, Manettes, Leap Motion, MediaPipe & OSC → OSCQuery ultra-rapide.",
            "Ultra-fast MIDI, Gamepad, Leap Motion, MediaPipe & OSC → OSCQuery stage bridge."),
        KitFont::make(12.5), Theme::textDim(), this));

    m_open = new TextButton(
        L("Ouvrir (.wirloom, .osc3)…", "Open (.wirloom, .osc3)…"),
        [&model] { model.openFilePanel(false); }, this);
    m_open->setSymbol(QStringLiteral("folder"));
    m_open->setProminent(true);
    m_palette = new TextButton(
        L("Palette OSCQuery & Learn (Ctrl+K)", "OSCQuery & Learn Palette (Ctrl+K)"),
        [&model] { model.toggleOSCQueryPalette(); }, this);
    m_palette->setSymbol(QStringLiteral("sparkle.magnifyingglass"));
    m_rig = new TextButton(
        L("Charger le plateau simulé", "Load Simulated Rig"),
        [&model] { model.toggleSimulatedRig(); }, this);
    m_rig->setSymbol(QStringLiteral("slider.vertical.3"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // The order of this list is the order on screen. The stretches on either side keep the three
    // buttons together in the middle.
    for (TextButton *button : { m_open, m_palette, m_rig })
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    buttons->addStretch(1);

    auto *stack = new QVBoxLayout(this);
    stack->setSpacing(18);
    // Together with the stretch at the end, this shares the spare height equally above and below
    // the content.
    stack->addStretch(1);
    stack->addWidget(symbol);
    stack->addLayout(titles);
    stack->addLayout(buttons);
    stack->addStretch(1);
}
