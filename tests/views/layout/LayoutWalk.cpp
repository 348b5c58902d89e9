/*
 * Finds layout faults by painting widgets one at a time into a device that keeps the text items
 * instead of pixels, then comparing their boxes with the room the widget has on screen. The walk
 * goes depth first: at each widget it checks the texts, then the overlaps among its direct
 * children, then goes down into those still shown. Text boxes, clips and visible areas are all in
 * the painted widget's own coordinates, which is what makes them comparable. Both checks append to
 * one list, and repeated lines are dropped at the end.
 */
#include "LayoutWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTextItem>
#include <QWidget>
#include <climits>
#include <optional>

namespace {
constexpr QChar ellipsis(0x2026);
// Anti-aliased glyph edges and rounding of fractional advances.
constexpr qreal slack = 1.0;

struct DrawnText {
    QString text;
    // The text's box (advance by ascent and descent) and the painter's clip, both in the widget's
    // coordinates; the clip is none when the painter had none.
    QRectF box;
    // None and empty differ: none sets no limit, while an empty rectangle leaves no room at all.
    std::optional<QRectF> clip;
};

// Draws nothing: it only keeps each text item with where it went.
class TextRecordingEngine final : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, so that text
    // arrives here as text items.
    explicit TextRecordingEngine(QList<DrawnText> &texts)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_texts(texts)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Nothing to keep: drawTextItem reads the transform and the clip from the painter at the
    // moment a text is drawn.
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(
        const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
    void drawRects(const QRectF *, int) override { }
    void drawRects(const QRect *, int) override { }
    void drawLines(const QLineF *, int) override { }
    void drawLines(const QLine *, int) override { }
    void drawEllipse(const QRectF &) override { }
    void drawEllipse(const QRect &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPoints(const QPointF *, int) override { }
    void drawPoints(const QPoint *, int) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        // Leading and trailing spaces take room but show nothing.
        const QFontMetricsF metrics(item.font());
        // Always found, because blank texts have returned above.
        const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("\\S")));
        const qreal lead = metrics.horizontalAdvance(text.left(first));
        const qreal shown = metrics.horizontalAdvance(text.trimmed());
        // The position is the left end of the baseline. With y at 20, an ascent of 12 and a
        // descent of 4, the box runs from 8 to 24.
        const QRectF logical(position.x() + lead, position.y() - item.ascent(), shown,
            item.ascent() + item.descent());
        // Text box and clip both arrive in the painter's logical coordinates, so both need this
        // transform before they can be compared. For turned text, mapRect gives the upright
        // rectangle around it.
        const QTransform transform = painter()->deviceTransform();
        DrawnText drawn { text, transform.mapRect(logical), std::nullopt };
        if (painter()->hasClipping())
            drawn.clip = transform.mapRect(painter()->clipBoundingRect());
        m_texts.append(drawn);
    }

private:
    QList<DrawnText> &m_texts;
};

class TextRecorder final : public QPaintDevice {
public:
    explicit TextRecorder(QSize size)
        : m_size(size)
        , m_engine(texts)
    {
    }
    ~TextRecorder() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // 25.4 mm to an inch at 96 dots an inch, in whole numbers: 960 pixels give 254 mm, and
            // 100 give 26.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            // The screen's own resolution, so that fonts sized in points come out as wide here as
            // on the screen.
            return qRound(screen->logicalDotsPerInchX());
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return qRound(screen->logicalDotsPerInchY());
        // One device pixel to each widget pixel, so recorded boxes need no scaling before they are
        // held against widget rectangles.
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const but must hand out a pointer that can be changed. It
    // refers to `texts`, so it has to stay declared after that list, to be built later and
    // destroyed earlier.
    mutable TextRecordingEngine m_engine;
};

QString nameOf(const QWidget &widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        name += QLatin1Char('#') + widget.objectName();
    return name;
}

