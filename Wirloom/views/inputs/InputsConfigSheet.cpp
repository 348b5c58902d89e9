/*
 * Builds the inputs sheet: a header, a row of module cards, and below it one of two pages, a split
 * view or a channel table. A card click changes the tab in the shared InputsConfigSheetState,
 * whose changed signal leads to showTab, which picks the page. Document and service changes
 * refresh cards and page at once. Live values arrive far more often and are gathered by a timer
 * into a lighter refresh. Both pages are given the same state object, so the sheet owns it for
 * them.
 */
#include "InputsConfigSheet.h"

#include "InputToggleCard.h"
#include "ModulePalette.h"
#include "ModuleSplitView.h"
#include "SensorChannelTable.h"
#include "SheetWidgets.h"
#include "controller/ConnectionController.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/edits/InputSwitches.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "shell/inputs/InputsSheetTexts.h"
#include "shell/inputs/ModuleDraftRoutes.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Live values refresh at most this often.
constexpr int liveRefreshMs = 33;

QColor cardTint(InputTab tab)
{
    switch (tab) {
    case InputTab::audio:
        return ModulePalette::systemOrange();
    case InputTab::beatDetector:
        return Theme::accent();
    case InputTab::leapMotion:
        return Theme::alive();
    case InputTab::gamepad:
        return Theme::tcp();
    case InputTab::mediaPipe:
        return Theme::osc();
    }
    // Only a value outside the listed tabs gets here; it shares the accent colour with the beat
    // detector.
    return Theme::accent();
}

QStringList gamepadNames(const ConnectionController &controller)
{
    QStringList names;
    for (const ConnectedGamepadDescriptor &gamepad : controller.connectedGamepads())
        names.append(gamepad.name);
    return names;
}
} // namespace

