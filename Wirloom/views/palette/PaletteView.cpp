/*
 * Builds the palette as a column of rows and keeps it in step with the PaletteModel it owns. Text,
 * clicks and keys go into the model, and the model's signals bring the result back through the
 * refresh methods, so a click handler never restyles a widget itself. The build methods must all
 * run before connectPalette, which uses the widgets they store. A view rendered without a window
 * gets no show event, so its polishing and layout are forced by hand once it has its size.
 */
#include "PaletteView.h"

#include "LearnBanner.h"
#include "PaletteButton.h"
#include "PaletteEmptyState.h"
#include "PaletteListModel.h"
#include "PaletteRowDelegate.h"
#include "PaletteServerPills.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/PaletteModel.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FieldElision.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitLabel.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int horizontalPadding = 16;
constexpr int searchRowHeight = 50;
constexpr int footerHeight = 28;

// The two mode pills sit on one rounded tray.
class ModeTray : public QWidget {
public:
    explicit ModeTray(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    // A parent paints before its children, so this fill lies behind both pills and shows in the
    // gaps the tray's layout leaves around them.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitPaint::white(0.06));
        painter.drawPath(KitPaint::roundedRect(rect(), 5));
    }
};

// The footer's key hints; the keys read the same in both languages.
QStringList keyHints()
{
    return {
        L(QStringLiteral("↑↓ naviguer"), QStringLiteral("↑↓ navigate")),
        L(QStringLiteral("↩ associer"), QStringLiteral("↩ bind")),
        L(QStringLiteral("␣ cocher (choix multiple)"), QStringLiteral("␣ tick (multi-select)")),
        QStringLiteral("Alt+↩ / ⇥ +fan-out"),
        L(QStringLiteral("Shift garder ouvert"), QStringLiteral("Shift keep open")),
        L(QStringLiteral("esc fermer"), QStringLiteral("esc close")),
    };
}
} // namespace

// The palette model takes the `model` argument rather than m_model: m_palette is declared first,
// so m_model is not yet bound when it is built. `close` moves into the palette model, which leaves
// the view with no copy to call.
PaletteView::PaletteView(AppModel &model, const QString &initialQuery,
    const QSet<QString> &initialCheckedIDs, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_palette(new PaletteModel(model, initialQuery, initialCheckedIDs, std::move(close), this))
    , m_model(model)
{
    setObjectName(QStringLiteral("paletteView"));
    // This minimum has to stay within both sizes the view is given: 720 × 540 when detached and
    // 720 × 520 in the palette's window.
    setMinimumSize(680, 500);
    // Auto-fill paints the palette's Window colour, so the panel colour set below is what shows
    // behind every transparent child.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::panel());
    setPalette(colours);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new LearnBanner(model.controller(), this));
    layout->addWidget(KitLabel::separator(this));
    layout->addWidget(buildSearchRow());
    layout->addWidget(buildPillsRow());
    layout->addWidget(KitLabel::separator(this));
    // The only row with a stretch factor: extra height goes to the results while the others keep
    // theirs.
    layout->addWidget(buildResults(), 1);
    layout->addWidget(KitLabel::separator(this));
    layout->addWidget(buildFooter());
    // Comes last because it reads and connects the search field, pills, list and footer label,
    // which are null until the rows above are built.
    connectPalette();
}

PaletteView::~PaletteView() = default;

// The caller owns the view, which has no parent. As it is not shown here, showEvent does not run
// and learn mode is left as it was. The resize must precede settle, which lays the children out
// within the current size.
std::unique_ptr<PaletteView> PaletteView::makeDetached(
    AppModel &model, const QString &initialQuery, const QSet<QString> &initialCheckedIDs)
{
    auto view = std::make_unique<PaletteView>(model, initialQuery, initialCheckedIDs, [] {});
    view->resize(snapshotSize);
    view->settle();
    return view;
}

// Polishing comes first because fonts and styles change the size hints that the layouts then read.
// The view's own layout follows, giving each row its geometry before the nested layouts divide it.
void PaletteView::settle()
{
    ensurePolished();
    for (QWidget *child : findChildren<QWidget *>())
        child->ensurePolished();
    if (layout())
        layout()->activate();
    for (QLayout *childLayout : findChildren<QLayout *>())
        childLayout->activate();
    // The list view normally postpones its item layout to the event loop; a render straight after
    // this call would otherwise find rows not yet placed.
    m_list->doItemsLayout();
}

