/*
 * Builds the common shell of a route's editor, a header above rows with a shared label column, and
 * keeps it in step with the controller. A subclass adds its header and rows with the helpers here,
 * then calls connectUpdates, which fills in the texts, fits the label column and shows the first
 * state. From then on signals refresh the visible section by route, document or live frame. A
 * hidden one skips these refreshes and catches up in showEvent. Edits leave through the route
 * callback or writeInputConfig.
 */
#include "ModuleInspectorSection.h"

#include "AudioInspectorSection.h"
#include "BeatDetectorInspectorSection.h"
#include "HandInspectorSection.h"
#include "shell/AppModel.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FitComboBox.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr qreal cornerRadius = 6.0;

QLabel *symbolLabel(const QString &symbol, qreal size, const QColor &colour)
{
    auto *label = new QLabel;
    const qreal side = SymbolIcon::boxFor(size);
    label->setPixmap(SymbolIcon::get(symbol, side, colour));
    label->setFixedSize(qCeil(side), qCeil(side));
    return label;
}
} // namespace

// Source kinds without an editor give null, so callers must check the result. The callback is
// moved in one branch only, as each returns.
ModuleInspectorSection *ModuleInspectorSection::create(
    AppModel &model, const ConnectionRoute &route, RouteUpdate onUpdateRoute, QWidget *parent)
{
    switch (route.source.kind) {
    case SourceKind::audio:
        return new AudioInspectorSection(model, route, std::move(onUpdateRoute), parent);
    case SourceKind::beatDetector:
        return new BeatDetectorInspectorSection(model, route, std::move(onUpdateRoute), parent);
    case SourceKind::leapMotion:
        return new HandInspectorSection(model, route, std::move(onUpdateRoute), parent);
    default:
        return nullptr;
    }
}

ModuleInspectorSection *ModuleInspectorSection::forDocumentRoute(
    AppModel &model, const ConnectionRoute &route, QWidget *parent)
{
    // The id is copied because the lambdas outlive this call, and `route` is only a reference.
    // Edits and refreshes therefore name the route by id, wherever it stands in the list.
    const QUuid id = route.id;
    ModuleInspectorSection *section = create(
        model, route,
        [&model, id](const RouteMutation &mutation) { model.updateRoute(id, mutation); }, parent);
    if (!section)
        return nullptr;
    // With the section as context, the connection ends when the section is destroyed. If the route
    // is no longer in the document, the section keeps the last one it had.
    connect(
        &model.controller(), &ConnectionController::setlistChanged, section, [section, &model, id] {
            const ConnectionDocument document = model.controller().document();
            for (const ConnectionRoute &candidate : document.routes) {
                if (candidate.id == id) {
                    section->setRoute(candidate);
                    return;
                }
            }
        });
    return section;
}

ModuleInspectorSection::ModuleInspectorSection(AppModel &model, const ConnectionRoute &route,
    RouteUpdate onUpdateRoute, int labelWidth, int bottomPadding, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_route(route)
    , m_onUpdateRoute(std::move(onUpdateRoute))
    , m_header(new QWidget(this))
    , m_headerLayout(new QHBoxLayout(m_header))
    , m_rowsLayout(new QVBoxLayout)
    , m_labelWidth(labelWidth)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_headerLayout->setContentsMargins(10, 6, 10, 6);
    m_headerLayout->setSpacing(6);
    column->addWidget(m_header);
    m_rowsLayout->setContentsMargins(12, 0, 12, bottomPadding);
    m_rowsLayout->setSpacing(8);
    column->addLayout(m_rowsLayout);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ConnectionController &ModuleInspectorSection::controller()
{
    return m_model.controller();
}

void ModuleInspectorSection::setRoute(const ConnectionRoute &route)
{
    // Compared before the member is overwritten. The new route is stored in either case, but the
    // controls are refreshed only for a real difference on a visible section, so an unrelated
    // document change does not disturb them.
    const bool same = route.id == m_route.id && route.isStructurallyEqual(m_route);
    m_route = route;
    if (!same && isVisible())
        showRoute();
}

void ModuleInspectorSection::updateRoute(const RouteMutation &mutation)
{
    // Without a callback the edit is dropped.
    if (m_onUpdateRoute)
        m_onUpdateRoute(mutation);
}

void ModuleInspectorSection::writeInputConfig(
    const std::function<void(InputSourcesConfiguration &)> &edit)
{
    // The edit works on a copy of the whole document, which is then written back in one step.
    // `edit` runs before this returns, so it may capture the caller's locals by reference.
    ConnectionDocument document = controller().document();
    edit(document.inputConfig);
    controller().setDocument(document);
}

ElidedLabel *ModuleInspectorSection::addHeaderTitle(const QString &symbol, const QColor &tint)
{
    m_headerLayout->addWidget(symbolLabel(QStringLiteral("chevron.down"), 9.5, Theme::textDim()));
    if (!symbol.isEmpty())
        m_headerLayout->addWidget(symbolLabel(symbol, 11, tint));
    auto *title = elidedLabel(KitFont::make(12, QFont::DemiBold), Theme::text(), Qt::AlignLeft);
    m_headerLayout->addWidget(title);
    return title;
}

QLabel *ModuleInspectorSection::rowLabel(const QString &text)
{
    QLabel *label = textLabel(KitFont::make(11.5), Theme::textDim());
    label->setText(text);
    label->setFixedWidth(m_labelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Registers the label for fitLabelColumn, which can widen it later. A label made after
    // connectUpdates keeps the designed width until the next language change.
    m_labelColumn.append(label);
    return label;
}

QWidget *ModuleInspectorSection::columnSpacer()
{
    auto *spacer = new QWidget;
    // Zero height, so it indents the row without making it taller.
    spacer->setFixedSize(m_labelWidth, 0);
    m_labelColumn.append(spacer);
    return spacer;
}

QHBoxLayout *ModuleInspectorSection::addRow(QLabel *label, int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addWidget(label);
    m_rowsLayout->addLayout(row);
    return row;
}

QHBoxLayout *ModuleInspectorSection::addUnlabelledRow(int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addWidget(columnSpacer());
    m_rowsLayout->addLayout(row);
    return row;
}

// The column keeps its designed width unless a label needs more: the interface's font is wider
// than the one the layout was drawn for, and a cut label reads wrong.
void ModuleInspectorSection::fitLabelColumn()
{
    // Starts from the designed width each time, so the column can shrink again when a language
    // with shorter labels follows a longer one.
    int width = m_labelWidth;
    for (QWidget *widget : std::as_const(m_labelColumn)) {
        // Only labels are measured; spacers just receive the result. With a designed width of 80
        // and a longest label of 90, the whole column becomes 91.
        if (const auto *label = qobject_cast<QLabel *>(widget))
            width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()) + 1);
    }
    for (QWidget *widget : std::as_const(m_labelColumn))
        widget->setFixedWidth(width);
}