QString pathOf(const QWidget &widget)
{
    QStringList names;
    // Climbs up to and including the window but stops at five names, so a deeper widget is shown
    // with its four nearest parents after the "…".
    for (const QWidget *at = &widget; at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        names.prepend(nameOf(*at));
        if (names.size() == 5) {
            names.prepend(QStringLiteral("…"));
            break;
        }
    }
    return names.join(QStringLiteral(" > "));
}

QString show(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3×%4")
        .arg(qRound(rect.x()))
        .arg(qRound(rect.y()))
        .arg(qRound(rect.width()))
        .arg(qRound(rect.height()));
}

// The part of the widget its parents let show, in its own coordinates.
QRect visibleArea(const QWidget &widget)
{
    const QWidget *window = widget.window();
    const QPoint origin = widget.mapTo(window, QPoint(0, 0));
    QRect area(origin, widget.size());
    // Cuts the widget by each parent in window coordinates, then shifts back. A widget 200 wide at
    // x 50 in a parent 120 wide keeps 70: its visible area is 0 to 70. Wholly outside, the result
    // is empty and checkTexts skips the widget.
    for (const QWidget *at = &widget; !at->isWindow(); at = at->parentWidget()) {
        const QWidget *parent = at->parentWidget();
        area &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    }
    area &= window->rect();
    return area.translated(-origin);
}

// The whole text a widget stands for, when it says; empty when it does not.
QString wholeTextOf(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->text();
    if (const auto *field = qobject_cast<const QLineEdit *>(&widget))
        return field->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget))
        return combo->currentText();
    // Asked before the button's text, so a button that sets an accessible name is judged by that
    // name.
    if (!widget.accessibleName().isEmpty())
        return widget.accessibleName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    return {};
}

// In a scroll area's viewport, or the viewport itself: its content may show in part at the
// viewport's edges, and scrolls into sight.
bool isScrolledContent(const QWidget &widget)
{
    for (const QWidget *at = &widget; at && !at->isWindow(); at = at->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(at->parentWidget());
        if (area && area->viewport() == at)
            return true;
    }
    return false;
}

bool isInsideItemView(const QWidget &widget)
{
    for (const QWidget *at = &widget; at; at = at->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(at))
            return true;
    }
    return false;
}

void checkTexts(QWidget &widget, QStringList &faults)
{
    const QRect area = visibleArea(widget);
    if (area.isEmpty())
        return;
    TextRecorder recorder(widget.size());
    // Empty render flags leave the children out, so each text is charged to the widget that drew
    // it.
    widget.render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    const bool scrolled = isScrolledContent(widget);
    const bool wholeHeightShows = area.height() == widget.height() && !scrolled;
    const QRectF own = QRectF(widget.rect()).adjusted(-slack, -slack, slack, slack);
    const QString whole = wholeTextOf(widget);
    bool elided = false;
    for (const DrawnText &drawn : std::as_const(recorder.texts)) {
        // Starts from what shows on screen. In a viewport showing 70 of a label 200 wide, a text
        // 150 wide lies within the label and gets the label's full room; one 230 wide does not,
        // keeps the 70 and is reported.
        QRectF room = QRectF(area);
        if (drawn.clip)
            room &= *drawn.clip;
        // Whole within its widget, cut only by the viewport around: it scrolls into sight.
        if (scrolled && own.contains(drawn.box)
            && (!drawn.clip
                || drawn.clip->adjusted(-slack, -slack, slack, slack).contains(drawn.box)))
            room = own;
        if (room.isEmpty() || drawn.box.bottom() <= room.top() || drawn.box.top() >= room.bottom())
            continue; // scrolled out of sight, or clipped away on purpose
        // With the room ending at 100, a text reaching 100.8 passes and one reaching 101.5 is cut.
        const bool cutSideways
            = drawn.box.left() < room.left() - slack || drawn.box.right() > room.right() + slack;
        // A line may show in part at a scrolled edge; whole rows must show whole lines.
        const bool cutAcross = wholeHeightShows
            && (drawn.box.top() < room.top() - 2 * slack
                || drawn.box.bottom() > room.bottom() + 2 * slack);
        // A field being typed in scrolls its text; out of focus, it must fit or be cut.
        const auto *field = qobject_cast<const QLineEdit *>(&widget);
        const bool scrolls = field && field->hasFocus();
        if ((cutSideways || cutAcross) && !scrolls) {
            faults << QStringLiteral("cut text \"%1\": drawn at %2, room %3 in %4")
                          .arg(drawn.text, show(drawn.box), show(room), pathOf(widget));
        }
        // An ellipsis alone proves nothing: "Open…" on a button whose text is "Open…" is whole.
        // "Layer opa…" is not found in "Layer opacity", so it counts as shortened. Widgets that do
        // not say their whole text are not judged.
        if (drawn.text.contains(ellipsis) && !whole.isEmpty() && drawn.text != whole
            && !whole.contains(drawn.text))
            elided = true;
    }
    // Reported once per widget, however many of its texts were shortened. What counts is that a
    // tooltip is set; its wording is not compared.
    if (elided && widget.toolTip().isEmpty() && !isInsideItemView(widget))
        faults << QStringLiteral("elided text \"%1\" without a tooltip in %2")
                      .arg(whole, pathOf(widget));
}