InputsConfigSheet::InputsConfigSheet(
    AppModel &model, InputTab firstTab, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(std::make_unique<InputsConfigSheetState>(model, firstTab))
    , m_onClose(std::move(close))
{
    setObjectName(QStringLiteral("InputsConfigSheet"));
    setFixedSize(sheetSize);
    // Auto fill paints the background with the palette's Window colour, so the two settings belong
    // together.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::panel());
    setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(SheetWidgets::horizontalLine(this, Theme::separator()));
    column->addWidget(makeCardRow());
    column->addWidget(SheetWidgets::horizontalLine(this, Theme::separator()));
    // Both pages exist from the start and the stack only switches between them, so slots may use
    // m_split and m_table without a null check.
    m_content = new QStackedWidget(this);
    m_split = new ModuleSplitView(*m_state, m_content);
    m_table = new SensorChannelTable(*m_state, m_content);
    m_content->addWidget(m_split);
    m_content->addWidget(m_table);
    column->addWidget(m_content, 1);

    // Single shot, so the timer runs only after something has changed and an idle sheet does not
    // wake up.
    m_liveTimer.setSingleShot(true);
    m_liveTimer.setInterval(liveRefreshMs);
    connect(&m_liveTimer, &QTimer::timeout, this, &InputsConfigSheet::refreshLive);

    ConnectionController &controller = model.controller();
    connect(&controller, &ConnectionController::setlistChanged, this,
        &InputsConfigSheet::refreshDocument);
    connect(&controller, &ConnectionController::servicesChanged, this,
        &InputsConfigSheet::refreshDocument);
    connect(&controller, &ConnectionController::liveStateChanged, this,
        &InputsConfigSheet::scheduleLiveRefresh);
    connect(&controller, &ConnectionController::liveValuesFlushed, this,
        &InputsConfigSheet::scheduleLiveRefresh);
    // refreshLive does nothing in energy-saver mode, so leaving the mode has to trigger a new
    // attempt; without this signal the values would stay old until the next live change.
    connect(&controller, &ConnectionController::energySaverModeChanged, this,
        &InputsConfigSheet::scheduleLiveRefresh);
    connect(&model, &AppModel::languageChanged, this, &InputsConfigSheet::retranslate);
    connect(m_state.get(), &InputsConfigSheetState::changed, this, &InputsConfigSheet::showTab);
    // showTab comes first because retranslate ends in refreshDocument, which refreshes whichever
    // page is current.
    showTab();
    retranslate();
}

// The unique_ptr can only delete InputsConfigSheetState where the type is complete, as it is here.
// The state goes before the child widgets do, since QWidget deletes those in its own destructor,
// so the pages must not use it in theirs.
InputsConfigSheet::~InputsConfigSheet() = default;

// Makes a sheet for a named view, or returns null for an unknown name. "inputs" opens the tab the
// model has selected, while the other names always open their own. The close callback is empty, so
// the Close button has no effect on such a sheet.
InputsConfigSheet *InputsConfigSheet::forSnapshotView(
    AppModel &model, const QString &view, QWidget *parent)
{
    const QHash<QString, InputTab> tabs { { QStringLiteral("inputs"), model.selectedInputTab() },
        { QStringLiteral("audio"), InputTab::audio },
        { QStringLiteral("beat"), InputTab::beatDetector },
        { QStringLiteral("leap"), InputTab::leapMotion } };
    const auto tab = tabs.constFind(view);
    if (tab == tabs.constEnd())
        return nullptr;
    return new InputsConfigSheet(
        model, *tab, [] {}, parent);
}

QWidget *InputsConfigSheet::makeHeader()
{
    QWidget *header = SheetWidgets::filled(Theme::header(), this);
    header->setObjectName(QStringLiteral("InputsSheetHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    auto *icon = new QLabel(header);
    icon->setPixmap(
        SymbolIcon::get(QStringLiteral("slider.horizontal.below.square.and.square.filled"),
            SymbolIcon::boxFor(18), Theme::accent()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ElidedLabel(
        KitFont::make(15, QFont::DemiBold), Theme::text(), Qt::ElideRight, header);
    m_subtitle = new ElidedLabel(KitFont::make(11.5), Theme::textDim(), Qt::ElideRight, header);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_close = new QPushButton(header);
    // Return in a field commits that field; it never closes the sheet.
    m_close->setAutoDefault(false);
    m_close->setDefault(false);
    // The sheet does not close itself: it tells its owner, and an empty callback is skipped.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(m_close);
    return header;
}

QWidget *InputsConfigSheet::makeCardRow()
{
    QWidget *strip = SheetWidgets::filled(Theme::background(), this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    for (const InputTab tab : allCases<InputTab>()) {
        auto *card = new InputToggleCard(tab, cardTint(tab), strip);
        card->setOnSelect([this, tab] { m_state->setSelectedTab(tab); });
        card->setOnToggle([this, tab](bool on) { m_state->setModuleEnabled(tab, on); });
        // The position in m_cards is later used as the tab's number, so the cards must be appended
        // in the order of the enum values, starting from 0, and none may be left out.
        m_cards.append(card);
        row->addWidget(card, 1);
    }
    return strip;
}

InputTab InputsConfigSheet::selectedTab() const
{
    return m_state->selectedTab();
}

InputToggleCard *InputsConfigSheet::card(InputTab tab) const
{
    // An index outside the list gives null. refreshCards uses the result unchecked and so relies
    // on every tab having its card.
    return m_cards.value(static_cast<qsizetype>(tab));
}

void InputsConfigSheet::showTab()
{
    const InputTab tab = m_state->selectedTab();
    const SourceKind kind = sourceKind(tab);
    for (InputToggleCard *card : std::as_const(m_cards))
        card->setSelected(card->tab() == tab);
    // Kinds with a route list share the split view and the rest share the table. Each page is told
    // what to show before it becomes current, so the previous tab's content does not appear first.
    if (ModuleDraftRoutes::hasRouteList(kind)) {
        m_split->setKind(kind);
        m_split->refresh();
        m_content->setCurrentWidget(m_split);
    } else {
        m_table->setTab(tab);
        m_content->setCurrentWidget(m_table);
    }
}

void InputsConfigSheet::refreshDocument()
{
    refreshCards();
    // Only the visible page is refreshed. The hidden one is brought up to date by showTab when its
    // turn comes.
    if (m_content->currentWidget() == m_split)
        m_split->refresh();
    else
        m_table->refresh();
}

void InputsConfigSheet::refreshCards()
{
    const ConnectionController &controller = m_model.controller();
    const InputSourcesConfiguration config = controller.document().inputConfig;
    for (InputToggleCard *card : std::as_const(m_cards)) {
        const bool *flag = InputSwitches::of(config, sourceKind(card->tab()));
        // A source without a flag comes back as null and is shown as switched off.
        card->setEnabledModule(flag && *flag);
    }
    // The subtitles depend on live values such as the tempo, which is why refreshLive calls this
    // method too and not just the page's refresh.
    const AudioSpectrumLevels &levels = controller.audioLevels();
    card(InputTab::audio)
        ->setSubtitle(InputsSheetTexts::audioCardSubtitle(controller.audioDevices()));
    card(InputTab::beatDetector)
        ->setSubtitle(InputsSheetTexts::beatCardSubtitle(levels.bpm, levels.beatCount));
    card(InputTab::leapMotion)
        ->setSubtitle(InputsSheetTexts::leapCardSubtitle(controller.isLeapMotionConnected()));
    card(InputTab::gamepad)
        ->setSubtitle(InputsSheetTexts::gamepadCardSubtitle(gamepadNames(controller)));
    card(InputTab::mediaPipe)->setSubtitle(InputsSheetTexts::mediaPipeCardSubtitle());
}

// A running timer is left alone, since restarting it would put the refresh off for as long as
// signals keep coming faster than every 33 ms. Signals at 0, 10 and 20 ms lead to one refresh at
// about 33 ms; the next signal, say at 40 ms, starts a new wait.
void InputsConfigSheet::scheduleLiveRefresh()
{
    m_livePending = true;
    if (!m_liveTimer.isActive())
        m_liveTimer.start();
}

void InputsConfigSheet::refreshLive()
{
    // Hidden, or behind the energy-saver stage: catch up when shown again.
    if (!isVisible() || m_model.controller().isEnergySaverMode())
        return;
    // Cleared only once a refresh really runs. The early return above leaves it set, and showEvent
    // reads it to catch up.
    m_livePending = false;
    ++m_liveRefreshCount;
    refreshCards();
    // Live changes need only new values, so the lighter refreshRows and refreshValues stand in for
    // the full refresh used by refreshDocument.
    if (m_content->currentWidget() == m_split)
        m_split->refreshRows();
    else
        m_table->refreshValues();
}

void InputsConfigSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catching up goes through the timer as well, so signals that arrive while the sheet opens
    // join the same refresh.
    if (m_livePending)
        scheduleLiveRefresh();
}

void InputsConfigSheet::retranslate()
{
    m_title->setText(L(QStringLiteral("Modules d'Entrées & Détecteurs — Spectre Audio, Beat "
                                      "Detector, Leap Motion 3D, Manettes & MediaPipe"),
        QStringLiteral("Input & Detector Modules — Audio Spectrum, Beat Detector, Leap Motion "
                       "3D, Gamepads & MediaPipe")));
    m_subtitle->setText(L(QStringLiteral("Chaque module peut être activé/désactivé indépendamment "
                                         "(ou via OSC / Korg / Companion) et routé vers toute "
                                         "destination OSCQuery."),
        QStringLiteral("Each module can be enabled/disabled independently (or via OSC / Korg / "
                       "Companion) and routed to any OSCQuery destination.")));
    // A button reads a single & as the mark of a shortcut key, so the text is escaped first.
    m_close->setText(
        PlainText::escapeAmpersands(L(QStringLiteral("Fermer"), QStringLiteral("Close"))));
    for (InputToggleCard *card : std::as_const(m_cards))
        card->setTitle(InputsSheetTexts::cardTitle(card->tab()));
    // Both pages are translated, including the hidden one, because switching tabs does not do it.
    m_split->retranslate();
    m_table->retranslate();
    // The card subtitles are set only in refreshCards, so the refresh is what renews them after a
    // language change.
    refreshDocument();
}
