/*
 * Shows the controller's recorded exchanges as a filtered list under a header of filter pills and
 * buttons. New exchanges start a short timer that ends in showRows(), while a change of filter
 * updates pills and rows at once. The drawer keeps neither the filter nor the pause state itself:
 * the header writes them to the model and its controller, and the show functions read them back.
 */
#include "ConsoleDrawer.h"

#include "BadgeButton.h"
#include "ChromeBar.h"
#include "MonitorListModel.h"
#include "MonitorRowDelegate.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/chrome/MonitorLog.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
using Direction = ConnectionExchange::Direction;

constexpr int headerHeight = 26; // a line and the 25-pixel header
constexpr int logHeight = 132;

BadgeButton *plainButton(std::function<void()> action, QWidget *parent)
{
    auto *button = new BadgeButton(std::move(action), parent);
    BadgeButton::Look look;
    look.padding = { 2, 1, 2, 1 };
    look.radius = 3;
    button->setLook(look);
    return button;
}
} // namespace

ConsoleDrawer::ConsoleDrawer(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_rows(new MonitorListModel(this))
    , m_view(new QListView(this))
    , m_empty(ChromeBar::plainLabel(
          L(QStringLiteral("Aucune trame MIDI ou OSC enregistrée dans cette session."),
              QStringLiteral("No MIDI or OSC frames recorded in this session.")),
          KitFont::make(11, QFont::Normal, true), Theme::textFaint(), this))
{
    setObjectName(QStringLiteral("ConsoleDrawer"));
    // 26 for the header, 1 for the separator and 132 for the log make 159; the layout below adds
    // up to the same.
    setFixedHeight(headerHeight + 1 + logHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Has to run before the first showFilter() and showPause(), which use the pills and the pause
    // button it creates.
    layout->addWidget(buildHeader());
    layout->addSpacing(1);

    m_view->setModel(m_rows);
    // A view doesn't own its delegate, so the view is also given as its parent. The callback holds
    // the model by reference, so the model must outlive the drawer.
    m_view->setItemDelegate(new MonitorRowDelegate(
        *m_rows, [&model](const ConnectionExchange &line) { MonitorLog::createRoute(model, line); },
        m_view));
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFrameShape(QFrame::NoFrame);
    // The view may then measure one row for all, which holds only while every row has the same
    // height.
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(1);
    m_view->setMouseTracking(true);
    // Always shown, so that the rows keep their width when the list starts to overflow.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, Theme::background());
    m_view->setPalette(palette);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_empty->setContentsMargins(10, 10, 10, 10);
    m_empty->setAutoFillBackground(false);

    auto *log = new QWidget(this);
    log->setFixedHeight(logHeight);
    // Shows either the list or the empty message. Adding the view makes `log` its parent, and
    // showRows() finds this layout through that parent, so the view must stay directly inside it.
    auto *stack = new QStackedLayout(log);
    stack->setContentsMargins(0, 4, 0, 4);
    stack->addWidget(m_view);
    stack->addWidget(m_empty);
    layout->addWidget(log);

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(refreshIntervalMs);
    connect(&m_refresh, &QTimer::timeout, this, &ConsoleDrawer::showRows);
    connect(&model.controller(), &ConnectionController::exchangesChanged, this, [this] {
        // A running timer is left alone. Restarting it at each exchange would put the refresh off
        // for as long as traffic keeps coming; this way a burst is shown one interval after its
        // first exchange.
        if (!m_refresh.isActive())
            m_refresh.start();
    });
    connect(&model, &AppModel::consoleDirectionFilterChanged, this, [this] {
        showFilter();
        showRows();
    });
    showFilter();
    showPause();
    showRows();
}

QWidget *ConsoleDrawer::buildHeader()
{
    auto *header = new ChromeBar(headerHeight, Theme::header(), ChromeBar::Edge::top, this);
    QHBoxLayout *row = header->row();
    row->setSpacing(10);
    auto *symbol = new QLabel(header);
    symbol->setPixmap(SymbolIcon::get(
        QStringLiteral("terminal.fill"), SymbolIcon::boxFor(10.5), Theme::accent()));
    row->addWidget(symbol);
    row->addWidget(ChromeBar::plainLabel(L(QStringLiteral("MONITEUR MIDI & OSC (IN & OUT)"),
                                             QStringLiteral("MIDI & OSC MONITOR (IN & OUT)")),
        KitFont::make(10, QFont::DemiBold, true), Theme::textDim(), header));

    auto *pills = new QHBoxLayout;
    pills->setSpacing(4);
    // An empty direction stands for no filter, so "All" is stored and compared like the other
    // pills.
    const std::pair<QString, std::optional<Direction>> filters[] = {
        { L(QStringLiteral("Tous"), QStringLiteral("All")), std::nullopt },
        { QStringLiteral("MIDI In"), Direction::incomingMIDI },
        { QStringLiteral("OSC In"), Direction::incomingOSC },
        { QStringLiteral("OSC Out"), Direction::outgoingOSC },
        { QStringLiteral("Presets"), Direction::presetRecall },
    };
    AppModel &model = m_model;
    for (const auto &[title, direction] : filters) {
        // The direction is captured by copy, because the array of filters is gone by the time a
        // pill is clicked.
        auto *pill = new BadgeButton(
            [&model, direction] { model.setConsoleDirectionFilter(direction); }, header);
        pill->setAccessibleName(title);
        // showFilter() takes this part as its starting point and changes only font and colour, so
        // a pill must have its title before that first call.
        pill->setParts({ BadgeButton::label(
            title, KitFont::make(9.5, QFont::Medium, true), Theme::textDim()) });
        m_pills.append({ direction, pill });
        pills->addWidget(pill);
    }
    row->addLayout(pills);
    row->addStretch(1);

    ConnectionController &controller = model.controller();
    // The button's own text is refreshed right after the toggle, from the controller's new state.
    m_pause = plainButton(
        [this, &controller] {
            controller.setMonitorPaused(!controller.isMonitorPaused());
            showPause();
        },
        header);
    m_pause->setObjectName(QStringLiteral("monitorPause"));
    // Empties the controller's list itself, not just what this view shows.
    m_clear = plainButton([&controller] { controller.setExchanges({}); }, header);
    m_clear->setObjectName(QStringLiteral("monitorClear"));
    m_clear->setParts({ BadgeButton::label(L(QStringLiteral("Effacer"), QStringLiteral("Clear")),
        KitFont::make(10.5), Theme::textDim()) });
    // Only the flag in the model is changed; the drawer doesn't hide itself.
    auto *close = plainButton([&model] { model.setShowConsoleDrawer(false); }, header);
    close->setParts({ BadgeButton::symbol(QStringLiteral("xmark"), 10, Theme::textDim()) });
    row->addWidget(m_pause);
    row->addWidget(m_clear);
    row->addWidget(close);
    return header;
}

// An empty direction finds the "All" pill; a direction without a pill gives null, which the caller
// has to expect.
BadgeButton *ConsoleDrawer::filterPill(
    const std::optional<ConnectionExchange::Direction> &direction) const
{
    for (const auto &[pillDirection, pill] : m_pills) {
        if (pillDirection == direction)
            return pill;
    }
    return nullptr;
}

void ConsoleDrawer::showFilter()
{
    const std::optional<Direction> current = m_model.consoleDirectionFilter();
    for (const auto &[direction, pill] : m_pills) {
        // Two empty optionals are equal, so "All" is the selected pill when no filter is set. The
        // pills that keep their state are handed equal parts and an equal look, which BadgeButton
        // ignores, so only those that change are redrawn.
        const bool selected = direction == current;
        BadgeButton::Part title = pill->parts().first();
        title.font = KitFont::make(9.5, selected ? QFont::Bold : QFont::Medium, true);
        title.colour = selected ? Theme::background() : Theme::textDim();
        pill->setParts({ title });
        BadgeButton::Look look;
        look.fill = selected ? Theme::accent() : KitPaint::white(0.05);
        look.radius = 3.5;
        look.padding = { 6, 1.5, 6, 1.5 };
        pill->setLook(look);
    }
}

// The button names what a click will do, not the present state: while paused it offers "Resume"
// with the play symbol, in the warning colour.
void ConsoleDrawer::showPause()
{
    const bool paused = m_model.controller().isMonitorPaused();
    const QColor colour = paused ? Theme::warning() : Theme::textDim();
    m_pause->setParts(
        { BadgeButton::symbol(
              paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), 9, colour),
            BadgeButton::label(paused ? L(QStringLiteral("Reprendre"), QStringLiteral("Resume"))
                                      : QStringLiteral("Pause"),
                KitFont::make(10.5), colour) });
}

void ConsoleDrawer::showRows()
{
    // The rows are read afresh below, so a refresh still waiting would only repeat the work.
    m_refresh.stop();
    m_rows->setRows(
        MonitorLog::rows(m_model.controller().exchanges(), m_model.consoleDirectionFilter()));
    auto *stack = static_cast<QStackedLayout *>(m_view->parentWidget()->layout());
    // The cast gives both branches one type; a label and a list view have no common pointer type
    // the compiler would pick by itself.
    stack->setCurrentWidget(m_rows->rowCount() == 0 ? static_cast<QWidget *>(m_empty) : m_view);
}

void ConsoleDrawer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background());
    // The header covers y from 0 to 25, so the line falls at 26, in the single pixel the layout
    // leaves free under it.
    painter.fillRect(QRect(0, headerHeight, width(), 1), Theme::separator());
}