// Child windows such as dialogs are left out, since they are not laid out inside their parent;
// each needs a walk of its own.
bool isShownChild(const QWidget &widget)
{
    return !widget.isWindow() && widget.isVisible() && !widget.size().isEmpty();
}

void checkSiblings(QWidget &parent, QStringList &faults)
{
    QList<QWidget *> children;
    for (QObject *object : parent.children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && isShownChild(*child))
            children.append(child);
    }
    // A scroll area's viewport, bars and corner are laid out by Qt itself.
    if (qobject_cast<QAbstractScrollArea *>(&parent))
        return;
    for (qsizetype a = 0; a < children.size(); ++a) {
        for (qsizetype b = a + 1; b < children.size(); ++b) {
            // Both rectangles are in the parent's coordinates. Neighbours that merely touch share
            // nothing: one covering pixels 0 to 99 and one starting at 100 give an empty
            // rectangle.
            const QRect shared = children[a]->geometry() & children[b]->geometry();
            // A drawing laid over on purpose (an edge fade) lets the pointer through.
            if (shared.isEmpty() || children[a]->testAttribute(Qt::WA_TransparentForMouseEvents)
                || children[b]->testAttribute(Qt::WA_TransparentForMouseEvents))
                continue;
            faults << QStringLiteral("overlap %1 of %2 (%3) and %4 (%5)")
                          .arg(show(shared), pathOf(*children[a]), show(children[a]->geometry()),
                              nameOf(*children[b]), show(children[b]->geometry()));
        }
    }
}

void walk(QWidget &widget, QStringList &faults)
{
    // A paint may rebuild what it shows: children are held weakly.
    QList<QPointer<QWidget>> children;
    for (QObject *object : widget.children()) {
        if (auto *child = qobject_cast<QWidget *>(object))
            children.append(child);
    }
    // Painting comes first and may delete or hide children. checkSiblings therefore reads the
    // parent's children afresh, and the loop below tests each held pointer and its visibility
    // again before going down.
    checkTexts(widget, faults);
    checkSiblings(widget, faults);
    for (const QPointer<QWidget> &child : std::as_const(children)) {
        if (child && isShownChild(*child))
            walk(*child, faults);
    }
}
} // namespace

namespace LayoutWalk {
QStringList faults(QWidget &window)
{
    QStringList found;
    walk(window, found);
    // Widgets with the same names and the same fault give identical lines; the first is kept, in
    // walk order.
    found.removeDuplicates();
    return found;
}
} // namespace LayoutWalk