QWidget *PaletteView::buildSearchRow()
{
    auto *row = new QWidget(this);
    row->setFixedHeight(searchRowHeight);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    layout->setSpacing(10);

    auto *magnifier = new QLabel(row);
    magnifier->setPixmap(
        SymbolIcon::get(QStringLiteral("magnifyingglass"), SymbolIcon::boxFor(14), Theme::osc()));
    layout->addWidget(magnifier);

    // The field starts with the model's query while nothing is connected yet, so an initial query
    // does not echo back as an edit.
    m_search = new QLineEdit(m_palette->query(), row);
    m_search->setObjectName(QStringLiteral("paletteSearch"));
    FieldElision::followPlaceholder(*m_search);
    m_search->setFrame(false);
    m_search->setFont(KitFont::make(16.5));
    m_search->setPlaceholderText(L(
        QStringLiteral("Filtrer les sorties par mots — toolSize, light, decoupe, opacity, master…"),
        QStringLiteral(
            "Search OSCQuery outputs by words — toolSize, light, decoupe, opacity, master…")));
    // The base is made transparent so that the panel colour shows through the field, which has no
    // frame either.
    QPalette colours = m_search->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::text());
    colours.setColor(QPalette::PlaceholderText, Theme::textFaint());
    m_search->setPalette(colours);
    // The filter sees each key press before the field does, Tab included, which would otherwise
    // move the focus away.
    m_search->installEventFilter(this);
    layout->addWidget(m_search, 1);

    // The button empties the model's query, not the field; the field follows through queryChanged.
    // Its visibility is also set in connectPalette.
    auto *clear = new PaletteButton(
        QString(), PaletteButton::Look::symbolOnly(QStringLiteral("xmark.circle.fill"), 14),
        [this] { m_palette->setQuery(QString()); }, row);
    clear->setObjectName(QStringLiteral("clearSearchButton"));
    m_clearSearch = clear;
    layout->addWidget(clear);
    layout->addWidget(buildModeSwitch(), 0, Qt::AlignVCenter);
    return row;
}

// The pills only set the fan-out flag. Their looks are assigned in refreshModePills, so a change
// made by keyboard and one made by click end in the same drawing.
QWidget *PaletteView::buildModeSwitch()
{
    auto *tray = new ModeTray(this);
    tray->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tray->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Associer en sortie principale ou ajouter en Fan-out sur le même "
                         "contrôleur (⇥ ou Alt+↩)"),
            QStringLiteral("Bind as primary output or add as Fan-out on the same controller (⇥ or "
                           "Alt+↩)"))));
    auto *layout = new QHBoxLayout(tray);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_bindPill = new PaletteButton(
        L(QStringLiteral("Associer"), QStringLiteral("Bind")), {},
        [this] { m_palette->setFanOut(false); }, tray);
    m_bindPill->setObjectName(QStringLiteral("bindPill"));
    m_fanOutPill = new PaletteButton(
        QStringLiteral("+ Fan-out"), {}, [this] { m_palette->setFanOut(true); }, tray);
    m_fanOutPill->setObjectName(QStringLiteral("fanOutPill"));
    layout->addWidget(m_bindPill);
    layout->addWidget(m_fanOutPill);
    return tray;
}

QWidget *PaletteView::buildPillsRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 8);
    layout->setSpacing(6);

    // The server pills take all spare width, so the tick buttons and the hint sit at the right
    // edge.
    layout->addWidget(new PaletteServerPills(*m_palette, row), 1);

    m_clearTicks = new PaletteButton(
        L(QStringLiteral("Tout décocher"), QStringLiteral("Clear")),
        PaletteButton::Look::plainText(), [this] { m_palette->clearChecks(); }, row);
    m_clearTicks->setObjectName(QStringLiteral("clearTicksButton"));
    layout->addWidget(m_clearTicks);
    // The title stays empty here because it contains the number of ticked outputs; refreshTicks
    // writes it before the view is first shown.
    m_bindTicked = new PaletteButton(
        QString(), PaletteButton::Look::bindTicked(), [this] { m_palette->bindTickedFromHeader(); },
        row);
    m_bindTicked->setObjectName(QStringLiteral("bindTickedButton"));
    layout->addWidget(m_bindTicked);
    m_clickHint = KitLabel::make(L(QStringLiteral("Clic = Associer · Ctrl-clic ou Case = Choix "
                                                  "multiple"),
                                     QStringLiteral("Click = Bind · Ctrl-click or Checkbox = "
                                                    "Multi-select")),
        10.5, Theme::textFaint(), QFont::Normal, false, row);
    layout->addWidget(m_clickHint);
    return row;
}

