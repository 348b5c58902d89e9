/*
 * Shows the day's configurations and the current document's presets as two groups of clickable
 * chips, each with a button to add another. The captions and fixed buttons are built once; the
 * chips live in nested layouts of their own and are thrown away and remade by showChips(). That
 * runs at construction and on setlistChanged, and compares a flat list of the displayed values
 * with the last one before it rebuilds. A chip click calls the controller with the chip's id and
 * does not restyle the chip; the active look comes with the next rebuild.
 */
#include "PresetAndSetlistBar.h"

#include "BadgeButton.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/chrome/PresetChips.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QLabel *symbolLabel(const QString &symbol, qreal size, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SymbolIcon::get(symbol, SymbolIcon::boxFor(size), colour));
    return label;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return ChromeBar::plainLabel(
        text, KitFont::make(10, QFont::Bold, true), Theme::textFaint(), parent);
}

BadgeButton *plusButton(const QColor &symbol, const QColor &fill, const QString &help,
    std::function<void()> action, QWidget *parent)
{
    auto *button = new BadgeButton(std::move(action), parent);
    button->setParts({ BadgeButton::symbol(QStringLiteral("plus"), 10, symbol) });
    BadgeButton::Look look;
    look.fill = fill;
    look.radius = 4;
    look.padding = {};
    button->setLook(look);
    button->setFixedSize(20, 20);
    button->setToolTip(PlainText::toolTip(help));
    return button;
}

// The new layout belongs to `row`. Its margins are zeroed so that nested groups add no space
// beyond the spacing between items.
QHBoxLayout *group(QHBoxLayout *row)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    row->addLayout(layout);
    return layout;
}

BadgeButton::Look chipLook(const QColor &fill)
{
    BadgeButton::Look look;
    look.fill = fill;
    look.radius = 4.5;
    look.padding = { 8, 3, 8, 3 };
    return look;
}
} // namespace

PresetAndSetlistBar::PresetAndSetlistBar(AppModel &model, QWidget *parent)
    : ChromeBar(32, Theme::panel(), Edge::bottom, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("PresetAndSetlistBar"));
    row()->setSpacing(10);

    QHBoxLayout *configurations = group(row());
    configurations->addWidget(
        symbolLabel(QStringLiteral("rectangle.stack.fill"), 10.5, Theme::accent(), this));
    configurations->addWidget(
        caption(L(QStringLiteral("CONFIG :"), QStringLiteral("CONFIG:")), this));
    // A layout for the chips alone, placed between the caption and the plus button. Rebuilding can
    // empty it completely without touching its neighbours or losing its position.
    m_configurations = group(configurations);
    configurations->addWidget(plusButton(
        Theme::textDim(), KitPaint::white(0.05),
        L(QStringLiteral("Épingler une autre configuration (.wirloom ou .osc3) dans la setlist de "
                         "la journée"),
            QStringLiteral("Pin another configuration (.wirloom or .osc3) to the day setlist")),
        [&model] { model.openFilePanel(true); }, this));

    row()->addWidget(divider(16, this));

    QHBoxLayout *presets = group(row());
    presets->addWidget(symbolLabel(QStringLiteral("camera.aperture"), 11, Theme::osc(), this));
    presets->addWidget(caption(L(QStringLiteral("PRESETS :"), QStringLiteral("PRESETS:")), this));
    m_presets = group(presets);
    auto *capture = new TextButton(
        L(QStringLiteral("Capturer"), QStringLiteral("Capture")),
        [&model] { model.controller().captureCurrentValuesIntoActiveSnapshot(); }, this);
    capture->setSymbol(QStringLiteral("arrow.down.doc"));
    capture->setCompact(true);
    capture->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Mémoriser les positions actuelles des faders dans le preset actif"),
            QStringLiteral("Store current fader values into the active preset"))));
    presets->addWidget(capture);
    presets->addWidget(plusButton(
        Theme::osc(), KitPaint::withOpacity(Theme::osc(), 0.14),
        L(QStringLiteral("Créer un nouveau Preset / Snapshot de scène"),
            QStringLiteral("Create a new scene Preset / Snapshot")),
        [&model] { model.showSheet(AppModel::Sheet::addPreset); }, this));
    row()->addStretch(1);

    connect(&model.controller(), &ConnectionController::setlistChanged, this,
        &PresetAndSetlistBar::showChips);
    showChips();
}

