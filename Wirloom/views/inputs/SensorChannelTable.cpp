/*
 * Lays out a fixed banner and column headings over a scrolling list of channel rows. The
 * constructor makes the frame alone; setTab chooses the module, rebuilds the rows from the sensor
 * catalogue, then fills in the texts and values. After that, refresh passes the document to the
 * rows and ends with refreshValues, which can also be called by itself for the live values.
 * Headings are set in retranslate, whereas the banner's text is set in refresh because it contains
 * the routing port.
 */
#include "SensorChannelTable.h"

#include "InputToggleCard.h"
#include "SensorChannelRow.h"
#include "SheetWidgets.h"
#include "controller/ConnectionController.h"
#include "model/Localization.h"
#include "model/SensorCatalog.h"
#include "shell/AppModel.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "shell/inputs/InputsSheetTexts.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SensorChannelTable::SensorChannelTable(InputsConfigSheetState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("SensorChannelTable"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeBanner());
    column->addWidget(SheetWidgets::horizontalLine(this, Theme::separator()));
    column->addWidget(makeColumnHeader());
    column->addWidget(SheetWidgets::horizontalLine(this, Theme::separator()));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the address fields take up the spare room and
    // no horizontal bar is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *content = SheetWidgets::filled(Theme::panel(), m_scroll);
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);
}

QWidget *SensorChannelTable::makeBanner()
{
    QWidget *banner = SheetWidgets::filled(Theme::panel(), this);
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(12);
    // The icon stays empty until rebuildRows sets the pixmap of the tab.
    m_bannerIcon = new QLabel(banner);
    row->addWidget(m_bannerIcon, 0, Qt::AlignVCenter);
    m_bannerText = SheetWidgets::plainLabel(KitFont::make(11.5), Theme::textDim(), banner);
    m_bannerText->setObjectName(QStringLiteral("SensorInfoBanner"));
    m_bannerText->setWordWrap(true);
    row->addWidget(m_bannerText, 1);
    return banner;
}

QWidget *SensorChannelTable::makeColumnHeader()
{
    QWidget *header = SheetWidgets::filled(Theme::header(), this);
    header->setFixedHeight(24);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(10);
    // These are the fixed column widths of SensorChannelRow. The 0 marks the last column, which
    // gets the stretch instead, as the address field does in the row.
    for (const int width : { 240, 150, 130, 0 }) {
        QLabel *title = SheetWidgets::plainLabel(
            KitFont::make(9.5, QFont::Bold, true), Theme::textFaint(), header);
        if (width > 0)
            title->setFixedWidth(width);
        row->addWidget(title, width > 0 ? 0 : 1);
        m_columnTitles.append(title);
    }
    return header;
}

void SensorChannelTable::setTab(InputTab tab)
{
    // m_tab already holds the gamepad tab before anything is built. Without m_built, a first call
    // for that tab would return here and leave the table without rows.
    if (m_built && tab == m_tab)
        return;
    m_tab = tab;
    m_built = true;
    // The rows must exist before the two calls below, which go through m_rows.
    rebuildRows();
    retranslate();
    refresh();
}

void SensorChannelTable::rebuildRows()
{
    // The pointers are dropped before the widgets are deleted, so the list does not hold rows that
    // are gone.
    m_rows.clear();
    // Deleting a layout item does not delete its widget, so both are deleted. The closing stretch
    // has no widget; deleting the null pointer does nothing.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<SensorChannelDescriptor> channels = SensorCatalog::channels(sourceKind(m_tab));
    QWidget *content = m_scroll->widget();
    for (qsizetype index = 0; index < channels.size(); ++index) {
        // Odd indices get the alternate background: the second row, the fourth and so on.
        auto *row = new SensorChannelRow(m_state, channels[index], index % 2 == 1, content);
        m_rows.append(row);
        m_rowsLayout->addWidget(row);
        m_rowsLayout->addWidget(SheetWidgets::horizontalLine(
            content, KitPaint::mix(Theme::panel(), Theme::separator(), 0.45)));
    }
    // The stretch takes the height left over, so a short list stays at the top with its rows
    // unstretched.
    m_rowsLayout->addStretch(1);
    m_bannerIcon->setPixmap(
        SymbolIcon::get(InputToggleCard::symbol(m_tab), SymbolIcon::boxFor(14), Theme::accent()));
}

void SensorChannelTable::refresh()
{
    const ConnectionController &controller = m_state.model().controller();
    // One copy serves the whole loop, so the rows are all updated from the same state of the
    // document.
    const ConnectionDocument document = controller.document();
    for (SensorChannelRow *row : std::as_const(m_rows))
        row->refresh(document);
    m_bannerText->setText(InputsSheetTexts::bannerText(m_tab, controller.routingPort()));
    // The values come after the loop because each row reads its value through the route that its
    // refresh has just stored.
    refreshValues();
}

void SensorChannelTable::refreshValues()
{
    const QHash<QString, double> &values = m_state.model().controller().sensorChannelValues();
    for (SensorChannelRow *row : std::as_const(m_rows))
        row->refreshValue(values);
}

void SensorChannelTable::retranslate()
{
    const QStringList titles {
        L(QStringLiteral("CANAL D'ENTRÉE GÉNÉRÉ"), QStringLiteral("GENERATED INPUT CHANNEL")),
        L(QStringLiteral("SIGNAL EN DIRECT / TEST"), QStringLiteral("LIVE SIGNAL / TEST")),
        L(QStringLiteral("CIBLE OSC"), QStringLiteral("OSC TARGET")),
        L(QStringLiteral("DESTINATION OSC / OSCQUERY ASSOCIÉE"),
            QStringLiteral("BOUND OSC / OSCQUERY DESTINATION")),
    };
    // The titles are matched to the labels by position, so this list needs the order and at least
    // the count of the widths in makeColumnHeader.
    for (qsizetype index = 0; index < m_columnTitles.size(); ++index)
        m_columnTitles[index]->setText(titles[index]);
    for (SensorChannelRow *row : std::as_const(m_rows))
        row->retranslate();
}