QLabel *ModuleInspectorSection::textLabel(const QFont &font, const QColor &colour)
{
    auto *label = new QLabel;
    PlainText::makePlain(label);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

ElidedLabel *ModuleInspectorSection::elidedLabel(
    const QFont &font, const QColor &colour, Qt::Alignment alignment)
{
    auto *label = new ElidedLabel(font, colour);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // Lets the label shrink to the width of four ellipses, so a long text does not hold the
    // section wide.
    label->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("…")) * 4);
    return label;
}

void ModuleInspectorSection::setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QComboBox *ModuleInspectorSection::picker()
{
    auto *box = new FitComboBox;
    box->setFont(KitFont::make(11.5));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long entries must not widen the section: the box takes the row's width.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

void ModuleInspectorSection::showChoice(QComboBox *picker, int index)
{
    // Showing the stored choice must not look like a choice by the user: without the blocker the
    // index signal would reach the picker's handlers and could write the value back.
    const QSignalBlocker blocker(picker);
    picker->setCurrentIndex(index);
}

// Call this last in setting up a section: it measures the labels and fills the controls, so the
// rows must already exist.
void ModuleInspectorSection::connectUpdates()
{
    ConnectionController &ctrl = controller();
    connect(&ctrl, &ConnectionController::liveStateChanged, this, [this] {
        if (isVisible())
            showFrame();
    });
    const auto documentChanged = [this] {
        if (isVisible())
            showDocument();
    };
    connect(&ctrl, &ConnectionController::setlistChanged, this, documentChanged);
    connect(&ctrl, &ConnectionController::servicesChanged, this, documentChanged);
    // Texts and column width are renewed even while hidden, because showEvent refreshes only the
    // values and would leave the old language standing.
    connect(&m_model, &AppModel::languageChanged, this, [this] {
        retranslate();
        fitLabelColumn();
        if (isVisible())
            showEverything();
    });
    // Texts come before the fit, which measures them.
    retranslate();
    fitLabelColumn();
    showEverything();
}

void ModuleInspectorSection::showEverything()
{
    showRoute();
    showDocument();
    showFrame();
}

void ModuleInspectorSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Makes up for the signals skipped while hidden.
    showEverything();
}

// The card is drawn once per size and blitted where children repaint over it: live readouts
// repaint it many times a second.
void ModuleInspectorSection::paintEvent(QPaintEvent *event)
{
    // The header's bottom edge is the key because it can move without the section changing size,
    // and the dark band is painted into the card. The header spans the full width, so the size
    // covers the rest.
    const QRect header = m_header->geometry();
    const QPixmap &card = m_card.layer(*this, size(), QString::number(header.bottom()),
        [header](QPainter &painter, QSize size) { paintCard(painter, size, header); });
    QPainter painter(this);
    const QRect dirty = event->rect();
    // The source rectangle is in the pixmap's device pixels, the target in logical ones. At ratio
    // 2, a dirty area of 30 by 40 at (10, 20) reads 60 by 80 from (20, 40).
    painter.drawPixmap(dirty, card,
        QRectF(QPointF(dirty.topLeft()) * card.devicePixelRatio(),
            QSizeF(dirty.size()) * card.devicePixelRatio()));
}

void ModuleInspectorSection::paintCard(QPainter &painter, QSize size, const QRect &header)
{
    const QRectF bounds { QPointF(), QSizeF(size) };
    const QPainterPath shape = KitPaint::roundedRect(bounds, cornerRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(0.03));
    painter.drawPath(shape);
    painter.save();
    painter.setClipPath(shape);
    // Reaches one point past the left, top and right edges so that the rounded clip alone shapes
    // those sides; the bottom stays exactly on the header's edge.
    painter.fillRect(QRectF(header).adjusted(-1, -1, 1, 0), KitPaint::black(0.28));
    painter.restore();
    // The border comes last, after the clip is lifted, so it also runs over the header band.
    painter.setBrush(KitPaint::white(0.08));
    painter.drawPath(KitPaint::outline(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));
}