void PresetAndSetlistBar::clear(QHBoxLayout *layout)
{
    // Later: the chip being clicked may be the one that asked for the change.
    while (QLayoutItem *item = layout->takeAt(0)) {
        // takeAt() hands over the item but leaves the widget a child of the bar. Hiding it at once
        // keeps the old chip from showing among the new ones until the event loop deletes it. Each
        // item must hold a widget, so no stretch or spacer may be added to the chip layouts.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
}

void PresetAndSetlistBar::showChips()
{
    // Most document edits leave the chips as they are; only a change of what they show remakes
    // them.
    const ConnectionController &controller = m_model.controller();
    const ConnectionDocument document = controller.document();
    // The list stands for what the chips show. A value that a chip starts to display must be added
    // here too, or a change to it alone would not remake the chips. With its two fixed entries,
    // the active slot and the active preset, the list differs from an empty m_shown, so the first
    // call builds the chips.
    QStringList shown { controller.activeSlotID().toString() };
    for (const ConfigurationSlot &slot : controller.setlist())
        shown << slot.id.toString() << slot.title;
    shown << (document.activeSnapshotID ? document.activeSnapshotID->toString() : QString());
    // A missing trigger address and an empty one give the same entry, which matches showPresets():
    // it leaves the address off the chip in both cases.
    for (const ConnectionSnapshot &preset : document.snapshots)
        shown << preset.id.toString() << preset.name
              << preset.oscTriggerAddress.value_or(QString());
    if (shown == m_shown)
        return;
    m_shown = shown;
    showConfigurations();
    showPresets();
}

void PresetAndSetlistBar::showConfigurations()
{
    clear(m_configurations);
    ConnectionController &controller = m_model.controller();
    const QList<ConfigurationSlot> &setlist = controller.setlist();
    for (qsizetype index = 0; index < setlist.size(); ++index) {
        const ConfigurationSlot &slot = setlist.at(index);
        const bool active = slot.id == controller.activeSlotID();
        // The click handler keeps its own copy of the id, since `slot` refers into the setlist,
        // which may have changed by the time of the click.
        const QUuid id = slot.id;
        auto *chip
            = new BadgeButton([&controller, id] { controller.switchConfiguration(id); }, this);
        BadgeButton::Part title = BadgeButton::label(slot.title,
            KitFont::make(11, active ? QFont::DemiBold : QFont::Medium),
            active ? Theme::background() : Theme::text());
        // Together with the maximum width of 220 below, this shortens a long title while the
        // position number in front of it stays whole; the tooltip is built from the full title.
        title.elides = true;
        chip->setParts(
            { BadgeButton::label(QString::number(index + 1), KitFont::make(9.5, QFont::Bold, true),
                  active ? KitPaint::withOpacity(Theme::background(), 0.75) : Theme::accent()),
                title });
        chip->setLook(chipLook(active ? Theme::accent() : KitPaint::white(0.06)));
        chip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        chip->setMaximumWidth(220);
        chip->setToolTip(
            PlainText::toolTip(PresetChips::configurationToolTip(slot.title, index + 1)));
        m_configurations->addWidget(chip);
    }
}

void PresetAndSetlistBar::showPresets()
{
    clear(m_presets);
    ConnectionController &controller = m_model.controller();
    const ConnectionDocument document = controller.document();
    // When no preset is highlighted the optional is empty and equals no id, so every chip gets the
    // inactive look.
    const std::optional<QUuid> highlighted = PresetChips::highlightedPreset(document);
    for (const ConnectionSnapshot &preset : document.snapshots) {
        const bool active = highlighted == preset.id;
        const QUuid id = preset.id;
        auto *chip = new BadgeButton([&controller, id] { controller.recallSnapshot(id); }, this);
        QList<BadgeButton::Part> parts { BadgeButton::label(preset.name,
            KitFont::make(11, active ? QFont::DemiBold : QFont::Medium),
            active ? Theme::background() : Theme::osc()) };
        // The trigger address follows the name as a second, smaller part, and is dimmed against
        // whichever fill the chip has.
        if (preset.oscTriggerAddress && !preset.oscTriggerAddress->isEmpty())
            parts.append(BadgeButton::label(*preset.oscTriggerAddress,
                KitFont::make(9.5, QFont::Normal, true),
                active ? KitPaint::withOpacity(Theme::background(), 0.75) : Theme::textDim()));
        chip->setParts(parts);
        chip->setLook(chipLook(active ? Theme::osc() : KitPaint::withOpacity(Theme::osc(), 0.12)));
        chip->setToolTip(PlainText::toolTip(PresetChips::presetToolTip(preset.name)));
        m_presets->addWidget(chip);
    }
}
