/*
 * Lays out a selection count followed by controls that hand their work straight to the model. The
 * constructor builds the buttons and menus through makeAction and makeMenu, which append to the
 * bar's layout as they are called, so the order of the calls is the order from left to right. The
 * menus are filled when they open, while the count is a snapshot taken by refresh(). The callbacks
 * use the model by reference, so it must outlive the bar.
 */
#include "MultiSelectionActionBar.h"

#include "LabelButton.h"
#include "MenuChipButton.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

MultiSelectionActionBar::MultiSelectionActionBar(AppModel &model, QWidget *parent)
    : TableBar(30, KitPaint::withOpacity(Theme::accent(), 0.11),
        KitPaint::withOpacity(Theme::accent(), 0.35), 8, 10, parent)
    , m_model(model)
{
    auto *tick = new QLabel(this);
    const qreal box = SymbolIcon::boxFor(11.5);
    tick->setPixmap(SymbolIcon::get(QStringLiteral("checkmark.square.fill"), box, Theme::accent()));
    m_count = new QLabel(this);
    PlainText::makePlain(m_count);
    m_count->setFont(KitFont::make(11, QFont::DemiBold));
    // The palette is changed on a copy and set back, which leaves the label's other colours as
    // they were.
    QPalette palette = m_count->palette();
    palette.setColor(QPalette::WindowText, Theme::text());
    m_count->setPalette(palette);
    auto *count = new QHBoxLayout;
    count->setSpacing(5);
    count->addWidget(tick);
    count->addWidget(m_count);
    items().addLayout(count);
    items().addWidget(makeBarDivider(this));

    m_enable = makeAction(L("Activer", "Enable"), QStringLiteral("power"), Theme::alive(),
        [this] { m_model.setSelectedRoutesEnabled(true); });
    m_mute = makeAction(L("Couper", "Mute"), QStringLiteral("speaker.slash"), Theme::warning(),
        [this] { m_model.setSelectedRoutesEnabled(false); });
    m_targetMenu = makeMenu(L("Cible OSC…", "OSC Target…"),
        QStringLiteral("arrow.triangle.turn.up.right.diamond"), Theme::osc(), [this](QMenu &menu) {
            // The targets are read at each opening, so the menu follows edits to the document
            // without being told of them.
            for (const OSCTarget &target : m_model.controller().document().targets) {
                // The action fires after this loop has ended, so it keeps its own copy of the id
                // instead of the loop's reference.
                const QUuid id = target.id;
                // A menu reads a single "&" as a shortcut mark, so one in a target's name has to
                // be escaped to show up.
                menu.addAction(PlainText::escapeAmpersands(target.numberedBadge()),
                    [this, id] { m_model.setSelectedRoutesTarget(id); });
            }
        });
    m_rateMenu = makeMenu(L("Cadence Hz…", "Send Hz…"), QStringLiteral("metronome"), Theme::alive(),
        [this](QMenu &menu) {
            for (const SendFrequencyHz rate : allCases<SendFrequencyHz>())
                menu.addAction(
                    label(rate), [this, rate] { m_model.setSelectedRoutesSendRate(rate); });
        });
    m_bind = makeAction(L("Associer via OSCQuery…", "Bind via OSCQuery…"),
        QStringLiteral("sparkle.magnifyingglass"), Theme::accent(),
        [this] { m_model.toggleOSCQueryPalette(); });
    m_delete = makeAction(L("Supprimer", "Delete"), QStringLiteral("trash"), Theme::danger(),
        [this] { m_model.deleteSelectedRoutes(); });
    // The stretch takes the spare width and pushes the deselect button to the far end.
    items().addStretch(1);
    items().addSpacing(4);
    m_deselectAll = new LabelButton(
        { {}, 0, L("Tout désélectionner", "Deselect All"), KitFont::make(10, QFont::Medium),
            Theme::textDim(), std::nullopt, std::nullopt, QMarginsF(2, 1, 2, 1), 3, 0 },
        [this] { m_model.setSelectedRouteIDs({}); }, this);
    items().addWidget(m_deselectAll);
    // The count label has no text until this first call.
    refresh();
}

TextButton *MultiSelectionActionBar::makeAction(
    const QString &title, const QString &symbol, const QColor &tint, std::function<void()> action)
{
    auto *button = new TextButton(title, std::move(action), this);
    button->setSymbol(symbol);
    button->setTint(tint);
    button->setCompact(true);
    items().addWidget(button);
    return button;
}

// The one tint serves twice: at full strength for the symbol and text, and at 14 % opacity for the
// chip's fill.
MenuChipButton *MultiSelectionActionBar::makeMenu(const QString &title, const QString &symbol,
    const QColor &tint, std::function<void(QMenu &)> fill)
{
    auto *menu = new MenuChipButton(
        { symbol, 10, title, KitFont::make(10.5, QFont::DemiBold), tint,
            KitPaint::withOpacity(tint, 0.14), std::nullopt, QMarginsF(8, 3, 8, 3), 4, 4 },
        std::move(fill), this);
    items().addWidget(menu);
    return menu;
}

void MultiSelectionActionBar::refresh()
{
    // Nothing here listens for selection changes, so the caller must refresh after each one. The
    // wording is plural, which suits a bar shown for two or more routes.
    const qsizetype count = m_model.selectedRouteIDs().size();
    m_count->setText(QString::number(count)
        + L(QStringLiteral(" routes sélectionnées"), QStringLiteral(" routes selected")));
}

QString MultiSelectionActionBar::countText() const
{
    return m_count->text();
}