QWidget *PaletteView::buildResults()
{
    m_results = new QStackedWidget(this);
    m_list = new QListView(m_results);
    m_list->setObjectName(QStringLiteral("paletteResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    // A click on a row must not take the focus from the search field, or the key filter would stop
    // receiving the arrows and Return.
    m_list->setFocusPolicy(Qt::NoFocus);
    // The highlighted row lives in the palette model, not in a Qt selection; a second selection
    // kept by the view could disagree with it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, the viewport gets mouse moves only while a button is held, so plain
    // hovering would go unnoticed.
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setContentsMargins(0, 4, 0, 4);
    // A view does not take ownership of its model or delegate, so both are made children of the
    // list and are deleted with it.
    m_listModel = new PaletteListModel(*m_palette, m_list);
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(new PaletteRowDelegate(*m_palette, m_list));
    m_emptyState = new PaletteEmptyState(*m_palette, m_results);
    m_results->addWidget(m_list);
    m_results->addWidget(m_emptyState);
    return m_results;
}

QWidget *PaletteView::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setFixedHeight(footerHeight);
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    layout->setSpacing(14);
    for (const QString &hint : keyHints())
        layout->addWidget(
            KitLabel::make(hint, 10.5, Theme::textFaint(), QFont::Normal, false, footer));
    // The summary takes the width the hints leave and elides on the right when that is too little,
    // so a long text does not push the hints aside.
    m_serverSummary
        = new ElidedLabel(KitFont::make(10.5), Theme::textFaint(), Qt::ElideRight, footer);
    m_serverSummary->setObjectName(QStringLiteral("serverSummary"));
    m_serverSummary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_serverSummary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_serverSummary, 1);
    return footer;
}

// Wires both directions, then applies the current state by hand: signals report only later
// changes, and an initial query or initial ticks are already in the model at this point.
void PaletteView::connectPalette()
{
    PaletteModel *palette = m_palette;
    connect(m_search, &QLineEdit::textChanged, palette, &PaletteModel::setQuery);
    connect(palette, &PaletteModel::queryChanged, this, [this] {
        // The comparison ends the round trip: typing calls setQuery, which comes back as
        // queryChanged with the text the field already holds. Setting it again would move the
        // cursor to the end, which would disrupt typing in the middle of a word.
        if (m_search->text() != m_palette->query())
            m_search->setText(m_palette->query());
        m_clearSearch->setVisible(!m_palette->query().isEmpty());
        // A new query or server filter gives a different result set, so the old scroll position
        // means nothing and the list restarts at its first row.
        m_list->scrollToTop();
    });
    connect(palette, &PaletteModel::serverFilterChanged, this, [this] { m_list->scrollToTop(); });
    connect(palette, &PaletteModel::serversChanged, this,
        [this] { m_serverSummary->setText(m_palette->serverSummary()); });
    connect(palette, &PaletteModel::fanOutChanged, this, &PaletteView::refreshModePills);
    connect(palette, &PaletteModel::checkedIDsChanged, this, &PaletteView::refreshTicks);
    connect(palette, &PaletteModel::rowsChanged, this, &PaletteView::refreshResults);
    connect(palette, &PaletteModel::selectedChanged, this, &PaletteView::followHighlight);
    m_clearSearch->setVisible(!palette->query().isEmpty());
    m_serverSummary->setText(palette->serverSummary());
    refreshModePills();
    refreshTicks();
    refreshResults();
}

// Both pills read the same flag, one of them negated, so exactly one is active at a time.
void PaletteView::refreshModePills()
{
    m_bindPill->setLook(PaletteButton::Look::modePill(!m_palette->asFanOut(), Theme::accent()));
    m_fanOutPill->setLook(PaletteButton::Look::modePill(m_palette->asFanOut(), Theme::osc()));
}

// The hint and the two tick buttons exclude each other. With no ticks only the hint shows; with 3
// ticks the hint goes, and the clear button appears beside "Bind 3 Selected Outputs".
void PaletteView::refreshTicks()
{
    const qsizetype ticked = m_palette->checkedIDs().size();
    m_clearTicks->setVisible(ticked > 0);
    m_bindTicked->setVisible(ticked > 0);
    m_clickHint->setVisible(ticked == 0);
    const QString count = QString::number(ticked);
    m_bindTicked->setTitle(
        L(QStringLiteral("Associer les ") + count + QStringLiteral(" sorties sélectionnées"),
            QStringLiteral("Bind ") + count + QStringLiteral(" Selected Outputs")));
}

void PaletteView::refreshResults()
{
    const bool empty = m_palette->rows().isEmpty();
    // The empty state is refreshed only when it is about to be shown, and before the switch, so
    // the page never appears with its previous content.
    if (empty)
        m_emptyState->refresh();
    // The cast gives both branches of the conditional a common type; two unrelated widget pointers
    // would not compile.
    m_results->setCurrentWidget(empty ? static_cast<QWidget *>(m_emptyState) : m_list);
}

// The guard keeps an invalid row number from reaching the list model. EnsureVisible scrolls only
// as far as needed, so moving the highlight among visible rows leaves the list still.
void PaletteView::followHighlight()
{
    if (m_palette->hasValidHighlight())
        m_list->scrollTo(
            m_listModel->index(m_palette->selected()), QAbstractItemView::EnsureVisible);
}

bool PaletteView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The model's answer decides who gets the key: true stops it here, false lets the field
        // edit with it. Auto-repeat is passed on so that the model can tell a held key from a
        // fresh press.
        return m_palette->handleKey({ key->key(), key->modifiers(), key->isAutoRepeat() });
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at each show, not just the first, so a palette hidden and shown again asks for learn
    // mode again.
    m_model.controller().setLearning(true);
    m_search->setFocus(Qt::OtherFocusReason);
}
